/*
 * Edits one memo on a scrolling page with a title, a day button and a body text, tinted in the
 * memo's colour. viewWillAppear loads the memo, or a date for a new one, into the inputs and the
 * working fields saveDate, pickUpColor, isPined and pinnedTime; user actions change those copies,
 * and the record stays untouched until save. Leaving is what writes: viewWillDisappear calls save
 * unless modiType says the memo was deleted. Input changes go through closeOpenAction, which keeps
 * keyboard and calendar from competing and asks for a new layout, where colours and frames are
 * worked out again.
 */
#include "records/MemoAddViewController.h"

#include "screenkit/base/ShellServices.h"
#include "screenkit/base/SyncService.h"
#include "screenkit/controls/CommonView.h"
#include "screenkit/controls/NSStringAwesome.h"
#include "screenkit/controls/ViewGlobal.h"
#include "foundation/Config.h"
#include "foundation/DateHelper.h"
#include "foundation/NSStringLocalized.h"
#include "screenkit/theme/AppTheme.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/BarItem.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"
#include "screenkit/lists/MemoTableView.h"
#include "storage/Memo.h"
#include "storage/MemoRepository.h"
#include "storage/StoreCodes.h"

namespace {

constexpr const char* kMemoAddViewControllerTag = "MemoAdd";
constexpr uint32_t kGlyphDelete = 0xF1F8;
constexpr uint32_t kGlyphPin = 0xF08D;
constexpr uint32_t kGlyphPalette = 0xF53F;
// Seconds for which the saved day stays published in the shell before the timer in save clears it.
constexpr double kCashbookDateReset = 1.0;
// layoutInputs takes 30 off this, so the row between day button and body is 14 high.
constexpr double kContentRowHeight = 44;

// An empty colour counts as white. applyColours writes white into pickUpColor when it is empty, so
// without this mapping a memo stored without a colour would look changed after merely being shown.
std::string colourOrWhite(const std::string& colour) {
    return colour.empty() ? PickUpColorView::kWhite : colour;
}

}  // namespace

// A null memo means a new one. The screen must be owned by a shared_ptr, as it is here, because
// self() and the delegates set in viewDidLoad rely on shared_from_this.
std::shared_ptr<MemoAddViewController> MemoAddViewController::init(std::shared_ptr<Memo> memo) {
    auto screen = std::make_shared<MemoAddViewController>();
    screen->modiMemo = std::move(memo);
    screen->memoRepository = std::make_shared<MemoRepository>();
    return screen;
}

// shared_from_this yields the base type, hence the cast. It cannot be used in a constructor, where
// no shared_ptr owns the screen yet.
std::shared_ptr<MemoAddViewController> MemoAddViewController::self() {
    return std::static_pointer_cast<MemoAddViewController>(shared_from_this());
}

// ---- building -------------------------------------------------------------

