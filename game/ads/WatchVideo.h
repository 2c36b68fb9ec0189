// A button that offers a rewarded video; the reward runs `RewadFunction`.
#pragma once

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Handle.h"
#include "engine/Sequence.h"
#include "engine/UI.h"

class WatchVideo : public eng::Component {
public:
    eng::Handle<eng::Button> WatchVideoButton; // absent: the button on this object
    eng::Event RewadFunction;

    void ShowWatchVideo();
    eng::Sequence DelayAd();

    void start() override;
};
