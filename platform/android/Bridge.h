#pragma once
// The game's bridge to Android classes: find a class by name, read its static fields, call its
// static and instance methods, create objects. Arguments and results are dynamic values.
//
// Backend: desktop stand-ins only (this build never reaches a Java VM). The classes that answer:
//   android.os.Build$VERSION        static int SDK_INT (host setting, Device::setApiLevel)
//   com.hauler.player.GameActivity  the game's player activity (kPlayerClass):
//                                   static GameActivity currentActivity (null when the host says
//                                   there is none); runOnUiThread(Runnable); startActivity(Intent)
//   android.widget.Toast            static Toast makeText(GameActivity, String, int) (UI thread
//                                   only); void show()
//   android.content.Intent          static String ACTION_SEND, EXTRA_SUBJECT, EXTRA_TEXT;
//                                   Intent(); Intent setAction(String); Intent setType(String);
//                                   Intent putExtra(String, String)
// Any other class, field, method or argument list is a lookup miss: BridgeError, which names the
// class and the member. Each run's device (Host.h) has its own stand-ins: a class is looked up
// on the device the caller was handed, and its objects act on that device alone. What the
// stand-ins record (toasts, shares) is read through the device. Handles and objects are used
// while their device lives (the run does not hand them beyond itself).
//
// Threads: lookups and calls may come from any thread. One object's own state (an Intent being
// filled) is not locked: use an object from one thread at a time.

#include <cstddef>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

namespace android {

// The player activity class, whose static `currentActivity` is the running activity.
inline constexpr std::string_view kPlayerClass = "com.hauler.player.GameActivity";

// Values of the Intent constants, as Android defines them.
inline constexpr std::string_view kActionSend = "android.intent.action.SEND";
inline constexpr std::string_view kExtraSubject = "android.intent.extra.SUBJECT";
inline constexpr std::string_view kExtraText = "android.intent.extra.TEXT";

// Raised for every failure of the bridge: an unknown class or member, an argument list that no
// method takes, a result of another type than asked for, a call on a null object, a platform
// exception of a stand-in, or the whole bridge switched off (Device::setAvailable(false)).
class BridgeError : public std::runtime_error {
public:
    BridgeError(std::string className, std::string member, const std::string& detail);

    // The class looked up or called on; empty for a call on a null object.
    const std::string& className() const { return className_; }
    // The field or method; empty for a class lookup.
    const std::string& member() const { return member_; }

private:
    std::string className_;
    std::string member_;
};

namespace detail {
struct ClassDef;
struct ObjectImpl;
struct ObjectAccess;
} // namespace detail

class Device;
class JavaObject;

// Work handed to the UI thread (Android's Runnable).
using Runnable = std::function<void()>;

// A dynamic value: std::monostate is a void result; a JavaObject may be null.
using Value = std::variant<std::monostate, int, std::string, JavaObject, Runnable>;

namespace detail {
template <class T, class V> struct IndexOf;
template <class T, class... Ts> struct IndexOf<T, std::variant<Ts...>> {
    static_assert((std::is_same_v<T, Ts> || ...), "not a bridge value type");
    static constexpr std::size_t value = [] {
        std::size_t index = 0;
        static_cast<void>(((std::is_same_v<T, Ts> ? false : (++index, true)) && ...));
        return index;
    }();
};

[[noreturn]] void throwTypeMismatch(std::string_view className, std::string_view member,
                                    const Value& got, std::size_t wantedIndex);

// The value as a T, or BridgeError naming the member.
template <class T> T take(Value&& value, std::string_view className, std::string_view member);
} // namespace detail

// A reference to a Java object, shared by copies; default-constructed it is null.
class JavaObject {
public:
    JavaObject() = default;

    explicit operator bool() const { return impl_ != nullptr; }
    // The object's class name; empty for null.
    const std::string& className() const;

    // Calls an instance method; throws BridgeError (a null object included).
    Value invoke(std::string_view method, std::vector<Value> args = {}) const;

    // Typed call: call<void>("show"), call<JavaObject>("setType", "text/plain").
    template <class R = void, class... A> R call(std::string_view method, A&&... args) const {
        Value result = invoke(method, {Value(std::forward<A>(args))...});
        if constexpr (!std::is_void_v<R>) {
            return detail::take<R>(std::move(result), className(), method);
        }
    }

private:
    friend struct detail::ObjectAccess;
    explicit JavaObject(std::shared_ptr<detail::ObjectImpl> impl) : impl_(std::move(impl)) {}

    std::shared_ptr<detail::ObjectImpl> impl_;
};

template <class T>
T detail::take(Value&& value, std::string_view className, std::string_view member) {
    if (T* held = std::get_if<T>(&value)) {
        return std::move(*held);
    }
    throwTypeMismatch(className, member, value, IndexOf<T, Value>::value);
}

// A handle to a Java class of a device, found by its binary name ("android.os.Build$VERSION").
// The handle is released when the last copy goes (Device::openClassHandles counts live handles).
class JavaClass {
public:
    // Throws BridgeError when the class is unknown or the device's bridge is unavailable.
    JavaClass(const Device& device, std::string_view name);
    JavaClass(const JavaClass& other);
    JavaClass(JavaClass&& other) noexcept;
    JavaClass& operator=(JavaClass other) noexcept;
    ~JavaClass();

    const std::string& name() const;

    Value getStaticValue(std::string_view field) const;
    Value invokeStatic(std::string_view method, std::vector<Value> args = {}) const;
    JavaObject construct(std::vector<Value> args = {}) const;

    // Typed forms: getStatic<int>("SDK_INT"), callStatic<JavaObject>("makeText", ...).
    template <class T> T getStatic(std::string_view field) const {
        return detail::take<T>(getStaticValue(field), name(), field);
    }
    template <class R = void, class... A> R callStatic(std::string_view method, A&&... args) const {
        Value result = invokeStatic(method, {Value(std::forward<A>(args))...});
        if constexpr (!std::is_void_v<R>) {
            return detail::take<R>(std::move(result), name(), method);
        }
    }
    template <class... A> JavaObject newObject(A&&... args) const {
        return construct({Value(std::forward<A>(args))...});
    }

private:
    const detail::ClassDef* def_;
};

} // namespace android
