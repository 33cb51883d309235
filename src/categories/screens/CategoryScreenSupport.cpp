/*
 * Shared helpers for the category and currency screens: announcing store changes, starting a sync,
 * reporting failures, copying the database and navigating back. They keep no state of their own
 * and work through app-wide services.
 */
#include "categories/screens/CategoryScreenSupport.h"

#include "app/base/AppServices.h"
#include "controls/CommonView.h"
#include "foundation/NSStringLocalized.h"
#include "platform/ui/NavigationController.h"
#include "foundation/DateHelper.h"
#include "foundation/PathUtil.h"
#include "foundation/Util.h"
#include "platform/foundation/FileUtil.h"
#include "platform/foundation/Log.h"
#include "storage/Currency.h"
#include "storage/CurrencySettings.h"
#include "storage/StoreChange.h"

namespace CategoryScreenSupport {

// Use after a successful save; listeners in the app are told before the sync starts.
void storeChanged(ui::ViewController* screen) {
    StoreChange::post();
    cloudSync(screen);
}

void cloudSync(ui::ViewController* screen) {
    // The sync hook may be unset, in which case this does nothing.
    if (auto& sync = AppServices::shared().cloudSync) sync(screen);
}

void showSaveFailed() {
    CommonView::ShowToastView(NSStringLocalized::localizedXml("config_save_fail"), 0);
}

// Being offline has its own text; other errors show their number, so code 500 ends in " (500)".
std::string rateErrorText(const net::Error& error) {
    if (error.code == net::Error::NotConnectedToInternet)
        return NSStringLocalized::localizedXml("cloud_network_not_connected");
    return NSStringLocalized::localizedXml("cloud_fail") + " (" + std::to_string(error.code) + ")";
}

// Returns false if the name is rejected, the folder can't be made or the copy fails, so the caller
// can stop before changing anything.
bool makeCurrencyChangeSafetyCopy() {
    const auto& main = mb::CurrencySettings::shared().mainCurrency;
    const std::string name = (main ? main->iso() : std::string()) + "_beforeChangCurrency_" +
                             DateHelper::stringWithFormat(fnd::Date::now(), "yyyyMMdd_HHmmss") +
                             ".ztbak";
    // The code comes from the store: it must leave one plain file name.
    if (!PathUtil::isSafeFileName(name)) return false;
    const auto folder = PathUtil::documentInternalDataFolder();
    // The folder comes first; if it can't be made, no copy is tried.
    const bool ok = fnd::FileUtil::createDirectory(folder) &&
                    Util::copyItemAtPath(PathUtil::dbFilePath(), folder / name);
    if (!ok) fnd::Log::error("currency", "the safety copy before the currency change failed");
    return ok;
}

void popToSecondScreen(ui::ViewController& screen, bool animated) {
    auto nav = screen.navigationController();
    if (!nav) return;
    const auto stack = nav->viewControllers();
    // From A B C D this returns to B. If the screen is B itself, or the stack is shorter than two,
    // it goes one step back instead.
    if (stack.size() < 2 || stack[1].get() == &screen) {
        nav->popViewControllerAnimated(animated);
        return;
    }
    nav->popToViewController(stack[1], animated);
}

}  // namespace CategoryScreenSupport
