#pragma once

#include <utility>

#include "foundation/DelegateSettings.h"
#include "foundation/PeriodSettings.h"
#include "platform/foundation/Installed.h"
#include "storage/CommonData.h"
#include "storage/CurrencySettings.h"
#include "storage/StorageUserSettingsBook.h"

// The state storage and the layers below it keep for a run, new and empty:
// the shared cache's contents, the analytics settings' book and the
// settings mirrors. While it lives, their shared() accessors answer
// these; the ones before come back when it goes. The app context owns one; a
// storage test holds one. Not copyable; main thread only.
class StorageInstances {
  public:
    StorageInstances() = default;
    StorageInstances(const StorageInstances&) = delete;
    StorageInstances& operator=(const StorageInstances&) = delete;

    mb::DelegateSettings& delegateSettings() { return delegateSettings_.value; }
    mb::PeriodSettings& periodSettings() { return periodSettings_.value; }
    mb::CurrencySettings& currencySettings() { return currencySettings_.value; }

    // One instance, current while it lives.
    template <class T>
    struct Current {
        template <class... Args>
        explicit Current(Args&&... args) : value(std::forward<Args>(args)...), scope(value) {}
        T value;
        typename fnd::Installed<T>::Scope scope;
    };

  private:
    CommonData::Instance cache_;
    StorageUserSettingsBook settingsBook_;
    fnd::Installed<UserSettingsBook>::Scope settingsBookScope_{settingsBook_};
    Current<mb::CurrencySettings> currencySettings_;
    Current<mb::DelegateSettings> delegateSettings_;
    Current<mb::PeriodSettings> periodSettings_;
};
