/*
 * Gives the category and currency screens one common way to finish a save, word a failure and
 * leave. After a save the change is announced first and the sync is then started for the calling
 * screen. No state is kept here; the store, the sync service and the navigation stack are reached
 * through their own objects.
 */
#include "categories/CategoryScreenSupport.h"

#include "screenkit/base/SyncService.h"
#include "screenkit/controls/CommonView.h"
#include "foundation/NSStringLocalized.h"
#include "platform/ui/NavigationController.h"
#include "foundation/PathUtil.h"
#include "storage/Currency.h"
#include "storage/CurrencySettings.h"
#include "storage/StoreChange.h"
#include "storage/StoreSafetyCopy.h"

namespace CategoryScreenSupport {

void storeChanged(ui::ViewController* screen) {
    StoreChange::post();
    cloudSync(screen);
}

void cloudSync(ui::ViewController* screen) {
    SyncService::current().cloudSync(screen);
}

void showSaveFailed() {
    CommonView::ShowToastView(NSStringLocalized::localizedXml("config_save_fail"), 0);
}

std::string rateErrorText(const net::Error& error) {
    // Only a missing connection has a text of its own; any other error shows the general text with
    // its code in brackets.
    if (error.code == net::Error::NotConnectedToInternet)
        return NSStringLocalized::localizedXml("cloud_network_not_connected");
    return NSStringLocalized::localizedXml("cloud_fail") + " (" + std::to_string(error.code) + ")";
}

bool makeCurrencyChangeSafetyCopy() {
    const auto& main = mb::CurrencySettings::shared().mainCurrency;
    // The code comes from the store: make() refuses a name that is not one
    // plain file name.
    return StoreSafetyCopy::make(PathUtil::dbFilePath(),
                                 (main ? main->iso() : std::string()) + "_beforeChangCurrency_" +
                                     StoreSafetyCopy::stamp() + ".ztbak");
}

void popToSecondScreen(ui::ViewController& screen, bool animated) {
    auto nav = screen.navigationController();
    if (!nav) return;
    const auto stack = nav->viewControllers();
    // With the stack A, B, C, screen this goes back to B. When the screen is B itself, or the
    // stack has no second screen, one plain pop is made instead.
    if (stack.size() < 2 || stack[1].get() == &screen) {
        nav->popViewControllerAnimated(animated);
        return;
    }
    nav->popToViewController(stack[1], animated);
}

}  // namespace CategoryScreenSupport
