#include "statistics/PieChartData.h"

#include <unicode/brkiter.h>
#include <unicode/unistr.h>

#include <cmath>
#include <memory>
#include <nlohmann/json.hpp>

#include "foundation/Config.h"
#include "foundation/LocalizedText.h"
#include "screenkit/theme/AppTheme.h"
#include "screenkit/theme/UtilViews.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/Text.h"

namespace PieChartData {
namespace {

constexpr std::size_t kLongName = 11;  // UTF-16 units a label may have whole
constexpr int32_t kKeptUnits = 10;     // what a long label keeps before "..."
constexpr int kChartColorCount = 11;

// The first whole characters (grapheme clusters) of the text that fit in
// `units` UTF-16 units.
std::string leadingCharacters(const std::string& text, int32_t units) {
    const icu::UnicodeString s = icu::UnicodeString::fromUTF8(text);
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::BreakIterator> chars(
        icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
    int32_t end = 0;
    if (U_SUCCESS(status)) {
        chars->setText(s);
        for (int32_t next = chars->next(); next != icu::BreakIterator::DONE && next <= units;
             next = chars->next())
            end = next;
    } else {
        // Without a break iterator, at least never inside a surrogate pair.
        end = std::min(units, s.length());
        if (end > 0 && end < s.length() && U16_IS_LEAD(s.charAt(end - 1))) --end;
    }
    std::string out;
    s.tempSubString(0, end).toUTF8String(out);
    return out;
}

// "\u2028" and "\u2029" are line ends to a script parser even inside a
// string literal, so the JSON text spells them out.
void escapeLineSeparators(std::string& json) {
    std::string out;
    out.reserve(json.size());
    for (std::size_t i = 0; i < json.size(); ++i) {
        if (i + 2 < json.size() && static_cast<unsigned char>(json[i]) == 0xE2 &&
            static_cast<unsigned char>(json[i + 1]) == 0x80 &&
            (static_cast<unsigned char>(json[i + 2]) == 0xA8 ||
             static_cast<unsigned char>(json[i + 2]) == 0xA9)) {
            out += static_cast<unsigned char>(json[i + 2]) == 0xA8 ? "\\u2028" : "\\u2029";
            i += 2;
        } else {
            out += json[i];
        }
    }
    json.swap(out);
}

// Text as valid UTF-8: a broken sequence becomes U+FFFD, so the JSON
// writer has no reason to refuse the chart.
std::string mended(const std::string& text) {
    std::string out;
    icu::UnicodeString::fromUTF8(text).toUTF8String(out);
    return out;
}

}  // namespace

const std::vector<std::string>& chartColors() {
    static const std::vector<std::string> colors = [] {
        std::vector<std::string> list;
        for (int i = 0; i < kChartColorCount; ++i) list.push_back(Util::strChartColorByIndex(i));
        return list;
    }();
    return colors;
}

std::string labelName(const std::string& name) {
    const std::string trimmed = fnd::text::trimWhitespace(name);
    if (fnd::text::length(trimmed) <= kLongName) return trimmed;
    return leadingCharacters(trimmed, kKeptUnits) + "...";
}

std::vector<double> shares(const std::vector<SumCategoryAsset>& rows) {
    double positive = 0;
    for (const auto& row : rows)
        if (row.money > 0) positive += row.money;
    std::vector<double> out;
    out.reserve(rows.size());
    for (const auto& row : rows) out.push_back(positive == 0 ? 100.0 : row.money / positive * 100);
    return out;
}

Look currentLook() {
    Look look;
    look.nodata = LocalizedText::text("popup_message22");
    look.base = Util::hexStringFromColor(AppTheme::base());
    look.textStrong = Util::hexStringFromColor(AppTheme::textStrong());
    look.textLight = Util::hexStringFromColor(AppTheme::textLight());
    look.textSize = static_cast<int>(AppTheme::fontR(Config::IS_IPAD() ? 15 : 12).pointSize());
    return look;
}

std::string chartJson(const std::vector<SumCategoryAsset>& rows, const Look& look) {
    const std::vector<double> y = shares(rows);
    nlohmann::json data = nlohmann::json::array();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        // A share that is not a number (an amount of NaN) cannot be written.
        const double share = std::isfinite(y[i]) ? y[i] : 0.0;
        data.push_back({{"name", mended(labelName(rows[i].name))},
                        {"y", share},
                        {"amount", mended(rows[i].moneyStr)}});
    }
    const nlohmann::json chart = {
        {"series", nlohmann::json::array({{{"data", data}, {"type", "pie"}, {"name", " "}}})},
        {"colors", chartColors()},
        {"nodata", mended(look.nodata)},
        {"pieBorderColor", look.base},
        {"pieBackgroundColor", look.base},
        {"pieTextColor", look.textStrong},
        {"pieTextSize", look.textSize},
        {"tooltipBackgroundColor", look.base},
        {"tooltipTextColor", look.textStrong},
        {"tooltipTextSize", look.textSize},
        {"noDataTextColor", look.textLight},
    };
    std::string json = fnd::Json::write(chart).value_or("{}");
    escapeLineSeparators(json);
    return json;
}

std::string callText(const std::vector<SumCategoryAsset>& rows, const Look& look) {
    return "javascript:drawChart(" + chartJson(rows, look) + ")";
}

}  // namespace PieChartData
