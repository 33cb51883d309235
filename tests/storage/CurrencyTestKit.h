#pragma once

#include <memory>
#include <string>

#include "foundation/Config.h"
#include "storage/CalcCurrency.h"
#include "storage/Currency.h"
#include "storage/CurrencySettings.h"
#include "storage/StorageFixture.h"

namespace currencytest {

// A store in a fresh home, with no main currency on the delegate, the
// process-wide old rate rows read from this store and Config's language
// flags computed for its device.
class CurrencyTest : public storagetest::StorageTest {
  protected:
    CurrencyTest() {
        mb::CurrencySettings::shared() = {};
        CalcCurrency::reLoadData();
        Config::initSelf();
    }
    ~CurrencyTest() override {
        mb::CurrencySettings::shared() = {};
        CalcCurrency::reLoadData();
    }

    // An unsaved currency row with the fields the money text reads.
    std::shared_ptr<Currency> currency(const std::string& symbol, const std::string& position,
                                       int point, double rate = 1) {
        auto row = mb::entity::as<Currency>(context().insertObject(Currency::kEntityName));
        row->setSymbol(symbol);
        row->setSymbolPosition(position);
        row->setPoint(point);
        row->setRate(rate);
        return row;
    }

    // Pins the device's locale and languages, then recomputes Config.
    void setDevice(const std::string& locale, const std::string& language) {
        auto d = mbtest::pinnedDevice(locale, "UTC");
        d.preferredLanguages = {language};
        home.setDevice(d);
        Config::initSelf();
    }
};

}  // namespace currencytest
