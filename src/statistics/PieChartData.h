#pragma once

#include <string>
#include <vector>

#include "storage/SumCategoryAsset.h"

// What the pie page is handed: the share rows as points and the look of the
// chart in the running theme.
namespace PieChartData {

// The eleven chart colours in the order rows take them (row i: i mod 11).
const std::vector<std::string>& chartColors();

// A name as a label: trimmed of white space; longer than 11 UTF-16 units,
// its first whole characters up to 10 units followed by "...". Characters
// are never split, not even a pair of surrogates, and the text is kept as
// it is (no percent-decoding).
std::string labelName(const std::string& name);

// The share of each row for the pie: money / S × 100 with S the sum of the
// positive amounts, 100 when S is 0 (not rounded; may be negative).
std::vector<double> shares(const std::vector<SumCategoryAsset>& rows);

// Colours as "#RRGGBB" (upper case, alpha dropped).
struct Look {
    std::string nodata;      // the no-data text
    std::string base;        // border, background, tooltip background
    std::string textStrong;  // labels and tooltip text
    std::string textLight;   // the no-data text's colour
    int textSize = 12;       // labels and tooltip, in points
};
// The look of the running theme and text size.
Look currentLook();

// The chart object as compact JSON text; U+2028 and U+2029 are escaped, so
// the text is also a valid script literal.
std::string chartJson(const std::vector<SumCategoryAsset>& rows, const Look& look);

// The script the page runs: "javascript:drawChart(" JSON ")".
std::string callText(const std::vector<SumCategoryAsset>& rows, const Look& look);

}  // namespace PieChartData
