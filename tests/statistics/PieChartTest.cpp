// The pie page's call: what the page is handed, and what the in-app script
// host draws from it.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "foundation/BasicDataXMLParser.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Text.h"
#include "platform/foundation/FileUtil.h"
#include "platform/foundation/Json.h"
#include "platform/ui/Render.h"
#include "platform/ui/ScriptCanvas.h"
#include "platform/ui/WebView.h"
#include "statistics/CateTableView.h"
#include "statistics/PieChartData.h"
#include "support/ManualClock.h"
#include "support/RunLoopPump.h"
#include "support/TempHome.h"

namespace {

// Copies the name into uid before moving it, so those two lines must keep their order. An empty
// moneyStr becomes std::to_string's text with six decimals, so row("Food", 300) carries "$
// 300.000000"; tests that compare the amount pass their own text.
SumCategoryAsset row(std::string name, double money, std::string moneyStr = "") {
    SumCategoryAsset r;
    r.uid = name;
    r.name = std::move(name);
    r.money = money;
    r.moneyStr = moneyStr.empty() ? "$ " + std::to_string(money) : std::move(moneyStr);
    return r;
}

PieChartData::Look look() {
    PieChartData::Look l;
    l.nodata = "No data";
    l.base = "#FFFFFF";
    l.textStrong = "#222222";
    l.textLight = "#888888";
    l.textSize = 13;
    return l;
}

// The JSON inside the call text, parsed back.
nlohmann::json parsedCall(const std::string& call) {
    // Takes off the 21 characters of the head and the closing bracket and parses the rest. The
    // checks are EXPECT because gtest's ASSERT macros can't stand in a function that returns a
    // value; on unparsable text the caller goes on with a null value.
    const std::string head = "javascript:drawChart(";
    EXPECT_EQ(call.rfind(head, 0), 0u) << call;
    EXPECT_EQ(call.back(), ')');
    auto parsed = fnd::Json::parse(call.substr(head.size(), call.size() - head.size() - 1));
    EXPECT_TRUE(parsed) << call;
    return parsed.value_or(nlohmann::json());
}

TEST(PieChartTest, TheCallCarriesTheChartObject) {
    const auto chart = parsedCall(PieChartData::callText({row("Food", 100, "$ 100.00")}, look()));
    // nlohmann::json keeps object keys sorted by byte, whatever order the call wrote them in, so
    // noDataTextColor comes before nodata: 'D' sorts ahead of 'd'.
    std::vector<std::string> keys;
    for (const auto& [key, value] : chart.items()) keys.push_back(key);
    EXPECT_EQ(keys, (std::vector<std::string>{"colors", "noDataTextColor", "nodata", "pieBackgroundColor",
                                              "pieBorderColor", "pieTextColor", "pieTextSize", "series",
                                              "tooltipBackgroundColor", "tooltipTextColor",
                                              "tooltipTextSize"}));
    // The order matters as much as the values: a row takes the colour at its own index, and
    // PiePageTest looks for entries 0, 1 and 4 in the drawn slices.
    EXPECT_EQ(chart["colors"], nlohmann::json({"#ff6e63", "#ff9750", "#ffd042", "#FEE700", "#c1e746", "#72d36c",
                                               "#66e9db", "#72b8e3", "#a588d6", "#ed7ddc", "#e373a2"}));
    EXPECT_EQ(chart["nodata"], "No data");
    EXPECT_EQ(chart["pieBorderColor"], "#FFFFFF");
    EXPECT_EQ(chart["pieBackgroundColor"], "#FFFFFF");
    EXPECT_EQ(chart["tooltipBackgroundColor"], "#FFFFFF");
    EXPECT_EQ(chart["pieTextColor"], "#222222");
    EXPECT_EQ(chart["tooltipTextColor"], "#222222");
    EXPECT_EQ(chart["noDataTextColor"], "#888888");
    EXPECT_EQ(chart["pieTextSize"], 13);
    EXPECT_EQ(chart["tooltipTextSize"], 13);
    ASSERT_EQ(chart["series"].size(), 1u);
    EXPECT_EQ(chart["series"][0]["type"], "pie");
    EXPECT_EQ(chart["series"][0]["name"], " ");
    EXPECT_EQ(chart["series"][0]["data"],
              nlohmann::json::parse(R"([{"name":"Food","y":100,"amount":"$ 100.00"}])"));
}

// y is a row's money in percent of the sum of the positive rows alone. In the first case that sum
// is 300 + 100 = 400, so -50 gives -12.5: a refund keeps its sign and doesn't shrink the base.
TEST(PieChartTest, SharesOfThePositiveSum) {
    struct Case {
        std::vector<double> money;
        std::vector<double> y;
    };
    const Case cases[] = {
        {{300, 100, -50, 0}, {75, 25, -12.5, 0}},
        {{100, -20}, {100, -20}},
        {{0, -5}, {100, 100}},  // nothing positive: every point 100
        {{}, {}},
    };
    for (const auto& c : cases) {
        std::vector<SumCategoryAsset> rows;
        for (double m : c.money) rows.push_back(row("r", m));
        // Copies the array out of the parsed value; a reference would point into a temporary that
        // is gone after this line.
        const auto data = parsedCall(PieChartData::callText(rows, look()))["series"][0]["data"];
        ASSERT_EQ(data.size(), c.y.size());
        for (std::size_t i = 0; i < c.y.size(); ++i) EXPECT_DOUBLE_EQ(data[i]["y"].get<double>(), c.y[i]);
    }
}

// Length counts in UTF-16 units after trimming: 11 units stay, 12 or more are cut to at most 10
// units plus three dots. The cut falls back to the last whole character, so nine letters and an
// emoji keep just the letters, as the emoji would fill units 10 and 11.
TEST(PieChartTest, NamesAreCutByWholeCharactersAndKeptAsTheyAre) {
    struct Case {
        std::string name;
        std::string label;
    };
    const Case cases[] = {
        {"  Groceries  ", "Groceries"},
        {"abcdefghijk", "abcdefghijk"},      // 11 units stay whole
        {"abcdefghijklm", "abcdefghij..."},  // 13 become 10 and dots
        {"😀😀😀😀😀😀", "😀😀😀😀😀..."},        // 12 units of pairs
        {"aaaaaaaaa😀bb", "aaaaaaaaa..."},    // the pair across unit 10 is not split
        {"👨‍👩‍👧family night", "👨‍👩‍👧fa..."},  // one character of 8 units
        {"%E4%B8%AD%E5%9B%BDabc", "%E4%B8%AD%..."},  // never percent-decoded
        {"%ZZ%ZZ%ZZ%ZZ", "%ZZ%ZZ%ZZ%..."},           // and never dropped
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PieChartData::labelName(c.name), c.label) << c.name;
        const auto data = parsedCall(PieChartData::callText({row(c.name, 1)}, look()))["series"][0]["data"];
        EXPECT_EQ(data[0]["name"], c.label) << c.name;
    }
}

