#include "app/AppModule.h"

namespace app {

std::vector<std::unique_ptr<AppModule>> makeModules() {
    std::vector<std::unique_ptr<AppModule>> modules;
    return modules;
}

} // namespace app
