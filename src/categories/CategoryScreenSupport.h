#pragma once

#include <string>

#include "platform/net/Error.h"

namespace ui {
class ViewController;
}

// What the category and currency screens do alike after they store
// something and when something fails.
namespace CategoryScreenSupport {

// After a screen stored a category or a currency: the screens that show
// stored data read the store again when they next show (StoreChange), and
// the delegate's sync runs
// (it reloads the shared cache, then calls the screen's reloadViewController).
void storeChanged(ui::ViewController* screen);
// The delegate's sync alone (cloudSync:).
void cloudSync(ui::ViewController* screen);
// The toast of a save the store refused.
void showSaveFailed();
// The text of a failed rate download, for a toast.
std::string rateErrorText(const net::Error& error);
// The copy of the store file that goes before a change of the main
// currency, in the internal data folder ("<main ISO>_beforeChangCurrency_
// <stamp>.ztbak"); false when it could not be made.
bool makeCurrencyChangeSafetyCopy();
// Back to the second screen of the navigation stack: pops the screen when it
// is that one, else pops to it.
void popToSecondScreen(ui::ViewController& screen, bool animated);

}  // namespace CategoryScreenSupport
