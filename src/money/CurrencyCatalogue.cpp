/*
 * Loads the currency list from the app bundle on first use and answers lookups by code or symbol
 * from that one copy. The XML handler gathers raw rows, entries() turns them into currencies, and
 * catalogue() keeps them with lower-cased symbols for the rest of the process. Symbol lookups
 * first translate old symbols through a fixed table, then compare without case. An empty symbol is
 * resolved from the app language or the locale before the decimals are checked.
 */
#include "money/CurrencyCatalogue.h"

#include <mutex>
#include <string_view>

#include "foundation/Config.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/Locale.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Text.h"
#include "platform/foundation/XmlReader.h"

namespace {

constexpr std::string_view kCurrencyCatalogueTag = "CurrencyCatalogue";
constexpr const char* kCatalogueFile = "currency.xml";
constexpr std::string_view kItem = "item";
constexpr int kCatalogueFields = 6;

// The event callbacks of the catalogue file: the text of each "item" element
// is one row; rows become entries only when the document ends well.
class CatalogueHandler : public fnd::XmlHandler {
  public:
    void startElement(std::string_view name, const std::vector<fnd::XmlAttribute>&) override {
        // Any other element starting inside an item also clears the flag, so the rest of that
        // item's text is left out.
        isItemValue_ = name == kItem;
    }
    void characters(std::string_view text) override {
        // Appends, because a parser may deliver one element's text in several pieces.
        if (isItemValue_) currentValue_ += text;
    }
    void endElement(std::string_view name) override {
        if (name != kItem) return;
        arrayTempCurrency_.push_back(std::move(currentValue_));
        // A moved-from string has no guaranteed content, so it is cleared before the next item
        // collects into it.
        currentValue_.clear();
        isItemValue_ = false;
    }

