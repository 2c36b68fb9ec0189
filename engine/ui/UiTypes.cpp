/*
 * Adds the UI types to the global registry by calling each class's own registerType(); a further
 * UI type needs its call here.
 */
#include "engine/ui/UiTypes.h"

#include "engine/reflect/Reflect.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UI.h"

namespace eng {

void registerUiTypes() {
    auto& r = TypeRegistry::global();
    Canvas::registerType(r);
    RectTransform::registerType(r);
    Button::registerType(r);
    Slider::registerType(r);
    Text::registerType(r);
    SpriteBorder::registerType(r);
    Image::registerType(r);
}

} // namespace eng
