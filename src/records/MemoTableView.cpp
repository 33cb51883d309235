/*
 * Lists memos in a grouped table, with the pinned ones in section 0 and one section per day for
 * the others from section 1 on. reload queries both lists and reload2 turns them into
 * arrayPinnedGroup and arrayGroup, builds the day headers, reloads the table and shortly
 * afterwards lets selectionScroll move to a wanted day or memo and flash it. The table callbacks
 * read those two arrays through rowsOf and memoAt, so the offset of one between section and group
 * index must stay the same throughout. Taps on rows go to the delegate, while links inside a memo
 * are handled here.
 */
#include "records/MemoTableView.h"

#include "controls/CommonView.h"
#include "controls/ViewGlobal.h"
#include "foundation/Config.h"
#include "foundation/DateHelper.h"
#include "foundation/NSStringLocalized.h"
#include "foundation/ui/AppTheme.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/Application.h"
#include "records/MemoCell.h"
#include "records/MemoLink.h"
#include "storage/Memo.h"
#include "storage/MemoRepository.h"

namespace {

constexpr const char* kMemoTableViewTag = "MemoTableView";
constexpr const char* kNullCell = "nullCell";
// Seconds. The scroll runs 0.04 after a reload and the flash starts 0.3 after the scroll, when the
// target rows have had time to appear.
constexpr double kSelectDelay = 0.04;
constexpr double kHighlightDelay = 0.3;
constexpr double kHighlightSeconds = 0.8;
constexpr double kHighlightPause = 0.1;

// The local day of a memo's moment as yyyyMMdd.
int dayOf(const Memo& memo) {
    return DateHelper::intDefault(DateHelper::dateWithNumber(static_cast<double>(memo.memoTime())));
}

}  // namespace

std::shared_ptr<MemoTableView> MemoTableView::init() {
    auto view = std::make_shared<MemoTableView>();
    // The memo editor stores the uid of a saved memo under this key; a newly made list starts with
    // it cleared.
    fnd::UserDefaults::standardUserDefaults().setObject(std::string(), kAddMemoDateKey);
    view->memoRepository = std::make_shared<MemoRepository>();
    view->myTableView = std::make_shared<CommonTableView>(ui::Rect{}, ui::TableViewStyle::Grouped);
    view->myTableView->setDataSource(view);
    view->myTableView->setDelegate(view);
    view->myTableView->setScrollsToTop(true);
    view->myTableView->setShowsVerticalScrollIndicator(false);
    // The bottom inset lets the last row scroll up clear of the lower edge.
    view->myTableView->setContentInset({0, 0, Config::IS_IPHONE_5() ? 67.0 : 70.0, 0});
    view->addSubview(view->myTableView);
    view->noDataImg = ViewGlobal::noDataImageMemo();
    view->noDataLabel = ViewGlobal::noDataLabel();
    // Both stay hidden until reload2 knows that there is nothing to list.
    view->noDataImg->setHidden(true);
    view->noDataLabel->setHidden(true);
    view->addSubview(view->noDataImg);
    view->addSubview(view->noDataLabel);
    return view;
}

// ---- loading --------------------------------------------------------------

void MemoTableView::reload(std::optional<fnd::Date> start, std::optional<fnd::Date> end,
                           MemoPtr memo) {
    // Only the unpinned memos are limited to the period. The pinned query takes no dates, so
    // pinned memos show whatever period is open.
    const auto flat =
        memoRepository->listWithStartEndDate(start, end, MemoRepository::kListUnpinned, "");
    const auto pinned = memoRepository->listPinned("");
    reload2(start, end, std::move(memo), flat, pinned);
}

// Repeats the last load with the period and selection that reload2 remembered.
void MemoTableView::reload() { reload(startDate, endDate, selectMemo); }

// Expects flat ordered so that memos of one day are neighbours, because only adjacent memos are
// joined; a day split in the list would get two sections.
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
    // Counts sections, not groups, and starts at 1 because section 0 is the pinned one. With A and
    // B on 5 March and C on 4 March, A and B become section 1 and C section 2, so selecting C
    // gives section 2, row 0.
    int groupCounter = 1, position = 0;
    for (std::size_t i = 0; i < flat.size(); ++i) {
        const auto& m = flat[i];
        group.push_back(m);
        if (selectMemo && m->uid() == selectMemo->uid()) {
            selectSection = groupCounter;
            selectRow = position;
        }
        // The size test comes first so that the last memo does not read past the end; that memo
        // always closes its group.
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
    // Runs after the day groups, so a memo found in both lists is selected in its pinned row.
    for (std::size_t i = 0; i < pinned.size(); ++i)
        if (selectMemo && pinned[i]->uid() == selectMemo->uid()) {
            selectSection = 0;
            selectRow = static_cast<int>(i);
        }
    // Holds either no list or exactly one; rowsOf relies on this.
    if (!pinned.empty()) arrayPinnedGroup.push_back(pinned);

    // Must come before reloadData, since viewForHeaderInSection hands out the views built here.
    makeHeaderViews();
    myTableView->reloadData();
    const bool empty = flat.empty() && arrayPinnedGroup.empty();
    noDataImg->setHidden(!empty);
    noDataLabel->setHidden(!empty);
    setNeedsLayout();
    std::weak_ptr<MemoTableView> weak = std::static_pointer_cast<MemoTableView>(shared_from_this());
    // The pending call holds the view weakly, so a list closed in the meantime is not kept alive
    // for it.
    fnd::RunLoop::main().after(kSelectDelay, [weak] {
        if (auto s = weak.lock()) s->selectionScroll();
    });
}