TEST(PieChartTest, QuotesBackslashesAndLineSeparatorsSurviveTheScript) {
    // The name has 9 units, short enough not to be cut, so it must come back unchanged.
    const std::string name = "a\"b\\c\u2028d</";
    const std::string call = PieChartData::callText({row(name, 5, "\u2029$ 5")}, look());
    EXPECT_EQ(call.find("\u2028"), std::string::npos) << "a raw line separator ends a script line";
    EXPECT_EQ(call.find("\u2029"), std::string::npos);
    // Both separators are back after parsing, so the call wrote them as escapes and did not drop
    // them.
    const auto data = parsedCall(call)["series"][0]["data"];
    EXPECT_EQ(data[0]["name"], name);
    EXPECT_EQ(data[0]["amount"], "\u2029$ 5");

    // The engine reads the same text back.
    std::string error;
    auto page = ui::ScriptPage::load(
        "<script>var got; function drawChart(c) { got = c.series[0].data[0]; }</script>", {10, 10}, error);
    ASSERT_TRUE(page) << error;
    // Read as script text, the leading javascript: is a label in front of the call, so the text
    // runs as it stands.
    ASSERT_FALSE(page->evaluate(call).error);
    const auto read = page->evaluate("got.name").value;
    ASSERT_TRUE(read);
    // The value comes back as JSON text, so a string has to be parsed before it is compared.
    EXPECT_EQ(fnd::Json::parse(*read), nlohmann::json(name));
}

