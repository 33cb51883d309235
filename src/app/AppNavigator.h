#pragma once

#include "platform/foundation/Installed.h"
#include "screenkit/base/Navigator.h"

// The screens of the app's subsystems as the screens see them, each made by
// its subsystem's own factory. Installed as the current navigator while it
// lives; the app context owns the program's one from the wiring of the
// app's services on.
class AppNavigator final : public Navigator {
  public:
    AppNavigator();
    AppNavigator(const AppNavigator&) = delete;
    AppNavigator& operator=(const AppNavigator&) = delete;

    std::shared_ptr<BaseViewController> makeTabRoot(int tab) override;
    std::shared_ptr<PasscodeScreen> makePasswordViewCon(int type) override;
    std::shared_ptr<ui::ViewController> makeWelComeViewController() override;
    std::shared_ptr<ui::ViewController> makeSleepUserViewController() override;
    std::shared_ptr<ui::ViewController> makeVerifiedEmailViewController() override;
    std::shared_ptr<ui::ViewController> makeBookSettingViewController() override;
    std::shared_ptr<ui::ViewController> makeSyncAdViewController(bool onlyAd) override;
    std::shared_ptr<ui::ViewController> makeAccountSettingList() override;
    std::shared_ptr<ui::ViewController> makeAccountAdd() override;
    std::shared_ptr<ui::ViewController> makeAccountAddNamed(const std::string& name) override;
    std::shared_ptr<ui::ViewController> makeAccountEdit(const std::string& assetUid) override;
    std::shared_ptr<ui::ViewController> makeCategoryEdit(bool expense) override;
    std::shared_ptr<ui::ViewController> makeCategoryAdd(bool expense) override;
    std::shared_ptr<ui::ViewController> makeCurrencySubList(std::function<void()> onClose) override;
    std::shared_ptr<ui::ViewController> makeMessageReportMail() override;
    std::shared_ptr<ui::ViewController> makeMessageWordList(int mode) override;
    std::shared_ptr<ui::ViewController> makeEntry(const EntryOpening& opening) override;
    std::shared_ptr<ui::ViewController> makeAdDebug() override;
    std::shared_ptr<ui::ViewController> makeFilterWordEditor(std::shared_ptr<Etc> word) override;
    std::shared_ptr<ui::ViewController> makeOtherEditionDataRequest(const std::string& url) override;
    void confirmWithPasscode(ui::ViewController& presenter, int mode,
                             std::function<void()> confirmed) override;
    void pickFavourite(ui::ViewController& presenter,
                       std::function<void(std::shared_ptr<FavTransaction>)> chosen) override;

  private:
    fnd::Installed<Navigator>::Scope scope_;
};
