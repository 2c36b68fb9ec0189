// Input as components see it: keys go down, stay held and come up on frame
// boundaries; the pointer likewise; the driving controls merge keyboard,
// gamepad and on-screen sources.
#include "engine/input/Input.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// The three answers about one key in one frame. The defaulted comparison lets a test check them
// together.
struct KeyView {
    bool down, held, up;
    friend bool operator==(const KeyView&, const KeyView&) = default;
};

KeyView view(const eng::InputState& in, const std::string& key) {
    return {in.keyDown(key), in.keyHeld(key), in.keyUp(key)};
}

// One InputState runs through all the rows, so each row starts from what the row before left
// behind, and their order matters.
TEST(InputTest, KeysGoDownStayHeldAndComeUpOnFrameBoundaries) {
    eng::InputState in;
    struct Frame {
        const char* what;
        // The lambdas in the table capture nothing, which is what lets them convert to this plain
        // function pointer.
        void (*feed)(eng::InputState&);
        KeyView w;
    };
    const Frame frames[] = {
        {"pressed", [](eng::InputState& s) { s.setKeyState("W", true); }, {true, true, false}},
        {"still held (the repeat is no new press)",
         [](eng::InputState& s) { s.setKeyState("W", true); },
         {false, true, false}},
        {"released", [](eng::InputState& s) { s.setKeyState("W", false); }, {false, false, true}},
        {"idle", [](eng::InputState&) {}, {false, false, false}},
        {"tapped between two frames",
         [](eng::InputState& s) {
             // Both changes arrive before the frame begins. The press is shown in this frame, with
             // the key still held, and the release is kept for the next one; taking just the
             // latest state would lose the tap.
             s.setKeyState("W", true);
             s.setKeyState("W", false);
         },
         {true, true, false}},
        {"the tap comes up", [](eng::InputState&) {}, {false, false, true}},
        {"a scripted key press", [](eng::InputState& s) { s.pressKey("W"); }, {true, true, false}},
        {"the scripted key comes up", [](eng::InputState&) {}, {false, false, true}},
    };
    for (const Frame& f : frames) {
        // Changes are fed in before beginFrame(), which turns them into what this frame sees. The
        // answers are read before endFrame(), which ends the down edge.
        f.feed(in);
        in.beginFrame();
        EXPECT_EQ(view(in, "W"), f.w) << f.what;
        EXPECT_FALSE(in.keyHeld("S")) << f.what;
        in.endFrame();
        EXPECT_FALSE(in.keyDown("W")) << "nothing goes down outside a frame";
    }
}

TEST(InputTest, PointerButtonAndPositionFollowTheFrames) {
    eng::InputState in;
    in.setPointerPosition({10, 20});
    in.setPointerButton(true);
    in.beginFrame();
    EXPECT_TRUE(in.pointerDown());
    EXPECT_TRUE(in.pointerHeld());
    EXPECT_EQ(in.pointerPosition(), (eng::Vec2{10, 20}));
    in.endFrame();
    // Only the position changes before this frame, so the button must read as held without going
    // down again.
    in.setPointerPosition({30, 40});
    in.beginFrame();
    EXPECT_FALSE(in.pointerDown());
    EXPECT_TRUE(in.pointerHeld());
    EXPECT_EQ(in.pointerPosition(), (eng::Vec2{30, 40}));
    in.endFrame();
    in.setPointerButton(false);
    in.beginFrame();
    EXPECT_FALSE(in.pointerHeld());
    EXPECT_TRUE(in.pointerUp());
    in.endFrame();
    // The button was released in the frame before and is not set down here: the scripted press
    // alone must make the down edge.
    in.pressPointer();
    in.beginFrame();
    EXPECT_TRUE(in.pointerDown()) << "a scripted tap still goes down";
    in.endFrame();
}

// A script's fingers and the device's live side by side: the set ones stay until changed,
// the device's follow them with finger ids numbered on after theirs.
TEST(InputTest, SetTouchesStayWhileTheDevicesComeAndGo) {
    using P = eng::TouchPhase;
    eng::InputState in;
    // The script's fingers take ids 0 and 1. They are set once and must still be there in the
    // later frames, until setTouches() is called again.
    in.setTouches({{0, P::Began, {10, 10}, {}}, {1, P::Stationary, {20, 20}, {}}});
    in.beginFrame();
    ASSERT_EQ(in.touchCount(), 2);
    in.endFrame();
    // The device also calls its finger 0, which clashes with the script's finger 0. Two fingers
    // are set, so it is renumbered to 2 and comes after them in the list.
    in.setDeviceTouches({{0, P::Moved, {300, 40}, {5, 0}}});
    in.beginFrame();
    ASSERT_EQ(in.touchCount(), 3) << "the device's finger joins, it does not replace";
    EXPECT_EQ(in.touch(0).position, (eng::Vec2{10, 10}));
    EXPECT_EQ(in.touch(1).position, (eng::Vec2{20, 20}));
    EXPECT_EQ(in.touch(2).fingerId, 2) << "numbered after the set fingers";
    EXPECT_EQ(in.touch(2).deltaPosition, (eng::Vec2{5, 0}));
    in.endFrame();
    // An empty list takes away the device's fingers alone; the script's go with the empty
    // setTouches() further down.
    in.setDeviceTouches({});
    in.beginFrame();
    EXPECT_EQ(in.touchCount(), 2) << "the device lifting its finger leaves the set ones down";
    in.endFrame();
    in.setTouches({});
    in.setDeviceTouches({{0, P::Began, {1, 2}, {}}});
    in.beginFrame();
    ASSERT_EQ(in.touchCount(), 1);
    EXPECT_EQ(in.touch(0).fingerId, 0) << "alone, the device's fingers number from 0";
}

