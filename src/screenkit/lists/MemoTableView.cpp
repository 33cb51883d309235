/*
 * Shows memos in a grouped table: section 0 is for pinned memos, each later section for a run of
 * neighbouring memos of one day. A reload fetches both lists, rebuilds groups, headers and
 * settings panel, reloads the table and shortly after scrolls to the wanted day or memo and tints
 * it for a moment. The table's callbacks find memos through one bounds-checked lookup, so a place
 * without a memo gets a blank cell and ignores taps. Row taps and the panel's buttons are reported
 * to a weak delegate. The view makes weak pointers to itself, so a shared pointer must own it.
 */
#include "screenkit/lists/MemoTableView.h"

#include <algorithm>

#include "screenkit/controls/CommonView.h"
#include "screenkit/controls/NSStringAwesome.h"
#include "screenkit/controls/ViewGlobal.h"
#include "foundation/Config.h"
#include "foundation/DateHelper.h"
#include "foundation/DelegateSettings.h"
#include "foundation/NSStringLocalized.h"
#include "screenkit/theme/AppTheme.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/Application.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/Image.h"
#include "screenkit/lists/MemoCell.h"
#include "screenkit/lists/MemoLink.h"
#include "storage/EtcDataType.h"
#include "storage/EtcRepository.h"
#include "storage/Memo.h"
#include "storage/MemoRepository.h"

namespace {

constexpr const char* kMemoTableViewTag = "MemoTableView";
constexpr const char* kNullCell = "nullCell";
constexpr double kSelectDelay = 0.04;
// The wait between the scroll and the tint, after which the cells at the new position are looked
// up.
constexpr double kHighlightDelay = 0.3;
constexpr double kHighlightSeconds = 0.8;
// The pause counts from the end of the first fade: the tint is full at 0.8 s, starts to fade at
// 0.9 s and is gone at 1.7 s.
constexpr double kHighlightPause = 0.1;
constexpr double kMemoConfigInset = 10;
constexpr double kMemoConfigSide = 28;
constexpr double kMemoConfigClose = 40;

// The picture of the records tab's memo button in the app's language; when
// the image folder has none, a sketch of a list with the round button.
std::shared_ptr<ui::Image> memoButtonPicture() {
    const char* name = Config::IsKorean() ? "memo_kr.png" : Config::IsJapanese() ? "memo_jp.png" : "memo_eng.png";
    if (auto file = AppTheme::imageForLook(name)) return file;
    constexpr double w = 200, h = MemoTableView::kConfigPictureHeight, pixels = 3;
    // Drawn three times as large in pixels; the scale below lets all the coordinates stay in the
    // 200-wide space, where the phone, 80 wide at x 60, is centred.
    return ui::Image::drawn({w * pixels, h * pixels}, [](ui::Graphics& g) {
        g.concat(ui::AffineTransform::scale(pixels, pixels));
        const ui::Rect phone{60, 4, 80, h - 8};
        g.fillRect(phone, AppTheme::background(), 8);
        g.strokeRect(phone, AppTheme::BorderMain(), 1.5, 8);
        g.fillRect({phone.x() + 8, phone.y() + 10, phone.width() - 16, 8}, AppTheme::active().withAlpha(0.35), 2);
        for (int row = 0; row < 5; ++row) {
            const double y = phone.y() + 28 + row * 16;
            g.fillRect({phone.x() + 8, y, 34, 5}, AppTheme::textLight().withAlpha(0.35), 2);
            g.fillRect({phone.maxX() - 26, y, 18, 5}, AppTheme::textLight().withAlpha(0.2), 2);
        }
        const ui::Rect button{phone.maxX() - 30, phone.maxY() - 30, 22, 22};
        // The negative inset grows the 22-wide button to a 28-wide halo. It is drawn first so that
        // the button covers its middle, and the background inset by 1 then leaves the border
        // colour as a ring.
        g.fillEllipse(button.insetBy(-3, -3), AppTheme::active().withAlpha(0.35));
        g.fillEllipse(button, AppTheme::whiteObuttonBorder());
        g.fillEllipse(button.insetBy(1, 1), AppTheme::whiteObuttonBackground());
        const ui::Rect note = button.insetBy(6.5, 5.5);
        g.strokeRect(note, AppTheme::whiteObuttonIcon(), 1.2, 1.5);
        g.strokeLine({note.x() + 2, note.y() + 4}, {note.maxX() - 2, note.y() + 4}, AppTheme::whiteObuttonIcon(), 1);
        g.strokeLine({note.x() + 2, note.y() + 7}, {note.maxX() - 2, note.y() + 7}, AppTheme::whiteObuttonIcon(), 1);
    }, name);
}

// The local day of a memo's moment as yyyyMMdd.
int dayOf(const Memo& memo) {
    // The grouping goes by this moment, whereas the header text and the search for a chosen day
    // read the memo's date string.
    return DateHelper::intDefault(DateHelper::dateWithNumber(static_cast<double>(memo.memoTime())));
}

}  // namespace

