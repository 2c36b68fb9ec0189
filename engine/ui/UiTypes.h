// Registers the UI components (Canvas, RectTransform, Button, Slider, Text, Image); each
// registers itself beside its class (registerType), under the name scene files use.
#pragma once

namespace eng {

void registerUiTypes();

} // namespace eng