TEST(InputTest, AxesAccumulateWithinAFrameAndLastOneFrame) {
    eng::InputState in;
    // Amounts added before one frame are summed, 3 - 1 = 2, and are used up by it: the second
    // frame, with nothing fed in, reads 0.
    in.addAxis("Mouse X", 3);
    in.addAxis("Mouse X", -1);
    in.setAxis("Mouse ScrollWheel", 0.5f);
    in.beginFrame();
    EXPECT_FLOAT_EQ(in.axis("Mouse X"), 2);
    EXPECT_FLOAT_EQ(in.axis("Mouse ScrollWheel"), 0.5f);
    in.endFrame();
    in.beginFrame();
    EXPECT_FLOAT_EQ(in.axis("Mouse X"), 0);
}

// Each case feeds its keys, pad and on-screen axes into a fresh InputState, so nothing carries
// over between cases. The expected values are in the order throttle, brake, steer, tilt,
// handbrake.
TEST(InputTest, DrivingControlsComeFromKeysGamepadAndScreenAlike) {
    eng::GamepadState pad;
    pad.connected = true;
    struct Case {
        const char* why;
        std::vector<const char*> keys;
        eng::GamepadState pad;
        eng::DriveAxes onScreen;
        eng::DriveAxes want;
    };
    // The first three are copies of `pad` and so are connected. `unplugged` is default-made
    // instead, so its full right trigger must not reach the throttle.
    eng::GamepadState gas = pad, stickLeft = pad, drift = pad, unplugged;
    gas.rightTrigger = 0.6f;
    gas.leftTrigger = 0.25f;
    stickLeft.leftX = -0.5f;
    // With D held as well, steering must come out as exactly 1: the small stick value neither adds
    // to the key nor replaces it.
    drift.leftX = 0.1f; // inside the dead zone
    unplugged.rightTrigger = 1;
    const Case cases[] = {
        {"nothing", {}, pad, {}, {}},
        {"arrows", {"Up", "Right"}, pad, {}, {1, 0, 1, 0, false}},
        {"WASD and Space", {"S", "A", "Space"}, pad, {}, {0, 1, -1, 0, true}},
        {"left and right cancel", {"Left", "Right"}, pad, {}, {}},
        {"triggers", {}, gas, {}, {0.6f, 0.25f, 0, 0, false}},
        {"the stick steers and, without a sensor, tilts",
         {},
         stickLeft,
         {},
         {0, 0, -0.5f, -0.5f * eng::InputState::kStickTiltG, false}},
        {"a centred stick does not cancel a key", {"D"}, drift, {}, {0, 0, 1, 0, false}},
        {"a disconnected pad counts for nothing", {}, unplugged, {}, {}},
        {"gamepad X is the handbrake", {"Gamepad X"}, pad, {}, {0, 0, 0, 0, true}},
        {"on-screen pedals and wheel",
         {},
         pad,
         {0.5f, 0, 0.75f, 0, false},
         {0.5f, 0, 0.75f, 0, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        eng::InputState in;
        for (const char* k : c.keys) {
            in.setKeyState(k, true);
        }
        in.setGamepad(c.pad);
        in.setOnScreenDrive(c.onScreen);
        in.beginFrame();
        // A reference into the input state, read while the frame is still open.
        const eng::DriveAxes& d = in.drive();
        EXPECT_FLOAT_EQ(d.throttle, c.want.throttle);
        EXPECT_FLOAT_EQ(d.brake, c.want.brake);
        EXPECT_FLOAT_EQ(d.steer, c.want.steer);
        EXPECT_FLOAT_EQ(d.tilt, c.want.tilt);
        EXPECT_EQ(d.handbrake, c.want.handbrake);
    }
    eng::InputState in;
    // The stick at -0.5 would by itself give a tilt of -0.5 * kStickTiltG, so reading 0.2 shows
    // that the sensor's value replaces it and is not added to it.
    in.setGamepad(stickLeft);
    in.setTiltSensor(true, 0.2f);
    in.beginFrame();
    EXPECT_FLOAT_EQ(in.drive().tilt, 0.2f) << "a real sensor wins over the stick";
}

} // namespace
