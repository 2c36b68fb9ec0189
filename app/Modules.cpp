/*
 * Creates the modules in one fixed order, which matters because Runtime registers and attaches
 * them in list order and detaches them in reverse.
 */
#include "app/AppModule.h"

namespace app {

std::unique_ptr<AppModule> makeServicesModule();
std::unique_ptr<AppModule> makeAdsModule();
std::unique_ptr<AppModule> makeFlowModule();
std::unique_ptr<AppModule> makeMissionModule();

std::vector<std::unique_ptr<AppModule>> makeModules() {
    std::vector<std::unique_ptr<AppModule>> modules;
    modules.push_back(makeServicesModule());
    modules.push_back(makeAdsModule());
    modules.push_back(makeFlowModule());
    modules.push_back(makeMissionModule());
    return modules;
}

} // namespace app
