// The layer over the UI that owns pointer events belongs to its run: another run's input and
// UI see every event.
#include "frontend/input/PointerFilter.h"

#include "engine/core/RunState.h"

#include <gtest/gtest.h>
#include <memory>

namespace {

class OwnsEveryEvent : public frontend::PointerFilter {
public:
    bool owns(const SDL_Event& /*event*/) const override { return true; }
};

TEST(PointerFilterTest, EachRunAsksItsOwnLayerWhileTheLayerLives) {
    eng::RunState first;
    eng::RunState second;
    SDL_Event press{};
    press.type = SDL_MOUSEBUTTONDOWN;
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    EXPECT_FALSE(frontend::pointerFiltered(first, press)) << "no layer yet";

    auto layer = std::make_shared<const OwnsEveryEvent>();
    frontend::setPointerFilter(first, layer);
    EXPECT_TRUE(frontend::pointerFiltered(first, press));
    EXPECT_FALSE(frontend::pointerFiltered(first, key)) << "only pointer events are filtered";
    EXPECT_FALSE(frontend::pointerFiltered(second, press)) << "the layer is the first run's";

    layer.reset();
    EXPECT_FALSE(frontend::pointerFiltered(first, press)) << "a layer that went away";
}

} // namespace
