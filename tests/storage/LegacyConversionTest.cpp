/*
 * Checks how CalcCurrency turns the text fields of an old record into an amount in a target
 * currency. The tests store dated rate rows, call reLoadData, let the first step parse the record
 * and then ask for the result. That order matters: the loaded rates are shared by the whole
 * process, and the result is computed from what the first step parsed.
 */
#include <gtest/gtest.h>

#include "CurrencyTestKit.h"
#include "storage/Etc.h"
#include "storage/InOutCome.h"
#include "support/ManualClock.h"

namespace {

class LegacyConversionTest : public currencytest::CurrencyTest {
  protected:
    // An old rate row: one `zData1` is worth `value` `zData` from `time` on.
    void oldRate(int type, const std::string& zData, const std::string& zData1,
                 const std::string& value, int time) {
        auto row = mb::entity::as<Etc>(context().insertObject(Etc::kEntityName));
        row->setDataType(type);
        row->setZData(zData);
        row->setZData1(zData1);
        row->setZData2(value);
        row->setData(std::to_string(time));
        // A failed ASSERT returns from this helper, not from the test that called it, and it needs
        // a void function to compile.
        ASSERT_TRUE(context().save());
    }

    // assetName is "symbol|time" and packed is "symbol|value". The row is not saved; the
    // calculation reads the object directly.
    std::shared_ptr<InOutCome> record(const std::string& money, const std::string& assetName,
                                      const std::string& packed) {
        auto row = mb::entity::as<InOutCome>(context().insertObject(InOutCome::kEntityName));
        row->setMoney(money);
        row->setAsset_Name(assetName);
        row->setCurrency(packed);
        return row;
    }