// Set up here and not in a constructor, because the table is given the view's shared pointer as
// data source and delegate.
std::shared_ptr<MemoTableView> MemoTableView::init() {
    auto view = std::make_shared<MemoTableView>();
    // Each new view empties the stored add date, so a value left from before does not outlive it.
    fnd::UserDefaults::standardUserDefaults().setObject(std::string(), kAddMemoDateKey);
    view->memoRepository = std::make_shared<MemoRepository>();
    view->myTableView = std::make_shared<CommonTableView>(ui::Rect{}, ui::TableViewStyle::Grouped);
    view->myTableView->setDataSource(view);
    view->myTableView->setDelegate(view);
    view->myTableView->setScrollsToTop(true);
    view->myTableView->setShowsVerticalScrollIndicator(false);
    view->myTableView->setContentInset({0, 0, Config::IS_IPHONE_5() ? 67.0 : 70.0, 0});
    view->addSubview(view->myTableView);
    view->noDataImg = ViewGlobal::noDataImageMemo();
    view->noDataLabel = ViewGlobal::noDataLabel();
    // Both stay hidden until a reload knows whether there are memos.
    view->noDataImg->setHidden(true);
    view->noDataLabel->setHidden(true);
    view->addSubview(view->noDataImg);
    view->addSubview(view->noDataLabel);
    return view;
}

// ---- loading --------------------------------------------------------------

void MemoTableView::reload(std::optional<fnd::Date> start, std::optional<fnd::Date> end,
                           MemoPtr memo) {
    const auto flat =
        memoRepository->listWithStartEndDate(start, end, MemoRepository::kListUnpinned, "");
    // The pinned list takes no dates, so pinned memos show whatever range is chosen.
    const auto pinned = memoRepository->listPinned("");
    reload2(start, end, std::move(memo), flat, pinned);
}

// Repeats the last load with its remembered range and selected memo.
void MemoTableView::reload() { reload(startDate, endDate, selectMemo); }

