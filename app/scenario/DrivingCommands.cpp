// Driving commands: boot and load, frames and seconds, the player's inputs (buttons, sliders,
// keys, touches, axes), direct calls and assignments on components, and physics contacts.
#include "app/scenario/Families.h"
#include "app/scenario/ScriptValues.h"
#include "engine/audio/Audio.h"
#include "engine/input/Input.h"
#include "engine/io/Device.h"
#include "engine/io/Log.h"
#include "engine/physics/Collider.h"
#include "engine/ui/UI.h"
#include "engine/ui/UiLayout.h"

namespace app::scenario {

namespace {

using SI = ScenarioInterpreter;

// Gives null when the object has no collider. trigger and collide both refuse a null for OTHER,
// while collide accepts one for its own side and then skips the second dispatch.
eng::Collider* firstCollider(eng::GameObject& go) {
    return go.getComponent<eng::Collider>();
}

} // namespace

// Builds the table from command word to handler. In each handler a[0] is the command word itself,
// so argument counts include it and the first real argument is a[1]. Mistakes in the script go to
// SI::error, which the handlers rely on not to return. A game object in the wrong state throws
// ExpectationFailed instead. Some handlers run frames themselves (boot, load, click, mouse,
// keyboard); others, such as press, set, key, pointer and axis, only change state, and the script
// must run frames afterwards.
Family drivingFamily() {
    Family f;
    f.commands = {
        {"boot",
         [](SI& si, const Args& a) {
             // A count of 1 is the bare command word, so boot takes no arguments.
             SI::needArgs(a, 1, 1, "boot");
             if (si.runtime().booted()) {
                 SI::error("boot comes once, before the app has started (boot or load did)");
             }
             si.runtime().boot();
             // The mark is set between boot and the first frame: lines logged while booting fall
             // before it, lines logged by that frame after it.
             si.markLogReadToEnd();
             si.runFrames(1);
         }},
        {"load",
         [](SI& si, const Args& a) {
             SI::needArgs(a, 2, 2, "load SCENE");
             if (!si.runtime().booted()) {
                 // Before boot: the app starts at this scene, as boot does at the first.
                 si.runtime().boot(a[1]);
                 // The same order as in boot, so a scenario that starts with load has its log mark
                 // in the same place.
                 si.markLogReadToEnd();
             } else {
                 // On a running app the log mark stays where it was, so what this load writes to
                 // the log still counts as unread.
                 si.engine().loadScene(a[1]);
             }
             si.runFrames(1);
         }},
        {"frames",
         [](SI& si, const Args& a) {
             SI::needArgs(a, 2, 2, "frames N");
             long n = SI::parseInt(a[1]);
             // Zero is allowed and asks for no frames; negative counts and counts above kMaxFrames
             // stop here, before any frame runs.
             if (n < 0 || n > SI::kMaxFrames) {
                 SI::error("expected a frame count from 0 to " + std::to_string(SI::kMaxFrames) +
                           ", got " + a[1]);
             }
             si.runFrames(n);
         }},
        {"run",
         [](SI& si, const Args& a) {
             SI::needArgs(a, 2, 2, "run SECONDS");
             double s = SI::parseNumber(a[1]);
             if (s < 0) {
                 SI::error("expected a non-negative number of seconds");
             }
             // Time passes only in whole frames, so the seconds are first turned into a frame
             // count.
             si.runFrames(si.framesFor(s));
         }},
        {"press",
         [](SI& si, const Args& a) {
             SI::needArgs(a, 2, 2, "press PATH");
             eng::GameObject& go = si.requireObject(a[1]);
             auto* b = go.getComponent<eng::Button>();
             // The three checks go from missing to inactive to not interactable, so the message
             // names the first thing that stands in the way. They are failed expectations, not
             // script errors, because the game's state decides them.
             if (!b) {
                 throw ExpectationFailed("expected a button at \"" + a[1] + "\", got none");
             }
             if (!go.activeInHierarchy()) {
                 throw ExpectationFailed("expected an active button at \"" + a[1] +
                                         "\", got an inactive one");
             }
             // A disabled button component is reported in the same words as one whose interactable
             // flag is off.
             if (!b->interactable || !b->enabled()) {
                 throw ExpectationFailed("expected an interactable button at \"" + a[1] +
                                         "\", got one that is not interactable");
             }
             // Calls the component directly, with no screen point and no device hook, so it also
             // works without a window. No frame runs here.
             b->click();
         }},
        {"click",
         [](SI& si, const Args& a) {
             SI::needArgs(a, 2, 4, "click PATH | click at X Y");
             auto& device = si.engine().device();
             // Two words mean a path and four mean a point. needArgs lets three through, and this
             // check turns them away. A bare "click at" has two words, so it looks for an object
             // whose path is "at".
             if (a.size() != 2 && (a.size() != 4 || a[1] != "at")) {
                 SI::error("click takes an object path, or \"at X Y\" (a point on the screen "
                           "in pixels from the top-left corner)");
             }
             if (!device.clickHook) {
                 SI::error("click needs a drawn frame: run in a window (without --headless) and "
                           "run a frame first");
             }
             if (a.size() == 4) {
                 // What is drawn there gets it: the overlay's ads and dialogs, or the UI.
                 const double x = SI::parseNumber(a[2]), y = SI::parseNumber(a[3]);
                 // The range is half open: on a screen 800 pixels wide, x = 799.5 is accepted and
                 // x = 800 is not.
                 if (x < 0 || y < 0 || x >= device.screenWidth || y >= device.screenHeight) {
                     SI::error("click at " + a[2] + " " + a[3] + ": expected a point inside the " +
                               std::to_string(device.screenWidth) + " x " +
                               std::to_string(device.screenHeight) + " screen");
                 }
                 device.clickHook(static_cast<float>(x), static_cast<float>(y));
                 si.runFrames(1);
                 return;
             }
             eng::GameObject& go = si.requireObject(a[1]);
             eng::UiLayout layout;
             // The layout is built anew from the current state at the current screen size, so
             // changes made by earlier commands count even if no frame has run since.
             layout.build(si.engine(), {static_cast<float>(device.screenWidth),
                                        static_cast<float>(device.screenHeight)});
             const eng::UiElement* element = layout.find(go);
             if (!element) {
                 throw ExpectationFailed("expected \"" + a[1] +
                                         "\" laid out on screen, got an object that is not "
                                         "(inactive, or not under an active canvas)");
             }
             // The centre is worked out in the element's own rect and then mapped to the screen: x
             // = 10 with width 40 gives 30 before toScreen. The click then goes through the same
             // hook as a typed point, so something drawn over the centre can receive it in place
             // of the named object.
             const eng::Vec2 centre =
                 element->toScreen({element->rect.x + element->rect.width * 0.5f,
                                    element->rect.y + element->rect.height * 0.5f});
             device.clickHook(centre.x, centre.y);
             si.runFrames(1);
         }},
        {"mouse",
         [](SI& si, const Args& a) {
             // The size is tested before a[1] is read, and each form fixes its own count, so the
             // coordinates read further down are known to be present.
             const bool move = a.size() >= 4 && a.size() <= 5 && a[1] == "move";
             const bool down = a.size() == 4 && a[1] == "down";
             if (!move && !down && !(a.size() == 2 && a[1] == "up")) {
                 SI::error("usage: mouse down X Y | mouse move X Y [FRAMES] | mouse up");
             }
             auto& device = si.engine().device();
             if (!device.mouseHook) {
                 SI::error("mouse needs a drawn frame: run in a window (without --headless) and "
                           "run a frame first");
             }
             using Action = eng::DeviceServices::MouseAction;
             // up takes no coordinates: the release happens at the position that the last down or
             // move stored in mouseAt, which outlives the single command.
             if (a[1] == "up") {
                 device.mouseHook(Action::Release, si.mouseAt().x, si.mouseAt().y);
                 si.runFrames(1);
                 return;
             }
             const eng::Vec2 to{static_cast<float>(SI::parseNumber(a[2])),
                                static_cast<float>(SI::parseNumber(a[3]))};
             if (down) {
                 // Stored so that a following move starts from here and a following up releases
                 // here.
                 si.mouseAt() = to;
                 // The move comes first so that the pointer is already at the point when the press
                 // arrives.
                 device.mouseHook(Action::Move, to.x, to.y);
                 device.mouseHook(Action::Press, to.x, to.y);
                 si.runFrames(1);
                 return;
             }
             long frames = a.size() == 5 ? SI::parseInt(a[4]) : 1;
             // Without FRAMES the count is 1 and cannot fail this check, so a[4] is read for the
             // message only when it exists.
             if (frames < 1 || frames > SI::kMaxFrames) {
                 SI::error("expected a frame count from 1 to " + std::to_string(SI::kMaxFrames) +
                           ", got " + a[4]);
             }
             // In equal steps, one motion a frame, as a hand drags.
             const eng::Vec2 from = si.mouseAt();
             // The start was copied before the loop because mouseAt changes on each pass; reading
             // it live would make the steps uneven. Counting from 1 makes the last t exactly 1:
             // from x = 100 to 200 in 4 frames the pointer visits 125, 150, 175 and 200.
             for (long i = 1; i <= frames; ++i) {
                 const float t = static_cast<float>(i) / static_cast<float>(frames);
                 si.mouseAt() = {from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t};
                 device.mouseHook(Action::Move, si.mouseAt().x, si.mouseAt().y);
                 si.runFrames(1);
             }
         }},
        {"slide",
         [](SI& si, const Args& a) {
             SI::needArgs(a, 3, 3, "slide PATH VALUE");
             eng::GameObject& go = si.requireObject(a[1]);
             auto* s = go.getComponent<eng::Slider>();
             if (!s) {
                 throw ExpectationFailed("expected a slider at \"" + a[1] + "\", got none");
             }
             s->setValue(static_cast<float>(SI::parseNumber(a[2])));
         }},
        {"call",
         [](SI& si, const Args& a) {
             SI::needArgs(a, 3, 4, "call PATH Type.operation [ARG]");
             eng::GameObject& go = si.requireObject(a[1]);
             TypeMember tm = splitTypeMember(a[2]);
             const eng::OpInfo* op = tm.type->op(tm.member);
             if (!op) {
                 SI::error(tm.type->name + " has no operation \"" + tm.member + "\"");
             }
             // Three words mean that no ARG was given. The two sides must agree, so this catches
             // both a missing argument and one given to an operation that takes none.
             if ((op->arg == eng::ArgKind::None) != (a.size() == 3)) {
                 SI::error(a[2] + " takes " + eng::argKindName(op->arg));
             }
             eng::Component* c = componentOf(go, *tm.type);
             if (!c) {
                 throw ExpectationFailed("expected a " + tm.type->name + " on \"" + a[1] +
                                         "\", got none");
             }
             // Converted outside the try below, so an ARG that cannot be read is not logged as a
             // failure of the game's operation. An operation without an argument gets an empty
             // Value.
             const eng::Value arg = a.size() == 4 ? toArg(a[3], op->arg) : eng::Value{};
             // An error inside the operation (an index outside a list, a missing
             // reference) is the game's, as in an authored event: logged, and the script
             // goes on so that `expect log-error` can check it.
             try {
                 op->call(*c, arg);
             } catch (const std::exception& e) {
                 eng::Log::error("call " + tm.type->name + "." + tm.member + " on " +
                                 go.describe() + " failed: " + e.what());
             }
         }},
        {"set",
         [](SI& si, const Args& a) {
             SI::needArgs(a, 4, 4, "set PATH Type.field VALUE | set static Type.field VALUE");
             TypeMember tm = splitTypeMember(a[2]);
             // Static and instance fields are reduced to one callable, so the code below can try a
             // value, and try it again, without knowing which kind it writes.
             std::function<void(eng::JsonValue, eng::LoadContext&)> assign;
             // The word "static" is taken before any path lookup, so an object with exactly that
             // path cannot be addressed by set.
             if (a[1] == "static") {
                 const eng::StaticInfo* s = &requireStatic(tm);
                 assign = [s](eng::JsonValue v, eng::LoadContext& ctx) { s->read(v, ctx); };
             } else {
                 eng::GameObject& go = si.requireObject(a[1]);
                 const eng::FieldInfo* f = &requireField(tm);
                 eng::Component* c = componentOf(go, *tm.type);
                 if (!c) {
                     throw ExpectationFailed("expected a " + tm.type->name + " on \"" + a[1] +
                                             "\", got none");
                 }
                 // The field reader works on an untyped address, so it must get the one that this
                 // type's own self function gives for the component.
                 void* self = tm.type->self(*c);
                 assign = [f, self](eng::JsonValue v, eng::LoadContext& ctx) {
                     f->read(self, v, ctx);
                 };
             }
             auto attempt = [&](const Json& value) {
                 // Each attempt has its own context, so the second try starts without work that a
                 // failed first try had deferred.
                 eng::LoadContext ctx;
                 ctx.file = "set " + a[2];
                 ctx.contentDir = si.engine().config().contentDir;
                 ctx.assets = &si.engine().assets();
                 // Uses findObject, not requireObject: an unknown path comes back to the reader as
                 // a null pointer, and the reader decides what that means.
                 ctx.resolvePath = [&si](std::string_view p) {
                     return si.findObject(std::string(p));
                 };
                 // A named local, so the document lives until both the read and the deferred work
                 // are done.
                 const eng::JsonDocument doc = eng::jsonDocument(value);
                 assign(doc.root(), ctx);
                 // No scene loader is at work here, so whatever the read put off has to be run by
                 // hand. It is skipped when the read throws.
                 ctx.runDeferred();
             };
             // The word is first read by its looks: 27 becomes a number, which suits a numeric
             // field at once. If the field is text and rejects it with a ContentError, the second
             // attempt passes the string "27".
             Json value = parseScriptValue(a[3]);
             try {
                 attempt(value);
             } catch (const eng::ContentError& e) {
                 // A word that reads as a number or boolean may be meant as text.
                 if (value.is_string()) {
                     SI::error(e.what());
                 }
                 try {
                     attempt(Json(a[3]));
                 } catch (const eng::ContentError&) {
                     // e is still the error of the first attempt, so the script sees why the value
                     // failed as it was first read, not why the text fallback failed.
                     SI::error(e.what());
                 }
             }
         }},
        {"activate",
         [](SI& si, const Args& a) {
             SI::needArgs(a, 3, 3, "activate PATH true|false");
             bool on = SI::parseBool(a[2]);
             si.requireObject(a[1]).setActive(on);
         }},
        {"place",
         [](SI& si, const Args& a) {
             // Five words give a position only, eight also give all three angles; one or two
             // angles alone are refused. With five the rotation is left as it was.
             if (a.size() != 5 && a.size() != 8) {
                 SI::error("usage: place PATH x y z [yaw pitch roll]");
             }
             eng::GameObject& go = si.requireObject(a[1]);
             eng::Vec3 p{static_cast<float>(SI::parseNumber(a[2])),
                         static_cast<float>(SI::parseNumber(a[3])),
                         static_cast<float>(SI::parseNumber(a[4]))};
             go.transform().setPosition(p);
             if (a.size() == 8) {
                 float yaw = static_cast<float>(SI::parseNumber(a[5]));
                 float pitch = static_cast<float>(SI::parseNumber(a[6]));
                 float roll = static_cast<float>(SI::parseNumber(a[7]));
                 // The script's order is yaw, pitch, roll, but euler takes pitch first: angles
                 // typed as 90 0 0 arrive as euler(0, 90, 0).
                 go.transform().setRotation(eng::Quat::euler(pitch, yaw, roll));
             }
         }},
        {"key",
         [](SI& si, const Args& a) {
             SI::needArgs(a, 2, 2, "key NAME");
             // key and keys write to the engine's input state and need no window, whereas keyboard
             // sends its keys through the device hook.
             si.engine().input().pressKey(a[1]);
         }},
        {"keys",
         [](SI& si, const Args& a) {
             if (a.size() < 3 || (a[1] != "down" && a[1] != "up")) {
                 SI::error("usage: keys down|up NAME...");
             }
             for (std::size_t i = 2; i < a.size(); ++i) {
                 si.engine().input().setKeyState(a[i], a[1] == "down");
             }
         }},
        {"keyboard",
         [](SI& si, const Args& a) {
             const bool tap = a.size() >= 3 && a[1] == "tap";
             if (a.size() < 3 || (a[1] != "down" && a[1] != "up" && !tap)) {
                 SI::error("usage: keyboard down|up|tap NAME...");
             }
             auto& device = si.engine().device();
             if (!device.keyHook) {
                 SI::error("keyboard needs a drawn frame: run in a window (without --headless) "
                           "and run a frame first");
             }
             for (std::size_t i = 2; i < a.size(); ++i) {
                 // down and tap both send a press, up sends a release. Names are handled one by
                 // one, so those ahead of an unknown name have already taken effect when the error
                 // is raised.
                 if (!device.keyHook(a[1] != "up", a[i])) {
                     SI::error("keyboard: no key is named \"" + a[i] + "\"");
                 }
                 // The frame between press and release lets the game see the key held. "keyboard
                 // tap A B" gives press A, frame, release A, frame, then the same for B. The
                 // result of the release is not checked because the hook has just accepted that
                 // name.
                 if (tap) {
                     si.runFrames(1);
                     device.keyHook(false, a[i]);
                 }
                 si.runFrames(1);
             }
         }},
        {"pointer",
         [](SI& si, const Args& a) {
             bool down = a.size() == 4 && a[1] == "down";
             if (!down && !(a.size() == 2 && a[1] == "up")) {
                 SI::error("usage: pointer down X Y | pointer up");
             }
             eng::InputState& in = si.engine().input();
             // The position is set before the button, so the press happens at the new point. up
             // leaves the position alone.
             if (down) {
                 in.setPointerPosition({static_cast<float>(SI::parseNumber(a[2])),
                                        static_cast<float>(SI::parseNumber(a[3]))});
             }
             in.setPointerButton(down);
         }},
        {"audio",
         [](SI& si, const Args& a) {
             SI::needArgs(a, 3, 3, "audio mark TEXT");
             if (a[1] != "mark") {
                 SI::error("audio: expected \"mark\", got \"" + a[1] + "\"");
             }
             // Where the sound heard from here on starts in the output, for a test that
             // records it (a window run through SDL's disk driver).
             const eng::AudioOutput* out = si.engine().audio().output();
             char at[32];
             // Without an audio output there is nothing to measure: the 0.0 is only a filler, and
             // the log line says "(no audio output)" instead of a time. With 1.5 seconds played it
             // reads "at 1.500 s of output".
             std::snprintf(at, sizeof at, "%.3f", out ? out->secondsOut() : 0.0);
             eng::Log::info({"audio mark ", a[2], out ? " at " : " (no audio output)",
                             out ? at : "", out ? " s of output" : ""});
         }},
        {"tap",
         [](SI& si, const Args& a) {
             SI::needArgs(a, 1, 1, "tap");
             si.engine().input().pressPointer();
         }},
        {"touches",
         [](SI& si, const Args& a) {
             std::vector<eng::Touch> touches;
             // Each argument is one finger, written as a single quoted string such as "began 100
             // 200 0 0" and split here into its five words. With no arguments the list stays
             // empty, and setTouches receives no fingers.
             for (std::size_t i = 1; i < a.size(); ++i) {
                 Args f = splitLine(a[i]);
                 if (f.size() != 5) {
                     SI::error("expected \"PHASE X Y DX DY\" for a finger, got \"" + a[i] + "\"");
                 }
                 eng::Touch t;
                 // The id is the place in the list, starting at 0, so a script must keep a finger
                 // in the same place from one touches command to the next for it to keep its id.
                 t.fingerId = static_cast<int>(i - 1);
                 static const std::pair<const char*, eng::TouchPhase> phases[] = {
                     {"began", eng::TouchPhase::Began},
                     {"moved", eng::TouchPhase::Moved},
                     {"stationary", eng::TouchPhase::Stationary},
                     {"ended", eng::TouchPhase::Ended},
                     {"cancelled", eng::TouchPhase::Cancelled}};
                 bool found = false;
                 for (const auto& [n, p] : phases) {
                     if (f[0] == n) {
                         t.phase = p;
                         found = true;
                     }
                 }
                 if (!found) {
                     SI::error(
                         "expected a touch phase began|moved|stationary|ended|cancelled, got \"" +
                         f[0] + "\"");
                 }
                 t.position = {static_cast<float>(SI::parseNumber(f[1])),
                               static_cast<float>(SI::parseNumber(f[2]))};
                 t.deltaPosition = {static_cast<float>(SI::parseNumber(f[3])),
                                    static_cast<float>(SI::parseNumber(f[4]))};
                 touches.push_back(t);
             }
             // Handed over in one call after every finger has been read, so an error in one of
             // them leaves the input state untouched.
             si.engine().input().setTouches(std::move(touches));
         }},
        {"axis",
         [](SI& si, const Args& a) {
             SI::needArgs(a, 3, 3, "axis NAME VALUE");
             si.engine().input().setAxis(a[1], static_cast<float>(SI::parseNumber(a[2])));
         }},
        {"trigger",
         [](SI& si, const Args& a) {
             SI::needArgs(a, 3, 3, "trigger PATH OTHER");
             eng::GameObject& zone = si.requireObject(a[1]);
             eng::GameObject& other = si.requireObject(a[2]);
             eng::Collider* c = firstCollider(other);
             if (!c) {
                 SI::error("\"" + a[2] + "\" has no collider to enter the trigger with");
             }
             // The contact is dispatched directly, with no look at positions, so the two objects
             // need not overlap. Only OTHER is checked for a collider, not the zone.
             si.engine().objects().dispatchTrigger(zone, *c);
         }},
        {"collide",
         [](SI& si, const Args& a) {
             SI::needArgs(a, 3, 4, "collide PATH OTHER [IMPULSE]");
             // The impulse in N s, as a physics contact would carry it.
             const float impulse = a.size() == 4 ? static_cast<float>(SI::parseNumber(a[3])) : 0;
             // Written as a negated comparison so that NaN is refused too; "impulse < 0" would let
             // it through. With three words the impulse is 0, so a[3] is read for the message only
             // when it was given.
             if (!(impulse >= 0)) {
                 SI::error("collide: the impulse must be 0 or more, got " + a[3]);
             }
             eng::GameObject& self = si.requireObject(a[1]);
             eng::GameObject& other = si.requireObject(a[2]);
             eng::Collider* otherCollider = firstCollider(other);
             if (!otherCollider) {
                 SI::error("\"" + a[2] + "\" has no collider to touch");
             }
             eng::Collider* selfCollider = firstCollider(self);
             // Handles are taken before the first dispatch because code that reacts to the contact
             // may destroy either object, and a raw pointer would not show that.
             eng::Handle<eng::GameObject> otherHandle(other);
             eng::Handle<eng::Collider> selfHandle(selfCollider);
             si.engine().objects().dispatchCollision(
                 self, eng::Collision{eng::Handle<eng::Collider>(otherCollider), otherHandle,
                                      other.name(), impulse});
             // PATH has heard of the contact by now, and OTHER hears of it second, with the roles
             // swapped. That happens only if both handles are still live, and self is not touched
             // again before this test. The same test skips the second dispatch when PATH never had
             // a collider.
             if (selfHandle && otherHandle) {
                 si.engine().objects().dispatchCollision(
                     *otherHandle, eng::Collision{selfHandle, eng::Handle<eng::GameObject>(self),
                                                  self.name(), impulse});
             }
         }},
        {"screenshot",
         [](SI& si, const Args& a) {
             SI::needArgs(a, 2, 2, "screenshot FILE");
             auto& device = si.engine().device();
             if (!device.frameSaveHook) {
                 SI::error("screenshot needs a drawn frame: run in a window (without --headless) "
                           "and run a frame first");
             }
             std::filesystem::path file = a[1];
             // A relative name goes under dataDir when one is configured; an absolute one is used
             // as given. With no dataDir a relative name stays relative to the working directory.
             if (file.is_relative() && !si.engine().config().dataDir.empty()) {
                 file = si.engine().config().dataDir / file;
             }
             if (!device.frameSaveHook(file.string())) {
                 SI::error("screenshot " + file.string() + " could not be written");
             }
         }},
    };
    // expectations stays empty: this family answers only commands.
    return f;
}

} // namespace app::scenario
