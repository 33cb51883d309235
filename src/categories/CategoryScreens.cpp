/*
 * Builds the category and currency screens for callers that know only the plain view controller
 * type. Each function creates a new screen and hands over its direction, currency or closing
 * action before returning it. The caller shows the result.
 */
#include "categories/CategoryScreens.h"

#include "online/CurrencyRateClient.h"
#include "categories/CategoryAddViewController.h"
#include "categories/CategoryEditViewController.h"
#include "categories/CategoryScreenCodes.h"
#include "categories/CategoryScreenSupport.h"
#include "categories/CurrencyInputViewController.h"
#include "categories/CurrencySubListViewCon.h"
#include "storage/CurrencySettings.h"
#include "storage/RecordKind.h"

namespace CategoryScreens {

using namespace mb::categories;

std::shared_ptr<ui::ViewController> makeCategoryEdit(int inOutType) {
    auto list = std::make_shared<CategoryEditViewController>();
    // A code that does not read as an expense is treated as income, so the list gets one of the
    // two known directions.
    const auto kind = mb::RecordKind::fromCode(inOutType).isExpense() ? mb::RecordKind::Expense
                                                                       : mb::RecordKind::Income;
    list->changeCateType(kind.code(), CategoryEditMode::List);
    return list;
}

std::shared_ptr<ui::ViewController> makeCategoryAdd(int inOutType) {
    return CategoryAddViewController::initCateAddViewCon(
        mb::RecordKind::fromCode(inOutType).isExpense() ? CategoryAddCode::AddExpense : CategoryAddCode::AddIncome, nullptr);
}

std::shared_ptr<ui::ViewController> makeMainCurrencyEditor() {
    auto editor = std::make_shared<CurrencyInputViewController>();
    // Set before the screen loads, because the editor's viewDidLoad chooses its title and button
    // by the currency's kind.
    editor->setCurrency(mb::CurrencySettings::shared().mainCurrency);
    return editor;
}

std::shared_ptr<ui::ViewController> makeCurrencySubList(std::function<void()> onClose) {
    auto list = std::make_shared<CurrencySubListViewCon>();
    // The callback is moved into the list, which owns it from here on.
    list->currencySubListViewConCloseAction = std::move(onClose);
    return list;
}

}  // namespace CategoryScreens
