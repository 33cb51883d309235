/*
 * Drives a search bar in a window by taps, typed text and key presses, and checks the exact order
 * of the delegate calls that follow. The fixture builds a window, bar and delegate for each test,
 * and the delegate appends one string per call to a log that is compared whole. Clearing the log
 * between steps keeps earlier calls out of the next comparison. The last test leaves the log alone
 * and checks frames after a layout.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/Dump.h"
#include "platform/ui/SearchBar.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/Window.h"
#include "support/ManualClock.h"
#include "support/TempHome.h"

namespace {

using Log = std::vector<std::string>;

class BarDelegate : public ui::SearchBarDelegate {
  public:
    Log log;
    bool allowBegin = true;

    bool searchBarShouldBeginEditing(ui::SearchBar&) override {
        log.push_back("shouldBegin");
        return allowBegin;
    }
    void searchBarTextDidBeginEditing(ui::SearchBar&) override { log.push_back("didBegin"); }
    void searchBarTextDidEndEditing(ui::SearchBar&) override { log.push_back("didEnd"); }
    void textDidChange(ui::SearchBar&, const std::string& text) override {
        log.push_back("change:" + text);
    }
    // The entry is logged before focus is given up, so it stands ahead of the "didEnd" that
    // resigning brings about.
    void searchBarSearchButtonClicked(ui::SearchBar& bar) override {
        log.push_back("search:" + bar.text());
        bar.resignFirstResponder();
    }
};

class SearchBarTest : public ::testing::Test {
  protected:
    // The members declared below are already built, in their declared order, when this body runs:
    // the home and the clock exist before the window and the bar do.
    SearchBarTest() {
        bar->setDelegate(delegate);
        window->addSubview(bar);
        window->layoutIfNeeded();
    }

    mbtest::TempHome home;
    mbtest::ManualClock clock;
    std::shared_ptr<ui::Window> window = std::make_shared<ui::Window>();
    std::shared_ptr<ui::SearchBar> bar =
        std::make_shared<ui::SearchBar>(ui::Rect{0, 100, 320, ui::SearchBar::kDefaultHeight});
    std::shared_ptr<BarDelegate> delegate = std::make_shared<BarDelegate>();
};

// The tap lands in the middle of the field: the bar starts at y 100, and the field sits 10 below
// its top and is 36 high, so 100 + 10 + 18 = 128.
TEST_F(SearchBarTest, TypingTellsTheDelegateEveryChangeAndReturnSearches) {
    // A person taps the bar's field and types.
    ASSERT_TRUE(ui::Touch::tap(*window, {160, 128}));
    EXPECT_TRUE(bar->isEditing());
    EXPECT_TRUE(bar->searchTextField()->typeText("eu"));
    EXPECT_TRUE(bar->searchTextField()->deleteBackward());
    EXPECT_EQ(delegate->log,
              (Log{"shouldBegin", "didBegin", "change:e", "change:eu", "change:e"}));

    delegate->log.clear();
    EXPECT_TRUE(window->pressKey(ui::KeyCommand::kInputReturn));
    EXPECT_EQ(delegate->log, (Log{"search:e", "didEnd"}));
    EXPECT_FALSE(bar->isEditing());

    // Text set by code (clearing the search) tells nobody.
    delegate->log.clear();
    bar->setText("");
    EXPECT_TRUE(delegate->log.empty());
    EXPECT_EQ(bar->text(), "");
}

TEST_F(SearchBarTest, ReturnKeyWaitsForTextWhenAsked) {
    bar->setEnablesReturnKeyAutomatically(true);
    ASSERT_TRUE(bar->becomeFirstResponder());
    // Drops "shouldBegin" and "didBegin", so an empty log below proves that Return with no text
    // neither searched nor ended editing.
    delegate->log.clear();
    window->pressKey(ui::KeyCommand::kInputReturn);
    EXPECT_TRUE(delegate->log.empty());
    EXPECT_TRUE(bar->isEditing());

    bar->searchTextField()->typeText("k");
    // Cleared after typing, to keep "change:k" out of the comparison.
    delegate->log.clear();
    window->pressKey(ui::KeyCommand::kInputReturn);
    EXPECT_EQ(delegate->log, (Log{"search:k", "didEnd"}));
}

TEST_F(SearchBarTest, DelegateMayRefuseEditing) {
    delegate->allowBegin = false;
    EXPECT_FALSE(bar->becomeFirstResponder());
    EXPECT_FALSE(bar->isEditing());
    // A refusal stops the sequence at the question: neither "didBegin" nor "didEnd" follows.
    EXPECT_EQ(delegate->log, (Log{"shouldBegin"}));
}

TEST_F(SearchBarTest, FieldSitsInsetAndCentredWithTheGlyphAtItsLeft) {
    bar->setPlaceholder("Search");
    bar->setBarTintColor(ui::Color::white(0.5));
    window->layoutIfNeeded();
    const auto& field = bar->searchTextField();
    // 320 wide less 8 on both sides gives 304.
    EXPECT_EQ(field->frame(), (ui::Rect{8, 10, 304, 36}));
    // The glyph is a child of the field, so its x of 0 below means the field's left edge, not the
    // bar's.
    EXPECT_EQ(bar->searchIcon()->superview().get(), field.get());
    EXPECT_DOUBLE_EQ(bar->searchIcon()->frame().x(), 0);
    // The text starts after the glyph.
    EXPECT_GE(field->textRectForBounds(field->bounds()).x(), bar->searchIcon()->frame().maxX());
    EXPECT_NE(ui::dumpTree(*bar).find("placeholder=\"Search\""), std::string::npos);
}

}  // namespace