void MemoAddViewController::viewDidLoad() {
    // Subviews are only created here; their text comes in viewWillAppear and their frames in
    // layoutInputs.
    BaseViewController::viewDidLoad();
    setTitle(NSStringLocalized::localizedXml("config_button_text1_lable_add"));
    auto me = self();
    std::weak_ptr<MemoAddViewController> weak = me;

    inputScrollView = std::make_shared<ui::ScrollView>();
    inputScrollView->setBounces(true);
    inputScrollView->setShowsVerticalScrollIndicator(false);
    inputScrollView->setShowsHorizontalScrollIndicator(false);
    inputScrollView->setPagingEnabled(false);
    view()->addSubview(inputScrollView);

    fieldTitle = std::make_shared<ui::TextField>();
    fieldTitle->setPlaceholder(NSStringLocalized::localizedXml("memo_title_placeholder"));
    fieldTitle->setAccessibilityLabel(NSStringLocalized::localizedXml("memo_title_placeholder"));
    fieldTitle->setFont(AppTheme::fontM(17));
    fieldTitle->setAutocapitalizationType(ui::TextAutocapitalizationType::Sentences);
    fieldTitle->setDelegate(me);
    inputScrollView->addSubview(fieldTitle);

    dayBtn = std::make_shared<CommonButton>();
    dayBtn->titleLabel()->setFont(AppTheme::fontR(14));
    dayBtn->layer().borderWidth = 1;
    dayBtn->layer().cornerRadius = 3;
    // The screen owns the button and the button owns this action, so a strong capture would be a
    // cycle that keeps the screen alive after it is left.
    dayBtn->addAction(
        [weak](ui::Control&) {
            auto s = weak.lock();
            if (!s) return;
            // Ends title or body editing first, so that the calendar does not open together with
            // the keyboard.
            s->closeOpenAction(kStateDate);
            s->inputScrollView->setContentOffset({0, 0});
            auto window = ui::Window::keyWindow();
            // The calendar is made on first use and then kept, which is why closeOpenAction tests
            // it for null.
            if (!s->monthSelectView) {
                s->monthSelectView = MonthSelectView::initWithMonthSelectView(
                    {0, 0, window ? window->bounds().width() : 0, 0}, MonthSelectView::kTypeDay);
                s->monthSelectView->delegate = s;
            }
            // Redrawn at each opening, because saveDate may have changed since the calendar was
            // last shown.
            s->monthSelectView->drawCalByDate(s->saveDate);
            s->monthSelectView->show(nullptr);
        },
        ui::ControlEvents::TouchUpInside);
    inputScrollView->addSubview(dayBtn);

    // Gets neither title nor action here; layoutInputs uses its lower edge to place the body text.
    contentBtn = std::make_shared<PlaceholderButton>();
    contentBtn->setContentHorizontalAlignment(ui::ContentHorizontalAlignment::Left);
    contentBtn->setTitleEdgeInsets({0, 10, 0, 0});
    contentBtn->setBackgroundColor(ui::Color::clear());
    contentBtn->bottomLineHidden(true);
    inputScrollView->addSubview(contentBtn);

    memoTextView = std::make_shared<HTextView>();
    memoTextView->setBackgroundColor(AppTheme::base());
    memoTextView->setFont(AppTheme::fontR(15));
    memoTextView->setScrollEnabled(true);
    memoTextView->setPlaceholder(NSStringLocalized::localizedXml("config_button_text1_lable_add"));
    memoTextView->setDelegate(me);
    inputScrollView->addSubview(memoTextView);
}

// Runs on each appearance, not just the first. An existing memo is loaded again, a preset
// selectedDate is applied again, and otherwise a new memo gets the current time only while
// saveDate is still default-constructed, so a day the user picked survives a return to the screen.
void MemoAddViewController::viewWillAppear(bool animated) {
    BaseViewController::viewWillAppear(animated);
    // Paired with the removal in viewWillDisappear.
    baseKeyboardWiilShowAddNotification();
    hideTabbar();
    selectedButton = kStateNone;
    if (modiMemo) {
        modiType = kModiEdit;
        fillFromMemo();
    } else if (selectedDate) {
        dpSelectedDate(selectedDate);
    } else if (saveDate == fnd::Date()) {
        dpSelectedDate(std::nullopt);
    }
    inputScrollView->setContentOffset({0, 0});
    setNavigationButtons();
}

// Copies the record into the inputs and working fields that hasChanges later compares with it, so
// a field added to the editor belongs in this method, in hasChanges and in save.
void MemoAddViewController::fillFromMemo() {
    pickUpColor = modiMemo->color();
    memoTextView->setText(modiMemo->content());
    memoTextView->setContentOffset({0, 0});
    fieldTitle->setText(modiMemo->title());
    // The cast to double loses nothing: present-day milliseconds are around 1.7e12, far below
    // 2^53. hasChanges needs the value to come back equal, or a memo that was only looked at would
    // be written.
    dpSelectedDate(DateHelper::dateWithNumber(static_cast<double>(modiMemo->memoTime())));
    isPined = modiMemo->pinned() == 1;
    if (isPined) pinnedTime = modiMemo->pinnedTime();
}

// Without a date the present moment is taken. The button's width follows its title, so a new
// layout is requested.
void MemoAddViewController::dpSelectedDate(std::optional<fnd::Date> date) {
    saveDate = date.value_or(fnd::Date::now());
    dayBtn->setTitle(DateHelper::localStringWithFormat(saveDate, "Md (E)"));
    view()->setNeedsLayout();
}

// ---- navigation buttons, pin and palette ----------------------------------

