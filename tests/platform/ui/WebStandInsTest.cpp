/*
 * Drives the toolkit's web view, storyboard, browser and store sheet without a network. Tests set
 * the answers through static hooks, act as the user or the page would, pump the run loop where an
 * answer arrives later, and then read back a delegate's log or a static record. Those hooks and
 * records are shared by the whole process, so the fixture clears them after each test.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/SafariViewController.h"
#include "platform/ui/StoreProductViewController.h"
#include "platform/ui/Storyboard.h"
#include "platform/ui/WebView.h"
#include "platform/ui/Window.h"
#include "support/ManualClock.h"
#include "support/RunLoopPump.h"
#include "support/TempHome.h"

namespace {

using Strings = std::vector<std::string>;

// Writes what the web view tells it; cancels the addresses it is told to.
class Recorder : public ui::WebViewNavigationDelegate {
  public:
    ui::NavigationActionPolicy decidePolicyForNavigationAction(
        ui::WebView&, const ui::NavigationAction& action) override {
        // The address is noted before the decision, so a cancelled navigation appears in the list
        // too.
        asked.push_back(action.url);
        return action.url == cancel ? ui::NavigationActionPolicy::Cancel
                                    : ui::NavigationActionPolicy::Allow;
    }
    void didFinishNavigation(ui::WebView& web) override { events.push_back("finish " + web.url()); }
    void didFailNavigation(ui::WebView& web, const std::string&) override {
        events.push_back("fail " + web.url());
    }
    std::string cancel;
    Strings asked;
    Strings events;
};

class WebStandInsTest : public ::testing::Test {
  protected:
    // Runs before the fixture's members are destroyed, so the temporary home and the clock still
    // exist during the resets.
    void TearDown() override {
        ui::WebView::setLoadAnswer({});
        ui::Storyboard::reset();
        ui::StoreProductViewController::reset();
        ui::SafariViewController::clearShownRecord();
    }
    mbtest::TempHome home;
    mbtest::ManualClock clock;
};

TEST_F(WebStandInsTest, WebViewKeepsABrowsersHistoryAndAsksBeforeEachNavigation) {
    auto web = std::make_shared<ui::WebView>();
    auto delegate = std::make_shared<Recorder>();
    web->setNavigationDelegate(delegate);
    // The answer is an error text for a load that fails, and no value for one that succeeds.
    ui::WebView::setLoadAnswer([](const std::string& url) -> std::optional<std::string> {
        if (url == "https://x/broken") return "not found";
        return std::nullopt;
    });

    web->loadRequest("https://x/a");
    // The address and the loading state change within the call itself. Only the outcome waits for
    // the run loop.
    EXPECT_TRUE(web->isLoading());
    EXPECT_EQ(web->url(), "https://x/a");
    mbtest::pump();
    web->loadRequest("https://x/b");
    mbtest::pump();
    EXPECT_EQ(delegate->events, (Strings{"finish https://x/a", "finish https://x/b"}));
    EXPECT_TRUE(web->canGoBack());
    EXPECT_FALSE(web->canGoForward());

    web->goBack();
    mbtest::pump();
    EXPECT_EQ(web->url(), "https://x/a");
    EXPECT_TRUE(web->canGoForward());
    // A new page drops the forward history.
    web->loadRequest("https://x/broken");
    mbtest::pump();
    // The history was a, b with a current, so the new load replaces b. A page that fails to load
    // still takes its place in the list.
    EXPECT_EQ(web->backForwardList(), (Strings{"https://x/a", "https://x/broken"}));
    EXPECT_EQ(delegate->events.back(), "fail https://x/broken");

    // A cancelled navigation changes nothing; a stopped one reports nothing.
    delegate->cancel = "https://x/no";
    web->activateLink("https://x/no");
    // Checked without pumping, as the delegate's refusal is applied before activateLink returns.
    EXPECT_EQ(web->url(), "https://x/broken");
    EXPECT_FALSE(web->isLoading());
    const size_t before = delegate->events.size();
    web->loadRequest("https://x/c");
    // Stopped before the loop has run, so neither a finish nor a failure is reported, although the
    // delegate had already been asked about the address.
    web->stopLoading();
    mbtest::pump();
    EXPECT_EQ(delegate->events.size(), before);
    EXPECT_EQ(delegate->asked.back(), "https://x/c");
}

TEST_F(WebStandInsTest, ScriptDialogsWithoutADelegateAreAnsweredAsDeclined) {
    ui::WebView web;
    bool alerted = false;
    // Starts without a value, so a callback that was never called cannot pass for the answer
    // false.
    std::optional<bool> confirmed;
    // Starts with a text, so only a callback that delivers no value can make the check below hold.
    std::optional<std::string> typed = "unset";
    // All three dialogs call back before they return, so no pump is needed.
    web.runAlert("hi", [&] { alerted = true; });
    web.runConfirm("sure?", [&](bool yes) { confirmed = yes; });
    web.runPrompt("name?", "x", [&](std::optional<std::string> text) { typed = text; });
    EXPECT_TRUE(alerted);
    EXPECT_EQ(confirmed, false);
    EXPECT_EQ(typed, std::nullopt);
}

TEST_F(WebStandInsTest, StoryboardMakesANewControllerPerScene) {
    // A scene is filed under its storyboard's name and its own identifier, and the function given
    // here makes the controller each time one is asked for.
    ui::Storyboard::registerViewController("Main", "A",
                                           [] { return std::make_shared<ui::ViewController>(); });
    const auto main = ui::Storyboard::storyboardWithName("Main");
    auto first = main.instantiateViewControllerWithIdentifier("A");
    ASSERT_TRUE(first);
    // The first controller is still held, so a second one cannot reuse its address and look the
    // same by chance.
    EXPECT_NE(first, main.instantiateViewControllerWithIdentifier("A"));
    EXPECT_EQ(main.instantiateViewControllerWithIdentifier("B"), nullptr);
    // Scenes belong to their storyboard.
    EXPECT_EQ(
        ui::Storyboard::storyboardWithName("Other").instantiateViewControllerWithIdentifier("A"),
        nullptr);
}

TEST_F(WebStandInsTest, BrowserShowsOnlyWebAddressesAndRecordsWhatAppeared) {
    // Refused addresses give null and no controller. "https:x" has an accepted scheme but lacks
    // the "//" and host after it.
    for (const char* url :
         {"mailto:a@b.c", "javascript:alert(1)", "file:///etc/passwd", "https:x", ""}) {
        SCOPED_TRACE(url);
        EXPECT_EQ(ui::SafariViewController::create(url), nullptr);
    }
    auto window = std::make_shared<ui::Window>();
    window->setRootViewController(std::make_shared<ui::ViewController>());
    // The scheme is matched without regard to case, and the record keeps the address as it was
    // written.
    auto safari = ui::SafariViewController::create("HTTPS://example.com/x");
    ASSERT_TRUE(safari);
    safari->setPreferredBarTintColor(ui::Color::black());
    window->rootViewController()->presentViewController(safari, true);
    EXPECT_TRUE(ui::SafariViewController::shownRecord().empty());  // not yet appeared
    mbtest::pump(1);
    ASSERT_EQ(ui::SafariViewController::shownRecord().size(), 1u);
    EXPECT_EQ(ui::SafariViewController::shownRecord()[0].url, "HTTPS://example.com/x");
    EXPECT_EQ(ui::SafariViewController::shownRecord()[0].barTint, ui::Color::black());

    // The browser closes itself from its own button, with no delegate set and no dismiss call by
    // the presenter.
    safari->tapDone();
    mbtest::pump(1);
    EXPECT_EQ(window->rootViewController()->presentedViewController(), nullptr);
}

class SheetDelegate : public ui::StoreProductViewControllerDelegate {
  public:
    // Counts calls and does not just set a flag, so being told twice would show.
    void productViewControllerDidFinish(ui::StoreProductViewController&) override { ++finished; }
    int finished = 0;
};

TEST_F(WebStandInsTest, StoreSheetAnswersLoadsAsConfiguredAndTellsItsDelegateWhenDone) {
    auto window = std::make_shared<ui::Window>();
    window->setRootViewController(std::make_shared<ui::ViewController>());
    auto delegate = std::make_shared<SheetDelegate>();
    auto sheet = std::make_shared<ui::StoreProductViewController>();
    sheet->setDelegate(delegate);

    std::vector<bool> answers;
    ui::StoreProductViewController::setLoadSucceeds(false);
    sheet->loadProductWithParameters({{"id", "1"}},
                                     [&](bool ok, const std::string&) { answers.push_back(ok); });
    EXPECT_TRUE(answers.empty());  // answers come through the run loop
    // Delivers the first answer before the setting is switched, so each load is answered under its
    // own setting.
    mbtest::pump();
    ui::StoreProductViewController::setLoadSucceeds(true);
    sheet->loadProductWithParameters({{"id", "2"}},
                                     [&](bool ok, const std::string&) { answers.push_back(ok); });
    mbtest::pump();
    EXPECT_EQ(answers, (std::vector<bool>{false, true}));
    ASSERT_EQ(ui::StoreProductViewController::loadRecord().size(), 2u);
    // Loads are recorded in order whether or not they succeed, so the failed one is entry 0 and
    // this is the second.
    EXPECT_EQ(ui::StoreProductViewController::loadRecord()[1].at("id"), "2");

    window->rootViewController()->presentViewController(sheet, false);
    // Done is tapped with no pump after presenting. Once the loop has run, the delegate has been
    // told once and the sheet is gone.
    sheet->tapDone();
    mbtest::pump(1);
    EXPECT_EQ(delegate->finished, 1);
    EXPECT_EQ(window->rootViewController()->presentedViewController(), nullptr);
}

}  // namespace
