#include "app/AppModule.h"

namespace app {

std::unique_ptr<AppModule> makeServicesModule();

std::vector<std::unique_ptr<AppModule>> makeModules() {
    std::vector<std::unique_ptr<AppModule>> modules;
    modules.push_back(makeServicesModule());
    return modules;
}

} // namespace app
