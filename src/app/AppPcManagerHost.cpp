/*
 * Passes the PC manager's requests on to the app delegate, the store and the data service.
 */
#include "app/AppPcManagerHost.h"

#include "app/quentaAppDelegate.h"
#include "screenkit/base/DataService.h"
#include "storage/StoreStack.h"

void AppPcManagerHost::sumAssetAll() { app_.sumAssetAll(); }

void AppPcManagerHost::cloudSync() { app_.cloudSync(nullptr); }

bool AppPcManagerHost::newFileUploaded(const std::string& fileName) {
    const bool replaced = bool(app_.storeStack()->newFileUploaded(fileName));
    // The store takes the file first, so the reload and the refresh come after the change. Both
    // run even when the result is false.
    DataService::current().reloadTheData();
    app_.refreshPassObject();
    return replaced;
}

bool AppPcManagerHost::bookLocked() const { return !app_.isPassWordPass(); }
