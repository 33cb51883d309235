#pragma once

// The process-wide state that storage and the layers below it keep (the
// shared cache, what it fills, the settings mirrors), for test programs that
// link storage. A fixture holds a FreshStorage: while it lives, the cache,
// the preference providers and the settings are new ones of its own, and
// the ones before come back when it goes, so that no test sees another's
// book whatever order the tests run in. resetStorageState() empties the current ones in place,
// for a test that reaches them without a fixture of its own.

#include "foundation/DelegateSettings.h"
#include "foundation/PeriodSettings.h"
#include "foundation/UserSettings.h"
#include "storage/CommonData.h"
#include "storage/CurrencySettings.h"
#include "storage/StorageInstances.h"

namespace mbtest {

inline void resetStorageState() {
    CommonData::Clean();
    mb::CurrencySettings::shared() = {};
    mb::DelegateSettings::shared() = {};
    mb::PeriodSettings::shared() = {};
}

// The storage state of the test's own while it lives.
using FreshStorage = StorageInstances;

}  // namespace mbtest
