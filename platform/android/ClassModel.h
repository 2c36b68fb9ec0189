#pragma once
// Internal: the bridge's object model. A class is a table of static fields, static methods,
// instance methods and constructors, each method with the exact parameter types it takes (by
// Value alternative); overloads are told apart by those types alone.

#include "platform/android/Bridge.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace android::detail {

using Args = std::vector<Value>;

struct Method {
    std::vector<std::size_t> params; // Value alternative index of each parameter
    // `self` is null for static methods and constructors.
    std::function<Value(const JavaObject& self, Args& args)> body;
};

struct DesktopState;

struct ClassDef {
    // The device whose stand-in this is: its settings and records.
    DesktopState* device = nullptr;
    std::string name;
    std::map<std::string, std::function<Value()>, std::less<>> staticFields;
    std::multimap<std::string, Method, std::less<>> staticMethods;
    std::multimap<std::string, Method, std::less<>> methods;
    std::vector<Method> constructors;
};

// Base of every object's state; the derived type is fixed by the class.
struct ObjectImpl {
    explicit ObjectImpl(const ClassDef& def) : def(def) {}
    virtual ~ObjectImpl() = default;
    const ClassDef& def;
};

struct ObjectAccess {
    static JavaObject wrap(std::shared_ptr<ObjectImpl> impl) { return JavaObject(std::move(impl)); }
    static ObjectImpl* get(const JavaObject& object) { return object.impl_.get(); }
};

// The desktop stand-in classes of one device.
class StandInClasses {
public:
    virtual ~StandInClasses() = default;
    // nullptr for an unknown name.
    virtual const ClassDef* find(std::string_view name) const = 0;
};

std::unique_ptr<StandInClasses> makeStandInClasses(DesktopState& device);

// "int", "String", ... for messages.
std::string_view typeName(std::size_t valueIndex);

} // namespace android::detail
