// Our own pages' scripts in the web view: the canvas subset, what the engine
// refuses to offer, and evaluation through the main run loop.

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/ScriptCanvas.h"
#include "platform/ui/WebView.h"
#include "support/ManualClock.h"
#include "support/RunLoopPump.h"
#include "support/TempHome.h"

namespace {

// Each paint() call records one fill and one text. The counter is a global, so it shows whether
// calls share a page. The fill colour and font change only between save() and restore(), so the
// returned object reports the colour passed in and a width measured in the default font.
constexpr const char* kPage = R"(<html><body><canvas id="c"></canvas><script>
var calls = 0;
function paint(color) {
  calls++;
  var canvas = document.getElementById('c');
  canvas.width = innerWidth;
  var ctx = canvas.getContext('2d');
  ctx.beginPath();
  ctx.moveTo(50, 50);
  ctx.arc(50, 50, 40, -Math.PI / 2, 0, false);
  ctx.closePath();
  ctx.fillStyle = color;
  ctx.fill();
  ctx.save();
  ctx.fillStyle = 'rgba(0, 0, 255, 0.5)';
  ctx.font = 'bold 20px sans-serif';
  ctx.textAlign = 'center';
  ctx.textBaseline = 'top';
  ctx.fillText('<b>x</b>', 50, 10);
  ctx.restore();
  return { calls: calls, fill: ctx.fillStyle, width: ctx.measureText('ab').width };
}
</script></body></html>)";

// Loads into a 100 x 80 page. A page that can't start gives null, and its reason is copied out
// only for callers that ask for it.
std::unique_ptr<ui::ScriptPage> load(const std::string& html, std::string* error = nullptr) {
    std::string reason;
    auto page = ui::ScriptPage::load(html, {100, 80}, reason);
    if (error) *error = reason;
    return page;
}

