#include "screenkit/base/AppServices.h"

#include <iterator>

#include "platform/foundation/Installed.h"

namespace {

struct Hook {
    const char* name;
    bool (*filled)(const AppServices&);
};

#define MB_HOOK(name) \
    Hook { #name, [](const AppServices& s) { return static_cast<bool>(s.name); } }

// Every hook of AppServices, in declaration order. A hook added to the
// struct belongs here too (a test compares the count with the struct's size).
const Hook kHooks[] = {
    MB_HOOK(startAnalytics),
    MB_HOOK(installationID),
    MB_HOOK(isSavedMessageList),
    MB_HOOK(showReviewAdFull),
    MB_HOOK(popUpUpdateNews),
    MB_HOOK(appLaunchType),
    MB_HOOK(showLoadingWaiting),
    MB_HOOK(hideLoadingWaiting),
    MB_HOOK(presentListSheet),
    MB_HOOK(launchAnimation),
    MB_HOOK(runTestCode),
    MB_HOOK(exitProcess),
};

#undef MB_HOOK

}  // namespace

AppServices& AppServices::shared() {
    if (auto* installed = fnd::Installed<AppServices>::current()) return *installed;
    static AppServices services;
    return services;
}

std::vector<std::string> AppServices::unwiredHooks() const {
    std::vector<std::string> names;
    for (const Hook& hook : kHooks)
        if (!hook.filled(*this)) names.emplace_back(hook.name);
    return names;
}

size_t AppServices::hookCount() {
    return std::size(kHooks);
}
