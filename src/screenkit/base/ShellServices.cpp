#include "screenkit/base/ShellServices.h"

#include "platform/foundation/Installed.h"
#include "platform/foundation/NotificationCenter.h"

namespace {

// No shell runs: nothing is shown, pending or restored.
class Unattached final : public ShellServices {
  public:
    void tabBarViewHidden(bool) override {}
    std::string lastAppTheme() const override { return {}; }
    void appChangeTheme() override {}
    void initNavigationViewController() override {}
    void tabChosen(ui::ViewController&) override {}
    void setFrontTab(int) override {}
    std::shared_ptr<ui::ViewController> appVisibleViewController() override { return nullptr; }
    void setCashbookDate(const std::string&) override {}
    std::string cashbookDate() const override { return {}; }
    std::optional<std::string> takeHandedOverText() override { return std::nullopt; }
    void checkNotification() override {
        fnd::NotificationCenter::defaultCenter().post("inOutRootCheckStart");
    }
    bool isDataRestore() const override { return false; }
    bool passwordPassed() override { return false; }
    void fireLocalNotification() override {}
    void setRestartStr(const std::string&) override {}
    void reloadViewControllerAll() override {}
    void inputOutputNaviButton() override {}
    bool resetDataAllNotCategory() override { return false; }
};

}  // namespace

ShellServices& ShellServices::current() {
    if (auto* installed = fnd::Installed<ShellServices>::current()) return *installed;
    static Unattached none;
    return none;
}
