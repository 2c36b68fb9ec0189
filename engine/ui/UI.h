// The user-interface model: panels are scene objects; these components are
// their interactive parts. A renderer draws them; the model works without one.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/math/Math.h"
#include "engine/scene/Asset.h"

#include <string>

namespace eng {

class Button : public Component {
public:
    bool interactable = true;
    Event onClick;
    // A click as the player makes it: only on an active, interactable button.
    // Returns whether the click happened.
    bool click();
};

class Slider : public Component {
public:
    float minValue = 0;
    float maxValue = 1;
    float value = 0;
    Event onValueChanged;
    // Moves the slider (clamped to its range) and runs the change event when the value changed.
    void setValue(float v);
    // Sets the value without running the change event.
    void setValueWithoutNotify(float v);
};

class Text : public Component {
public:
    std::string text;
};

class Image : public Component {
public:
    TextureRef sprite;
    Color color{1, 1, 1, 1};
};

} // namespace eng
