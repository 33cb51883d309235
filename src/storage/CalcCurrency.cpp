#include "storage/CalcCurrency.h"

#include <mutex>
#include <string_view>

#include "foundation/Config.h"
#include "foundation/DateHelper.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/Locale.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Text.h"
#include "platform/foundation/XmlReader.h"
#include "storage/Currency.h"
#include "storage/CurrencySettings.h"
#include "storage/EtcRepository.h"

namespace {

constexpr std::string_view kTag = "CalcCurrency";
constexpr const char* kCatalogueFile = "currency.xml";
constexpr std::string_view kItem = "item";
constexpr int kCatalogueFields = 6;

// The event callbacks of the catalogue file: the text of each "item" element
// is one row; rows become entries only when the document ends well.
class CatalogueHandler : public fnd::XmlHandler {
  public:
    void startElement(std::string_view name, const std::vector<fnd::XmlAttribute>&) override {
        isItemValue_ = name == kItem;
    }
    void characters(std::string_view text) override {
        if (isItemValue_) currentValue_ += text;
    }
    void endElement(std::string_view name) override {
        if (name != kItem) return;
        arrayTempCurrency_.push_back(std::move(currentValue_));
        currentValue_.clear();
        isItemValue_ = false;
    }

    std::vector<AppCurrency> entries() const {
        std::vector<AppCurrency> out;
        out.reserve(arrayTempCurrency_.size());
        for (const std::string& row : arrayTempCurrency_) {
            auto f = fnd::text::componentsSeparatedBy(row, ";");
            if (f.size() < kCatalogueFields) {
                fnd::Log::warning(kTag, "catalogue row without six fields: " + row);
                continue;
            }
            out.push_back(AppCurrency{f[0], f[1], f[2], f[3], f[4], fnd::text::intValue(f[5])});
        }
        return out;
    }

  private:
    bool isItemValue_ = false;
    std::string currentValue_;
    std::vector<std::string> arrayTempCurrency_;
};

struct Catalogue {
    std::vector<AppCurrency> entries;
    std::vector<std::string> lowerSymbols;  // entries' symbols, lower-cased
};

const Catalogue& catalogue() {
    static Catalogue c;
    static std::once_flag once;
    std::call_once(once, [] {
        const auto path = fnd::Bundle::mainBundle().bundlePath() / kCatalogueFile;
        c.entries = CalcCurrency::getCurrencyxml(path);
        c.lowerSymbols.reserve(c.entries.size());
        for (const auto& e : c.entries) c.lowerSymbols.push_back(fnd::text::lowercase(e.symbol));
        if (c.entries.empty()) fnd::Log::error(kTag, "no currency catalogue");
    });
    return c;
}

// Old symbols and the current ones that replaced them.
constexpr std::pair<std::string_view, std::string_view> kNewSymbols[] = {
    {"￥", "JP￥"}, {"CZK", "Kč"}, {"£", "￡"},     {"INR", "₹"},  {"रू", "₹"},  {"MXN", "Mex$"},
    {"Leu", "Lei"}, {"රු", "Rs."},  {"د.م.", "MAD"}, {"DT", "د.ت"}, {"TL", "₺"},
};

// Separators the old format wrote into amounts.
constexpr std::string_view kOldAmountSeparators[] = {",", ".", "\u00A0", "\u066C", "'"};

std::string removeAll(std::string text, std::string_view piece) {
    for (auto at = text.find(piece); at != std::string::npos; at = text.find(piece, at))
        text.erase(at, piece.size());
    return text;
}

// The symbol standing for "the device's own currency".
std::string deviceSymbol() {
    if (Config::IsKorean()) return "원";
    if (Config::IsJapanese()) return "JP￥";
    if (Config::IsChianaCN()) return "CN￥";
    const std::string code = fnd::Locale::current().currencyCode();
    if (!code.empty()) {
        const std::string needle = fnd::format("%@ - ", code);
        for (const auto& e : catalogue().entries) {
            if (e.longIso.find(needle) == std::string::npos) continue;
            auto open = e.longIso.find(" (");
            std::string symbol = open == std::string::npos ? "" : e.longIso.substr(open + 2);
            return removeAll(std::move(symbol), ")");
        }
    }
    return "US$";
}

float singlePrecisionInverse(double value) {
    return 1.0f / static_cast<float>(value);
}

}  // namespace

// ---- catalogue

std::vector<AppCurrency> CalcCurrency::getCurrencyxml(const std::filesystem::path& path) {
    CatalogueHandler handler;
    if (auto error = fnd::XmlReader::parseFile(path, handler)) {
        fnd::Log::error(kTag, "currency catalogue unreadable: " + error->message);
        return {};
    }
    return handler.entries();
}

const std::vector<AppCurrency>& CalcCurrency::getArrayAppCurrency() {
    return catalogue().entries;
}

