/*
 * Finds the installed sync service, or else one whose completions report and then finish at once.
 */
#include "screenkit/base/SyncService.h"

#include <utility>

#include "platform/foundation/Installed.h"

void NoSync::funcAutoPaymentCompletion(std::function<void(bool)> done) {
    used();
    // An empty function is skipped, since calling one throws.
    if (done) done(false);
}

void NoSync::repeatDataInputCompletion(bool, std::function<void()> done) {
    used();
    if (done) done();
}

void NoSync::used() const {
    fnd::reportUninstalled("SyncService");
}

SyncService& SyncService::current() {
    return fnd::Installed<SyncService>::currentOr<NoSync>();
}