    mbtest::ManualClock clock;  // 2024-01-01 00:00 UTC
};

TEST_F(LegacyConversionTest, FirstStepReadsTheOldFields) {
    auto& delegate = mb::CurrencySettings::shared();
    // The two symbols differ so the checks can tell them apart: countryMoney becomes the initial
    // target, pastStandCur the fallback for an asset name without "|".
    delegate.pastStandCur = "원";
    delegate.countryMoney = "US$";
    CalcCurrency calc;
    EXPECT_EQ(calc.standCurStr(), "US$");
    EXPECT_EQ(calc.standTimeStr(), "1704067200");

    // The amount keeps just its digits, so "1,234.56" becomes 123456 with the decimal point
    // dropped as well.
    calc.NotUseCalcDataCurFirstStep(*record("1,234.56", "€|1500", "원|1300.5"));
    EXPECT_EQ(calc.dpMoneyStr(), "123456");
    EXPECT_EQ(calc.dataCur(), "€");
    EXPECT_EQ(calc.rateTimeStr(), "1500");
    EXPECT_EQ(calc.rateCur(), std::optional<std::string>("원"));
    EXPECT_EQ(calc.rateStr(), 1300.5);

    // No "|": the fallback symbol and the current time; no packed value.
    calc.NotUseCalcDataCurFirstStep(*record("1\u00A0234'5\u066C6", "Cash", ""));
    // The separators here are a no-break space, an apostrophe and the Arabic thousands separator.
    // The same calc is used again, so the earlier packed currency and rate must be reset too.
    EXPECT_EQ(calc.dpMoneyStr(), "123456");
    EXPECT_EQ(calc.dataCur(), "원");
    EXPECT_EQ(calc.rateTimeStr(), "1704067200");
    EXPECT_EQ(calc.rateCur(), std::nullopt);
    EXPECT_EQ(calc.rateStr(), 1.0);
}

TEST_F(LegacyConversionTest, AmountsInTheTargetCurrency) {
    // Rows of both types serve as rates: the one from time 200 has the second type, and "a newer
    // rate wins" depends on it.
    constexpr int kRate = 11394724, kRateToo = -8540;
    oldRate(kRate, "원", "US$", "1200", 100);
    oldRate(kRateToo, "원", "US$", "1300", 200);
    oldRate(kRate, "CN￥", "JP￥", "0.05", 100);
    oldRate(kRate, "US$", "€", "1.1", 100);
    oldRate(kRate, "US$", "₺", "0.03", 100);
    oldRate(kRate, "₹", "Rs.", "0", 100);
    CalcCurrency::reLoadData();
    auto main = mb::entity::as<Currency>(context().insertObject(Currency::kEntityName));
    main->setMainIso("KRW");
    mb::CurrencySettings::shared().mainCurrency = main;

    struct Case {
        const char* name;
        const char* money;
        const char* assetName;
        const char* packed;
        const char* target;
        double expected;
    };
    const float yuanToYen = 1.0f / 0.05f;
    // Won and yen amounts are whole units, the others hundredths. "10.00" US$ is 1000, so at 1200
    // it gives 1000 * 1200 / 100 = 12000 won; the packed 12500 is the finished amount and beats
    // that. Time 150 lies between the rates of 100 and 200 and takes 1200. For € to ₺ both rates
    // are quoted in US$, so 200 * (1.1 / 0.03) is about 7333.33.
    const Case cases[] = {
        {"own currency: the amount as stored", "1,500", "원|150", "", "원", 1500},
        {"packed value tagged with the target", "10.00", "US$|150", "원|12500", "원", 12500},
        {"direct rate in force at the time, hundredths to whole", "10.00", "US$|150", "", "원",
         1000 * 1200 / 100.0},
        {"a newer rate wins", "10.00", "US$|250", "", "원", 1000 * 1300 / 100.0},
        {"no time: the last fitting rate", "10.00", "US$|0", "", "원", 1000 * 1300 / 100.0},
        {"before every rate: the first real one", "10.00", "US$|50", "", "원", 1000 * 1200 / 100.0},
        {"inverse rate in single precision", "1.00", "CN￥|150", "", "JP￥",
         100 * static_cast<double>(yuanToYen) / 100},
        {"inverse rate in force, whole to hundredths", "1300", "원|150", "", "US$",
         1300 * static_cast<double>(1.0f / 1200.0f) * 100},
        {"across the bridge currency", "2.00", "€|150", "", "₺", 200 * (1.1 / 0.03)},
        {"a zero rate is not inverted", "5.00", "₹|150", "", "Rs.", 500},
        {"no rate at all", "5.00", "€|150", "", "Rs.", 500},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CalcCurrency calc;
        calc.setAppSymbol("US$");
        calc.setStandCurStr(c.target);
        calc.NotUseCalcDataCurFirstStep(*record(c.money, c.assetName, c.packed));
        // Tolerates only a few units in the last place of a double, so the expected inverse rates
        // have to repeat the float division; 1 / 1200 differs between float and double.
        EXPECT_DOUBLE_EQ(calc.NotUseCalcCurrencyReturnCalcResult(), c.expected);
    }
}

// Rows added after the first load are seen only after reLoadData.
TEST_F(LegacyConversionTest, OldRateRowsAreLoadedOncePerProcess) {
    oldRate(11394724, "원", "US$", "1200", 100);
    CalcCurrency::reLoadData();
    // Stored after the load, so the € rate is in the store but not yet among the loaded rates.
    oldRate(11394724, "원", "€", "1400", 100);
    auto convert = [&] {
        CalcCurrency calc;
        calc.setStandCurStr("원");
        calc.NotUseCalcDataCurFirstStep(*record("1.00", "€|150", ""));
        return calc.NotUseCalcCurrencyReturnCalcResult();
    };
    // Without a € rate the factor is 1: 100 hundredths become 1 whole won. After the reload it is
    // 100 * 1400 / 100 = 1400.
    EXPECT_DOUBLE_EQ(convert(), 1);
    CalcCurrency::reLoadData();
    EXPECT_DOUBLE_EQ(convert(), 1400);
}

}  // namespace
