#pragma once

#include <functional>
#include <memory>
#include <string>

class Asset;
class AssetGroup;
class BaseViewController;
class Currency;
namespace ui {
class ViewController;
}

// The accounts subsystem's screens, made for the app's navigator: the
// plain account list, a new account (its name field starting with `name`),
// the accounts tab's root, and the screens the navigator's account methods
// and the prepayment help stand for.
namespace AccountsServices {
std::shared_ptr<ui::ViewController> makeAccountDetail(const std::string& assetUid, int dayCalcInt,
                                                      int dpType);
std::shared_ptr<ui::ViewController> makeAccountEditor(int mode, std::shared_ptr<AssetGroup> group,
                                                      std::shared_ptr<Asset> account);
std::shared_ptr<ui::ViewController> makeAccountGraph(const std::string& assetUid,
                                                     std::shared_ptr<Currency> currency, int dayCalcInt,
                                                     int dpType);
std::shared_ptr<ui::ViewController> makeAccountSettingTypeList(int mode);
std::shared_ptr<ui::ViewController> makeAccountSettingsMenu();
std::shared_ptr<ui::ViewController> makeCardUsageTarget(std::shared_ptr<Asset> card);
std::shared_ptr<ui::ViewController> makePrepaymentHelp(int type, std::function<void()> closed);
std::shared_ptr<ui::ViewController> makeAccountSettingList();
std::shared_ptr<ui::ViewController> makeAccountAdd();
std::shared_ptr<ui::ViewController> makeAccountAddNamed(const std::string& name);
std::shared_ptr<BaseViewController> makeTabRoot();
}  // namespace AccountsServices
