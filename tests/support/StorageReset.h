#pragma once

// The process-wide state that storage and the layers below it keep (the
// shared cache, what it fills, the settings mirrors), for test programs that
// link storage. A fixture holds a FreshStorage: while it lives, the cache,
// the seams and the settings are new ones of its own, and the ones before
// come back when it goes, so that no test sees another's book whatever order
// the tests run in. resetStorageState() empties the current ones in place,
// for a test that reaches them without a fixture of its own.

#include "foundation/DelegateSettings.h"
#include "foundation/PeriodSettings.h"
#include "foundation/UserSettings.h"
#include "platform/foundation/Installed.h"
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

// One fresh instance, current while it lives.
template <class T>
struct FreshInstance {
    FreshInstance() : scope(value) {}
    T value;
    typename fnd::Installed<T>::Scope scope;
};

class FreshStorage {
  public:
    FreshStorage() = default;
    FreshStorage(const FreshStorage&) = delete;
    FreshStorage& operator=(const FreshStorage&) = delete;

  private:
    CommonData::Instance cache_;
    FreshInstance<CommonDataSeam> commonDataSeam_;
    FreshInstance<RecordSumsSeam> recordSums_;
    FreshInstance<CloudSyncSeam> cloudSync_;
    FreshInstance<MessageMacroSeam> messageMacros_;
    FreshInstance<mb::CurrencyCacheSeam> currencyCache_;
    FreshInstance<UserSettings::Providers> preferences_;
    FreshInstance<mb::CurrencySettings> currencySettings_;
    FreshInstance<mb::DelegateSettings> delegateSettings_;
    FreshInstance<mb::PeriodSettings> periodSettings_;
};

}  // namespace mbtest