// The pie page of the bundle, run by the in-app host on a 320 × 200 view.
class PiePageTest : public ::testing::Test {
  protected:
    // Loads the page first and then runs the call, because drawChart is defined by the page. Gives
    // null when the page can't be loaded, so callers assert on the result; a script error fails
    // the test but still returns the page.
    std::unique_ptr<ui::ScriptPage> draw(const std::vector<SumCategoryAsset>& rows) {
        const std::string url = CateTableView::pieURL();
        EXPECT_FALSE(url.empty());
        const auto html = fnd::FileUtil::readAll(url.substr(std::string("file://").size()));
        EXPECT_TRUE(html);
        std::string error;
        auto page = ui::ScriptPage::load(html.value_or(""), {320, 200}, error);
        EXPECT_TRUE(page) << error;
        if (!page) return nullptr;
        const auto outcome = page->evaluate(PieChartData::callText(rows, look()));
        EXPECT_FALSE(outcome.error) << outcome.error.value_or("");
        return page;
    }
    // The slices: the filled paths with an arc, as (colour, sweep) in order.
    static std::vector<std::pair<std::string, double>> slices(const ui::ScriptPage& page) {
        // A fill without an arc gives no entry, and neither does a stroke along the same arc. The
        // sweep is end minus start in radians, so a full circle is 2π.
        std::vector<std::pair<std::string, double>> out;
        for (const auto& op : page.drawing()) {
            if (op.kind != ui::CanvasOp::Kind::Fill) continue;
            for (const auto& e : op.path.elements())
                if (e.op == ui::Path::Op::Arc) out.emplace_back(op.color.hexString(), e.endAngle - e.startAngle);
        }
        return out;
    }
    mbtest::TempHome home;
    mbtest::ManualClock clock;
};

TEST_F(PiePageTest, SlicesFollowThePositiveSharesInOrderWithTheRowsColours) {
    // The positive rows sum to 500, so Food sweeps 300 / 500 = 0.6 of the circle, Rent and Car 0.2
    // each. Car is at index 4 and takes colour 4; counting over the drawn slices would have given
    // it colour 2.
    auto page = draw({row("Food", 300), row("Rent", 100), row("Refund", -50), row("Zero", 0), row("Car", 100)});
    ASSERT_TRUE(page);
    const auto got = slices(*page);
    ASSERT_EQ(got.size(), 3u);
    // Colour i of the row's index: the refund and the zero row keep theirs.
    EXPECT_EQ(got[0].first, "#ff6e63");
    EXPECT_EQ(got[1].first, "#ff9750");
    EXPECT_EQ(got[2].first, "#c1e746");
    EXPECT_NEAR(got[0].second, 2 * M_PI * 0.6, 1e-9);
    EXPECT_NEAR(got[1].second, 2 * M_PI * 0.2, 1e-9);
    EXPECT_NEAR(got[2].second, 2 * M_PI * 0.2, 1e-9);
    // The first slice starts at the top; the labels are plain text.
    for (const auto& op : page->drawing())
        if (op.kind == ui::CanvasOp::Kind::Fill && op.path.elements().size() > 1 &&
            op.path.elements()[1].op == ui::Path::Op::Arc) {
            // Canvas angles start at the positive x axis with y pointing down, so -π/2 is straight
            // up. Just the first slice is checked, as the later ones start further round.
            EXPECT_DOUBLE_EQ(op.path.elements()[1].startAngle, -M_PI / 2);
            break;
        }
    std::vector<std::string> labels;
    for (const auto& op : page->drawing())
        if (op.kind == ui::CanvasOp::Kind::Text) labels.push_back(op.text);
    EXPECT_EQ(labels, (std::vector<std::string>{"Food", "Rent", "Car"}));
}

TEST_F(PiePageTest, NoPointsShowTheNoDataText) {
    {
        // Nothing positive: every point is 100, so each gets an equal slice.
        auto page = draw({row("Refund", -5), row("Zero", 0)});
        ASSERT_TRUE(page);
        const auto got = slices(*page);
        ASSERT_EQ(got.size(), 2u);
        // Both points have y 100, so each takes 100 / 200 of the circle.
        EXPECT_NEAR(got[0].second, M_PI, 1e-9);
    }
    {
        auto page = draw({});
        ASSERT_TRUE(page);
        EXPECT_TRUE(slices(*page).empty());
        std::vector<std::string> texts;
        for (const auto& op : page->drawing())
            if (op.kind == ui::CanvasOp::Kind::Text) {
                texts.push_back(op.text);
                EXPECT_EQ(op.color.hexString(), "#888888");
                EXPECT_DOUBLE_EQ(op.fontSize, 13);
            }
        // Compared after the loop, so a page that draws no text, or draws it twice, fails as well.
        EXPECT_EQ(texts, std::vector<std::string>{"No data"});
    }
}