// Works only on the lists handed in and fetches nothing. It replaces the groups, the remembered
// range and the selection together, so section and row numbers kept from before the call no longer
// hold.
void MemoTableView::reload2(std::optional<fnd::Date> start, std::optional<fnd::Date> end,
                            MemoPtr memo, const Memos& flat, const Memos& pinned) {
    startDate = start;
    endDate = end;
    selectMemo = std::move(memo);
    arrayGroup.clear();
    arrayPinnedGroup.clear();
    selectSection = selectRow = 0;

    // A group goes on while the memos are unpinned and of the same day.
    Memos group;
    // The counter starts at 1 because section 0 belongs to the pinned memos. With days 5, 5, 4 the
    // third memo gets section 2, row 0.
    int groupCounter = 1, position = 0;
    for (std::size_t i = 0; i < flat.size(); ++i) {
        const auto& m = flat[i];
        group.push_back(m);
        if (selectMemo && m->uid() == selectMemo->uid()) {
            selectSection = groupCounter;
            selectRow = position;
        }
        // Only neighbours are compared, so the list must come ordered by time, or one day would
        // split into several sections. The last memo always ends its group, which closes the final
        // one; a group thus has at least one memo, and front() on it is valid.
        const bool goesOn = i + 1 < flat.size() && m->pinned() != 1 && dayOf(*flat[i + 1]) == dayOf(*m);
        if (goesOn) {
            ++position;
            continue;
        }
        arrayGroup.push_back(group);
        group.clear();
        position = 0;
        ++groupCounter;
    }
    // Runs after the day groups, so a memo found in both lists is selected at its pinned place.
    for (std::size_t i = 0; i < pinned.size(); ++i)
        if (selectMemo && pinned[i]->uid() == selectMemo->uid()) {
            selectSection = 0;
            selectRow = static_cast<int>(i);
        }
    // An empty list is not stored; the lookup of section 0 tells by the missing entry that nothing
    // is pinned.
    if (!pinned.empty()) arrayPinnedGroup.push_back(pinned);

    // Headers and groups must be ready before reloadData, since the table's callbacks read them.
    makeHeaderViews();
    showConfigHeader();
    myTableView->reloadData();
    const bool empty = flat.empty() && arrayPinnedGroup.empty();
    noDataImg->setHidden(!empty);
    noDataLabel->setHidden(!empty);
    setNeedsLayout();
    std::weak_ptr<MemoTableView> weak = std::static_pointer_cast<MemoTableView>(shared_from_this());
    // The scroll reads the selection when it fires, not when it is queued, so after two quick
    // reloads both calls use the newer state. The weak pointer lets the view go away in the
    // meantime.
    fnd::RunLoop::main().after(kSelectDelay, [weak] {
        if (auto s = weak.lock()) s->selectionScroll();
    });
}

std::string MemoTableView::headerText(int section) const {
    if (section < 1 || section > static_cast<int>(arrayGroup.size())) return {};
    // Section 1 is the first group, hence the shift by one. The first memo speaks for the whole
    // group, and a date that cannot be read leaves the header blank.
    const auto& first = arrayGroup[static_cast<std::size_t>(section - 1)].front();
    auto day = DateHelper::dateFromString(first->memoDate(), "yyyy-MM-dd");
    if (!day) return {};
    return DateHelper::localStringWithFormat(*day, isShowFullDate ? "yMd (E)" : "Md (E)");
}

// Makes one header per group, in the same order, so that index g serves section g + 1.
void MemoTableView::makeHeaderViews() {
    arrayHearderView.clear();
    const double w = bounds().width();
    for (std::size_t g = 0; g < arrayGroup.size(); ++g) {
        auto header = std::make_shared<ui::View>();
        header->setBackgroundColor(ui::Color::clear());
        // With a single day the label has height 0 and shows no text. The width is provisional:
        // before the view has bounds it comes out as -50, and layoutSubviews sets it again.
        auto label = std::make_shared<ui::Label>(ui::Rect{10, 15, w - 50, isOneDay ? 0.0 : 17.0});
        label->setFont(AppTheme::fontR(14));
        label->setTextColor(AppTheme::textMedium());
        label->setText(headerText(static_cast<int>(g) + 1));
        header->addSubview(label);
        arrayHearderView.push_back(header);
    }
}

// ---- selection scroll and highlight ---------------------------------------

