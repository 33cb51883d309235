/*
 * Suggests earlier contents while text is typed. The constructor reads the uses within the time
 * window once; each search filters that list, ranks the hits and reloads the table, and the layout
 * pass then fits the height to the number of hits. A chosen row passes its word to the owner's
 * action and takes the view off its parent. Contents stored after construction appear only in a
 * new instance.
 */
#include "screenkit/controls/AutoCompleteViewController.h"

#include <algorithm>

#include "foundation/DateHelper.h"
#include "screenkit/theme/AppTheme.h"
#include "platform/foundation/Calendar.h"
#include "platform/foundation/Text.h"
#include "platform/ui/AttributedString.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"
#include "storage/Etc.h"
#include "storage/EtcDataType.h"
#include "storage/EtcRepository.h"
#include "storage/InOutComeRepository.h"

namespace {

constexpr int kWordLabelTag = 77;

// On 20 May 2024, 15 months back is 20 February 2023 and the extra day makes it 19 February. A
// step the calendar cannot compute leaves the date as it was.
fnd::Date windowStart() {
    fnd::Calendar calendar;
    const fnd::Date now = fnd::Date::now();
    fnd::Date start = calendar
                          .dateByAdding(fnd::CalendarUnit::Month,
                                        -AutoCompleteViewController::kWindowMonths, now)
                          .value_or(now);
    start = calendar.dateByAdding(fnd::CalendarUnit::Day, -1, start).value_or(start);
    // A reset of the suggestions forgets what came before it.
    if (auto row = EtcRepository().getEtcUserSettingByType(mb::EtcDataType::use_auto_complete)) {
        const std::string reset = row->zData();
        if (!reset.empty()) {
            const fnd::Date resetAt =
                DateHelper::dateWithNumber(static_cast<double>(fnd::text::longLongValue(reset)));
            // The reset can only move the start later, so an old reset never widens the window.
            if (resetAt > start) start = resetAt;
        }
    }
    return start;
}

}  // namespace

AutoCompleteViewController::AutoCompleteViewController() {
    for (auto& use : InOutComeRepository().contentUses(windowStart()))
        baseList_.push_back({std::move(use.content), use.count, use.newest});
}

void AutoCompleteViewController::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    // shared_from_this needs the controller to be owned by a shared_ptr already; otherwise it
    // throws.
    auto me = std::static_pointer_cast<AutoCompleteViewController>(shared_from_this());
    table_ = std::make_shared<ui::TableView>();
    table_->setDataSource(me);
    table_->setDelegate(me);
    table_->setBackgroundColor(ui::Color::clear());
    table_->setContentInset({6, 0, 6, 0});
    table_->layer().cornerRadius = 7;
    view()->addSubview(table_);
    view()->layer().cornerRadius = 7;
    view()->layer().borderWidth = 0.5;
    view()->layer().borderColor = AppTheme::BorderMain();
    view()->layer().shadowColor = AppTheme::black().withAlpha(0.05);
    view()->layer().shadowOffset = {3, 3};
    view()->layer().shadowOpacity = 1;
    view()->setBackgroundColor(AppTheme::whiteObuttonBackground());
    // Stays hidden until a search made after loading finds something.
    view()->setHidden(true);
}

void AutoCompleteViewController::search(const std::string& typed) {
    lowerWord_ = fnd::text::lowercase(typed);
    searchResult_.clear();
    using fnd::text::Options;
    // baseList_ holds each content once with its newest date, newest first:
    // walking it is walking the matching records newest first and keeping
    // the first record of each content.
    for (const auto& c : baseList_) {
        if (!fnd::text::contains(c.text, lowerWord_,
                                 Options::CaseInsensitive | Options::DiacriticInsensitive))
            continue;
        const fnd::Range at = fnd::text::rangeOf(fnd::text::lowercase(c.text), lowerWord_);
        Suggestion s;
        s.word = c.text;
        s.location = at.location == fnd::NotFound ? -1 : static_cast<long>(at.location);
        s.date = DateHelper::stringWithFormat(c.newest, "yyyyMMdd");
        s.txCount = c.count;
        searchResult_.push_back(std::move(s));
        // The cut comes before the sort: the list holds the 30 most recently used matches, and the
        // ranking only reorders those.
        if (static_cast<int>(searchResult_.size()) == kMaxSuggestions) break;
    }
    // More uses come first, then an earlier position, then a newer date, whose yyyyMMdd text sorts
    // like the date itself. A word used 5 times with the text at position 3 precedes one used
    // twice with it at 0; with equal counts the second would lead. Full ties keep the newest-first
    // order because the sort is stable.
    std::stable_sort(searchResult_.begin(), searchResult_.end(),
                     [](const Suggestion& a, const Suggestion& b) {
                         if (a.txCount != b.txCount) return a.txCount > b.txCount;
                         if (a.location != b.location) return a.location < b.location;
                         return a.date > b.date;
                     });
    // Before loading, table_ is still null, so the results are only kept.
    if (!isViewLoaded()) return;
    table_->reloadData();
    view()->setHidden(searchResult_.empty());
    // The height depends on the number of hits, so each search needs a new layout pass.
    view()->setNeedsLayout();
}

