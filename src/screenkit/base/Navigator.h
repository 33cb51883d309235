#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "platform/foundation/Date.h"
#include "storage/RecordKind.h"

namespace ui {
class ViewController;
}  // namespace ui
class Asset;
class BaseViewController;
class CategoryMO;
class Etc;
class FavTransaction;
class InOutCome;
class PasscodeScreen;

// How the entry screen opens: its mode, kind and origin (the codes of
// screenkit/controls/EntryCodes.h), the record it shows (null: a new one) and
// what the opener presets.
struct EntryOpening {
    EntryOpening() = default;
    EntryOpening(int mode, mb::RecordKind kind, int back, std::shared_ptr<InOutCome> record)
        : mode(mode), kind(kind), back(back), record(std::move(record)) {}

    int mode = 0;
    mb::RecordKind kind = mb::RecordKind::Income;
    int back = 0;
    std::shared_ptr<InOutCome> record;
    std::optional<fnd::Date> date;
    std::shared_ptr<Asset> account;
    std::shared_ptr<Asset> toAccount;
    std::shared_ptr<CategoryMO> category;
};

// The screens one screen opens that other subsystems make. The app
// implements every method from the subsystems' own factories, so a factory
// it lacks does not build. A factory answers null when it has no screen to
// give. Main thread only.
class Navigator {
  public:
    virtual ~Navigator() = default;

    // The four tab roots (records, statistics, accounts, more); null: the
    // shell shows an empty screen with the tab's title.
    virtual std::shared_ptr<BaseViewController> makeTabRoot(int tab) = 0;
    // The passcode screen of the given type (5 unlocks the app).
    virtual std::shared_ptr<PasscodeScreen> makePasswordViewCon(int type) = 0;
    virtual std::shared_ptr<ui::ViewController> makeWelComeViewController() = 0;
    virtual std::shared_ptr<ui::ViewController> makeSleepUserViewController() = 0;
    virtual std::shared_ptr<ui::ViewController> makeVerifiedEmailViewController() = 0;
    virtual std::shared_ptr<ui::ViewController> makeBookSettingViewController() = 0;
    virtual std::shared_ptr<ui::ViewController> makeSyncAdViewController(bool onlyAd) = 0;
    // The ad debug screen of developer mode.
    virtual std::shared_ptr<ui::ViewController> makeAdDebug() = 0;
    // The entry screen, opened as `opening` says.
    virtual std::shared_ptr<ui::ViewController> makeEntry(const EntryOpening& opening) = 0;
    // The screens the entry screen pushes from its picker and keypad: the
    // plain account list, a new account (whose name field may start with a
    // name: the add-account offer after a pasted message), the editor of an
    // existing account, the category editor and a new category (of expenses
    // when true), and the sub-currency list (onClose runs when it closes).
    virtual std::shared_ptr<ui::ViewController> makeAccountSettingList() = 0;
    virtual std::shared_ptr<ui::ViewController> makeAccountAdd() = 0;
    virtual std::shared_ptr<ui::ViewController> makeAccountAddNamed(const std::string& name) = 0;
    virtual std::shared_ptr<ui::ViewController> makeAccountEdit(const std::string& assetUid) = 0;
    virtual std::shared_ptr<ui::ViewController> makeCategoryEdit(bool expense) = 0;
    virtual std::shared_ptr<ui::ViewController> makeCategoryAdd(bool expense) = 0;
    virtual std::shared_ptr<ui::ViewController> makeCurrencySubList(std::function<void()> onClose) = 0;
    // The mail screen set up for a report of a badly read bank message.
    virtual std::shared_ptr<ui::ViewController> makeMessageReportMail() = 0;
    // The account keyword list (1874) or the removal-word list (5372) of the
    // message settings.
    virtual std::shared_ptr<ui::ViewController> makeMessageWordList(int mode) = 0;
    // The editor of one removal word of the message settings: a new word
    // (null) or the stored `word` to change.
    virtual std::shared_ptr<ui::ViewController> makeFilterWordEditor(std::shared_ptr<Etc> word) = 0;
    // The screen that asks the other edition for its data by opening `url`
    // (its scheme), presented over the records tab.
    virtual std::shared_ptr<ui::ViewController> makeOtherEditionDataRequest(const std::string& url) = 0;
    // The passcode confirmation of a destructive action (the `mode` tells
    // which) laid over `presenter`; `confirmed` runs after the person gave
    // the passcode (or, without one, the number the screen showed) and the
    // confirmation is gone. Cancelling runs nothing.
    virtual void confirmWithPasscode(ui::ViewController& presenter, int mode,
                                     std::function<void()> confirmed) = 0;
    // The favourites list in pick mode over the screen; `chosen` gets the
    // favourite picked, or null when the list closed without one.
    virtual void pickFavourite(ui::ViewController& presenter,
                               std::function<void(std::shared_ptr<FavTransaction>)> chosen) = 0;

    // The navigator installed now; while none is (a screen tested alone, a
    // tool before the app's services), one that opens nothing.
    static Navigator& current();
};

// Opens nothing: every screen is null and nothing is confirmed or picked. A
// test's stand-in starts from it.
class NoNavigator : public Navigator {
  public:
    std::shared_ptr<BaseViewController> makeTabRoot(int) override { return nullptr; }
    std::shared_ptr<PasscodeScreen> makePasswordViewCon(int) override { return nullptr; }
    std::shared_ptr<ui::ViewController> makeWelComeViewController() override { return nullptr; }
    std::shared_ptr<ui::ViewController> makeSleepUserViewController() override { return nullptr; }
    std::shared_ptr<ui::ViewController> makeVerifiedEmailViewController() override { return nullptr; }
    std::shared_ptr<ui::ViewController> makeBookSettingViewController() override { return nullptr; }
    std::shared_ptr<ui::ViewController> makeSyncAdViewController(bool) override { return nullptr; }
    std::shared_ptr<ui::ViewController> makeAdDebug() override { return nullptr; }
    std::shared_ptr<ui::ViewController> makeEntry(const EntryOpening&) override { return nullptr; }
    std::shared_ptr<ui::ViewController> makeAccountSettingList() override { return nullptr; }
    std::shared_ptr<ui::ViewController> makeAccountAdd() override { return nullptr; }
    std::shared_ptr<ui::ViewController> makeAccountAddNamed(const std::string&) override { return nullptr; }
    std::shared_ptr<ui::ViewController> makeAccountEdit(const std::string&) override { return nullptr; }
    std::shared_ptr<ui::ViewController> makeCategoryEdit(bool) override { return nullptr; }
    std::shared_ptr<ui::ViewController> makeCategoryAdd(bool) override { return nullptr; }
    std::shared_ptr<ui::ViewController> makeCurrencySubList(std::function<void()>) override { return nullptr; }
    std::shared_ptr<ui::ViewController> makeMessageReportMail() override { return nullptr; }
    std::shared_ptr<ui::ViewController> makeMessageWordList(int) override { return nullptr; }
    std::shared_ptr<ui::ViewController> makeFilterWordEditor(std::shared_ptr<Etc>) override {
        return nullptr;
    }
    std::shared_ptr<ui::ViewController> makeOtherEditionDataRequest(const std::string&) override {
        return nullptr;
    }
    void confirmWithPasscode(ui::ViewController&, int, std::function<void()>) override {}
    void pickFavourite(ui::ViewController&, std::function<void(std::shared_ptr<FavTransaction>)>) override {}
};