void MemoTableView::selectionScroll() {
    const auto toTop = [this] {
        // Scrolling to a row that does not exist must be avoided, so both counts are checked
        // first.
        if (myTableView->numberOfSections() > 0 && myTableView->numberOfRowsInSection(0) > 0)
            myTableView->scrollToRowAtIndexPath({0, 0}, ui::TableViewScrollPosition::Top, false);
    };
    std::weak_ptr<MemoTableView> weak = std::static_pointer_cast<MemoTableView>(shared_from_this());
    if (intSelectDay != 0) {
        int found = -1;
        // Stops at the first group of the day and stores its section, the group index plus one.
        // The day is compared as a number: a memo date of 2024-05-01 matches 20240501.
        for (std::size_t g = 0; g < arrayGroup.size() && found < 0; ++g) {
            auto day = DateHelper::dateFromString(arrayGroup[g].front()->memoDate(), "yyyy-MM-dd");
            if (day && DateHelper::intDefault(*day) == intSelectDay) found = static_cast<int>(g) + 1;
        }
        if (found < 0) {
            fnd::Log::info(kMemoTableViewTag, "no memo group for the day " + std::to_string(intSelectDay));
            toTop();
            return;
        }
        myTableView->scrollToRowAtIndexPath({found, 0}, ui::TableViewScrollPosition::Middle, false);
        // The section number is copied, the view is held weakly. Rows that yield no MemoCell are
        // left out, and the day's header is tinted along with its cells.
        fnd::RunLoop::main().after(kHighlightDelay, [weak, found] {
            auto s = weak.lock();
            if (!s) return;
            std::vector<std::shared_ptr<ui::View>> views;
            for (int r = 0; r < s->myTableView->numberOfRowsInSection(found); ++r)
                if (auto cell = std::dynamic_pointer_cast<MemoCell>(s->myTableView->cellForRowAtIndexPath({found, r})))
                    views.push_back(cell->bgView);
            if (auto header = s->myTableView->headerViewForSection(found)) views.push_back(header);
            s->highlight(views);
        });
        return;
    }
    if (selectMemo) {
        const ui::IndexPath path{selectSection, selectRow};
        // The table is asked for its present counts, because the stored place could point past
        // what it shows.
        if (path.section >= myTableView->numberOfSections() ||
            path.row >= myTableView->numberOfRowsInSection(path.section)) {
            fnd::Log::info(kMemoTableViewTag, "the memo to select is not listed");
            toTop();
            return;
        }
        // The very first row goes to the top edge; any other is brought to the middle, where its
        // neighbours show too.
        myTableView->scrollToRowAtIndexPath(path, path.section == 0 && path.row == 0
                                                      ? ui::TableViewScrollPosition::Top
                                                      : ui::TableViewScrollPosition::Middle,
                                            false);
        fnd::RunLoop::main().after(kHighlightDelay, [weak, path] {
            auto s = weak.lock();
            if (!s) return;
            if (auto cell = std::dynamic_pointer_cast<MemoCell>(s->myTableView->cellForRowAtIndexPath(path)))
                s->highlight({cell->bgView});
        });
        return;
    }
    // An offset of minus the top inset is the resting position: with an inset of 20 the content
    // starts 20 lower.
    myTableView->setContentOffset({0, -myTableView->contentInset().top});
}

// Fades the tint in, then out again. The closures share ownership of the views, so those live
// until the fade ends, while this view is held weakly during the wait.
void MemoTableView::highlight(const std::vector<std::shared_ptr<ui::View>>& views) {
    ui::View::animate(kHighlightSeconds, [views] {
        for (const auto& v : views) v->setBackgroundColor(AppTheme::active().withAlpha(0.35));
    });
    std::weak_ptr<MemoTableView> weak = std::static_pointer_cast<MemoTableView>(shared_from_this());
    fnd::RunLoop::main().after(kHighlightSeconds + kHighlightPause, [weak, views] {
        auto s = weak.lock();
        if (!s) return;
        ui::View::animate(kHighlightSeconds, [s, views] {
            for (const auto& v : views) v->setBackgroundColor(ui::Color::clear());
            // Clears every current day header, not just the tinted one, so none keeps a tint from
            // an earlier call.
            for (const auto& h : s->arrayHearderView) h->setBackgroundColor(ui::Color::clear());
        });
    });
}

// ---- memo button settings panel -----------------------------------------

void MemoTableView::showConfigHeader() {
    if (!isShowConfig) {
        // A view of height 0 takes the panel's place when it is off.
        myTableView->setTableHeaderView(std::make_shared<ui::View>(ui::Rect{0, 0, bounds().width(), 0}));
        return;
    }
    // The panel is made on first use and then kept; from here on its parts exist, which the lines
    // below rely on.
    if (!configHeader) makeConfigPanel();
    configSwitch->setOn(mb::DelegateSettings::shared().appShowTxMemoButton != 0);
    styleConfigSwitch();
    configPicture->setImage(memoButtonPicture());
    // The frame is set before the table gets the header, the same order layoutSubviews keeps when
    // the width changes.
    layoutConfigPanel(bounds().width());
    myTableView->setTableHeaderView(configHeader);
}

