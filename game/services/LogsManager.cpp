#include "game/services/LogsManager.h"

#include "engine/Log.h"

void LogsManager::awake() {
    eng::Log::setEnabled(enableLogs);
}