// Takes a section number, not a group index, and returns an empty text for the pinned section, a
// section out of range or a date that does not parse. The text comes from memoDate while the
// grouping uses memoTime; the memo editor writes both from the same date.
std::string MemoTableView::headerText(int section) const {
    if (section < 1 || section > static_cast<int>(arrayGroup.size())) return {};
    // No group is ever empty, as reload2 stores one only after adding a memo to it, so front() is
    // valid.
    const auto& first = arrayGroup[static_cast<std::size_t>(section - 1)].front();
    auto day = DateHelper::dateFromString(first->memoDate(), "yyyy-MM-dd");
    if (!day) return {};
    return DateHelper::localStringWithFormat(*day, isShowFullDate ? "yMd (E)" : "Md (E)");
}

// One view per day group, so index g belongs to section g + 1. In the one-day mode the label gets
// height 0, which leaves the header without a visible date.
void MemoTableView::makeHeaderViews() {
    arrayHearderView.clear();
    const double w = bounds().width();
    for (std::size_t g = 0; g < arrayGroup.size(); ++g) {
        auto header = std::make_shared<ui::View>();
        header->setBackgroundColor(ui::Color::clear());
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
    // The checks matter because the target row must exist. Section 0 always reports at least one
    // row, so this works even without pinned memos.
    const auto toTop = [this] {
        if (myTableView->numberOfSections() > 0 && myTableView->numberOfRowsInSection(0) > 0)
            myTableView->scrollToRowAtIndexPath({0, 0}, ui::TableViewScrollPosition::Top, false);
    };
    std::weak_ptr<MemoTableView> weak = std::static_pointer_cast<MemoTableView>(shared_from_this());
    // A wanted day, as yyyyMMdd, goes before a wanted memo; 0 means none.
    if (intSelectDay != 0) {
        int found = -1;
        for (std::size_t g = 0; g < arrayGroup.size() && found < 0; ++g) {
            auto day = DateHelper::dateFromString(arrayGroup[g].front()->memoDate(), "yyyy-MM-dd");
            // Keeps the section number, so a match in the second group (g = 1) gives 2; -1 stands
            // for not found.
            if (day && DateHelper::intDefault(*day) == intSelectDay) found = static_cast<int>(g) + 1;
        }
        if (found < 0) {
            fnd::Log::info(kMemoTableViewTag, "no memo group for the day " + std::to_string(intSelectDay));
            toTop();
            return;
        }
        myTableView->scrollToRowAtIndexPath({found, 0}, ui::TableViewScrollPosition::Middle, false);
        fnd::RunLoop::main().after(kHighlightDelay, [weak, found] {
            auto s = weak.lock();
            if (!s) return;
            std::vector<std::shared_ptr<ui::View>> views;
            // Rows without a loaded cell give null and are skipped, so only cells the table has at
            // hand are flashed, together with the day's header.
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
        // The indices were worked out in reload2 and this runs later, so they are checked against
        // what the table holds now.
        if (path.section >= myTableView->numberOfSections() ||
            path.row >= myTableView->numberOfRowsInSection(path.section)) {
            fnd::Log::info(kMemoTableViewTag, "the memo to select is not listed");
            toTop();
            return;
        }
        // The very first row goes to the top edge; others go to the middle, where their neighbours
        // stay in view.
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
    // With nothing to select, returns to the table's resting position, which lies above zero by
    // the top inset.
    myTableView->setContentOffset({0, -myTableView->contentInset().top});
}

// Fades the views to a tint over 0.8 seconds and starts fading them back after 0.9, so a flash
// lasts about 1.7 seconds. The views are captured by shared_ptr and so live until the second step,
// even if a reload has replaced the headers by then.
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
            // Clears the current headers as well, which after a reload are not the ones in views.
            for (const auto& h : s->arrayHearderView) h->setBackgroundColor(ui::Color::clear());
        });
    });
}

// ---- links ----------------------------------------------------------------