// Creates the parts and wires their actions only; frames, fonts and most colours are set by
// layoutConfigPanel on each show. The handlers hold the view weakly, because the view owns the
// controls and a strong capture would close a cycle that is never freed.
void MemoTableView::makeConfigPanel() {
    std::weak_ptr<MemoTableView> weak = std::static_pointer_cast<MemoTableView>(shared_from_this());
    configHeader = std::make_shared<ui::View>();
    configHeader->setBackgroundColor(ui::Color::clear());
    configPanel = std::make_shared<ui::View>();
    configPanel->layer().cornerRadius = 5;
    configHeader->addSubview(configPanel);

    configTitle = std::make_shared<ui::Label>();
    configTitle->setText(NSStringLocalized::localizedXml("memo_btn_desc_title"));
    configPanel->addSubview(configTitle);

    configCloseButton = std::make_shared<CommonButton>();
    configCloseButton->setTitle(NSStringAwesome::awesomeIcon(ViewGlobal::kGlyphClose));
    configCloseButton->setAccessibilityLabel(NSStringLocalized::localizedXml("close_text"));
    configCloseButton->addAction(
        [weak](ui::Control&) {
            auto s = weak.lock();
            if (!s) return;
            // The button does not hide the panel itself; it only tells the delegate.
            if (auto d = s->delegate.lock()) d->didTabShowConfigMemoButton(*s);
        },
        ui::ControlEvents::TouchUpInside);
    configPanel->addSubview(configCloseButton);

    configPicture = std::make_shared<ui::ImageView>();
    configPicture->setContentMode(ui::ContentMode::ScaleAspectFit);
    configPanel->addSubview(configPicture);
    configLine = std::make_shared<ui::View>();
    configPanel->addSubview(configLine);

    configSwitchLabel = std::make_shared<ui::Label>();
    configSwitchLabel->setText(NSStringLocalized::localizedXml("memo_btn_desc_switch_btn"));
    configSwitchLabel->setNumberOfLines(2);
    configPanel->addSubview(configSwitchLabel);
    configSwitch = std::make_shared<ui::Switch>();
    configSwitch->setAccessibilityLabel(NSStringLocalized::localizedXml("memo_btn_desc_switch_btn"));
    configSwitch->addAction(
        [weak](ui::Control&) {
            if (auto s = weak.lock()) s->memoButtonSwitched();
        },
        ui::ControlEvents::ValueChanged);
    configPanel->addSubview(configSwitch);
}

// Frames and colours; the theme may have changed since the last show.
void MemoTableView::layoutConfigPanel(double width) {
    // Children are placed in the panel's own coordinates. At width 320 the panel is 300 wide and
    // the close button starts at 300 - 5 - 40 = 255. The clamp keeps the width from going negative
    // before the view has a size.
    const double panelW = std::max(0.0, width - 2 * kMemoConfigInset);
    configHeader->setFrame({0, 0, width, kConfigHeight});
    configPanel->setFrame({kMemoConfigInset, kMemoConfigInset, panelW, kConfigPanelHeight});
    configPanel->setBackgroundColor(AppTheme::base());
    configTitle->setFrame({kMemoConfigSide, 5, 220, 40});
    configTitle->setFont(AppTheme::fontB(17));
    configTitle->setTextColor(AppTheme::reversal());
    configCloseButton->setFrame({panelW - 5 - kMemoConfigClose, 5, kMemoConfigClose, kMemoConfigClose});
    configCloseButton->titleLabel()->setFont(ui::Font::fontWithName(NSStringAwesome::kAwesomeFontLight, 22));
    configCloseButton->setTitleColor(AppTheme::reversal());
    configCloseButton->setTitleColor(AppTheme::highlightReversal(), ui::ControlState::Highlighted);
    // Each part hangs on the bottom of the one above: the close button ends at 45, the picture
    // starts at 55, and the line lies 25 below the picture. A new picture height therefore moves
    // everything under it.
    const double pictureY = configCloseButton->frame().maxY() + 10;
    configPicture->setFrame({kMemoConfigSide, pictureY, std::max(0.0, panelW - 2 * kMemoConfigSide), kConfigPictureHeight});
    const double lineY = configPicture->frame().maxY() + 25;
    configLine->setFrame({0, lineY, panelW, 0.5});
    configLine->setBackgroundColor(AppTheme::BorderMain());
    configSwitchLabel->setFrame({kMemoConfigSide, lineY + 0.5, std::max(0.0, width - 100), 53});
    configSwitchLabel->setFont(AppTheme::fontR(15));
    configSwitchLabel->setTextColor(AppTheme::reversal());
    // The frame carries only a position, so the left edge is reckoned from the switch's fixed size
    // to end 15 before the panel's edge.
    configSwitch->setFrame({panelW - 15 - ui::Switch::kSize.width, lineY + 12, 0, 0});
}