void AutoCompleteViewController::viewWillLayoutSubviews() {
    ui::ViewController::viewWillLayoutSubviews();
    ui::Rect frame = view()->frame();
    double h = frame.height();
    // A maximum of 0 keeps the height the owner gave the view. Otherwise the 12 is the table's top
    // and bottom inset of 6 each: 4 rows need 4 * 31 + 12 = 136, which a maximum of 120 cuts to
    // 120.
    if (maxHeight_ != 0)
        h = std::min(maxHeight_, kRowHeight * static_cast<double>(searchResult_.size()) + 12);
    table_->setFrame({0, 0, frame.width(), h});
    view()->setFrame({frame.x(), frame.y(), frame.width(), h});
}

int AutoCompleteViewController::numberOfRowsInSection(ui::TableView&, int) {
    return static_cast<int>(searchResult_.size());
}

std::optional<double> AutoCompleteViewController::heightForRowAtIndexPath(ui::TableView&,
                                                                          ui::IndexPath) {
    return kRowHeight;
}

std::shared_ptr<ui::TableViewCell> AutoCompleteViewController::cellForRowAtIndexPath(
    ui::TableView& table, ui::IndexPath indexPath) {
    auto cell = table.dequeueReusableCell("Cell");
    if (!cell) {
        cell = std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Value1, "Cell");
        // The label is added only to a new cell; a reused one already has it and is found again by
        // its tag.
        auto label = std::make_shared<ui::Label>();
        label->setTag(kWordLabelTag);
        cell->contentView()->addSubview(label);
    }
    cell->setBackgroundColor(AppTheme::whiteObuttonBackground());
    auto label = std::dynamic_pointer_cast<ui::Label>(cell->contentView()->viewWithTag(kWordLabelTag));
    const std::string& word = searchResult_[static_cast<std::size_t>(indexPath.row)].word;
    label->setFrame({17, 6, table.bounds().size.width - 34, 19});
    label->setFont(AppTheme::fontR(15));
    ui::TextAttributes look;
    look.font = AppTheme::fontR(15);
    look.foregroundColor = AppTheme::reversal();
    ui::AttributedString shown(word, look);
    ui::TextAttributes found;
    found.foregroundColor = AppTheme::active();
    // Every literal occurrence of the typed text in the lower-cased word.
    const std::string lower = fnd::text::lowercase(word);
    const std::size_t wordLength = fnd::text::length(word);
    std::size_t from = 0;
    // Positions in the rest are relative to `from`. For "banana" and "an", the first hit is at 1
    // and `from` becomes 3; the rest "ana" has its hit at 0, so it starts at 3; the rest "a" ends
    // the loop.
    while (!lowerWord_.empty()) {
        const std::string rest = fnd::text::substringFrom(lower, from);
        const fnd::Range at = fnd::text::rangeOf(rest, lowerWord_, fnd::text::Options::Literal);
        if (at.location == fnd::NotFound) break;
        const std::size_t start = from + at.location;
        // Lower-casing can lengthen a text ("İ" becomes two units), so a range found there may run
        // past the end of the word.
        if (start + at.length <= wordLength)
            shown.addAttributes({start, at.length}, found);
        // Moving on by at least one unit makes the loop end even on an empty match.
        from = start + std::max<std::size_t>(at.length, 1);
    }
    label->setAttributedText(shown);
    label->setAccessibilityLabel(word);
    return cell;
}

void AutoCompleteViewController::choose(int row) {
    if (row < 0 || row >= static_cast<int>(searchResult_.size())) return;
    // The action may drop the owner's last reference, yet the view is still needed afterwards.
    auto keep = shared_from_this();
    // A copy, since the action may start a new search, which clears searchResult_.
    const std::string word = searchResult_[static_cast<std::size_t>(row)].word;
    if (select_) select_(*this, word);
    view()->removeFromSuperview();
}

void AutoCompleteViewController::didSelectRowAtIndexPath(ui::TableView&, ui::IndexPath indexPath) {
    choose(indexPath.row);
}
