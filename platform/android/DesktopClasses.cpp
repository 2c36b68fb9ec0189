// The desktop stand-ins for the Android classes the game reaches (listed in Bridge.h). Each
// device has its own and acts on its DesktopState: settings are read from it, toasts and
// shares are recorded in it.

#include "platform/android/ClassModel.h"
#include "platform/android/DesktopState.h"

#include <memory>
#include <mutex>
#include <utility>

namespace android::detail {
namespace {

// Positions of the alternatives in Value, worked out at compile time: std::monostate is 0, so int
// is 1, std::string 2, JavaObject 3 and Runnable 4. Method::params holds these numbers, so
// reordering Value needs no change here.
constexpr std::size_t kInt = IndexOf<int, Value>::value;
constexpr std::size_t kString = IndexOf<std::string, Value>::value;
constexpr std::size_t kObject = IndexOf<JavaObject, Value>::value;
constexpr std::size_t kRunnable = IndexOf<Runnable, Value>::value;

struct ActivityObject : ObjectImpl {
    using ObjectImpl::ObjectImpl;
};

// Keeps the text and duration from makeText until show() copies them into the device's records. A
// toast that is made but never shown leaves no record.
struct ToastObject : ObjectImpl {
    ToastObject(const ClassDef& def, std::string text, int duration)
        : ObjectImpl(def), text(std::move(text)), duration(duration) {}
    std::string text;
    int duration;
};

struct IntentObject : ObjectImpl {
    using ObjectImpl::ObjectImpl;
    std::string action;
    std::string type;
    std::map<std::string, std::string, std::less<>> extras;
};

// The cast is unchecked. It holds because each body that uses it is registered on the class whose
// objects are of type T. Use it in instance methods only: for static methods and constructors self
// is null.
template <class T> T& selfAs(const JavaObject& self) {
    return static_cast<T&>(*ObjectAccess::get(self));
}

// An object argument that must be a non-null instance of `expected`.
template <class T>
T& objectArg(const Value& arg, const ClassDef& expected, const ClassDef& owner,
             std::string_view method) {
    // std::get throws std::bad_variant_access for another alternative, so the method's params must
    // list kObject at this position.
    const JavaObject& object = std::get<JavaObject>(arg);
    if (!object) {
        throw BridgeError(owner.name, std::string(method),
                          "java.lang.NullPointerException: null " + expected.name + " passed to " +
                              owner.name + "." + std::string(method));
    }
    // Classes are compared by the address of their ClassDef, not by name. Each Registry has its
    // own tables, so an Intent built on one device is refused by startActivity on another,
    // although both names are equal. This check is also what makes the static_cast below valid.
    if (&ObjectAccess::get(object)->def != &expected) {
        throw BridgeError(owner.name, std::string(method),
                          "java.lang.ClassCastException: " + object.className() + " passed to " +
                              owner.name + "." + std::string(method) + ", which takes " +
                              expected.name);
    }
    return static_cast<T&>(*ObjectAccess::get(object));
}

Value staticString(std::string_view text) {
    return Value(std::string(text));
}

// Owns the four class tables and the activity object. The table entries capture this, and every
// object keeps a reference to its ClassDef, so the Registry must stay at one address and outlive
// the objects made from it.
class Registry : public StandInClasses {
public:
    // Runs while DesktopState is still being constructed, before its ui member exists. The build
    // functions therefore only register lambdas; state() is first used when one of them is called.
    explicit Registry(DesktopState& device) : state_(device) {
        for (ClassDef* def : {&version_, &player_, &toast_, &intent_}) {
            def->device = &device;
        }
        buildVersion();
        buildPlayer();
        buildToast();
        buildIntent();
        // One activity serves the whole life of the device, so repeated reads of currentActivity
        // give references to the same object.
        activity_ = std::make_shared<ActivityObject>(player_);
    }
    Registry(const Registry&) = delete;
    Registry& operator=(const Registry&) = delete;

    const ClassDef* find(std::string_view name) const override {
        for (const ClassDef* def : {&version_, &player_, &toast_, &intent_}) {
            if (def->name == name) {
                return def;
            }
        }
        return nullptr;
    }

private:
    DesktopState& state() const { return state_; }

    void buildVersion() {
        version_.name = "android.os.Build$VERSION";
        // Evaluated at each read, so a later setApiLevel shows up in the next SDK_INT lookup.
        version_.staticFields.emplace("SDK_INT", [this] {
            std::lock_guard lock(state().mutex);
            return Value(state().apiLevel);
        });
    }

    void buildPlayer() {
        player_.name = std::string(kPlayerClass);
        player_.staticFields.emplace("currentActivity", [this] {
            std::lock_guard lock(state().mutex);
            // Clearing activityPresent only hides the activity from new reads. References handed
            // out earlier share ownership and keep working.
            return state().activityPresent ? Value(ObjectAccess::wrap(activity_))
                                           : Value(JavaObject{});
        });
        player_.methods.emplace("runOnUiThread",
                                Method{{kRunnable}, [this](const JavaObject&, Args& args) {
                                           return runOnUiThread(
                                               std::get<Runnable>(std::move(args[0])));
                                       }});
        player_.methods.emplace("startActivity",
                                Method{{kObject}, [this](const JavaObject&, Args& args) {
                                           // objectArg checks for null and for the class before
                                           // startActivity takes the lock, since kObject in the
                                           // parameter list admits any JavaObject.
                                           return startActivity(objectArg<IntentObject>(
                                               args[0], intent_, player_, "startActivity"));
                                       }});
    }