void MemoTableView::openLink(const std::string& url) {
    // MemoLink decides by the kind of link: open at once, ask first or only log. The question
    // shows the link itself, so the user sees what would be opened, and only answer 1 opens it.
    auto& app = ui::Application::sharedApplication();
    switch (MemoLink::openKind(url)) {
        case MemoLink::Open::Direct:
            app.openURL(url, [url](bool ok) {
                if (ok) fnd::Log::info(kMemoTableViewTag, "url success");
            });
            return;
        case MemoLink::Open::Confirm: {
            auto screen = window() ? window()->rootViewController() : nullptr;
            CommonView::ShowNewAlert(screen, url, NSStringLocalized::localizedXml("no_text"),
                                     NSStringLocalized::localizedXml("yes_text"), [url](int answer) {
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

MemoTableView::MemoPtr MemoTableView::memoAt(ui::IndexPath path) const {
    const Memos* rows = rowsOf(path.section);
    if (!rows || path.row < 0 || path.row >= static_cast<int>(rows->size())) return nullptr;
    return (*rows)[static_cast<std::size_t>(path.row)];
}

int MemoTableView::numberOfSectionsInTableView(ui::TableView&) {
    // The pinned section is counted even when empty, so day sections always begin at 1.
    return static_cast<int>(arrayGroup.size()) + 1;
}

int MemoTableView::numberOfRowsInSection(ui::TableView&, int section) {
    const Memos* rows = rowsOf(section);
    // An empty pinned section still has one row, which memoAt answers with null; it is drawn as
    // the null cell at height kNullHeight.
    if (section == 0) return rows ? static_cast<int>(rows->size()) : 1;
    return rows ? static_cast<int>(rows->size()) : 0;
}

std::optional<double> MemoTableView::heightForRowAtIndexPath(ui::TableView&, ui::IndexPath path) {
    auto memo = memoAt(path);
    if (!memo) return kNullHeight;
    // Needs the view's width, since the height is worked out for that width.
    return MemoCell::rowHeight(*memo, bounds().width());
}

std::optional<double> MemoTableView::heightForHeaderInSection(ui::TableView&, int section) {
    if (section == 0) return kNullHeight;
    return isOneDay ? kOneDayHeaderHeight : kHeaderHeight;
}

std::optional<double> MemoTableView::heightForFooterInSection(ui::TableView&, int) {
    return kNullHeight;
}

// Section 0 has no header view; the others are shifted by one into the views from makeHeaderViews.
std::shared_ptr<ui::View> MemoTableView::viewForHeaderInSection(ui::TableView&, int section) {
    if (section >= 1 && section <= static_cast<int>(arrayHearderView.size()))
        return arrayHearderView[static_cast<std::size_t>(section - 1)];
    return nullptr;
}

std::shared_ptr<ui::TableViewCell> MemoTableView::cellForRowAtIndexPath(ui::TableView& table,
                                                                        ui::IndexPath path) {
    auto memo = memoAt(path);
    if (!memo) {
        auto cell = table.dequeueReusableCell(kNullCell);
        if (!cell) cell = std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Default, kNullCell);
        cell->setBackgroundColor(ui::Color::clear());
        cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
        return cell;
    }
    auto cell = std::dynamic_pointer_cast<MemoCell>(table.dequeueReusableCell(MemoCell::kReuseId));
    // The cast gives null both when no cell is free and when it is of another class; a new one is
    // made in either case.
    if (!cell) cell = std::make_shared<MemoCell>(ui::TableViewCellStyle::Default, MemoCell::kReuseId);
    std::weak_ptr<MemoTableView> weak = std::static_pointer_cast<MemoTableView>(shared_from_this());
    // The cell belongs to the table and the table to this view, so a strong capture would form a
    // cycle.
    cell->fill(*memo, [weak](const std::string& url) {
        if (auto s = weak.lock()) s->openLink(url);
    });
    return cell;
}

void MemoTableView::didSelectRowAtIndexPath(ui::TableView& table, ui::IndexPath path) {
    table.deselectRowAtIndexPath(path, false);
    auto memo = memoAt(path);
    if (!memo) return;
    if (auto d = delegate.lock()) d->didSelectRowMemoTableView(memo);
}

void MemoTableView::layoutSubviews() {
    const ui::Rect b = bounds();
    myTableView->setFrame(b);
    // Centred across, with its top 30 below a quarter of the height: in 375 by 600, an image 75
    // wide lands at x 150, y 180. The image must be placed before the label, which hangs 17 below
    // its lower edge.
    noDataImg->setFrame({(b.width() - noDataImg->frame().width()) / 2, b.height() / 4 + 30,
                         noDataImg->frame().width(), noDataImg->frame().height()});
    // Fits the label to its text first, as the centring below uses the resulting width.
    noDataLabel->sizeToFit();
    noDataLabel->setFrame({(b.width() - noDataLabel->frame().width()) / 2, noDataImg->frame().maxY() + 17,
                           noDataLabel->frame().width(), noDataLabel->frame().height()});
}