void MemoAddViewController::setNavigationButtons() {
    std::weak_ptr<MemoAddViewController> weak = self();
    ViewGlobal factory;
    auto item = [&](uint32_t glyph, bool solid, std::function<void(MemoAddViewController&)> act,
                    const std::string& label) {
        auto i = factory.awesomeButtonItem(
            [weak, act](ui::Control&) {
                if (auto s = weak.lock()) act(*s);
            },
            shared_from_this(), NSStringAwesome::awesomeIcon(glyph),
            solid ? NSStringAwesome::kAwesomeFontSolid : NSStringAwesome::kAwesomeFontLight);
        if (auto v = i->customView()) v->setAccessibilityLabel(label);
        return i;
    };
    std::vector<std::shared_ptr<ui::BarButtonItem>> items;
    if (modiMemo)
        items.push_back(item(kGlyphDelete, false, [](MemoAddViewController& s) { s.deleteWithConfirm(); },
                             NSStringLocalized::localizedXml("delete_text")));
    items.push_back(item(kGlyphPin, isPined, [](MemoAddViewController& s) { s.togglePin(); }, "pin"));
    items.push_back(item(kGlyphPalette, isPalette, [](MemoAddViewController& s) { s.togglePalette(); },
                         "palette"));
    navigationItem()->setRightBarButtonItems(items);
}

// Pinning stamps the current time, so unpinning and pinning again gives a new pinnedTime and
// counts as a change. Nothing is stored until the screen is left.
void MemoAddViewController::togglePin() {
    isPined = !isPined;
    if (isPined) pinnedTime = DateHelper::timeIntervalMillisecondNow();
    setNavigationButtons();
}

void MemoAddViewController::togglePalette() {
    isPalette = !isPalette;
    setNavigationButtons();
    if (!pickUpColorView) {
        pickUpColorView = PickUpColorView::init();
        pickUpColorView->delegate = self();
    }
    // Set before show, so that the picker opens with the memo's present colour.
    pickUpColorView->selectedColor = pickUpColor;
    pickUpColorView->show(ui::Window::keyWindow());
    closeOpenAction(kStatePalette);
}

// The picker reports its closing through the same call, with kClose in place of a colour name.
// That value must not reach pickUpColor, where it would be saved as the memo's colour.
void MemoAddViewController::didPickUpColor(PickUpColorView&, const std::string& strColor) {
    if (strColor == PickUpColorView::kClose) {
        isPalette = false;
        setNavigationButtons();
        return;
    }
    pickUpColor = strColor;
    view()->setNeedsLayout();
}

// ---- input states ---------------------------------------------------------

void MemoAddViewController::closeOpenAction(int state) {
    // Moves from the input state in selectedButton to the new one, putting away what the old one
    // had open. kStateClosed clears keyboard and calendar whatever the old state was, and scrolls
    // back to the top.
    if (state == kStateClosed) {
        fieldTitle->endEditing(true);
        memoTextView->endEditing(true);
        if (monthSelectView) monthSelectView->hide();
        inputScrollView->setContentOffset({0, 0});
    }
    if (selectedButton == kStateDate && monthSelectView) monthSelectView->hide();
    if (selectedButton == kStateTitle) {
        if (monthSelectView) monthSelectView->hide();
        fieldTitle->endEditing(true);
    }
    // When the title takes over from the body, textFieldDidBeginEditing has already fired; ending
    // editing here would close the keyboard the title has just received.
    if (selectedButton == kStateBody && state != kStateTitle && state != kStateBody) {
        fieldTitle->endEditing(true);
        memoTextView->endEditing(true);
    }
    // Set last, since the tests above need the previous state; layoutInputs then reads it to
    // decide whether to leave room for the keyboard.
    selectedButton = state;
    view()->setNeedsLayout();
}

void MemoAddViewController::textFieldDidBeginEditing(ui::TextField&) { closeOpenAction(kStateTitle); }

// Return moves on to the body, whose begin-editing callback switches the state to kStateBody.
// False keeps the field from handling the key itself.
bool MemoAddViewController::textFieldShouldReturn(ui::TextField&) {
    memoTextView->becomeFirstResponder();
    return false;
}

void MemoAddViewController::textViewDidBeginEditing(ui::TextView&) { closeOpenAction(kStateBody); }

void MemoAddViewController::textViewDidChange(ui::TextView&) {
    // The screen is the text view's delegate, so it passes the change on to the view.
    memoTextView->_textChange();
    view()->setNeedsLayout();
}

