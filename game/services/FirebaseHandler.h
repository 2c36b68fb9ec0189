// Starts the analytics service and its crash reporting once per run, when the device has a
// network route, and records named events for authored bindings. A later duplicate destroys
// its whole object at once, before it can start anything.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Handle.h"

#include <atomic>
#include <string>

namespace eng {
class TypeRegistry;
}

namespace hauler::services {

class FirebaseHandler : public eng::Component {
public:
    // Registers the type, its fields and operations under its authored name.
    static void registerType(eng::TypeRegistry& r);

    // The registered handler (class-wide instance) is the run's hauler::ServicesState.

    // False until the service has started successfully, then true for the rest of the run.
    // Written by the dependency check's completion, which may run on a worker thread; read on
    // the main thread. That completion refers to this handler: the run's service waits for its
    // checks when the run ends, before the objects go (the runner also does, after every frame).
    std::atomic<bool> isFirebaseEnabled{false};

    // Starts the service: an asynchronous dependency check, then collection and crash
    // reporting. Offline devices skip it for the whole run.
    void InitFB();
    // Records the event `_event` without parameters once the service has started; else nothing.
    void _SendEvents(const std::string& _event);

    void awake() override;
    void start() override;
};

} // namespace hauler::services
