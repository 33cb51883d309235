#include "pcmanager/WebText.h"

#include <climits>
#include <cmath>
#include <cstdio>

#include "storage/Currency.h"
#include "storage/CurrencySettings.h"

namespace WebText {

namespace {

bool allowedInXml(unsigned char c) {
    return c >= 0x20 || c == '\t' || c == '\n' || c == '\r';
}

}  // namespace

std::string scriptQuoted(std::string_view text) {
    std::string out;
    out.reserve(text.size() + 8);
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        switch (c) {
            case '\\':
                out += "\\\\";
                break;
            case '\'':
                out += "\\'";
                break;
            case '"':
                out += "\\\"";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\n':
                out += "\\n";
                break;
            case '<':
                out += "\\x3c";
                break;
            default:
                // U+2028 and U+2029 (E2 80 A8/A9) end a line in a script.
                if (static_cast<unsigned char>(c) == 0xE2 && i + 2 < text.size() &&
                    static_cast<unsigned char>(text[i + 1]) == 0x80 &&
                    (static_cast<unsigned char>(text[i + 2]) == 0xA8 ||
                     static_cast<unsigned char>(text[i + 2]) == 0xA9)) {
                    out += static_cast<unsigned char>(text[i + 2]) == 0xA8 ? "\\u2028" : "\\u2029";
                    i += 2;
                } else {
                    out += c;
                }
        }
    }
    return out;
}

std::string cdata(std::string_view text) {
    // Controls first: leaving one out may join a "]]>".
    std::string kept;
    kept.reserve(text.size());
    for (const char c : text)
        if (allowedInXml(static_cast<unsigned char>(c))) kept += c;
    std::string out;
    out.reserve(kept.size());
    for (size_t i = 0; i < kept.size(); ++i) {
        if (kept.compare(i, 3, "]]>") == 0) {
            out += "]]]]><![CDATA[>";
            i += 2;
        } else {
            out += kept[i];
        }
    }
    return out;
}

std::string xmlEscaped(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            default:
                if (allowedInXml(static_cast<unsigned char>(c))) out += c;
        }
    }
    return out;
}

std::string amount(double value, bool withDecimals) {
    char buffer[64];
    if (withDecimals)
        std::snprintf(buffer, sizeof buffer, "%.2f", value);
    else
        std::snprintf(buffer, sizeof buffer, "%li",
                      // Beyond a long's range (never a real amount) it is clamped.
                      std::isnan(value)  ? 0L
                      : value >= 9.2e18  ? LONG_MAX
                      : value <= -9.2e18 ? LONG_MIN
                                         : static_cast<long>(value));
    return buffer;
}

bool mainCurrencyHasDecimals() {
    const auto& main = mb::CurrencySettings::shared().mainCurrency;
    return main && main->point() != 0;
}

}  // namespace WebText
