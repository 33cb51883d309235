#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "screenkit/controls/CommonView.h"
#include "foundation/DateHelper.h"
#include "foundation/DelegateSettings.h"
#include "foundation/Util.h"
#include "platform/foundation/Bundle.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/Window.h"
#include "storage/AssetRepository.h"
#include "storage/Budget.h"
#include "storage/BudgetAmount.h"
#include "storage/BudgetModel.h"
#include "storage/BudgetRepository.h"
#include "storage/CategoryMO.h"
#include "storage/CategoryRepository.h"
#include "storage/CommonData.h"
#include "storage/CurrencyRepository.h"
#include "storage/InOutCome.h"
#include "storage/StoreStack.h"
#include "support/AppDriver.h"
#include "support/RunLoopPump.h"

namespace budgettest {

// 2026-03-15 10:00 UTC, a Sunday.
constexpr int64_t kNowMillis = 1773568800000;
constexpr int kWeek = 8, kMonth = 6, kYear = 4;
constexpr int kIncome = 0, kExpense = 1;

// The running program on a fresh home with the first-run book and USD as
// the main currency, driven at the console as a person drives it.
class BudgetScreensTest : public mbtest::AppDriver {
  public:
    BudgetScreensTest() : AppDriver("en_US", kNowMillis) {}

    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(launch());
        CurrencyRepository().addMainCurrency("USD");
        CommonData::ReloadTheData();
    }

    // ---- acting as a person
    // Each key of a blank-separated sequence on the keypad.
    void keys(const std::string& sequence) {
        std::istringstream in(sequence);
        std::string key;
        while (in >> key) tap(key);
    }
    bool find(const std::string& what) { return screenText().find(what) != std::string::npos; }
    std::string toast() {
        auto label = CommonView::toastLabel();
        auto bubble = CommonView::toastBubble();
        return label && bubble && bubble->superview() ? label->text() : std::string();
    }

    std::shared_ptr<ui::NavigationController> navi(int tab) {
        auto tabs =
            std::dynamic_pointer_cast<ui::TabBarController>(app->window()->rootViewController());
        if (!tabs || tab >= static_cast<int>(tabs->viewControllers().size())) return nullptr;
        return std::dynamic_pointer_cast<ui::NavigationController>(
            tabs->viewControllers()[static_cast<size_t>(tab)]);
    }
    // The first controller of the kind among `vc` and its children, at any
    // depth (the budget tab view sits inside the statistics tab's page).
    template <class Screen>
    static std::shared_ptr<Screen> within(const std::shared_ptr<ui::ViewController>& vc) {
        if (!vc) return nullptr;
        if (auto found = std::dynamic_pointer_cast<Screen>(vc)) return found;
        for (const auto& child : vc->childViewControllers())
            if (auto found = within<Screen>(child)) return found;
        return nullptr;
    }
    template <class Screen>
    std::shared_ptr<Screen> top(int tab) {
        auto nav = navi(tab);
        return nav ? std::dynamic_pointer_cast<Screen>(nav->topViewController()) : nullptr;
    }

    // ---- the book
    std::shared_ptr<CategoryMO> mainCategory(int doType, size_t index = 0) {
        auto list = CategoryRepository().getMainCategoryByInOutType(doType, false);
        return index < list.size() ? list[index] : nullptr;
    }
    std::shared_ptr<CategoryMO> subOf(const std::string& parent, size_t index = 0) {
        auto list = CategoryRepository().subCategoryByPuid(parent);
        return index < list.size() ? list[index] : nullptr;
    }
    std::string firstAccount() {
        auto list = CommonData::assetList();
        return list.empty() ? std::string() : list.front()->uid();
    }
    // A saved record on the day (yyyyMMdd, noon local time).
    void record(const std::string& uid, int doType, double amount, const std::string& categoryUid,
                int day) {
        auto* ctx = app->storeStack()->managedObjectContext();
        auto r =
            std::dynamic_pointer_cast<InOutCome>(ctx->insertObject(InOutCome::kEntityName, uid));
        r->setDo_Type(std::to_string(doType));
        r->setAmount(amount);
        r->setAmountSub(amount);
        r->setCategoryUid(categoryUid);
        r->setAssetUid(firstAccount());
        r->setDate(DateHelper::makeDate(day / 10000, day / 100 % 100, day % 100, 12, 0, 0));
        r->setIsDel(0);
        ASSERT_TRUE(ctx->save().ok());
    }
    // The amount at exactly the key of the budget, -1 when none is live.
    double amountAt(const std::string& budgetUid, int key) {
        auto a = BudgetRepository().budgetAmountWithUid(
            BudgetRepository::newBudgetAmountUid(budgetUid, key));
        return a && a->isDel() == 0 ? a->amount() : -1;
    }
    // A row model of a category target as the lists build it.
    BudgetModel categoryRow(const std::shared_ptr<CategoryMO>& c) {
        BudgetModel m;
        m.key = c->uid();
        m.name = c->Name();
        m.transfer = mb::BudgetTarget::Category;
        m.status = c->Status();
        return m;
    }
};

}  // namespace budgettest
