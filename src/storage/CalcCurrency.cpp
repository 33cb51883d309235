/*
 * Writes amounts as text in a currency and converts amounts kept in the old data format into one
 * target currency. The old rate rows are read from the settings table into one process-wide list,
 * and each instance works on its own copy. A conversion goes record by record: the first step
 * parses the record into members, and the second works from those members and searches for a rate
 * only when one is needed, so the two must run in that order.
 */
#include "storage/CalcCurrency.h"

#include <string_view>

#include "foundation/DateHelper.h"
#include "platform/foundation/Text.h"
#include "storage/Currency.h"
#include "storage/CurrencySettings.h"
#include "storage/EtcRepository.h"

namespace {

// Separators the old format wrote into amounts.
constexpr std::string_view kOldAmountSeparators[] = {",", ".", "\u00A0", "\u066C", "'"};

// The search goes on at the spot of the cut, where the following text has moved up: "1,234,567"
// without "," becomes "1234567". `piece` must not be empty, or the loop would not end.
std::string removeAll(std::string text, std::string_view piece) {
    for (auto at = text.find(piece); at != std::string::npos; at = text.find(piece, at))
        text.erase(at, piece.size());
    return text;
}

// Divides in float, so 3 gives about 0.33333334 rather than the double's 0.3333333333. `value`
// must not be 0; the callers check that.
float singlePrecisionInverse(double value) {
    return 1.0f / static_cast<float>(value);
}

}  // namespace

// ---- amounts in a currency row

std::string CalcCurrency::showMoneyByCurrecy(int mode, double money, const Currency* currency) {
    if (!currency) currency = mb::CurrencySettings::shared().mainCurrency.get();
    if (!currency) return moneyText(mode, money, 0, {}, {});
    return moneyText(mode, money, currency->point(), currency->symbol(),
                     currency->symbolPosition());
}

std::string CalcCurrency::showMoneyByCurrecy(double money, const Currency* currency) {
    return showMoneyByCurrecy(mb::MoneyStyle::SignAndSymbol, money, currency);
}

double CalcCurrency::calcCurrencyReturnCalcResult(const Currency* currency, double money) {
    return currency ? money * currency->rate() : 0.0;
}

// ---- old rate rows

std::vector<CalcCurrency::OldRate>& CalcCurrency::oldRates() {
    static std::vector<OldRate> rows;
    return rows;
}

void CalcCurrency::loadData() {
    auto& rows = oldRates();
    if (!rows.empty()) return;
    for (const auto& etc : EtcRepository().getEtcCurrencyListAll())
        rows.push_back(OldRate{etc->zData(), etc->zData1(), fnd::text::doubleValue(etc->zData2()),
                               fnd::text::integerValue(etc->Data())});
}

void CalcCurrency::reLoadData() {
    oldRates().clear();
    loadData();
}

// ---- conversion of old-format amounts

CalcCurrency::Rates CalcCurrency::Rates::current() {
    getArrayAppCurrency();
    loadData();
    const auto& delegate = mb::CurrencySettings::shared();
    Rates rates{CalcCurrency::oldRates(), delegate.pastStandCur, delegate.countryMoney, std::nullopt,
                DateHelper::timeIntervalMillisecondNow() / 1000};
    if (delegate.mainCurrency) rates.mainIso = delegate.mainCurrency->mainIso();
    return rates;
}

CalcCurrency::CalcCurrency() : CalcCurrency(Rates::current()) {}

// rates_ takes over `rates` by move and is declared after the strings copied from it. Members are
// initialised in declaration order, so with rates_ declared first those strings would be read from
// a moved-from source.
CalcCurrency::CalcCurrency(Rates rates)
    : pasteCurStr_(rates.pastStandCur),
      standCurStr_(rates.countryMoney),
      standTimeStr_(std::to_string(rates.nowSeconds)),
      rates_(std::move(rates)) {}

void CalcCurrency::NotUseCalcDataCurFirstStep(const store::ManagedObject& record) {
    std::string money = record.stringValue("Money");
    for (std::string_view separator : kOldAmountSeparators)
        money = removeAll(std::move(money), separator);
    dpMoneyStr_ = std::move(money);

    auto asset = fnd::text::componentsSeparatedBy(record.stringValue("Asset_Name"), "|");
    if (asset.size() >= 2) {
        dataCur_ = asset[0];
        rateTimeStr_ = asset[1];
    } else {
        dataCur_ = pasteCurStr_;
        rateTimeStr_ = standTimeStr_;
    }

    auto packed = fnd::text::componentsSeparatedBy(record.stringValue("currency"), "|");
    if (packed.size() >= 2) {
        rateCur_ = packed[0];
        rateStr_ = fnd::text::doubleValue(packed[1]);
    } else {
        // An instance serves many records, so the values of the one before must be cleared.
        rateCur_.reset();
        rateStr_ = 1.0;
    }
}