    void buildToast() {
        toast_.name = "android.widget.Toast";
        toast_.staticMethods.emplace(
            "makeText", Method{{kObject, kString, kInt},
                               [this](const JavaObject&, Args& args) { return makeText(args); }});
        toast_.methods.emplace("show",
                               Method{{}, [this](const JavaObject& self, Args&) {
                                          const auto& toast = selfAs<ToastObject>(self);
                                          std::lock_guard lock(state().mutex);
                                          // The record is a copy, independent of the Toast object.
                                          // Calling show() twice on one toast records it twice.
                                          state().toasts.push_back({toast.text, toast.duration});
                                          return Value{};
                                      }});
    }

    void buildIntent() {
        intent_.name = "android.content.Intent";
        intent_.staticFields.emplace("ACTION_SEND", [] { return staticString(kActionSend); });
        intent_.staticFields.emplace("EXTRA_SUBJECT", [] { return staticString(kExtraSubject); });
        intent_.staticFields.emplace("EXTRA_TEXT", [] { return staticString(kExtraText); });
        intent_.constructors.push_back(
            Method{{}, [this](const JavaObject&, Args&) {
                       // Each construction gives a new Intent with empty action, type and extras.
                       // startActivity refuses it until at least the action and the type are set.
                       return Value(ObjectAccess::wrap(std::make_shared<IntentObject>(intent_)));
                   }});
        intent_.methods.emplace("setAction",
                                Method{{kString}, [](const JavaObject& self, Args& args) {
                                           selfAs<IntentObject>(self).action =
                                               std::get<std::string>(std::move(args[0]));
                                           // Returns a reference to the same Intent, not a copy,
                                           // so chained setters all fill one object.
                                           return Value(self);
                                       }});
        intent_.methods.emplace("setType",
                                Method{{kString}, [](const JavaObject& self, Args& args) {
                                           selfAs<IntentObject>(self).type =
                                               std::get<std::string>(std::move(args[0]));
                                           return Value(self);
                                       }});
        intent_.methods.emplace("putExtra",
                                Method{{kString, kString}, [](const JavaObject& self, Args& args) {
                                           // A key that is already present has its value replaced:
                                           // putting "a" and then "b" under EXTRA_TEXT leaves one
                                           // extra, "b".
                                           selfAs<IntentObject>(self).extras.insert_or_assign(
                                               std::get<std::string>(std::move(args[0])),
                                               std::get<std::string>(std::move(args[1])));
                                           return Value(self);
                                       }});
    }

    // As on a device: from the UI thread itself the runnable runs at once, else it is queued.
    Value runOnUiThread(Runnable runnable) const {
        // An empty std::function is refused here, in the caller's own call. Once queued it would
        // throw std::bad_function_call on the UI thread, where the caller could not catch it.
        if (!runnable) {
            throw BridgeError(player_.name, "runOnUiThread",
                              "java.lang.NullPointerException: null Runnable");
        }
        // The state mutex must not be held here: the runnable may show a toast or read a setting,
        // which locks that same non-recursive mutex. A nested runnable runs ahead of those already
        // queued, and its exception reaches the code that called runOnUiThread.
        if (state().ui.isCurrent()) {
            runnable();
        } else {
            state().ui.post(std::move(runnable));
        }
        return Value{};
    }

    // The desktop has one receiver: the share sheet, for ACTION_SEND with a MIME type.
    Value startActivity(const IntentObject& intent) const {
        // One lock covers the check of shareTargetPresent and the recording, so the setting cannot
        // change between them.
        std::lock_guard lock(state().mutex);
        // All three conditions must hold, and a refused intent records nothing. The type is only
        // tested for being non-empty. With the action set and no type, the message ends in
        // "act=android.intent.action.SEND typ= }".
        if (!state().shareTargetPresent || intent.action != kActionSend || intent.type.empty()) {
            throw BridgeError(player_.name, "startActivity",
                              "android.content.ActivityNotFoundException: No Activity found to "
                              "handle Intent { act=" +
                                  intent.action + " typ=" + intent.type + " }");
        }
        // Copies the fields, so the caller may go on changing the Intent without altering the
        // recorded share.
        state().shares.push_back({intent.action, intent.type, intent.extras});
        return Value{};
    }

    // Toasts need a looper, which only the UI thread has: the game must post through
    // runOnUiThread.
    Value makeText(Args& args) const {
        // Called for its checks alone; the result is dropped. The null that currentActivity gives
        // when no activity is present ends here as a NullPointerException, on whichever thread the
        // call is made.
        objectArg<ActivityObject>(args[0], player_, toast_, "makeText");
        if (!state().ui.isCurrent()) {
            throw BridgeError(toast_.name, "makeText",
                              "java.lang.RuntimeException: a toast can only be made on the UI "
                              "thread (post it with runOnUiThread)");
        }
        return Value(ObjectAccess::wrap(std::make_shared<ToastObject>(
            toast_, std::get<std::string>(std::move(args[1])), std::get<int>(args[2]))));
    }

    DesktopState& state_;
    ClassDef version_;
    ClassDef player_;
    ClassDef toast_;
    ClassDef intent_;
    // Declared after player_, which its def refers to, so it is released before that table is
    // destroyed.
    std::shared_ptr<ActivityObject> activity_;
};

} // namespace

std::unique_ptr<StandInClasses> makeStandInClasses(DesktopState& device) {
    return std::make_unique<Registry>(device);
}

} // namespace android::detail
