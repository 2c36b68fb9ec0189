// Registers the UI components (Canvas, RectTransform, Button, Slider, Text, Image)
// with the reflection registry, under the names scene files use.
#pragma once

namespace eng {

void registerUiTypes();

} // namespace eng