TEST(ScriptPageTest, DrawsPathsArcsAndTextOnTheCanvas) {
    auto page = load(kPage);
    ASSERT_TRUE(page);
    // The result arrives as JSON text, which is why whole objects can be compared as one string.
    const auto outcome = page->evaluate("paint('#ff6e63')");
    ASSERT_FALSE(outcome.error) << *outcome.error;
    // The state saved before the text is back; measuring is the layout's
    // (DejaVu Sans at 10 points).
    EXPECT_EQ(outcome.value, R"({"calls":1,"fill":"#ff6e63","width":12.4755859375})");

    const auto& drawing = page->drawing();
    ASSERT_EQ(drawing.size(), 2u);
    EXPECT_EQ(drawing[0].kind, ui::CanvasOp::Kind::Fill);
    EXPECT_EQ(drawing[0].color, *ui::Color::fromHex("ff6e63"));
    // Element 0 is the moveTo to the centre, so the arc comes second.
    const auto& arc = drawing[0].path.elements()[1];
    EXPECT_EQ(arc.op, ui::Path::Op::Arc);
    EXPECT_DOUBLE_EQ(arc.radius, 40);
    EXPECT_DOUBLE_EQ(arc.startAngle, -M_PI / 2);
    EXPECT_DOUBLE_EQ(arc.endAngle, 0);
    // Text is text, whatever it looks like; centred on x, its top at y.
    EXPECT_EQ(drawing[1].kind, ui::CanvasOp::Kind::Text);
    EXPECT_EQ(drawing[1].text, "<b>x</b>");
    EXPECT_TRUE(drawing[1].bold);
    EXPECT_DOUBLE_EQ(drawing[1].fontSize, 20);
    EXPECT_DOUBLE_EQ(drawing[1].textFrame.y(), 10);
    // The left edge depends on the measured text width, so the centre is checked instead, with
    // room for floating-point error from the halving.
    EXPECT_NEAR(drawing[1].textFrame.x() + drawing[1].textFrame.width() / 2, 50, 1e-9);
    EXPECT_DOUBLE_EQ(drawing[1].color.alpha, 0.5);

    // Setting the canvas's width starts a new picture.
    ASSERT_FALSE(page->evaluate("paint('#72d36c')").error);
    // The second paint() assigns the width again, so the list holds its own two entries rather
    // than four.
    EXPECT_EQ(page->drawing().size(), 2u);
    EXPECT_EQ(page->drawing()[0].color, *ui::Color::fromHex("72d36c"));
}

TEST(ScriptPageTest, OffersNoFileNetworkTimerOrModuleApi) {
    auto page = load(kPage);
    ASSERT_TRUE(page);
    for (const char* name : {"setTimeout", "setInterval", "XMLHttpRequest", "fetch", "require",
                             "Duktape", "print", "alert", "WebSocket", "importScripts"}) {
        // typeof doesn't throw for a name that was never declared, so a missing API yields the
        // string "undefined". The value is JSON, hence the quotes inside the expected text.
        const auto outcome = page->evaluate(std::string("typeof ") + name);
        EXPECT_EQ(outcome.value, "\"undefined\"") << name;
    }
    // Nothing of the native side is left to call.
    EXPECT_EQ(page->evaluate("Object.keys(this).filter(function (k) { return /native/i.test(k); }).length").value,
              "0");
}

TEST(ScriptPageTest, ReportsErrorsAndRefusesOutsideScripts) {
    auto page = load(kPage);
    ASSERT_TRUE(page);
    const auto thrown = page->evaluate("undefinedFunction()");
    ASSERT_TRUE(thrown.error);
    EXPECT_NE(thrown.error->find("undefinedFunction"), std::string::npos);
    // The same page takes one failing script after another, so an error must leave it able to
    // evaluate the next.
    EXPECT_TRUE(page->evaluate("drawChart(").error) << "a syntax error is an error";
    EXPECT_TRUE(page->evaluate("document.getElementById('c').getContext('2d').arc(0, 0, -1, 0, 1)").error);
    // A runaway allocation ends in an error, not in the process's memory.
    EXPECT_TRUE(page->evaluate("var s = 'x'; for (;;) s = s + s;").error);

    std::string error;
    EXPECT_FALSE(load(R"(<script src="https://x/y.js"></script>)", &error));
    EXPECT_EQ(error, "the page asks for an outside script");
    // A page without any script is refused as well, and so is one whose script doesn't parse.
    EXPECT_FALSE(load("<html><body>nothing</body></html>", &error));
    EXPECT_FALSE(load("<script>syntax error here</script>", &error));
}

TEST(ScriptPageTest, ReadsTheColourFormsOfPages) {
    // An empty `color` means that the text must be refused.
    struct Case {
        const char* css;
        std::optional<ui::Color> color;
    };
    // Short hex doubles each digit, so #0f0 equals #00ff00, and spaces around the text are
    // ignored. Of the colour words tried, `transparent` is read and `red` is not; too few
    // components or an odd number of hex digits give nothing.
    const Case cases[] = {
        {"#FF0000", ui::Color::rgba(1, 0, 0)},
        {"#0f0", ui::Color::rgba(0, 1, 0)},
        {" rgb(0, 0, 255) ", ui::Color::rgba(0, 0, 1)},
        {"rgba(255,255,255,0.25)", ui::Color::rgba(1, 1, 1, 0.25)},
        {"transparent", ui::Color::clear()},
        {"red", std::nullopt},
        {"rgb(1,2)", std::nullopt},
        {"#12345", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(ui::parseCssColor(c.css), c.color) << c.css;
}

class WebViewScriptTest : public ::testing::Test {
  protected:
    // Every call overwrites the same page.html. The stream is a temporary that closes at the end
    // of its statement, so the text is on disk before the URL is returned.
    std::string writePage(const std::string& html) {
        const std::string path = (home.path() / "page.html").string();
        std::ofstream(path) << html;
        return "file://" + path;
    }
    mbtest::TempHome home;
    mbtest::ManualClock clock;
};

TEST_F(WebViewScriptTest, EvaluatesOnTheMainLoopAndKeepsEveryScript) {
    auto web = std::make_shared<ui::WebView>(ui::Rect{0, 0, 100, 80});
    std::vector<std::string> results;
    // Flattens each completion to one string: an error wins over a value, and a missing value
    // reads as "undefined". It writes to `results` by reference, so that vector must live until
    // the last pump.
    auto record = [&](std::optional<std::string> value, std::optional<std::string> error) {
        results.push_back(error ? "error " + *error : value.value_or("undefined"));
    };
    // No page is loaded yet. The completion still comes, carrying an error, and the script still
    // counts in evaluatedScripts() below.
    web->evaluateJavaScript("1 + 1", record);
    mbtest::pump();
    EXPECT_EQ(results, std::vector<std::string>{"error no page"});

    const std::string url = writePage(kPage);
    // The page is there only after the loop has run, so the pump must come before scriptPage() is
    // asked for.
    web->loadFileURL(url, url);
    mbtest::pump();
    ASSERT_TRUE(web->scriptPage());
    // The javascript: prefix is dropped for running but kept in the recorded script.
    web->evaluateJavaScript("javascript:paint('#ffd042')", record);
    EXPECT_EQ(results.size(), 1u) << "the completion waits for the main loop";
    web->evaluateJavaScript("paint(", record);
    mbtest::pump();
    ASSERT_EQ(results.size(), 3u);
    // rfind with position 0 tests for a prefix. A count of 1 shows that the script ran once.
    EXPECT_EQ(results[1].rfind("{\"calls\":1", 0), 0u) << results[1];
    EXPECT_EQ(results[2].rfind("error ", 0), 0u);
    EXPECT_EQ(web->evaluatedScripts(),
              (std::vector<std::string>{"1 + 1", "javascript:paint('#ffd042')", "paint("}));
    EXPECT_EQ(web->scriptPage()->drawing().front().color, *ui::Color::fromHex("ffd042"));

    // A reload starts the page afresh.
    web->reload();
    mbtest::pump();
    // The page's own script only defines paint() and never calls it, so a freshly started page has
    // drawn nothing.
    EXPECT_TRUE(web->scriptPage()->drawing().empty());
}

TEST_F(WebViewScriptTest, AFilePageThatCannotStartFailsItsNavigation) {
    // Notes the outcome of each navigation in order, so that a stray "finish" would show up too.
    class Delegate : public ui::WebViewNavigationDelegate {
      public:
        void didFinishNavigation(ui::WebView&) override { events.push_back("finish"); }
        void didFailNavigation(ui::WebView&, const std::string& error) override {
            events.push_back("fail " + error);
        }
        std::vector<std::string> events;
    };
    auto web = std::make_shared<ui::WebView>();
    auto delegate = std::make_shared<Delegate>();
    web->setNavigationDelegate(delegate);
    const std::string root = "file://" + home.path().string();
    web->loadFileURL(root + "/missing.html", root);
    mbtest::pump();
    // The file can be read this time but its script doesn't parse, so the failure comes from
    // starting the page.
    web->loadFileURL(writePage("<script>}</script>"), root);
    mbtest::pump();
    // Exactly one event for each load: a failed navigation must not be reported as finished as
    // well.
    ASSERT_EQ(delegate->events.size(), 2u);
    EXPECT_EQ(delegate->events[0].rfind("fail the page cannot be read", 0), 0u);
    EXPECT_EQ(delegate->events[1].rfind("fail ", 0), 0u);
    EXPECT_FALSE(web->scriptPage());
}

}  // namespace
