/*
 * Resolves calls on emulated Java classes against tables of C++ functions. A JavaClass looks up
 * its ClassDef by name once, then reads static fields, runs static methods or constructs
 * JavaObjects, whose own calls go through their definition's method table. Calls and field reads
 * first check that the device is available, and calls then pick an entry by argument types. The
 * state's mutex covers the availability flag and the count of open class handles, and is not held
 * here while a body runs.
 */
#include "platform/android/Bridge.h"

#include "platform/android/ClassModel.h"
#include "platform/android/DesktopState.h"

#include <array>
#include <mutex>
#include <utility>

namespace android {
namespace {

// The flag is copied out under the lock, and the exception is built after its release. An empty
// member means the class itself is being reached.
void requireAvailable(const detail::DesktopState& state, std::string_view className,
                      std::string_view member) {
    bool available = false;
    {
        std::lock_guard lock(state.mutex);
        available = state.available;
    }
    if (!available) {
        std::string what = member.empty() ? std::string(className)
                                          : std::string(className) + "." + std::string(member);
        throw BridgeError(std::string(className), std::string(member),
                          "unavailable (while reaching " + what + ")");
    }
}

// Builds text for error messages, such as f(int, String), from the variant index of each argument.
std::string signature(std::string_view name, const detail::Args& args) {
    std::string text(name);
    text += '(';
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (i > 0) {
            text += ", ";
        }
        text += detail::typeName(args[i].index());
    }
    return text + ')';
}

// Compares variant indexes exactly, with no conversion between types; an empty argument list
// matches a method without parameters.
bool accepts(const detail::Method& method, const detail::Args& args) {
    if (method.params.size() != args.size()) {
        return false;
    }
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (method.params[i] != args[i].index()) {
            return false;
        }
    }
    return true;
}

Value dispatch(const std::multimap<std::string, detail::Method, std::less<>>& table,
               const detail::ClassDef& def, std::string_view name, const char* kind,
               const JavaObject& self, detail::Args& args) {
    auto [first, last] = table.equal_range(name);
    if (first == last) {
        throw BridgeError(def.name, std::string(name),
                          std::string("no ") + kind + " '" + std::string(name) + "' in " +
                              def.name);
    }
    // A multimap keeps equal keys in insertion order, so of two overloads with the same parameters
    // the one added first runs.
    for (auto it = first; it != last; ++it) {
        if (accepts(it->second, args)) {
            return it->second.body(self, args);
        }
    }
    throw BridgeError(def.name, std::string(name),
                      std::string("no ") + kind + " " + def.name + "." + signature(name, args));
}

void countHandle(detail::DesktopState& state, int delta) {
    std::lock_guard lock(state.mutex);
    state.openClassHandles += delta;
}

} // namespace

BridgeError::BridgeError(std::string className, std::string member, const std::string& detail)
    : std::runtime_error("android bridge: " + detail), className_(std::move(className)),
      member_(std::move(member)) {}

namespace detail {

// kNames follows the order of Value's alternatives, so a change there must be made here too. The
// index of a valueless variant is out of range and makes at() throw.
std::string_view typeName(std::size_t valueIndex) {
    static constexpr std::array<std::string_view, std::variant_size_v<Value>> kNames = {
        "void", "int", "String", "Object", "Runnable"};
    return kNames.at(valueIndex);
}

void throwTypeMismatch(std::string_view className, std::string_view member, const Value& got,
                       std::size_t wantedIndex) {
    throw BridgeError(std::string(className), std::string(member),
                      std::string(className) + "." + std::string(member) + " is " +
                          std::string(typeName(got.index())) + ", not " +
                          std::string(typeName(wantedIndex)));
}

} // namespace detail

// Returns a reference, so a null object needs a string with static lifetime to refer to.
const std::string& JavaObject::className() const {
    static const std::string kNone;
    return impl_ ? impl_->def.name : kNone;
}

Value JavaObject::invoke(std::string_view method, std::vector<Value> args) const {
    if (!impl_) {
        throw BridgeError("", std::string(method),
                          "java.lang.NullPointerException: " + std::string(method) +
                              "() called on a null object");
    }
    requireAvailable(*impl_->def.device, className(), method);
    return dispatch(impl_->def.methods, impl_->def, method, "method", *this, args);
}

JavaClass::JavaClass(const Device& device, std::string_view name) : def_(nullptr) {
    requireAvailable(device.state(), name, "");
    def_ = device.state().classes->find(name);
    if (def_ == nullptr) {
        throw BridgeError(std::string(name), "", "class not found: " + std::string(name));
    }
    // Counted last: a constructor that throws gets no destructor call, so an earlier increment
    // would not be taken back.
    countHandle(*def_->device, 1);
}

JavaClass::JavaClass(const JavaClass& other) : def_(other.def_) {
    if (def_ != nullptr) {
        countHandle(*def_->device, 1);
    }
}

// The count moves along with the pointer: the source becomes null and its destructor skips the
// decrement.
JavaClass::JavaClass(JavaClass&& other) noexcept : def_(std::exchange(other.def_, nullptr)) {}

// Taking other by value serves both copy and move. After the swap it holds the old definition, and
// its destructor gives up that count.
JavaClass& JavaClass::operator=(JavaClass other) noexcept {
    std::swap(def_, other.def_);
    return *this;
}

JavaClass::~JavaClass() {
    if (def_ != nullptr) {
        countHandle(*def_->device, -1);
    }
}

const std::string& JavaClass::name() const {
    return def_->name;
}

Value JavaClass::getStaticValue(std::string_view field) const {
    requireAvailable(*def_->device, def_->name, field);
    auto found = def_->staticFields.find(field);
    if (found == def_->staticFields.end()) {
        throw BridgeError(def_->name, std::string(field),
                          "no static field '" + std::string(field) + "' in " + def_->name);
    }
    // A static field is stored as a function, which runs on each read.
    return found->second();
}

Value JavaClass::invokeStatic(std::string_view method, std::vector<Value> args) const {
    requireAvailable(*def_->device, def_->name, method);
    // There is no instance, so the body gets a null JavaObject as self.
    return dispatch(def_->staticMethods, *def_, method, "static method", JavaObject{}, args);
}

JavaObject JavaClass::construct(std::vector<Value> args) const {
    requireAvailable(*def_->device, def_->name, "<init>");
    for (const detail::Method& constructor : def_->constructors) {
        if (accepts(constructor, args)) {
            // The body has to return a JavaObject; with another alternative std::get throws
            // std::bad_variant_access, not BridgeError.
            return std::get<JavaObject>(constructor.body(JavaObject{}, args));
        }
    }
    throw BridgeError(def_->name, "<init>",
                      "no constructor " + def_->name + "." + signature("<init>", args));
}

} // namespace android