// The off colour depends on the state, so this must run after each change of the switch, by code
// or by hand.
void MemoTableView::styleConfigSwitch() {
    configSwitch->setOnTintColor(AppTheme::active());
    configSwitch->setTintColor(configSwitch->isOn() ? AppTheme::active() : AppTheme::BorderSub());
}

// The only write of the memo list: the records tab's memo button setting.
void MemoTableView::memoButtonSwitched() {
    // The setting is stored as the text "1" or "0", and the write is called before the delegate
    // hears of the change.
    EtcRepository().updateEtcUserSettingByType(mb::EtcDataType::memo_btn_on_daily,
                                               std::string(configSwitch->isOn() ? "1" : "0"));
    styleConfigSwitch();
    if (auto d = delegate.lock()) d->didChangeIsShowMemoButton(*this);
}

// ---- links ----------------------------------------------------------------

void MemoTableView::openLink(const std::string& url) {
    auto& app = ui::Application::sharedApplication();
    switch (MemoLink::openKind(url)) {
        case MemoLink::Open::Direct:
            app.openURL(url, [url](bool ok) {
                if (ok) fnd::Log::info(kMemoTableViewTag, "url success");
            });
            return;
        case MemoLink::Open::Confirm: {
            // Without a window there is no root controller, and the alert is then given a null
            // screen.
            auto screen = window() ? window()->rootViewController() : nullptr;
            CommonView::ShowNewAlert(screen, url, NSStringLocalized::localizedXml("no_text"),
                                     NSStringLocalized::localizedXml("yes_text"), [url](int answer) {
                                         // Answer 1 stands for the yes text, the second of the
                                         // two; any other answer opens nothing.
                                         if (answer == 1) ui::Application::sharedApplication().openURL(url);
                                     });
            return;
        }
        case MemoLink::Open::Refuse:
            fnd::Log::info(kMemoTableViewTag, "a memo link of another kind is not opened");
            return;
    }
}

// ---- table ----------------------------------------------------------------

const MemoTableView::Memos* MemoTableView::rowsOf(int section) const {
    if (section == 0) return arrayPinnedGroup.empty() ? nullptr : &arrayPinnedGroup.front();
    if (section < 0 || section > static_cast<int>(arrayGroup.size())) return nullptr;
    return &arrayGroup[static_cast<std::size_t>(section - 1)];
}

// Null covers a bad section, a bad row and the blank row of section 0; callers must check it.
MemoTableView::MemoPtr MemoTableView::memoAt(ui::IndexPath path) const {
    const Memos* rows = rowsOf(path.section);
    if (!rows || path.row < 0 || path.row >= static_cast<int>(rows->size())) return nullptr;
    return (*rows)[static_cast<std::size_t>(path.row)];
}

int MemoTableView::numberOfSectionsInTableView(ui::TableView&) {
    // Section 0 is counted even when nothing is pinned, so day sections always start at 1.
    return static_cast<int>(arrayGroup.size()) + 1;
}

int MemoTableView::numberOfRowsInSection(ui::TableView&, int section) {
    const Memos* rows = rowsOf(section);
    // Without pinned memos the section still reports one row, which has no memo and so gets the
    // blank cell and kNullHeight. It also gives the scroll to the top a row to aim at.
    if (section == 0) return rows ? static_cast<int>(rows->size()) : 1;
    return rows ? static_cast<int>(rows->size()) : 0;
}

