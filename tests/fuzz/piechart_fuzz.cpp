// The pie page's call on any names and amount texts: the call text always
// parses back as JSON, the engine reads it without a syntax error, and a
// name that was valid UTF-8 comes back as its label, whole characters only.
#include <unicode/utf8.h>

#include <nlohmann/json.hpp>

#include "FuzzSupport.h"
#include "platform/foundation/Json.h"
#include "platform/ui/ScriptCanvas.h"
#include "statistics/PieChartData.h"

namespace {

bool validUtf8(const std::string& s) {
    for (int32_t i = 0, n = static_cast<int32_t>(s.size()); i < n;) {
        UChar32 c;
        U8_NEXT(s.data(), i, n, c);
        if (c < 0) return false;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 2048) return 0;
    const auto p = mbfuzz::parts(mbfuzz::bytes(data, size), 3);
    std::vector<SumCategoryAsset> rows(2);
    rows[0].name = p[0];
    rows[0].moneyStr = p[1];
    rows[0].money = static_cast<double>(p[2].size()) - 3;
    rows[1].name = p[2];
    rows[1].money = 1;
    PieChartData::Look look;
    look.nodata = p[1];
    const std::string call = PieChartData::callText(rows, look);

    const std::string head = "javascript:drawChart(";
    mbfuzz::require(call.rfind(head, 0) == 0 && call.back() == ')');
    const auto parsed = fnd::Json::parse(call.substr(head.size(), call.size() - head.size() - 1));
    mbfuzz::require(parsed.has_value());
    const auto& points = (*parsed)["series"][0]["data"];
    mbfuzz::require(points.size() == 2);
    if (validUtf8(p[0])) mbfuzz::require(points[0]["name"] == PieChartData::labelName(p[0]));

    static std::string error;
    static auto page = ui::ScriptPage::load("<script>var seen; function drawChart(c) { seen = c; }</script>",
                                            {100, 100}, error);
    mbfuzz::require(page != nullptr);
    mbfuzz::require(!page->evaluate(call).error.has_value());
    return 0;
}
