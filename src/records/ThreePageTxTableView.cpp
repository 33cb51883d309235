/*
 * Keeps three record lists in a row and fills them with as little reading as the saved records'
 * state allows. showData detects a one-period move, turns the pages, and fills those out of date
 * through one local function. That function keeps, extends or rereads a page's own records, then
 * appends the entries handed in by the caller. The page's ownRead, holding dates, count and mark,
 * is what the next fill compares against, and it relies on a page's own records coming before the
 * handed-in ones.
 */
#include "records/ThreePageTxTableView.h"

#include <algorithm>
#include <iterator>

#include "foundation/CurrentUser.h"
#include "foundation/DateHelper.h"
#include "foundation/Util.h"
#include "platform/foundation/UserDefaults.h"
#include "storage/InOutCome.h"
#include "storage/LiveRows.h"
#include "storage/RecordKind.h"
#include "storage/Memo.h"

namespace {

fnd::Date entryDate(const TxTableView::Entry& e) {
    if (auto* r = std::get_if<InOutComeRow>(&e)) return r->date;
    if (auto* r = std::get_if<std::shared_ptr<InOutCome>>(&e))
        return (*r)->Date().value_or(fnd::Date());
    return std::get<CarryoverRow>(e).date;
}

// Appends the entries dated in [from, to) (either bound open when absent).
void appendEntriesIn(TxTableView::Entries& out, const TxTableView::Entries& all,
                     std::optional<fnd::Date> from, std::optional<fnd::Date> to) {
    for (const auto& e : all) {
        // The bounds are half open: an entry at the very start of the next period goes to the
        // right page and not to the middle one too.
        const double t = entryDate(e).timeIntervalSince1970();
        if (from && t < from->timeIntervalSince1970()) continue;
        if (to && t >= to->timeIntervalSince1970()) continue;
        out.push_back(e);
    }
}

// The memos dated in [from, to) (either bound open when absent).
TxTableView::Memos memosIn(const TxTableView::Memos& all, std::optional<fnd::Date> from,
                           std::optional<fnd::Date> to) {
    TxTableView::Memos out;
    for (const auto& m : all) {
        // Memo times are in milliseconds, so the bounds are converted before comparing, unlike the
        // seconds used for entries.
        const int64_t t = m->memoTime();
        if (from && t < DateHelper::timeIntervalMillisecond(*from)) continue;
        if (to && t >= DateHelper::timeIntervalMillisecond(*to)) continue;
        out.push_back(m);
    }
    return out;
}

}  // namespace

std::shared_ptr<ThreePageTxTableView> ThreePageTxTableView::initWithFrame(const ui::Rect& frame,
                                                                          int tableViewType,
                                                                          double contentInsetBottom) {
    auto pager = std::make_shared<ThreePageTxTableView>();
    pager->setFrame(frame);
    pager->tableViewType = tableViewType;
    pager->contentInsetBottom = contentInsetBottom;
    // The frame, table type and inset must be set by now, since makePage reads all three.
    for (auto& page : pager->threePageList) page = pager->makePage();
    return pager;
}

std::shared_ptr<TxTableView> ThreePageTxTableView::makePage() {
    auto page = TxTableView::initWithFrame({0, 0, frame().width() / 3, frame().height()},
                                           tableViewType);
    page->myTableView->setContentInset({0, 0, contentInsetBottom, 0});
    page->delegate = std::static_pointer_cast<ThreePageTxTableView>(shared_from_this());
    addSubview(page);
    return page;
}

ThreePageTxTableView::Move ThreePageTxTableView::detectMove(fnd::Date start) {
    const Move move = PageTrio::detectMove(isThreePage, start,
                                           {leftStartDate, leftEndDate, rightStartDate, rightEndDate},
                                           kStampKey, kFreshMinutes);
    PageTrio::turn(threePageList, move, [this] { return makePage(); });
    return move;
}