std::vector<std::string> CalcCurrency::getArrayLongIso() {
    std::vector<std::string> out;
    for (const auto& e : catalogue().entries) out.push_back(e.longIso);
    return out;
}

const AppCurrency* CalcCurrency::getAppCurrencyFromIso(std::string_view iso) {
    for (const auto& e : catalogue().entries)
        if (e.iso == iso) return &e;
    return nullptr;
}

const AppCurrency* CalcCurrency::getAppCurrencyFromSymbol(std::string_view symbol) {
    const std::string wanted = fnd::text::lowercase(getNewSymbol(symbol));
    const Catalogue& c = catalogue();
    for (size_t i = 0; i < c.entries.size(); ++i)
        if (c.lowerSymbols[i] == wanted) return &c.entries[i];
    return nullptr;
}

std::string CalcCurrency::currencyISOFromSymbol(std::string_view symbol) {
    if (symbol.empty()) return {};
    const AppCurrency* e = getAppCurrencyFromSymbol(symbol);
    return e ? e->iso : std::string();
}

std::string CalcCurrency::currencySymoblFromISO(std::string_view iso) {
    if (iso.empty()) return {};
    const AppCurrency* e = getAppCurrencyFromIso(iso);
    return e ? e->symbol : std::string();
}

std::string CalcCurrency::getNewSymbol(std::string_view symbol) {
    for (const auto& [old, current] : kNewSymbols)
        if (symbol == old) return std::string(current);
    return std::string(symbol);
}

bool CalcCurrency::checkCurrencyType(std::string_view symbol) {
    std::string current = getNewSymbol(symbol);
    if (current.empty()) current = deviceSymbol();
    const AppCurrency* e = getAppCurrencyFromSymbol(current);
    return e && e->point != 0;
}

bool CalcCurrency::migrationCheckCurrencyType(std::string_view symbol) {
    return checkCurrencyType(symbol) || symbol == "CLP$";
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

CalcCurrency::CalcCurrency() {
    catalogue();
    loadData();
    const auto& delegate = mb::CurrencySettings::shared();
    pasteCurStr_ = delegate.pastStandCur;
    standCurStr_ = delegate.countryMoney;
    standTimeStr_ = std::to_string(DateHelper::timeIntervalMillisecondNow() / 1000);
}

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
        rateCur_.reset();
        rateStr_ = 1.0;
    }
}

double CalcCurrency::NotUseCalcCurrencyReturnCalcResult() {
    const double v = fnd::text::doubleValue(dpMoneyStr_);
    if (dataCur_ == standCurStr_) return v;
    if (rateCur_ && *rateCur_ == standCurStr_) return rateStr_;
    NotUseCalcCurrencyRate();
    const double r = rateStr_;
    const bool target = checkCurrencyType(standCurStr_);
    const bool source = checkCurrencyType(dataCur_);
    if (source && !target) return v * r / 100;
    if (target && !source) return v * r * 100;
    return v * r;
}

const std::vector<CalcCurrency::OldRate>& CalcCurrency::ratesBetween(const std::string& from,
                                                                     const std::string& to) {
    auto [it, added] = currencyDic_.try_emplace({from, to});
    if (added)
        for (const OldRate& row : oldRates())
            if (row.zData == from && row.zData1 == to) it->second.push_back(row);
    return it->second;
}

namespace {

// Whether an old rate row counts for a record of time t (0: any time): not
// after the record and not before the last row taken (the mark), so that
// among rows in list order the last fitting one wins.
bool fitsAt(std::int64_t rowTime, std::int64_t t, std::int64_t mark) {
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
    double rate() const { return toSource.value_or(1) / toTarget.value_or(1); }
};

}  // namespace

double CalcCurrency::bridgeRate(std::int64_t t, std::int64_t& mark) const {
    const std::string& bridge = appSymbol_;
    BridgePair fitting;
    for (const OldRate& row : oldRates()) {
        if (!fitsAt(row.time, t, mark)) continue;
        mark = row.time;
        if (row.zData.empty() || row.zData != bridge) continue;
        fitting.take(row.value, row.zData1 == dataCur_, row.zData1 == standCurStr_, false);
    }
    if (fitting.complete() && fitting.rate() != 1) return fitting.rate();
    // Else the first such rows, whatever their time.
    BridgePair first;
    for (const OldRate& row : oldRates()) {
        if (row.zData != bridge) continue;
        first.take(row.value, row.zData1 == dataCur_, row.zData1 == standCurStr_, true);
        if (first.complete()) return first.rate();
    }
    return 1.0;
}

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

    const auto& main = mb::CurrencySettings::shared().mainCurrency;
    const AppCurrency* mainEntry = main ? getAppCurrencyFromIso(main->mainIso()) : nullptr;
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