// The calendar gives a day only, so the time of day is kept from saveDate: picking 20240305 while
// saveDate stands at 14:20 gives 5 March, 14:20. A number that is no date leaves saveDate alone,
// but the calendar still closes.
void MemoAddViewController::didSelectCalendarDay(int day) {
    if (auto picked = DateHelper::dateFromInt(day)) dpSelectedDate(DateHelper::dateAppendTime(*picked, saveDate));
    closeOpenAction(kStateClosed);
}

// Unlike didSelectCalendarDay, takes the given date whole, with its time.
void MemoAddViewController::didSelectCalendarToDay(fnd::Date date) {
    dpSelectedDate(date);
    closeOpenAction(kStateClosed);
}

void MemoAddViewController::doneCalendarClose(MonthSelectView&) { closeOpenAction(kStateClosed); }

// ---- layout ---------------------------------------------------------------

void MemoAddViewController::viewDidLayoutSubviews() {
    BaseViewController::viewDidLayoutSubviews();
    applyColours();
    layoutInputs();
    viewFilterTextHidden(true);
}

void MemoAddViewController::applyColours() {
    if (pickUpColor.empty()) pickUpColor = PickUpColorView::kWhite;
    view()->setBackgroundColor(PickUpColorView::colorByColorName(pickUpColor));
    // The inputs are transparent so that the memo's colour on the page shows through them.
    for (const auto& v : std::initializer_list<std::shared_ptr<ui::View>>{memoTextView, fieldTitle, contentBtn, dayBtn})
        v->setBackgroundColor(ui::Color::clear());
    dayBtn->setTitleColor(AppTheme::reversal().withAlpha(0.6));
    dayBtn->layer().borderColor = AppTheme::reversal().withAlpha(0.6);
    fieldTitle->setTextColor(AppTheme::reversal());
    memoTextView->setTextColor(AppTheme::reversal().withAlpha(0.7));
    memoTextView->setPlaceholderColor(AppTheme::reversal().withAlpha(0.6));
}

// Stacks the rows from the top: title 15 to 55, day button 60 to 88, spacer row 93 to 107, body
// from 122. With a content height of 600 the body is 478 high when nothing is being typed.
void MemoAddViewController::layoutInputs() {
    const double w = view()->bounds().width();
    const double h = ContentHeight();
    inputScrollView->setFrame({0, 0, w, h});
    fieldTitle->setFrame({23, 15, w - 46, 40});
    // sizeToFit must come first, as the next line adds 16 to the width it finds.
    dayBtn->sizeToFit();
    dayBtn->setFrame({23, fieldTitle->frame().maxY() + 5, dayBtn->frame().width() + 16, 28});
    contentBtn->setFrame({0, dayBtn->frame().maxY() + 5, w, kContentRowHeight - 30});
    const double top = contentBtn->frame().maxY() + 15;
    if (selectedButton == kStateTitle || selectedButton == kStateBody) {
        // The part of the page lost to the keyboard, with 10 to spare. For a height of 600, a
        // keyboard of 300, a bottom notch of 34 and no scroll offset it is 276, leaving the body
        // 202; the max keeps the height from going negative on short pages.
        const double keyboard = keyboardFrame.height() + 10 - Config::BottomNotchHeight() -
                                inputScrollView->contentOffset().y;
        memoTextView->setFrame({23, top, w - 46, std::max(0.0, h - contentBtn->frame().maxY() - 15 - keyboard)});
    } else {
        memoTextView->setFrame({23, top, w - 46, std::max(0.0, h - top)});
        // The extra 80 lets the page scroll even though its rows fit.
        inputScrollView->setContentSize({w, h + 80});
    }
}

// ---- leaving, saving and deleting -----------------------------------------

// The day text follows the moment, so the moment alone tells a new date;
// a memo deleted elsewhere while it was shown stays deleted unless edited.
bool MemoAddViewController::hasChanges() const {
    const std::string title = fieldTitle->text(), body = memoTextView->text();
    // For a new memo only text counts; a picked day, colour or pin alone does not make one.
    if (!modiMemo) return !title.empty() || !body.empty();
    const Memo& m = *modiMemo;
    return m.title() != title || m.content() != body ||
           colourOrWhite(m.color()) != colourOrWhite(pickUpColor) ||
           (m.pinned() == 1) != isPined || (isPined && m.pinnedTime() != pinnedTime) ||
           m.memoTime() != DateHelper::timeIntervalMillisecond(saveDate);
}

