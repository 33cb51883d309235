#pragma once

// The one reset of the process-wide state that storage and the layers below
// it keep (the shared cache, what it fills, the settings mirrors), for test
// programs that link storage. Fixtures hold a StorageReset, which resets
// when made and when gone, so that no test sees another's book whatever
// order the tests run in.

#include "foundation/DelegateSettings.h"
#include "foundation/PeriodSettings.h"
#include "foundation/UserSettings.h"
#include "storage/CloudSyncSeam.h"
#include "storage/CommonData.h"
#include "storage/CommonDataSeam.h"
#include "storage/CurrencySettings.h"
#include "storage/MessageMacroSeam.h"
#include "storage/RecordSumsSeam.h"

namespace mbtest {

inline void resetStorageState() {
    CommonData::Clean();
    CommonDataSeam::shared() = {};
    RecordSumsSeam::shared() = {};
    CloudSyncSeam::shared() = {};
    MessageMacroSeam::shared() = {};
    mb::CurrencyCacheSeam::shared() = {};
    UserSettings::providers() = {};
    mb::CurrencySettings::shared() = {};
    mb::DelegateSettings::shared() = {};
    mb::PeriodSettings::shared() = {};
}

struct StorageReset {
    StorageReset() { resetStorageState(); }
    ~StorageReset() { resetStorageState(); }
    StorageReset(const StorageReset&) = delete;
    StorageReset& operator=(const StorageReset&) = delete;
};

}  // namespace mbtest