// The default categories of both languages, one equal slice each: every
// label reaches the canvas as its name (emoji whole, no replacement
// characters) or as the start of it with an ellipsis, and inside the view.
TEST_F(PiePageTest, TheDefaultCategoriesLabelsKeepTheirCharactersAndStayInside) {
    for (const char* folder : {"Base.lproj", "ko.lproj"}) {
        SCOPED_TRACE(folder);
        BasicDataXMLParser parser((fnd::Bundle::mainBundle().bundlePath() / folder / "category.xml").string());
        parser.startPasing();
        std::vector<SumCategoryAsset> rows;
        for (const auto& [key, text] : parser.getBasicData()) {
            // id;kind;name;parent: the main categories (parent 0).
            const auto first = text.find(';'), second = text.find(';', first + 1), third = text.rfind(';');
            // In "12;1;Food;0" the semicolons stand at 2, 4 and 9: the parent is what follows the
            // last one, "0", and the name is the four characters from 5. Taking the last semicolon
            // lets a name contain one itself.
            if (text.substr(third + 1) != "0") continue;
            rows.push_back(row(text.substr(second + 1, third - second - 1), 100));
        }
        ASSERT_GE(rows.size(), 6u);
        auto page = draw(rows);
        ASSERT_TRUE(page);
        // The names as the call hands them (long ones already shortened).
        std::vector<std::string> names;
        // Kept in a local because the loop below holds a reference into it.
        const nlohmann::json call = parsedCall(PieChartData::callText(rows, look()));
        for (const auto& point : call["series"][0]["data"]) names.push_back(point["name"].get<std::string>());
        int emoji = 0;
        for (const auto& op : page->drawing()) {
            if (op.kind != ui::CanvasOp::Kind::Text) continue;
            EXPECT_TRUE(fnd::text::isValidUtf8(op.text)) << op.text;
            EXPECT_EQ(op.text.find("\xEF\xBF\xBD"), std::string::npos) << op.text;
            // This is the single character U+2026. A name that labelName shortened ends in three
            // plain dots instead, so it counts as uncut here and has to match whole.
            const std::string ellipsis = "\xE2\x80\xA6";
            const bool cut = op.text.size() > ellipsis.size() &&
                             op.text.compare(op.text.size() - ellipsis.size(), ellipsis.size(), ellipsis) == 0;
            const std::string start = cut ? op.text.substr(0, op.text.size() - ellipsis.size()) : op.text;
            EXPECT_TRUE(std::any_of(names.begin(), names.end(), [&](const std::string& n) {
                return cut ? n.rfind(start, 0) == 0 : n == start;
            })) << op.text;
            // 0xF0 leads the four-byte UTF-8 sequences in which many emoji lie. Without the cast
            // the byte would be negative where char is signed and never equal 0xF0.
            if (static_cast<unsigned char>(op.text[0]) == 0xF0) ++emoji;
            EXPECT_GE(op.textFrame.x(), 0) << op.text;
            EXPECT_LE(op.textFrame.maxX(), 320) << op.text;
        }
        EXPECT_GE(emoji, 6) << "the emoji of the names reach the canvas whole";
    }
}

// For the browser check (make pie-browser-check, opt-in): the call text a
// test wrote, the slices the in-app host drew from it and its picture.
TEST_F(PiePageTest, WritesTheCallAndTheHostsPictureForTheBrowserCheck) {
    const char* out = std::getenv("MB_PIE_HARNESS_DIR");
    if (!out) GTEST_SKIP() << "MB_PIE_HARNESS_DIR not set";
    const std::vector<SumCategoryAsset> rows = {row("Food", 300), row("Rent \"A\"", 100), row("Refund", -50),
                                                row("Car", 100), row("Gifts", 50)};
    auto page = draw(rows);
    ASSERT_TRUE(page);
    const std::string call = PieChartData::callText(rows, look());
    // The stream is a temporary that closes at the end of the statement, so the file is complete
    // before the next step.
    std::ofstream(std::string(out) + "/call.js") << call;
    nlohmann::json expected = nlohmann::json::array();
    for (const auto& [color, sweep] : slices(*page)) expected.push_back({{"color", color}, {"sweep", sweep}});
    std::ofstream(std::string(out) + "/host-slices.json") << expected.dump();

    auto web = std::make_shared<ui::WebView>(ui::Rect{0, 0, 320, 200});
    const std::string url = CateTableView::pieURL();
    web->loadFileURL(url, url);
    // The page has to be loaded before the call, or drawChart wouldn't exist yet.
    mbtest::pump();
    // Stays false if the callback never comes, so a lost answer fails like a script error does.
    bool drawn = false;
    web->evaluateJavaScript(call, [&](std::optional<std::string>, std::optional<std::string> error) {
        drawn = !error;
    });
    mbtest::pump();
    ASSERT_TRUE(drawn);
    ASSERT_TRUE(ui::renderToPng(*web, std::string(out) + "/host.png"));
}

}  // namespace