void MemoAddViewController::viewWillDisappear(bool animated) {
    BaseViewController::viewWillDisappear(animated);
    if (modiType != kModiDeleted) save();
    baseKeyboardWiilShowRemoveNotification();
}

// Called each time the screen disappears, so it decides between deleting, doing nothing and
// writing. Both texts empty means delete or discard, and this is tested before hasChanges, which
// would report an emptied memo as merely edited.
void MemoAddViewController::save() {
    const std::string title = fieldTitle->text(), body = memoTextView->text();
    if (title.empty() && body.empty()) {
        if (modiMemo && !memoRepository->deleteMemo(modiMemo))
            fnd::Log::info(kMemoAddViewControllerTag, "the emptied memo could not be deleted");
        return;
    }
    if (!hasChanges()) return;
    closeOpenAction(kStateClosed);
    std::shared_ptr<Memo> memo = modiMemo;
    if (!memo) memo = std::dynamic_pointer_cast<Memo>(memoRepository->newObjectForEntityForName(Memo::kEntityName));
    if (!memo) return;
    memo->setMemoDate(DateHelper::stringWithFormat(saveDate, "yyyy-MM-dd"));
    memo->setMemoTime(DateHelper::timeIntervalMillisecond(saveDate));
    memo->setContent(body);
    memo->setTitle(title);
    memo->setColor(colourOrWhite(pickUpColor));
    memo->setPinned(isPined ? 1 : 0);
    // Written on every save, so saving edits to a memo deleted elsewhere in the meantime brings it
    // back.
    memo->setIsDel(mb::IsDel::Live);
    // Zero means no place in the order yet; a memo that has one keeps it when edited.
    if (memo->orderSeq() == 0)
        memo->setOrderSeq(static_cast<int32_t>(memoRepository->nextAvailble("orderSeq", Memo::kEntityName)));
    if (isPined) memo->setPinnedTime(pinnedTime);
    // The second argument tells a new record from an edit, so modiMemo must not be assigned until
    // this call has returned.
    if (!memoRepository->updateMemo(memo, !modiMemo)) {
        CommonView::ShowToastView(NSStringLocalized::localizedXml("config_save_fail"));
        return;
    }
    // A later leave edits this memo instead of adding a second one.
    modiMemo = memo;
    // The value stored is the memo's uid, in spite of the key's name.
    fnd::UserDefaults::standardUserDefaults().setObject(memo->uid(), MemoTableView::kAddMemoDateKey);
    ShellServices::current().setCashbookDate(DateHelper::stringWithFormat(saveDate, "yyyyMMdd"));
    // Captures nothing from the screen, which is usually gone by the time this runs.
    fnd::RunLoop::main().after(kCashbookDateReset,
                               [] { ShellServices::current().setCashbookDate(""); });
    SyncService::current().cloudSync(this);
}

void MemoAddViewController::deleteWithConfirm() {
    std::weak_ptr<MemoAddViewController> weak = self();
    CommonView::ShowNewAlert(shared_from_this(), NSStringLocalized::localizedXml("popup_message8"),
                             NSStringLocalized::localizedXml("no_text"),
                             NSStringLocalized::localizedXml("yes_text"), [weak](int answer) {
                                 // Only answer 1, the yes button, deletes.
                                 auto s = weak.lock();
                                 if (!s || answer != 1) return;
                                 s->dataDeleteButton();
                             });
}

void MemoAddViewController::dataDeleteButton() {
    // Must precede backAction: the pop makes the screen disappear, and without this mark
    // viewWillDisappear would call save, which could write an edited memo back as live.
    modiType = kModiDeleted;
    if (modiMemo) memoRepository->deleteMemo(modiMemo);
    backAction();
    SyncService::current().cloudSync(this);
}

// Popping leads to viewWillDisappear, so going back also saves unless the memo was marked deleted.
void MemoAddViewController::backAction() {
    CommonView::HideLoadingWaiting();
    closeOpenAction(kStateClosed);
    if (auto nav = navigationController()) nav->popViewControllerAnimated(true);
}
