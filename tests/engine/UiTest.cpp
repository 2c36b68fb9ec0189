// The UI model: buttons click only when the player could reach them; sliders
// stay in their range and report changes.
#include "engine/ui/UI.h"

#include "EngineTestSupport.h"

namespace {

// Drives buttons and sliders inside an engine supplied by the base fixture, checking both the
// state a call leaves behind and the events it fires. Buttons built by the helper report into one
// shared click counter, so a test compares the result of click() with what listeners saw. The
// slider tests attach their own listeners and reach the setter both directly and through the type
// registry.
class UiTest : public enginetest::EngineTest {
protected:
    eng::Button& button(eng::GameObject* parent = nullptr) {
        eng::GameObject& go = engine().createObject("Play", parent);
        auto& b = go.addComponent<eng::Button>();
        // The listener holds the fixture pointer, and every button made here adds to the same
        // counter.
        b.onClick.addListener([this] { ++clicks; });
        return b;
    }
    int clicks = 0;
};

TEST_F(UiTest, ButtonClicksWhenActiveAndInteractable) {
    eng::Button& b = button();
    EXPECT_TRUE(b.click());
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(b.onClick.listenerCount(), 1u);
}

TEST_F(UiTest, ButtonDoesNotClickWhenItCannotBeReached) {
    struct Case {
        const char* why;
        // A plain function pointer is enough because the lambdas capture nothing; the button and
        // its canvas arrive as arguments.
        void (*block)(eng::Button&, eng::GameObject& canvas);
    };
    const Case cases[] = {
        {"not interactable", [](eng::Button& b, eng::GameObject&) { b.interactable = false; }},
        {"object switched off",
         [](eng::Button& b, eng::GameObject&) { b.gameObject().setActive(false); }},
        {"parent switched off", [](eng::Button&, eng::GameObject& c) { c.setActive(false); }},
        {"component disabled", [](eng::Button& b, eng::GameObject&) { b.setEnabled(false); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        eng::GameObject& canvas = engine().createObject("Canvas");
        eng::Button& b = button(&canvas);
        c.block(b, canvas);
        // Each case starts from zero, so a stray click is charged to the case that caused it.
        clicks = 0;
        EXPECT_FALSE(b.click());
        EXPECT_EQ(clicks, 0);
    }
}

TEST_F(UiTest, ButtonStopsClickingOnceMadeNonInteractableAndResumesAfter) {
    eng::Button& b = button();
    b.interactable = false;
    EXPECT_FALSE(b.click());
    b.interactable = true;
    EXPECT_TRUE(b.click());
    b.onClick.removeAllListeners();
    EXPECT_TRUE(b.click()) << "a click with nothing listening still happens";
    // Still 1: the first click was blocked, the second counted, and the third had no listener
    // left.
    EXPECT_EQ(clicks, 1);
}

TEST_F(UiTest, SliderClampsToItsRangeAndFiresOnlyOnChange) {
    eng::GameObject& go = engine().createObject("Volume");
    auto& s = go.addComponent<eng::Slider>();
    s.minValue = -1;
    s.maxValue = 2;
    std::vector<float> seen;
    // Reads the slider rather than an argument, so the new value must already be stored when the
    // event fires.
    s.onValueChanged.addListener([&] { seen.push_back(s.value); });

    struct Step {
        float set;
        float value;
    };
    for (const Step& step : {Step{1.5f, 1.5f}, Step{5, 2}, Step{5, 2}, Step{-3, -1}, Step{0, 0}}) {
        s.setValue(step.set);
        EXPECT_FLOAT_EQ(s.value, step.value) << "set " << step.set;
    }
    // Setting 5 twice changes nothing the second time.
    EXPECT_EQ(seen, (std::vector<float>{1.5f, 2, -1, 0}));

    // The value really moves here, from 0 to the clamped 2, so the unchanged list proves that the
    // event was held back.
    s.setValueWithoutNotify(9);
    EXPECT_FLOAT_EQ(s.value, 2);
    EXPECT_EQ(seen.size(), 4u);
}

TEST_F(UiTest, SliderSetValueIsAnOperationEventsCanCall) {
    eng::GameObject& go = engine().createObject("Volume");
    auto& s = go.addComponent<eng::Slider>();
    const eng::TypeInfo* info = eng::TypeRegistry::global().find("Slider");
    ASSERT_NE(info, nullptr);
    const eng::OpInfo* op = info->op("setValue");
    ASSERT_NE(op, nullptr);
    EXPECT_EQ(op->arg, eng::ArgKind::Float);
    int changes = 0;
    s.onValueChanged.addListener([&] { ++changes; });
    // Goes through the registered operation, yet must store the value and fire the event just as a
    // direct setValue does.
    op->call(s, eng::Value(0.25f));
    EXPECT_FLOAT_EQ(s.value, 0.25f);
    EXPECT_EQ(changes, 1);
}

} // namespace
