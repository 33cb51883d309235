/*
 * Builds controls with sample content, either on a plain board or in the fixture's window, and
 * saves them as PNG files. A test sets the controls up, runs any show animation to its end and
 * calls write(), which renders at double scale, then reads the file back through readFacts() to
 * compare its size and count its colours. The look itself is not compared, so a misplaced or
 * clipped control still passes and has to be spotted by eye. Things that CommonView or a presented
 * controller adds to the window appear only when the window is rendered, not the root view.
 */
#include <cairo.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "ControlsTestKit.h"
#include "screenkit/controls/CommonView.h"
#include "screenkit/controls/HActionSheet.h"
#include "screenkit/controls/HButton.h"
#include "screenkit/controls/HCircleCheck.h"
#include "screenkit/controls/HDatePicker.h"
#include "screenkit/controls/HDayPicker.h"
#include "screenkit/controls/HIconButton.h"
#include "screenkit/controls/HMonthView.h"
#include "screenkit/controls/HNumberPad.h"
#include "screenkit/controls/HSegment.h"
#include "screenkit/controls/HTagView.h"
#include "screenkit/controls/HTextField.h"
#include "screenkit/controls/HTextView.h"
#include "screenkit/controls/HTopAwseomIconButton.h"
#include "screenkit/controls/HelpTextImageView.h"
#include "screenkit/controls/MonthSelectView.h"
#include "screenkit/controls/NSStringAwesome.h"
#include "screenkit/controls/PeriodView.h"
#include "screenkit/controls/PlaceholderButton.h"
#include "screenkit/controls/SelectTabView.h"
#include "screenkit/controls/ViewGlobal.h"
#include "foundation/DateHelper.h"
#include "foundation/PeriodType.h"
#include "screenkit/theme/AppTheme.h"
#include "platform/ui/DatePicker.h"
#include "platform/ui/Render.h"
#include "platform/ui/SegmentedControl.h"

