#pragma once

#include <functional>
#include <memory>
#include <string>

namespace ui {
class View;
class ViewController;
}  // namespace ui

// What the settings menu opens that other subsystems own. The app's wiring
// fills these at start; a row whose hook is unset opens nothing, and the
// backup row and the log-in box's slot stay empty until their subsystems
// plug in. Main thread only.
struct SettingMenuHooks {
    using Screen = std::function<std::shared_ptr<ui::ViewController>()>;

    Screen makeRepeatDisplay;      // recurring records
    Screen makeSmsSetting;         // copy-paste settings
    Screen makeSettingAcc;         // accounts' settings
    Screen makeBudgetEdit;         // budget settings
    Screen makeMainCurrency;       // main currency editor
    Screen makeSubCurrencyList;    // sub-currencies
    Screen makePCHelp;             // the PC manager's guide (cloud languages)
    Screen makePCEditing;          // the PC manager's screen
    Screen makeSettingBackupView;  // the backup menu, made once and reused
    Screen makeMyPage;             // the signed-in person's page
    std::function<std::shared_ptr<ui::ViewController>(int inOutType)> makeCategoryEdit;

    // Actions the shell performs for the menu.
    std::function<void()> writeReview;
    std::function<void(ui::ViewController& from)> tabuloShow;
    std::function<void()> layoutTabBarBadge;
    std::function<void()> presentPrivacyOptions;  // the consent form
    std::function<void()> showWelcome;            // the sign-in screen
    // Sends the chosen language and the locale's country to the cloud.
    std::function<void(const std::string& lang, const std::string& country)> userLang;
    // The tab bar, over which sheets and the icon chooser are presented.
    std::function<std::shared_ptr<ui::ViewController>()> tabBarController;
    // Starts a full sync from the log-in box.
    std::function<void()> syncAll;
    // Mails the feedback (the mail stand-in); answers whether it was written.
    std::function<std::shared_ptr<ui::ViewController>()> makeFeedbackMail;

    // Addresses of the maker's pages (build settings; tests point them at
    // loopback servers).
    std::string helpFileBase;
    std::string communityPage;
    std::string helpCentreHome;

    // The open-source licences screen.
    Screen makeAcknowledgements;

    static SettingMenuHooks& shared();
    // The hooks as a fresh start has them (the build's page addresses).
    static SettingMenuHooks defaults();
};
