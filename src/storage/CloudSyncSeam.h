#pragma once

#include <functional>

// What storage asks of the cloud client and the sync engine. The cloud
// subsystem installs its calls here at start; until it does, a sync request
// is refused (as with no network) and a delta upload reports failure.
struct CloudSyncSeam {
    using Completion = std::function<void(bool)>;

    // CloudCore::syncRequest: may a sync of the current book go ahead.
    std::function<void(Completion)> syncRequest;
    // SyncCore::syncDetal: write and upload the pending changes.
    std::function<void(Completion)> syncDetal;

    static CloudSyncSeam& shared();
};