// Pictures of the controls for people to look at, written to
// <build>/tests/screenkit/controls/gallery; the tests check each is the right size and
// not blank.
namespace {

using controlstest::ControlsTest;
using NSStringAwesome::awesomeIcon;

// The build has to define MB_GALLERY_DIR, or this does not compile. The folder is separate from
// the fixture's temporary home, so the pictures remain after the run.
const std::filesystem::path kGallery = MB_GALLERY_DIR;

// Width, height and the number of distinct colours of a PNG file.
struct PictureFacts {
    // The zeros stay when the file cannot be read, and then the size checks in the tests fail, so
    // readFacts() needs no error result of its own.
    int width = 0;
    int height = 0;
    // Counted up to 64 and no further: 64 means "64 or more".
    size_t colours = 0;
};

// Samples every second pixel in both directions and gathers distinct values until 64 are found. At
// double scale that is one sample per point: a window of 390 × 844 points is 780 × 1688 pixels,
// and at most 390 × 844 of them are looked at. A colour found only on skipped pixels is missed,
// which does no harm to a test for blankness.
PictureFacts readFacts(const std::filesystem::path& path) {
    PictureFacts facts;
    cairo_surface_t* s = cairo_image_surface_create_from_png(path.c_str());
    // Cairo reports a missing or broken file through the status of the surface it returns, never
    // through a null pointer, so the status has to be checked before the pixels are touched.
    if (cairo_surface_status(s) == CAIRO_STATUS_SUCCESS) {
        facts.width = cairo_image_surface_get_width(s);
        facts.height = cairo_image_surface_get_height(s);
        const unsigned char* data = cairo_image_surface_get_data(s);
        // Rows can be padded, so a row starts at y * stride bytes and not at y * width * 4.
        const int stride = cairo_image_surface_get_stride(s);
        std::vector<uint32_t> seen;
        // Both loops test the limit: the inner one ends the current row early, the outer one stops
        // further rows from being read. The limit also keeps the linear search below short, at no
        // more than 64 comparisons a pixel.
        for (int y = 0; y < facts.height && seen.size() < 64; y += 2) {
            for (int x = 0; x < facts.width && seen.size() < 64; x += 2) {
                // Holds for cairo's 32-bit formats, where a pixel is one 4-byte word. Words are
                // compared whole, so two shades that differ by a single step count as two colours.
                const uint32_t p = *reinterpret_cast<const uint32_t*>(data + y * stride + x * 4);
                if (std::find(seen.begin(), seen.end(), p) == seen.end()) seen.push_back(p);
            }
        }
        facts.colours = seen.size();
    }
    // Needed on the failure path too, since an error surface is also released this way. The data
    // pointer is dead from here on, so the facts are copied out before.
    cairo_surface_destroy(s);
    return facts;
}

// Adds the output folder and the rendering helpers to the common fixture. Helpers that use ASSERT
// return void, as GoogleTest requires.
class GalleryTest : public ControlsTest {
  protected:
    void SetUp() override {
        // The base set-up must run, because it makes the window and root screen that the tests
        // draw in.
        ControlsTest::SetUp();
        // Does nothing when the folder is already there, so tests can run in any order or alone.
        std::filesystem::create_directories(kGallery);
    }
    // Renders at twice the size and checks the picture.
    void write(ui::View& view, const std::string& name) {
        // The name is the whole identity of a picture: two tests using the same one would
        // overwrite each other's file without a failure.
        const auto path = kGallery / (name + ".png");
        // A failed ASSERT leaves write() but not the calling test, which goes on to its next
        // picture.
        ASSERT_TRUE(ui::renderToPng(view, path, 2)) << name;
        const PictureFacts facts = readFacts(path);
        // A fractional size is rounded up after doubling, not before: a height of 100.3 points
        // gives 200.6 and so 201 pixels, where rounding first would give 202.
        EXPECT_EQ(facts.width, static_cast<int>(std::ceil(view.frame().width() * 2))) << name;
        EXPECT_EQ(facts.height, static_cast<int>(std::ceil(view.frame().height() * 2))) << name;
        // A plain fill gives one colour and flat boxes only a few, while smoothed text edges bring
        // many shades. More than three therefore means that something was really drawn.
        EXPECT_GT(facts.colours, 3u) << name << " looks blank";
    }
    // A panel of the screen background to lay controls on.
    std::shared_ptr<ui::View> board(double height) {
        auto view = std::make_shared<ui::View>(ui::Rect{0, 0, 390, height});
        view->setBackgroundColor(AppTheme::background());
        return view;
    }
    // Callers fill in the sheet's title, rows and texts first, then present it here. It is
    // presented without animation, and the half second lets the work it does on appearing settle
    // before the picture is taken.
    void sheetScreen(const std::shared_ptr<HActionSheet>& sheet) {
        root_->view()->setBackgroundColor(AppTheme::background());
        root_->presentViewController(sheet, false);
        mbtest::pump(0.5);
    }
};

TEST_F(GalleryTest, AScreenWithAnActionSheetRendersAtTheWindowsSize) {
    auto sheet = std::make_shared<HActionSheet>([](int) {});
    sheet->textTitle = "Repeat";
    sheet->firstHelpText = "Version 3.1.x repeats records. See https://example.com/help.";
    sheet->isHelpBold = true;
    sheet->arrayNames = {"No repeat", "Every month", "Every week", "Every day"};
    sheet->setArrayHelpLink({"", "", "help"}, [](const std::string&) {});
    sheet->settingSelectedIndex(1);
    sheetScreen(sheet);

    const auto path = kGallery / "screen-action-sheet-1x.png";
    // No scale is given, so the picture comes out at one pixel a point, 390 × 844. The write()
    // call below saves the same window at twice that, under another name.
    ASSERT_TRUE(ui::renderToPng(*window_, path));
    const PictureFacts facts = readFacts(path);
    EXPECT_EQ(facts.width, 390);
    EXPECT_EQ(facts.height, 844);
    EXPECT_GT(facts.colours, 3u);
    write(*window_, "action-sheet");
}

TEST_F(GalleryTest, CompactListAndNotice) {
    auto compact = std::make_shared<HActionSheet>(HActionSheet::kTypeCompact, [](int) {});
    compact->arrayNames = {"Edit", "Copy", "Delete"};
    sheetScreen(compact);
    write(*window_, "action-sheet-compact");
    // The first sheet has to go before the next is presented, because a controller presents one
    // other controller at a time.
    compact->hide();

    auto notice = std::make_shared<HActionSheet>(HActionSheet::kTypeNotice, [](int) {});
    notice->textTitle = "Update";
    notice->lastHelpText = "A new version is ready.";
    notice->arrayNames = {"Update now"};
    sheetScreen(notice);
    write(*window_, "action-sheet-notice");
}

TEST_F(GalleryTest, ToastAndLoadingOverlay) {
    root_->view()->setBackgroundColor(AppTheme::background());
    // The toast last, so the overlay's dimming does not hide its colours.
    CommonView::ShowLoadingWaiting("Loading…");
    CommonView::ShowToastView("Saved to the book", 0);
    // Neither view is taken down here: the fixture's TearDown hides the overlay and removes the
    // bubble.
    write(*window_, "toast-and-loading");
}

TEST_F(GalleryTest, Buttons) {
    auto view = board(330);
    auto pressed = std::make_shared<CommonButton>(ui::Rect{15, 15, 170, 44});
    pressed->setTitle("Pressed colour");
    pressed->setTitleColor(AppTheme::reversal());
    pressed->setBackgroundColor(AppTheme::base());
    pressed->setCustomHighliteBgColor(AppTheme::highlightWhite());
    // There is no finger on the button, so the pressed state is switched on by hand to bring out
    // the highlight colour.
    pressed->setHighlighted(true);
    view->addSubview(pressed);

    auto field = std::make_shared<HButton>(ui::Rect{200, 15, 175, 44});
    field->setBackgroundColor(AppTheme::base());
    field->setPlaceholder("Placeholder");
    field->lineBottom()->setHidden(false);
    field->setSeletedColorBottomLine(AppTheme::active());
    field->setIsSelected(true);
    view->addSubview(field);

    double y = 75;
    // Three of the four flag pairs are drawn: pass 0 has both flags off, pass 1 both on, pass 2
    // the icon on the left with isLeftContent off. The rows start at 75, 123 and 171, which leaves
    // y at 219 for the controls below.
    for (int arrangement = 0; arrangement < 3; ++arrangement) {
        auto icon = HIconButton::initAwseomIcon(awesomeIcon(0xF073));
        icon->setFrame({15, y, 360, 40});
        icon->setBackgroundColor(AppTheme::base());
        icon->setTitle("Calendar");
        icon->iconTextSize = 15;
        icon->lblText()->setFont(AppTheme::fontR(14));
        icon->lblText()->setTextColor(AppTheme::reversal());
        icon->lblIcon()->setTextColor(AppTheme::active());
        icon->isLeftIcon = arrangement > 0;
        icon->isLeftContent = arrangement == 1;
        view->addSubview(icon);
        y += 48;
    }
    auto top = std::make_shared<HTopAwseomIconButton>(0xF03E, ui::Rect{15, y, 80, 60});
    top->iconTextSize = 20;
    top->setBackgroundColor(AppTheme::base());
    top->buttonLabel()->setText("Photo");
    view->addSubview(top);
    auto row = std::make_shared<PlaceholderButton>(ui::Rect{110, y, 265, 60});
    row->setBackgroundColor(AppTheme::base());
    row->setPlaceholder("Account", 90);
    row->setTitle("Wallet");
    row->setTitleColor(AppTheme::reversal());
    view->addSubview(row);
    ViewGlobal factory;
    // A bar button item is no view and normally needs a navigation bar to show it, so its custom
    // view is taken out and placed on the board. Nothing taps it here, hence the empty target and
    // action.
    auto star = factory.bookMarkButtonItem({}, nullptr)->customView();
    star->setFrame({15, y + 75, 35, 44});
    view->addSubview(star);
    auto money = factory.currencyAddButtonItem({}, nullptr)->customView();
    money->setFrame({60, y + 75, 35, 44});
    view->addSubview(money);
    auto bordered = factory.setNaviRightBtnBoarderText("Sort", {}, root_, true);
    // The button keeps the width it was made with and gets only a place and a height. A fixed
    // width here would hide a wrong fit to the title.
    bordered->setFrame({110, y + 82, bordered->frame().width(), 30});
    view->addSubview(bordered);
    write(*view, "buttons");
}

TEST_F(GalleryTest, SegmentsChecksAndTextInputs) {
    auto view = board(300);
    auto segment = std::make_shared<HSegment>(
        std::vector<std::string>{"Weekly", "Monthly", "Annually"}, [](int) {});
    segment->setFrame({15, 15, 260, 32});
    segment->setSelectIndex(1);
    view->addSubview(segment);
    for (int i = 0; i < 2; ++i) {
        auto check = std::make_shared<HCircleCheck>(ui::Rect{290.0 + 40 * i, 19, 24, 24});
        // Both states side by side: the check at x 290 is selected, the one at x 330 is not.
        check->setIsSelected(i == 0);
        view->addSubview(check);
    }
    // One field for each look, at y 65, 110 and 155: plain, focused, in error. Only the focused
    // one holds text; the other two show their placeholder.
    for (int look = 0; look < 3; ++look) {
        auto field = std::make_shared<HTextField>(ui::Rect{15, 65.0 + 45 * look, 360, 40});
        field->setBackgroundColor(AppTheme::base());
        field->setPlaceholder(look == 0 ? "Normal" : look == 1 ? "Focused" : "Error");
        field->setText(look == 1 ? "Lunch" : "");
        field->isShowBottomLine = true;
        // The flags are set directly instead of giving a field real focus, which one field at a
        // time could have.
        field->isFocus = look == 1;
        field->isFocusError = look == 2;
        view->addSubview(field);
    }
    auto memo = std::make_shared<HTextView>(ui::Rect{15, 205, 360, 80});
    memo->setBackgroundColor(AppTheme::base());
    memo->setFont(AppTheme::fontR(15));
    memo->setPlaceholder("Write a memo");
    view->addSubview(memo);
    write(*view, "segment-check-inputs");
}

TEST_F(GalleryTest, NumberPad) {
    Config::SetDeviceSize(47, 34, 83);
    auto screen = std::make_shared<ui::ViewController>();
    // This screen is never put in a window, so nothing sizes its view and the frame has to be set
    // by hand before the pad is laid on it.
    screen->view()->setFrame({0, 0, 390, 844});
    screen->view()->setBackgroundColor(AppTheme::active());
    auto pad = std::make_shared<HNumberPad>([](HNumberPad&, ui::Button&) {});
    pad->showNumberPad(screen);
    write(*screen->view(), "number-pad");
}

TEST_F(GalleryTest, EmptyStatesHelpAndPickers) {
    auto view = board(560);
    // Five pictures in a grid of 120 by 60: number 4 falls in column 1 of row 1, at (135, 75). The
    // memo picture after the loop takes the free sixth cell, at x 255.
    for (int i = 0; i < 5; ++i) {
        auto picture = ViewGlobal::noDataImage(i);
        // Three to a row: each picture is up to about 80 points wide.
        picture->setFrame({15.0 + 120 * (i % 3), 15.0 + 60 * (i / 3), picture->frame().width(),
                           picture->frame().height()});
        view->addSubview(picture);
    }
    auto memo = ViewGlobal::noDataImageMemo();
    memo->setFrame({255, 75, memo->frame().width(), memo->frame().height()});
    view->addSubview(memo);
    auto label = ViewGlobal::noDataLabel();
    label->setText("No records");
    label->setFrame({55, 140, 280, 17});
    view->addSubview(label);

    auto help = std::make_shared<HelpTextImageView>(ui::Rect{0, 170, 390, 10});
    // Texts and pictures share one list and their order is the reading order, so the picture comes
    // between the two sentences. The list is filled before show() is called.
    help->setArrayTextAndImage({std::string("Copy the message"),
                                ui::Image::solid({200, 40}, AppTheme::active(), "step"),
                                std::string("Paste it here")});
    help->show();
    view->addSubview(help);

    auto segments = std::make_shared<ui::SegmentedControl>(
        std::vector<std::string>{"One", "Two", "Three"}, ui::Rect{15, 400, 360, 32});
    segments->setSelectedSegmentIndex(2);
    view->addSubview(segments);
    auto picker = std::make_shared<ui::DatePicker>(ui::Rect{15, 445, 360, 100});
    // A fixed date keeps the picture from changing with the day the test is run.
    picker->setDate(fnd::Date::fromReferenceSeconds(725846400));
    view->addSubview(picker);
    write(*view, "empty-help-pickers");
}

TEST_F(GalleryTest, PeriodPagerAndHeader) {
    auto view = board(300);
    auto header = std::make_shared<PeriodView>(ui::Rect{0, 0, 390, 44});
    header->lineBottom()->setHidden(false);
    view->addSubview(header);
    auto pager = BasicScrollView::initBasicScrollView2({0, 44, 390, 150}, 1);
    pager->dpStartDay = 25;
    // The start day is set before the data is loaded because the period depends on it. With day
    // 25, 13 March falls in the period from 25 February to 24 March, the same range the second
    // header is given below.
    pager->replaceBasicScrollViewData(20240313, mb::PeriodType::Month);
    header->setMonthText(pager->getStringDateStartEnd());
    // The host draws the period's content on the current page.
    auto content =
        std::make_shared<ui::Label>(ui::Rect{pager->scrollPoint * 390.0 + 15, 15, 360, 120});
    content->setNumberOfLines(0);
    content->setText("Page " + std::to_string(pager->scrollPoint) +
                     " of the pager: " + pager->getStringDateStartEnd());
    content->setBackgroundColor(AppTheme::base());
    // The pages lie side by side in the scrolled view, so the content must be shifted by whole
    // pages. On page 1 the label starts at 390 + 15 = 405; at a plain 15 it would sit on page 0,
    // out of sight.
    pager->scrollSubView()->addSubview(content);
    view->addSubview(pager);

    auto range = std::make_shared<PeriodView>(ui::Rect{0, 210, 390, 44});
    range->showPeriod(*DateHelper::dateFromInt(20240225), *DateHelper::dateFromInt(20240324));
    view->addSubview(range);
    auto highlighted = std::make_shared<PeriodView>(ui::Rect{0, 256, 390, 44});
    highlighted->periodViewType = PeriodView::kTypeHighlighted;
    highlighted->setMonthText("2024");
    view->addSubview(highlighted);
    write(*view, "period-pager-and-header");
}

TEST_F(GalleryTest, CalendarPicker) {
    // Set before the calendar is made, so that whatever it marks as today does not depend on the
    // real date.
    clock_.setNow(*DateHelper::dateFromInt(20240313));
    root_->view()->setBackgroundColor(AppTheme::background());
    auto calendar = MonthSelectView::initWithMonthSelectView({0, 0, 390, 0}, 0);
    calendar->drawCalByDate(*DateHelper::dateFromInt(20240313));
    calendar->show(root_);
    write(*window_, "calendar-picker");
    // Closed before the second calendar opens on the same root screen, or the first would be in
    // its picture too.
    calendar->hide();

    auto bulk = MonthSelectView::initWithMonthSelectView({0, 0, 390, 0}, 1);
    bulk->drawCalByDate(*DateHelper::dateFromInt(20240601));
    bulk->show(root_);
    write(*window_, "calendar-picker-bulk-edit");
}

TEST_F(GalleryTest, MonthAndDayPickers) {
    auto view = board(300);
    auto picker = HMonthView::initWithKMonthViewFrame({15, 40, 360, 200}, view, [](int) {});
    picker->show(2024, 3);
    // The card fades in, so a picture taken before the fade has run would not show it in full.
    mbtest::pump(HMonthView::kFadeSeconds);
    write(*view, "month-picker");

    root_->view()->setBackgroundColor(AppTheme::background());
    auto days = std::make_shared<HDayPicker>();
    days->lblYear()->setText("Payment day");
    days->show(root_->view(), 31);
    // The picker starts below the screen edge and waits before it slides up. Both times have to
    // pass, or the picture would miss it or catch it halfway.
    mbtest::pump(HDayPicker::kSlideDelay + HDayPicker::kSlideSeconds);
    write(*window_, "day-picker");
}

TEST_F(GalleryTest, TabStrips) {
    auto view = board(280);
    // Makes a strip and puts it on the board, then returns it so that a call can go on to change
    // its colours or add a point. The view is caught by reference, so the helper is only good
    // inside this test.
    auto add = [&](double y, double width, std::vector<std::string> names, int selected) {
        auto strip = std::make_shared<SelectTabView>(ui::Rect{0, y, width, 44});
        strip->draw(std::move(names));
        strip->lineBottom()->setHidden(false);
        view->addSubview(strip);
        // The layout is forced before a tab is selected, because the tabs have no final frames
        // until then and the selection is drawn in relation to them.
        strip->layoutIfNeeded();
        strip->selectTabByIndex(selected);
        return strip;
    };
    auto text = add(10, 390, {"Expenses", "Income", "Transfer"}, 0);
    text->showTabPoint(2);
    text->setNeedsLayout();
    add(64, 390, {"지출", "수입", "자산이체"}, 1)->changeTabBackgroundColorWhite();
    add(118, 390, {"All", "Cards", "Bank accounts", "Cash"}, 2)->changeBackgroundColorFilter();
    // Texts wider than a 320-point strip: every title shrinks.
    add(172, 320, {"Bank accounts", "Credit cards", "Investments", "Loans"}, 3);
    // Built apart from the helper because glyph tabs are filled through drawByData(), with a type
    // and a size, instead of draw().
    auto glyphs = std::make_shared<SelectTabView>(ui::Rect{0, 226, 390, 44});
    glyphs->drawByData({awesomeIcon(0xF002), awesomeIcon(0xF1DE), awesomeIcon(0xF073)},
                       SelectTabView::kTypeGlyph, 44);
    view->addSubview(glyphs);
    glyphs->layoutIfNeeded();
    glyphs->selectTabByIndex(1);
    write(*view, "tab-strips");
}

TEST_F(GalleryTest, TagChipsAndTimePicker) {
    auto view = board(160);
    auto chips = std::make_shared<HTagView>();
    chips->setFrame({0, 10, 390, 0});
    view->addSubview(chips);
    for (const char* name : {"Travel", "Family dinner", "여행", "Work lunch", "Gifts", "Tax"}) {
        // The same name serves as both values of the chip, and the mix of short, long and Korean
        // names gives chips of different widths.
        chips->addTagButton(HTagView::ChipTag{name, name}, [] {});
    }
    write(*view, "tag-chips");

    root_->view()->setBackgroundColor(AppTheme::background());
    auto panel = std::make_shared<HDatePicker>(ui::DatePickerMode::Time, root_, [](fnd::Date) {});
    panel->pickerTime()->setDate(DateHelper::makeDate(2024, 3, 13, 9, 41, 0));
    // Keeps the panel's own height and rests its bottom edge on the home indicator, at 844 - 34 =
    // 810. A panel 260 high would start at 550.
    panel->setFrame({0, 844 - 34 - panel->frame().height(), 390, panel->frame().height()});
    root_->view()->addSubview(panel);
    write(*window_, "time-picker");
}

// Every icon code point the program draws, light row then solid row, to
// check at a glance that none falls back to the crossed box.
TEST_F(GalleryTest, IconGlyphs) {
    const uint32_t glyphs[] = {
        0xF002, 0xF004, 0xF005, 0xF00C, 0xF00D, 0xF013, 0xF019, 0xF021, 0xF02D, 0xF039, 0xF03E,
        0xF053, 0xF054, 0xF055, 0xF056, 0xF057, 0xF058, 0xF059, 0xF063, 0xF067, 0xF06E, 0xF070,
        0xF073, 0xF077, 0xF078, 0xF080, 0xF08D, 0xF0A1, 0xF0AC, 0xF0C1, 0xF0C5, 0xF0D6, 0xF0EA,
        0xF0F3, 0xF0F4, 0xF100, 0xF101, 0xF128, 0xF12D, 0xF142, 0xF163, 0xF175, 0xF176, 0xF185,
        0xF186, 0xF1AB, 0xF1DE, 0xF1EC, 0xF1F8, 0xF247, 0xF248, 0xF2EA, 0xF304, 0xF30D, 0xF310,
        0xF321, 0xF363, 0xF390, 0xF3F0, 0xF4AD, 0xF4FB, 0xF51E, 0xF53F, 0xF55A, 0xF641, 0xF658,
        0xF6BE, 0xF6D5, 0xF715, 0xF732, 0xF81D, 0xF872, 0xF886, 0xF927, 0xF94B,
    };
    constexpr int kPerRow = 13;
    const int count = static_cast<int>(std::size(glyphs));
    // Rounds up so that a part-filled last row gets its space: 75 glyphs give (75 + 12) / 13 = 6
    // rows, and a board 6 * 64 + 10 = 394 high.
    const int rows = (count + kPerRow - 1) / kPerRow;
    auto view = board(rows * 64.0 + 10);
    for (int i = 0; i < count; ++i) {
        for (int solid = 0; solid < 2; ++solid) {
            // Glyph 14 falls in column 1 of row 1: x is 5 + 30 = 35, the light one at y 69 and the
            // solid one 30 lower at 99. The step of 64 holds both with 4 points to spare.
            auto label = std::make_shared<ui::Label>(
                ui::Rect{5 + 30.0 * (i % kPerRow), 5 + 64.0 * (i / kPerRow) + 30 * solid, 28, 28});
            label->setFont(ui::Font::fontWithName(
                solid ? NSStringAwesome::kAwesomeFontSolid : NSStringAwesome::kAwesomeFontLight,
                20));
            // A missing glyph still draws a box with enough shades to pass the checks in write(),
            // so adding a code point here means looking at the picture.
            label->setText(awesomeIcon(glyphs[i]));
            label->setTextColor(solid ? AppTheme::active() : AppTheme::reversal());
            label->setTextAlignment(ui::TextAlignment::Center);
            view->addSubview(label);
        }
    }
    write(*view, "icon-glyphs");
}

}  // namespace
