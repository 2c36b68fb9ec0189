/*
 * Passes the authored enableLogs flag to the engine's log once, on creation; changing the field
 * afterwards switches nothing by itself.
 */
#include "game/services/LogsManager.h"

#include "engine/io/Log.h"
#include "engine/reflect/Reflect.h"

namespace hauler::services {

void LogsManager::awake() {
    eng::Log::setEnabled(enableLogs);
}

void LogsManager::registerType(eng::TypeRegistry& r) {
    r.component<LogsManager>("LogsManager").field("enableLogs", &LogsManager::enableLogs);
}

} // namespace hauler::services
