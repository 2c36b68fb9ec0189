// A button that offers a rewarded video; the reward runs `RewadFunction`.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Handle.h"
#include "engine/time/Sequence.h"
#include "engine/ui/UI.h"

namespace eng {
class TypeRegistry;
}

namespace hauler::ads {

class WatchVideo : public eng::Component {
public:
    // Registers the type, its fields and operations under its authored name.
    static void registerType(eng::TypeRegistry& r);

    eng::Handle<eng::Button> WatchVideoButton; // absent: the button on this object
    eng::Event RewadFunction;

    void ShowWatchVideo();
    eng::Sequence DelayAd();

    void start() override;
};

} // namespace hauler::ads