void ThreePageTxTableView::showData(fnd::Date s, fnd::Date e, fnd::Date p, fnd::Date n,
                                    const TxTableView::Entries& list,
                                    const TxTableView::Memos& memos, int d,
                                    const PageReader& read, const PageMark& mark,
                                    const PageAdded& added) {
    // Must run before the date fields below change: they still describe the pages as last filled.
    const Move move = detectMove(s);
    const fnd::Date e1 = DateHelper::addDay(e, 1);
    // A page's entries: its period's records read now (or kept, when the
    // page read them under the saved records' current mark), then the
    // entries handed in that fall in it; the page is filled with them and
    // remembers its read.
    auto fill = [&](TxTableView& target, fnd::Date first, fnd::Date last,
                    std::optional<fnd::Date> from, std::optional<fnd::Date> to,
                    TxTableView::Memos pageMemos) {
        // Filled in a fixed order: the page's own records first, then the handed-in entries.
        TxTableView::Entries out;
        std::optional<TxTableView::OwnRead> own;
        if (read) {
            // Without a mark nothing can be compared, so the page is read again and ownRead is
            // left empty, which makes the next fill read as well.
            const auto now = mark ? mark() : std::nullopt;
            const auto& held = target.ownRead;
            // Reuse needs the same first and last day and at least count entries still in the
            // page; the erase below would otherwise start past the end.
            const bool samePage = now && held && held->first == first && held->last == last &&
                                  held->count <= target.arrayInOutCome.size();
            // The new rows are asked for only when the mark has moved on. No answer means the
            // change cannot be applied row by row, and the page is read again.
            auto newRows = samePage && added && !(held->mark == *now) ? added(held->mark, *now)
                                                                       : std::nullopt;
            // Each row slotted moves the rows after it: a long run of new
            // records (a plan, an import) is cheaper read again.
            if (newRows && newRows->size() > kMostSlotted) newRows.reset();
            if (samePage && (held->mark == *now || newRows)) {
                const auto count = static_cast<std::ptrdiff_t>(held->count);
                out = target.takeEntries();
                // Drops what the last fill appended: with a count of 40 and 43 entries, the last 3
                // go, and the current handed-in entries take their place further down.
                out.erase(out.begin() + count, out.end());
                if (newRows)
                    for (const auto& row : *newRows) slotIn(out, row, first, last);
            } else {
                out = target.takeEntries();
                read(first, last, out);
            }
            // The size is taken before the handed-in entries are appended, so count covers the
            // period's own records alone.
            if (now) own = TxTableView::OwnRead{first, last, out.size(), *now};
        }
        appendEntriesIn(out, list, from, to);
        target.showData(std::move(out), std::move(pageMemos), d);
        target.ownRead = own;
    };
    // After a one-period move the middle page is a former neighbour that is already filled, so it
    // is left alone.
    if (move == Move::None) fill(*threePageList[1], s, e, s, e1, memosIn(memos, s, e1));
    mainStartDate = s;
    // Holds the day after the shown period, the same value as rightStartDate.
    mainEndDate = e1;
    leftStartDate = p;
    leftEndDate = DateHelper::addDay(s, -1);
    rightStartDate = e1;
    rightEndDate = n;
    setNeedsLayout();
    layoutIfNeeded();
    threePageList[0]->setHidden(!isThreePage);
    threePageList[2]->setHidden(!isThreePage);
    if (!isThreePage) return;
    if (move != Move::Forward) {
        // The records read cover p to the day before s, but handed-in entries and memos have no
        // lower bound: whatever is dated before s lands on this page.
        fill(*threePageList[0], p, DateHelper::addDay(s, -1), std::nullopt, s,
             memosIn(memos, std::nullopt, s));
        PageTrio::setStamp(kStampKey);
        // After a move back this is the page the user has just left, perhaps scrolled down; it
        // returns to the top for the next visit.
        threePageList[2]->myTableView->setContentOffset({0, 0}, false);
    }
    if (move != Move::Back) {
        // The counterpart of the left page: handed-in entries from e1 on land here, even when
        // dated after n.
        fill(*threePageList[2], e1, n, e1, std::nullopt, memosIn(memos, e1, std::nullopt));
        PageTrio::setStamp(kStampKey);
        threePageList[0]->myTableView->setContentOffset({0, 0}, false);
    }
}

// Puts one record into a page's sorted list without a new read. It does not look for the same key
// already listed, so the row must be new to the page. It also has to run before handed-in entries
// are appended, or these would count toward the limit.
void ThreePageTxTableView::slotIn(TxTableView::Entries& entries, const InOutComeRow& row,
                                  fnd::Date first, fnd::Date last) {
    // The page reader's rule: live records of the listed kinds in the
    // page's days, newest first, a date's records in key order, at most
    // kMaxEntries of them.
    const mb::RecordKind kind = row.kind();
    if (!mb::isLiveRow(row.isDel) || kind == mb::RecordKind::TransferIn ||
        kind == mb::RecordKind::BalanceDecrease || kind == mb::RecordKind::BalanceIncrease)
        return;
    const double at = row.date.timeIntervalSinceReferenceDate();
    // The end is the start of the day after last, so a record late on the last day still belongs
    // to the page.
    if (at < first.timeIntervalSinceReferenceDate() ||
        at >= DateHelper::addDay(last, 1).timeIntervalSinceReferenceDate())
        return;
    // Finds the first entry the row must precede: an older one, one of the same date with a higher
    // key, or one that is not a plain row. With keys 2 and 5 on one date, key 3 goes between them.
    const auto place = std::find_if(entries.begin(), entries.end(), [&](const TxTableView::Entry& e) {
        const auto* listed = std::get_if<InOutComeRow>(&e);
        if (!listed) return true;
        const double date = listed->date.timeIntervalSinceReferenceDate();
        return date < at || (date == at && listed->key > row.key);
    });
    const bool full = entries.size() >= TxTableView::kMaxEntries;
    // In a full list a place at the end means the row sorts after everything kept, so it is
    // dropped.
    if (full && place == entries.end()) return;
    entries.insert(place, row);
    // The insert went one over the limit, so the last entry gives way.
    if (entries.size() > TxTableView::kMaxEntries) entries.pop_back();
}

void ThreePageTxTableView::showScrollIndicator(bool shown) {
    for (const auto& page : threePageList) page->myTableView->setShowsVerticalScrollIndicator(shown);
}

void ThreePageTxTableView::layoutSubviews() {
    const double w = frame().width(), h = frame().height();
    for (int k = 0; k < 3; ++k) {
        auto& page = threePageList[static_cast<std::size_t>(k)];
        page->setFrame({(k - 1) * w, 0, w, h});
        // Set again at each layout because turning the pages changes which one is in the middle,
        // and the login state may have changed.
        page->myTableView->setIsShowRefreshControl(k == 1 && CurrentUser::isLogin());
    }
}

void ThreePageTxTableView::didSelectHeaderTxTableView(fnd::Date date) {
    // The delegate is held weakly; once it is gone the tap is dropped.
    if (auto d = delegate.lock()) d->didSelectHeaderThreePageTxTableView(date);
}

void ThreePageTxTableView::didSelectRowTxTableView(const std::shared_ptr<InOutCome>& record) {
    if (auto d = delegate.lock()) d->didSelectRowThreePageTxTableView(record);
}

void ThreePageTxTableView::didSelectMemoListTxTableView(fnd::Date date) {
    if (auto d = delegate.lock()) d->didSelectMemoListThreePageTxTableView(date);
}
