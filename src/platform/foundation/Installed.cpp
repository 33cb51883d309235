/*
 * Turns a service name into one logged error and then returns normally.
 */
#include "platform/foundation/Installed.h"

#include <string>

#include "platform/foundation/Log.h"

namespace fnd {

void reportUninstalled(const char* service) {
    Log::error("services", std::string(service) + " was used, but none is installed");
}

}  // namespace fnd
