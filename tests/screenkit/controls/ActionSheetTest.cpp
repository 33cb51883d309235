/*
 * Checks the action sheet by presenting it on the test's root controller, letting its timed
 * animation run and then reading frames, colours and the order of handler calls. The fixture
 * builds sheets whose row and close handlers write to one shared log, so a test can see which ran
 * first. Options such as help texts, colours and link handlers are set between building and
 * presenting, since the expected layout depends on them. Expected frames are worked out by hand
 * for a view 390 wide and 844 high, so a changed margin or row height shows up as a wrong number.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ControlsTestKit.h"
#include "screenkit/controls/HActionSheet.h"
#include "screenkit/controls/HActionSheetCell.h"
#include "screenkit/controls/HelpTextImageView.h"
#include "screenkit/theme/AppTheme.h"
#include "platform/ui/Dump.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/Image.h"

namespace {

using controlstest::ControlsTest;

class ActionSheetTest : public ControlsTest {
  protected:
    // Both handlers write to log_, which lets a test check their order as well as their calls. The
    // handlers capture the fixture, and log_ starts empty for each test.
    std::shared_ptr<HActionSheet> makeSheet(int type, int rows) {
        auto sheet = std::make_shared<HActionSheet>(
            type, [this](int row) { log_.push_back("select " + std::to_string(row)); });
        for (int i = 0; i < rows; ++i) sheet->arrayNames.push_back("Row " + std::to_string(i));
        sheet->setCloseAction([this] { log_.push_back("close"); });
        return sheet;
    }
    // Presents and lets the slide-in finish.
    void present(const std::shared_ptr<HActionSheet>& sheet) {
        // Even when presented without animation, the sheet starts off screen or transparent and
        // moves in by itself, so time has to pass before final frames can be read.
        root_->presentViewController(sheet, false);
        mbtest::pump(0.5);
        sheet->view()->layoutIfNeeded();
    }
    // Looks in section 0. The cast gives null when the table returns no cell or one of another
    // type.
    std::shared_ptr<HActionSheetCell> cell(HActionSheet& sheet, int row) {
        return std::dynamic_pointer_cast<HActionSheetCell>(
            sheet.myTableView()->cellForRowAtIndexPath({0, row}));
    }

    std::vector<std::string> log_;
};

TEST_F(ActionSheetTest, AStandardSheetWithOnlyRowsStandsAboveTheBottom) {
    auto sheet = makeSheet(HActionSheet::kTypeStandard, 3);
    root_->presentViewController(sheet, false);
    // Laid out off screen until the slide-in.
    EXPECT_EQ(sheet->container()->frame().y(), 844);
    // Half a second is enough for the slide-in, after which the sheet reports itself as showed.
    mbtest::pump(0.5);
    ASSERT_TRUE(sheet->isShowed());

    // W = min(390 - 30, 414); no title or help: the rows start at the top.
    EXPECT_EQ(sheet->helpScrollView()->frame(), (ui::Rect{0, 0, 360, 0}));
    // Three rows of 50 make 150, which is below the limit, so the table shows them all and does
    // not scroll.
    EXPECT_EQ(sheet->myTableView()->frame(), (ui::Rect{0, 0, 360, 150}));
    EXPECT_FALSE(sheet->myTableView()->isScrollEnabled());
    EXPECT_EQ(sheet->panel()->frame(), (ui::Rect{0, 0, 360, 150}));
    // The button stands 10 below the panel: 150 + 10 = 160.
    EXPECT_EQ(sheet->closeButton()->frame(), (ui::Rect{0, 160, 360, 50}));
    // Container 150 + 10 + 50 high, its bottom 47 - 10 points above the view's.
    EXPECT_EQ(sheet->container()->frame(), (ui::Rect{15, 597, 360, 210}));
    EXPECT_EQ(sheet->closeButton()->currentTitle(), "Cancel");
    EXPECT_EQ(sheet->backdrop()->backgroundColor(), AppTheme::colorBgOverlay());
}

TEST_F(ActionSheetTest, RowsStopAtTheLimitOfTheTypeAndThenScroll) {
    // The table is as high as its rows at 50 each until it meets the limit. For type 3, 12 rows
    // need 600 and fit under 615, while 13 need 650 and are cut to 615 with scrolling on. For type
    // 4, 11 rows need 550 and fit under 560, while 30 need 1500 and are cut.
    struct Case {
        int type;
        int rows;
        double tableHeight;
        bool scrolls;
    };
    // Type 3: A = 844 - 10 - 34 - 47 - 44 / 2 = 731, limit A - 50 - 10 - 56 = 615.
    // Type 4: limit 844 - 200 - 34 - 50 = 560.
    for (const Case& c : {Case{3, 12, 600, false}, Case{3, 13, 615, true}, Case{4, 11, 550, false},
                          Case{4, 30, 560, true}}) {
        SCOPED_TRACE("type " + std::to_string(c.type) + ", rows " + std::to_string(c.rows));
        auto sheet = makeSheet(c.type, c.rows);
        present(sheet);
        EXPECT_EQ(sheet->myTableView()->frame().height(), c.tableHeight);
        EXPECT_EQ(sheet->myTableView()->isScrollEnabled(), c.scrolls);
        // Closes this sheet before the next pass presents another on the same root.
        sheet->hide();
    }
}

TEST_F(ActionSheetTest, TheUpdateNoticeSpansTheWidthWithItsButtonAtTheBottomRight) {
    auto sheet = makeSheet(HActionSheet::kTypeNotice, 2);
    sheet->textTitle = "What is new";
    present(sheet);
    // Title band 48.5, rows 2 × 50; container = panel + 50 + 34.
    EXPECT_EQ(sheet->panel()->frame(), (ui::Rect{0, 0, 390, 148.5}));
    // The container reaches the bottom edge of the view: 844 - 232.5 + 232.5 = 844.
    EXPECT_EQ(sheet->container()->frame(), (ui::Rect{0, 844 - 232.5, 390, 232.5}));
    // The button begins where the panel ends, without a gap, and its right edge is at 290 + 100 =
    // 390.
    EXPECT_EQ(sheet->closeButton()->frame(), (ui::Rect{290, 148.5, 100, 50}));
    EXPECT_EQ(sheet->titleLabel()->frame(), (ui::Rect{23, 13.5, 344, 20}));
}

TEST_F(ActionSheetTest, TheCompactListFadesInAtTheTopRight) {
    auto sheet = makeSheet(HActionSheet::kTypeCompact, 3);
    root_->presentViewController(sheet, false);
    // The container is still transparent right after presenting; only the passing of time brings
    // its alpha to 1.
    EXPECT_EQ(sheet->container()->alpha(), 0);
    mbtest::pump(0.5);
    // The width is 120 scaled from a 320-wide screen: 120 * 390 / 320 = 146.25. With 15 left free
    // on the right, x is 228.75, and the three rows here are 40 high each, giving 120.
    const double width = 120 * 390.0 / 320;
    EXPECT_EQ(sheet->container()->frame(), (ui::Rect{390 - width - 15, 47 + 44, width, 120}));
    EXPECT_EQ(sheet->container()->alpha(), 1);
    EXPECT_TRUE(sheet->closeButton()->isHidden());
    EXPECT_EQ(cell(*sheet, 0)->fontSize, 13);
}

TEST_F(ActionSheetTest, ARowThatDismissesClosesTheSheetBeforeItsHandlerRuns) {
    auto sheet = makeSheet(HActionSheet::kTypeStandard, 3);
    // These are set away from their defaults so that the reset on closing can be seen below.
    sheet->tag = 42;
    sheet->lastHelpText = "note";
    sheet->dicTextColorByIndex = std::map<std::string, ui::Color>{{"1", ui::Color::black()}};
    present(sheet);

    ASSERT_TRUE(sheet->myTableView()->tapRowAtIndexPath({0, 2}));
    mbtest::pump(0.1);
    EXPECT_TRUE(log_.empty());  // the row waits 0.15 s
    mbtest::pump(0.1);
    // The close handler comes first, and by the time both have run the sheet is no longer
    // presented.
    EXPECT_EQ(log_, (std::vector<std::string>{"close", "select 2"}));
    EXPECT_EQ(root_->presentedViewController(), nullptr);
    EXPECT_EQ(sheet->tag, 0);
    EXPECT_TRUE(sheet->lastHelpText.empty());
    ASSERT_TRUE(sheet->dicTextColorByIndex.has_value());  // emptied, still present
    EXPECT_TRUE(sheet->dicTextColorByIndex->empty());

    // The close handler was dropped: a second presentation closes silently.
    log_.clear();
    present(sheet);
    sheet->hide();
    EXPECT_TRUE(log_.empty());

    // Two quick taps: the first row closes the sheet, the second is dropped.
    present(sheet);
    ASSERT_TRUE(sheet->myTableView()->tapRowAtIndexPath({0, 0}));
    // This tap lands before the first row's 0.15 s wait is over. The log holds no "close" either,
    // because that handler went with the first closing.
    ASSERT_TRUE(sheet->myTableView()->tapRowAtIndexPath({0, 1}));
    mbtest::pump(0.5);
    EXPECT_EQ(log_, (std::vector<std::string>{"select 0"}));
}

TEST_F(ActionSheetTest, WithIsNotDismissAChosenRowBecomesTheSelectionAndTheSheetStays) {
    auto sheet = makeSheet(HActionSheet::kTypeStandard, 3);
    // Keeps the sheet up after a choice, so the tick and the active colour must move to the new
    // row while it is showing.
    sheet->isNotDismiss = true;
    present(sheet);
    EXPECT_FALSE(cell(*sheet, 0)->lblCheck()->isHidden());  // 0 until set

    sheet->myTableView()->tapRowAtIndexPath({0, 1});
    // Longer than the 0.15 s a row waits before its handler runs.
    mbtest::pump(0.2);
    EXPECT_EQ(log_, (std::vector<std::string>{"select 1"}));
    EXPECT_EQ(sheet->selectedIndex(), 1);
    EXPECT_EQ(root_->presentedViewController(), sheet);
    EXPECT_FALSE(cell(*sheet, 1)->lblCheck()->isHidden());
    EXPECT_TRUE(cell(*sheet, 0)->lblCheck()->isHidden());
    EXPECT_EQ(cell(*sheet, 1)->textLabel()->textColor(), AppTheme::active());

    // The backdrop still closes a sheet that rows do not dismiss.
    sheet->backdrop()->tap();
    EXPECT_EQ(log_, (std::vector<std::string>{"select 1", "close"}));
}

TEST_F(ActionSheetTest, RowColoursByIndexSwitchOffTheSelectedColour) {
    auto sheet = makeSheet(HActionSheet::kTypeStandard, 2);
    // The keys are row indexes written as strings. Row 0 has no entry and shows the plain colour,
    // although index 0 is the default selection.
    sheet->dicTextColorByIndex = std::map<std::string, ui::Color>{{"1", AppTheme::red()}};
    sheet->isNotSelectIndex = true;
    present(sheet);
    EXPECT_EQ(cell(*sheet, 0)->textLabel()->textColor(), AppTheme::reversal());
    EXPECT_EQ(cell(*sheet, 1)->textLabel()->textColor(), AppTheme::red());
    EXPECT_TRUE(cell(*sheet, 0)->lblCheck()->isHidden());
    // The last row has no separator.
    EXPECT_FALSE(cell(*sheet, 0)->lineBottom()->isHidden());
    EXPECT_TRUE(cell(*sheet, 1)->lineBottom()->isHidden());
}

TEST_F(ActionSheetTest, TheOkHandlerRenamesTheButtonAndStillCloses) {
    auto sheet = makeSheet(HActionSheet::kTypeStandard, 1);
    sheet->setDoneAction([this] { log_.push_back("done"); });
    present(sheet);
    EXPECT_EQ(sheet->closeButton()->currentTitle(), "OK");
    EXPECT_TRUE(sheet->closeButton()->tap());
    // The OK handler runs before the close handler, and one tap triggers both.
    EXPECT_EQ(log_, (std::vector<std::string>{"done", "close"}));
    EXPECT_EQ(root_->presentedViewController(), nullptr);
}

TEST_F(ActionSheetTest, RowHelpButtonsHandTheirTextToTheLinkHandler) {
    auto sheet = makeSheet(HActionSheet::kTypeStandard, 3);
    // Texts are matched to rows by position. Row 0 has an empty text and row 2 lies past the end
    // of the list, and both hide their button.
    sheet->setArrayHelpLink({"", "help for one"},
                            [this](const std::string& text) { log_.push_back("help " + text); });
    present(sheet);
    EXPECT_TRUE(cell(*sheet, 0)->btnLink()->isHidden());
    EXPECT_TRUE(cell(*sheet, 2)->btnLink()->isHidden());  // no entry
    auto help = cell(*sheet, 1)->btnLink();
    ASSERT_FALSE(help->isHidden());
    // A square as high as the row, at its right edge: 360 - 50 = 310.
    EXPECT_EQ(help->frame(), (ui::Rect{310, 0, 50, 50}));
    EXPECT_TRUE(help->tap());
    // The log holds no "select" or "close", so tapping help neither chooses the row nor closes the
    // sheet.
    EXPECT_EQ(log_, (std::vector<std::string>{"help help for one"}));
}

TEST_F(ActionSheetTest, HelpTextsStackAboveTheRowsWithBoldVersionsAndLinks) {
    auto sheet = makeSheet(HActionSheet::kTypeStandard, 2);
    sheet->textTitle = "Update";
    sheet->firstHelpText = "Version 3.1.x is out, see https://example.com/notes (today).";
    sheet->isHelpBold = true;
    sheet->lastHelpText = "Thanks";
    std::string address;
    sheet->setHelpLinkAddressAction(
        [&](HActionSheet&, const std::string& tapped) { address = tapped; });
    present(sheet);

    auto first = sheet->lblFirstHelp();
    EXPECT_EQ(first->frame().x(), 22);
    EXPECT_EQ(first->frame().y(), 7.5);
    EXPECT_EQ(first->frame().width(), 360 - 56);
    // Help area: the first text, 25, the last text, 25.
    const double help = first->frame().maxY() + 25 + sheet->lblLastHelp()->frame().height() + 25;
    EXPECT_EQ(sheet->lblLastHelp()->frame().y(), first->frame().maxY() + 25);
    EXPECT_EQ(sheet->helpScrollView()->frame(), (ui::Rect{0, 48.5, 360, help}));
    EXPECT_EQ(sheet->myTableView()->frame().y(), 48.5 + help);

    const auto& text = *first->attributedText();
    // "Version " takes the indexes 0 to 7, so 8 is the first character of the version number, and
    // index 0 must keep another font.
    EXPECT_EQ(text.attributesAt(8).font->name(), AppTheme::fontBB(15).name());  // "3.1.x"
    EXPECT_NE(text.attributesAt(0).font->name(), AppTheme::fontBB(15).name());
    ASSERT_EQ(first->links().size(), 1u);
    EXPECT_TRUE(first->tapLink(0));
    EXPECT_EQ(address, "https://example.com/notes");  // the ")." stays outside
    // The last text contains no address, so it gets no links.
    EXPECT_TRUE(sheet->lblLastHelp()->links().empty());
}

TEST_F(ActionSheetTest, ACustomHelpViewIsLaidOutAtTheSheetsWidth) {
    auto sheet = makeSheet(HActionSheet::kTypeStandard, 1);
    auto help = std::make_shared<HelpTextImageView>();
    // A 100 x 50 picture: at the sheet's width less 50 it is 310 x 155.
    help->setArrayTextAndImage({ui::Image::drawn(
        {100, 50}, [](ui::Graphics&) {}, "pic")});
    help->show();
    sheet->helpView = help;
    present(sheet);

    // The picture keeps its proportions: 310 / 100 = 3.1 and 50 * 3.1 = 155. With 25 above and
    // below, the view is 205 high, and the scroll area adds another 25 under it.
    EXPECT_EQ(help->frame(), (ui::Rect{0, 0, 360, 25 + 155 + 25}));
    EXPECT_EQ(help->subviews()[0]->frame(), (ui::Rect{25, 25, 310, 155}));
    EXPECT_EQ(sheet->helpScrollView()->frame().height(), 205 + 25);
}

TEST_F(ActionSheetTest, ACallersPatternTakesThePlaceOfAddresses) {
    auto sheet = makeSheet(HActionSheet::kTypeStandard, 1);
    sheet->firstHelpText = "Tap [Backup] or visit www.example.com";
    sheet->isHelpTextLink = true;
    // Matches an opening bracket, at least one character other than a closing one, then the
    // closing bracket. The www address in the same text would be linked by default, so finding a
    // single link shows that the two patterns are not combined.
    sheet->textLinkRegularExpression = fnd::Regex::compile(R"(\[[^\]]+\])");
    present(sheet);
    ASSERT_EQ(sheet->lblFirstHelp()->links().size(), 1u);
    // The brackets are part of the match, so they are handed on in the address too.
    EXPECT_EQ(sheet->lblFirstHelp()->links()[0].info.at("address"), "[Backup]");
}

TEST_F(ActionSheetTest, AddressPatternFindsTheUsualForms) {
    struct Case {
        std::string text;
        std::vector<std::string> links;
    };
    // A run of 4000 opening brackets makes a pattern that backtracks heavily very slow. The
    // address at the end must still be found, without the brackets before it.
    std::string longJunk(4000, '(');
    longJunk.append("http://x");
    const std::vector<Case> cases = {
        {"go to www.example.com.", {"www.example.com"}},
        {"see (http://a.io/x_(y)) now", {"http://a.io/x_(y)"}},
        {"mail mailto:me@example.com!", {"mailto:me@example.com"}},
        {"example.org/path, then", {"example.org/path"}},
        {"no address here", {}},
        {longJunk, {"http://x"}},  // long junk still ends
    };
    for (const auto& c : cases) {
        auto sheet = makeSheet(HActionSheet::kTypeStandard, 1);
        sheet->firstHelpText = c.text;
        present(sheet);
        std::vector<std::string> found;
        for (const auto& link : sheet->lblFirstHelp()->links()) {
            found.push_back(link.info.at("address"));
        }
        // Only the first 40 characters go into the failure message, which keeps the long case
        // readable.
        EXPECT_EQ(found, c.links) << c.text.substr(0, 40);
        sheet->hide();
    }
}

}  // namespace
