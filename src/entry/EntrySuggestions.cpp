/*
 * Searches for earlier contents once typing pauses and places the list beside the content row.
 * Control passes through two delayed steps on the main run loop: contentTyped schedules search,
 * and search schedules place. Each step holds the form weakly, so one that fires after the form is
 * gone does nothing. close only detaches the view; the list is kept for the next search.
 */
#include "entry/EntrySuggestions.h"

#include "entry/MoneyInputViewCon.h"
#include "foundation/Config.h"
#include "platform/foundation/RunLoop.h"
#include "storage/CommonData.h"

namespace {

// Each keystroke schedules its own search, and the quiet time, slightly shorter than the delay,
// lets only the last one query. With keys at 0 and 0.2 s, the step at 0.3 s finds 0.1 s of quiet
// and skips the query; the one at 0.5 s finds 0.3 s and runs it.
constexpr double kSearchDelay = 0.3;
// A search runs only when no keystroke came within this time.
constexpr double kQuietSeconds = 0.29;
constexpr double kPlaceDelay = 0.001;

}  // namespace

EntrySuggestions::EntrySuggestions(MoneyInputViewCon& form) : form_(form) {}

void EntrySuggestions::contentTyped() {
    if (!CommonData::isAutoComplete()) return;
    lastTyped_ = fnd::Date::now();
    std::weak_ptr<MoneyInputViewCon> weak = form_.self();
    fnd::RunLoop::main().after(kSearchDelay, [weak] {
        if (auto s = weak.lock()) s->suggestions().search();
    });
}

void EntrySuggestions::close() {
    if (list_) list_->view()->removeFromSuperview();
}

void EntrySuggestions::search() {
    std::weak_ptr<MoneyInputViewCon> weak = form_.self();
    if (!list_) {
        list_ = std::make_shared<AutoCompleteViewController>();
        list_->setAutoCompleteSelectTextAction(
            [weak](AutoCompleteViewController&, const std::string& chosen) {
                if (auto s = weak.lock()) s->controls().content->setText(chosen);
            });
        list_->view()->setHidden(true);
    }
    const auto& controls = form_.controls();
    form_.view()->addSubview(list_->view());
    if (fnd::Date::now().timeIntervalSinceDate(lastTyped_) > kQuietSeconds)
        list_->search(controls.content->text());
    list_->setMaxHeight(Config::IS_IPHONE_5() ? 105 : 136);
    const double left = form_.rowLabelWidth();
    const ui::Rect f = list_->view()->frame();
    list_->view()->setFrame(
        {left, f.y(), controls.scrollView->frame().width() - left - 20, f.height()});
    fnd::RunLoop::main().after(kPlaceDelay, [weak] {
        if (auto s = weak.lock()) s->suggestions().place();
    });
}

void EntrySuggestions::place() {
    if (!list_) return;
    const auto& controls = form_.controls();
    auto view = list_->view();
    // Layout has to settle first, because the position depends on the list's height.
    view->layoutIfNeeded();
    list_->viewWillLayoutSubviews();
    const double h = view->frame().height();
    const ui::Rect row =
        controls.scrollView->convertRectToView(controls.contentBtn->frame(), form_.view().get());
    // With the row at 300 and a list 136 high, the list goes to 164. With the row at 100 the
    // result is -36, so it goes below the row instead, at 144 if the row is 44 high.
    double y = row.y() - h;
    if (y < 0) y = row.y() + row.height();
    const double left = form_.rowLabelWidth();
    view->setFrame({left, y, controls.scrollView->frame().width() - left - 20, h});
}
