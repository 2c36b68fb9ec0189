#include "game/services/LogsManager.h"

#include "engine/io/Log.h"

void LogsManager::awake() {
    eng::Log::setEnabled(enableLogs);
}