double CalcCurrency::NotUseCalcCurrencyReturnCalcResult() {
    const double v = fnd::text::doubleValue(dpMoneyStr_);
    if (dataCur_ == standCurStr_) return v;
    // rateStr_ holds the record's packed value until the rate search overwrites it, so this case
    // has to be tested first.
    if (rateCur_ && *rateCur_ == standCurStr_) return rateStr_;
    NotUseCalcCurrencyRate();
    const double r = rateStr_;
    const bool target = checkCurrencyType(standCurStr_);
    const bool source = checkCurrencyType(dataCur_);
    // 10.50 kept as 1050 at a rate of 1000 gives 1050 × 1000 / 100 = 10500; back at 0.001 it is
    // 10500 × 0.001 × 100 = 1050.
    if (source && !target) return v * r / 100;
    if (target && !source) return v * r * 100;
    return v * r;
}

const std::vector<CalcCurrency::OldRate>& CalcCurrency::ratesBetween(const std::string& from,
                                                                     const std::string& to) {
    // An empty result is kept as well. Entries of a std::map stay in place when others are added,
    // so the caller may hold two of these references at once.
    auto [it, added] = currencyDic_.try_emplace({from, to});
    if (added)
        for (const OldRate& row : rates_.oldRates)
            if (row.zData == from && row.zData1 == to) it->second.push_back(row);
    return it->second;
}

namespace {

// Whether an old rate row counts for a record of time t (0: any time): not
// after the record and not before the last row taken (the mark), so that
// among rows in list order the last fitting one wins.
bool fitsAt(std::int64_t rowTime, std::int64_t t, std::int64_t mark) {
    // With t = 100 and rows dated 50, 80, 60 and 120, the caller takes 50, then 80; 60 lies before
    // the mark and 120 after the record.
    return (t == 0 || rowTime <= t) && rowTime >= mark;
}

// A bridge rate to the source is a numerator, one to the target a divisor
// (never 0); a value of 1 is no rate.
struct BridgePair {
    std::optional<double> toSource;
    std::optional<double> toTarget;
    void take(double value, bool isSource, bool isTarget, bool keepFirst) {
        if (value == 1) return;
        if (isSource && !(keepFirst && toSource)) toSource = value;
        if (isTarget && value != 0 && !(keepFirst && toTarget)) toTarget = value;
    }
    bool complete() const { return toSource.has_value() && toTarget.has_value(); }
    // With bridge rates of 1300 to the source and 1000 to the target this is 1300 / 1000 = 1.3.
    double rate() const { return toSource.value_or(1) / toTarget.value_or(1); }
};

}  // namespace

double CalcCurrency::bridgeRate(std::int64_t t, std::int64_t& mark) const {
    const std::string& bridge = appSymbol_;
    BridgePair fitting;
    for (const OldRate& row : rates_.oldRates) {
        if (!fitsAt(row.time, t, mark)) continue;
        mark = row.time;
        if (row.zData.empty() || row.zData != bridge) continue;
        fitting.take(row.value, row.zData1 == dataCur_, row.zData1 == standCurStr_, false);
    }
    if (fitting.complete() && fitting.rate() != 1) return fitting.rate();
    // Else the first such rows, whatever their time.
    BridgePair first;
    for (const OldRate& row : rates_.oldRates) {
        if (row.zData != bridge) continue;
        first.take(row.value, row.zData1 == dataCur_, row.zData1 == standCurStr_, true);
        if (first.complete()) return first.rate();
    }
    return 1.0;
}

// A rate of 1.0 stands for not found yet, so each later step runs only while it is still 1.0, and
// a row that says 1 does not end the search. Rows fitting the record's time come first, then the
// first usable ones of any time, then the bridge. The steps share `mark`, so their order matters.
void CalcCurrency::NotUseCalcCurrencyRate() {
    const std::string& source = dataCur_;
    const std::string& target = standCurStr_;
    const std::int64_t t = fnd::text::integerValue(rateTimeStr_);
    const auto& direct = ratesBetween(target, source);
    const auto& inverse = ratesBetween(source, target);

    std::int64_t mark = 0;
    auto fits = [&](const OldRate& row) { return fitsAt(row.time, t, mark); };
    double rate = 1.0;
    auto takeDirect = [&] {
        for (const OldRate& row : direct)
            if (fits(row)) {
                rate = row.value;
                mark = row.time;
            }
    };

    const AppCurrency* mainEntry = rates_.mainIso ? getAppCurrencyFromIso(*rates_.mainIso) : nullptr;
    // A target that is the main currency has its direct rows tried before the inverse ones; for
    // other targets it is the other way round.
    if (mainEntry && target == mainEntry->symbol) takeDirect();
    if (rate == 1.0)
        for (const OldRate& row : inverse)
            if (row.value != 0 && fits(row)) {
                rate = singlePrecisionInverse(row.value);
                mark = row.time;
            }
    if (rate == 1.0) takeDirect();
    if (rate == 1.0)
        for (const OldRate& row : direct)
            if (row.value != 1) {
                rate = row.value;
                break;
            }
    if (rate == 1.0)
        for (const OldRate& row : inverse)
            if (row.value != 1 && row.value != 0) {
                rate = singlePrecisionInverse(row.value);
                break;
            }
    if (rate == 1.0) rate = bridgeRate(t, mark);
    rateStr_ = rate;
}