    // Row "USD;USD - US Dollar (US$);US$;$;P;2" becomes an entry with two decimal places. Fields
    // after the sixth are ignored, and a short row is logged and skipped without losing the
    // others.
    std::vector<AppCurrency> entries() const {
        std::vector<AppCurrency> out;
        out.reserve(arrayTempCurrency_.size());
        for (const std::string& row : arrayTempCurrency_) {
            auto f = fnd::text::componentsSeparatedBy(row, ";");
            if (f.size() < kCatalogueFields) {
                fnd::Log::warning(kCurrencyCatalogueTag, "catalogue row without six fields: " + row);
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
    // Runs parallel to entries, index for index; a change to one must be made to the other, since
    // the symbol lookup uses a single index for both.
    std::vector<std::string> lowerSymbols;  // entries' symbols, lower-cased
};

const Catalogue& catalogue() {
    static Catalogue c;
    static std::once_flag once;
    // Runs once even when several threads ask together. Nothing alters the lists afterwards, so
    // they can be read without a lock; a failed load stays empty until the process ends.
    std::call_once(once, [] {
        const auto path = fnd::Bundle::mainBundle().bundlePath() / kCatalogueFile;
        c.entries = CurrencyCatalogue::getCurrencyxml(path);
        c.lowerSymbols.reserve(c.entries.size());
        for (const auto& e : c.entries) c.lowerSymbols.push_back(fnd::text::lowercase(e.symbol));
        if (c.entries.empty()) fnd::Log::error(kCurrencyCatalogueTag, "no currency catalogue");
    });
    return c;
}

// Old symbols and the current ones that replaced them.
constexpr std::pair<std::string_view, std::string_view> kNewSymbols[] = {
    {"￥", "JP￥"}, {"CZK", "Kč"}, {"£", "￡"},     {"INR", "₹"},  {"रू", "₹"},  {"MXN", "Mex$"},
    {"Leu", "Lei"}, {"රු", "Rs."},  {"د.م.", "MAD"}, {"DT", "د.ت"}, {"TL", "₺"},
};

std::string removeAll(std::string text, std::string_view piece) {
    // The search resumes where the piece was cut, as the following text has moved there. The piece
    // must not be empty, or the loop would never end.
    for (auto at = text.find(piece); at != std::string::npos; at = text.find(piece, at))
        text.erase(at, piece.size());
    return text;
}

// The symbol standing for "the device's own currency".
std::string deviceSymbol() {
    // The app's language decides before the device's locale, so a Korean app gives "원" in any
    // region.
    if (Config::IsKorean()) return "원";
    if (Config::IsJapanese()) return "JP￥";
    if (Config::IsChianaCN()) return "CN￥";
    const std::string code = fnd::Locale::current().currencyCode();
    if (!code.empty()) {
        // For "USD" the needle is "USD - ", found in "USD - US Dollar (US$)"; the text after " ("
        // without its bracket gives "US$". A line without " (" gives an empty symbol.
        const std::string needle = fnd::format("%@ - ", code);
        for (const auto& e : catalogue().entries) {
            if (e.longIso.find(needle) == std::string::npos) continue;
            auto open = e.longIso.find(" (");
            std::string symbol = open == std::string::npos ? "" : e.longIso.substr(open + 2);
            return removeAll(std::move(symbol), ")");
        }
    }
    // Also reached when the locale's code is not in the catalogue.
    return "US$";
}

}  // namespace

// ---- catalogue

std::vector<AppCurrency> CurrencyCatalogue::getCurrencyxml(const std::filesystem::path& path) {
    CatalogueHandler handler;
    // On an error the rows read so far are dropped with the handler, so a half-read catalogue is
    // never returned.
    if (auto error = fnd::XmlReader::parseFile(path, handler)) {
        fnd::Log::error(kCurrencyCatalogueTag, "currency catalogue unreadable: " + error->message);
        return {};
    }
    return handler.entries();
}

const std::vector<AppCurrency>& CurrencyCatalogue::getArrayAppCurrency() {
    return catalogue().entries;
}

std::vector<std::string> CurrencyCatalogue::getArrayLongIso() {
    std::vector<std::string> out;
    for (const auto& e : catalogue().entries) out.push_back(e.longIso);
    return out;
}

// Case matters here, unlike in the symbol lookup. The pointer leads into the shared catalogue: it
// stays valid for the whole process and must not be deleted.
const AppCurrency* CurrencyCatalogue::getAppCurrencyFromIso(std::string_view iso) {
    for (const auto& e : catalogue().entries)
        if (e.iso == iso) return &e;
    return nullptr;
}

const AppCurrency* CurrencyCatalogue::getAppCurrencyFromSymbol(std::string_view symbol) {
    // Old symbols are translated before lower-casing because their table is matched exactly: "TL"
    // becomes "₺", while "tl" stays and is searched as it is.
    const std::string wanted = fnd::text::lowercase(getNewSymbol(symbol));
    const Catalogue& c = catalogue();
    for (size_t i = 0; i < c.entries.size(); ++i)
        if (c.lowerSymbols[i] == wanted) return &c.entries[i];
    return nullptr;
}

std::string CurrencyCatalogue::currencyISOFromSymbol(std::string_view symbol) {
    if (symbol.empty()) return {};
    const AppCurrency* e = getAppCurrencyFromSymbol(symbol);
    return e ? e->iso : std::string();
}

std::string CurrencyCatalogue::currencySymoblFromISO(std::string_view iso) {
    if (iso.empty()) return {};
    const AppCurrency* e = getAppCurrencyFromIso(iso);
    return e ? e->symbol : std::string();
}

std::string CurrencyCatalogue::getNewSymbol(std::string_view symbol) {
    // Translates one step only. No replacement is itself an old symbol, so applying this twice, as
    // checkCurrencyType does through the lookup, changes nothing more.
    for (const auto& [old, current] : kNewSymbols)
        if (symbol == old) return std::string(current);
    return std::string(symbol);
}

bool CurrencyCatalogue::checkCurrencyType(std::string_view symbol) {
    std::string current = getNewSymbol(symbol);
    if (current.empty()) current = deviceSymbol();
    const AppCurrency* e = getAppCurrencyFromSymbol(current);
    // A symbol not in the catalogue gives false, just like a currency without decimals, so false
    // alone doesn't prove the currency is known.
    return e && e->point != 0;
}

bool CurrencyCatalogue::migrationCheckCurrencyType(std::string_view symbol) {
    return checkCurrencyType(symbol) || symbol == "CLP$";
}
