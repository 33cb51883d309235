// The budget screens, reached from the statistics and more tabs. The book
// has no budgets: the steps make them as a person does.
#include "ScreensGallery.h"
#include "budgets/BudgetMainView.h"
#include "foundation/DelegateSettings.h"
#include "foundation/PeriodSettings.h"
#include "storage/CategoryMO.h"
#include "storage/CommonData.h"

namespace {

// The title follows the current period type, so it is asked for at each use and keeps matching the
// row on screen.
std::string totalRow() {
    return BudgetMainView::totalTitle(mb::PeriodSettings::shared().appPeriodType);
}

// The first expense category that has sub-categories, else the first one.
std::shared_ptr<CategoryMO> expenseParent() {
    // Type 1 marks an expense category. A parent counts only with two or more sub-categories: with
    // 0, 1 and 3 of them the third category is returned, with 0 and 1 the first. The result is
    // null when there is no expense category, and callers check for that.
    std::shared_ptr<CategoryMO> first;
    for (const auto& c : CommonData::mainCategoryList()) {
        if (c->doType() != 1) continue;
        if (!first) first = c;
        if (CommonData::getSubCategoryByParentId(c->uid(), false).size() >= 2) return c;
    }
    return first;
}

// One tap per character, so "900" presses 9, 0 and 0. It walks bytes, so pass only ASCII text that
// matches the keypad's labels.
void keys(GalleryDriver& d, const std::string& digits) {
    for (char c : digits) d.tap(std::string(1, c));
}

// A total budget and budgets for the parent and its first sub-category,
// typed on the budget settings.
void makeBudgets(GalleryDriver& d) {
    d.run("tab 1");
    d.run("tap @budget_detail_budget");
    d.tap(totalRow());
    d.wait(0.5);
    keys(d, "900");
    d.run("tap @save_short_text");
    d.wait(1);
    // Without an expense category only the total budget is made. Returning here skips the final
    // "back", which does not hold callers up because they choose a tab next.
    auto parent = expenseParent();
    if (!parent) return;
    d.run("tap @config2_list4");
    d.tap(parent->Name());
    d.wait(0.5);
    // The same two-or-more test as in expenseParent(), plus the setting that turns sub-categories
    // on. When it holds, the parent's own budget is reached through a further row, labelled with
    // its name and the word for "all" in brackets; otherwise the first tap is enough.
    const bool open = mb::DelegateSettings::shared().isUseSubCategory &&
                      CommonData::getSubCategoryByParentId(parent->uid(), false).size() >= 2;
    if (open) d.tap(parent->Name() + " (" + GalleryDriver::text("search_period_all") + ")");
    d.wait(0.5);
    keys(d, "300");
    d.run("tap @save_short_text");
    d.wait(1);
    // front() has an element here because open requires at least two sub-categories.
    if (open) {
        d.tap(CommonData::getSubCategoryByParentId(parent->uid(), false).front()->Name());
        d.wait(0.5);
        keys(d, "50");
        d.run("tap @save_short_text");
        d.wait(1);
    }
    d.run("back");
}

}  // namespace

void addBudgetScreens(ScreensGallery& gallery) {
    gallery.add("budgets", "BudgetMainView", [](GalleryDriver& d) {
        makeBudgets(d);
        d.run("tab 1");
        d.run("tap @budget_detail_budget");
    });
    gallery.add("budgets", "BudgetEditViewController", [](GalleryDriver& d) {
        makeBudgets(d);
        d.run("tab 3");
        d.run("tap @config2_list4");
        if (auto parent = expenseParent()) d.tap(parent->Name());
        d.wait(0.5);
    });
    // Deliberately without makeBudgets(): the total has no budget yet, so tapping its row leads to
    // the amount entry. The same taps after makeBudgets() picture BudgetValueViewController
    // instead. The typed 1250 is left unsaved.
    gallery.add("budgets", "BudgetInputViewController", [](GalleryDriver& d) {
        d.run("tab 1");
        d.run("tap @budget_detail_budget");
        d.tap(totalRow());
        d.wait(0.5);
        keys(d, "1250");
    });
    gallery.add("budgets", "BudgetValueViewController", [](GalleryDriver& d) {
        makeBudgets(d);
        d.run("tab 1");
        d.run("tap @budget_detail_budget");
        d.tap(totalRow());
        d.wait(0.5);
    });
    gallery.add("budgets", "BudgetChartViewController", [](GalleryDriver& d) {
        makeBudgets(d);
        d.run("tab 1");
        d.run("tap @budget_detail_budget");
        auto parent = expenseParent();
        if (!parent) return;
        d.tap(parent->Name());
        d.wait(0.5);
        // The budget page of the parent: its first sub-category has a budget.
        const auto subs = CommonData::getSubCategoryByParentId(parent->uid(), false);
        // Repeats the condition under which makeBudgets() gave the first sub-category a budget.
        // When it fails, the picture is of the page that the parent's row opened.
        if (mb::DelegateSettings::shared().isUseSubCategory && subs.size() >= 2)
            d.tap(subs.front()->Name());
        d.wait(1);
    });
    gallery.add("budgets", "BudgetSubViewCon", [](GalleryDriver& d) {
        makeBudgets(d);
        d.run("tab 1");
        d.run("tap @budget_detail_budget");
        if (auto parent = expenseParent()) d.tap(parent->Name());
        d.wait(0.5);
    });
}
