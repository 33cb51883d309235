/*
 * Turns amounts and period types into display text, reads the total type a row's budget carries,
 * and provides the two endings of a budget write: storeChanged after success, showSaveFailed after
 * a refusal. Nothing here keeps state.
 */
#include "budgets/BudgetScreenSupport.h"

#include "screenkit/base/SyncService.h"
#include "screenkit/controls/CommonView.h"
#include "foundation/NSStringLocalized.h"
#include "platform/foundation/Bundle.h"
#include "storage/Budget.h"
#include "storage/BudgetModel.h"
#include "storage/CalcCurrency.h"
#include "storage/StoreChange.h"

namespace BudgetScreenSupport {

std::string money(int mode, double amount) {
    return CalcCurrency::showMoneyByCurrecy(mode, amount, nullptr);
}

std::string periodWord(int dpType) {
    switch (dpType) {
        case kWeek:
            return NSStringLocalized::localizedXml("main_option_text3");
        case kMonth:
            return NSStringLocalized::localizedXml("main_option_text4");
        case kYear:
            return fnd::Bundle::mainBundle().localizedString("Annually", "");
        default:
            return {};
    }
}

// The stored budget wins over the row's own flag, so isTotal decides only while the row has no
// budget record.
int totalTypeOf(const BudgetModel& model) {
    if (auto budget = model.budget()) return budget->totalTypeInt();
    return model.isTotal ? 1 : 0;
}

void storeChanged(ui::ViewController* screen) {
    StoreChange::post();
    SyncService::current().cloudSync(screen);
}

void showSaveFailed() {
    CommonView::ShowToastView(NSStringLocalized::localizedXml("config_save_fail"), 0);
}

}  // namespace BudgetScreenSupport
