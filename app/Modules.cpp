#include "app/AppModule.h"

namespace app {

std::unique_ptr<AppModule> makeServicesModule();
std::unique_ptr<AppModule> makeAdsModule();
std::unique_ptr<AppModule> makeFlowModule();

std::vector<std::unique_ptr<AppModule>> makeModules() {
    std::vector<std::unique_ptr<AppModule>> modules;
    modules.push_back(makeServicesModule());
    modules.push_back(makeAdsModule());
    modules.push_back(makeFlowModule());
    return modules;
}

} // namespace app