std::optional<double> MemoTableView::heightForRowAtIndexPath(ui::TableView&, ui::IndexPath path) {
    auto memo = memoAt(path);
    if (!memo) return kNullHeight;
    // Measured for this view's width, which layoutSubviews also gives the table.
    return MemoCell::rowHeight(*memo, bounds().width());
}

std::optional<double> MemoTableView::heightForHeaderInSection(ui::TableView&, int section) {
    if (section == 0) return kNullHeight;
    return isOneDay ? kOneDayHeaderHeight : kHeaderHeight;
}

std::optional<double> MemoTableView::heightForFooterInSection(ui::TableView&, int) {
    return kNullHeight;
}

std::shared_ptr<ui::View> MemoTableView::viewForHeaderInSection(ui::TableView&, int section) {
    // The upper bound is inclusive because section n uses header n - 1.
    if (section >= 1 && section <= static_cast<int>(arrayHearderView.size()))
        return arrayHearderView[static_cast<std::size_t>(section - 1)];
    return nullptr;
}

std::shared_ptr<ui::TableViewCell> MemoTableView::cellForRowAtIndexPath(ui::TableView& table,
                                                                        ui::IndexPath path) {
    auto memo = memoAt(path);
    if (!memo) {
        // Blank cells have a reuse name of their own, so they do not mix with memo cells in the
        // queue.
        auto cell = table.dequeueReusableCell(kNullCell);
        if (!cell) cell = std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Default, kNullCell);
        cell->setBackgroundColor(ui::Color::clear());
        cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
        return cell;
    }
    auto cell = std::dynamic_pointer_cast<MemoCell>(table.dequeueReusableCell(MemoCell::kReuseId));
    if (!cell) cell = std::make_shared<MemoCell>(ui::TableViewCellStyle::Default, MemoCell::kReuseId);
    std::weak_ptr<MemoTableView> weak = std::static_pointer_cast<MemoTableView>(shared_from_this());
    // A reused cell is filled anew with its memo and link handler. The handler holds the view
    // weakly, so a cell does not keep the list alive.
    cell->fill(*memo, [weak](const std::string& url) {
        if (auto s = weak.lock()) s->openLink(url);
    });
    return cell;
}

void MemoTableView::didSelectRowAtIndexPath(ui::TableView& table, ui::IndexPath path) {
    // Deselects first, so the row does not stay marked even when it has no memo or no delegate
    // listens.
    table.deselectRowAtIndexPath(path, false);
    auto memo = memoAt(path);
    if (!memo) return;
    if (auto d = delegate.lock()) d->didSelectRowMemoTableView(memo);
}

void MemoTableView::layoutSubviews() {
    const ui::Rect b = bounds();
    myTableView->setFrame(b);
    // The day headers may be made before the view has its width.
    for (const auto& header : arrayHearderView) {
        for (const auto& label : header->subviews()) {
            const ui::Rect f = label->frame();
            // Only the width changes; the height stays, so a label of height 0 remains hidden in
            // the one-day list.
            label->setFrame({f.x(), f.y(), std::max(0.0, b.width() - 50), f.height()});
        }
    }
    // Lays the panel out and hands it over again only when the width differs, which spares the
    // table a new header on every layout pass.
    if (isShowConfig && configHeader && configHeader->frame().width() != b.width()) {
        layoutConfigPanel(b.width());
        myTableView->setTableHeaderView(configHeader);
    }
    noDataImg->setFrame({(b.width() - noDataImg->frame().width()) / 2, b.height() / 4 + 30,
                         noDataImg->frame().width(), noDataImg->frame().height()});
    // The text must be sized before it is centred, since its width and height are used for the
    // frame.
    noDataLabel->sizeToFit();
    noDataLabel->setFrame({(b.width() - noDataLabel->frame().width()) / 2, noDataImg->frame().maxY() + 17,
                           noDataLabel->frame().width(), noDataLabel->frame().height()});
}
