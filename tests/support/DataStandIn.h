/*
 * Stands between the app and its data service so that a test can replace single operations, such
 * as a reload or a payment run, and leave the rest real. The service found at construction is kept
 * as the fallback, and each override chooses between its hook and that fallback at the moment of
 * the call. Results pass back unchanged from whichever side answered.
 */
#pragma once

// The data service for tests: each call goes to the function a test set,
// else on to the data service that was current when the stand-in was made
// (none before the app's wiring, the app's own after it). It is the current
// one while it lives.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/Installed.h"
#include "support/QuietServices.h"
#include "screenkit/base/DataService.h"

namespace mbtest {

class DataStandIn final : public DataService {
  public:
    // The fallback is looked up before the scope makes this object current; otherwise the lookup
    // could return this object, and an unhooked call would recurse.
    DataStandIn() : next_(installedOr<DataService, NoData>(quiet_)), scope_(*this) {}

    std::function<void()> onReloadTheData;
    std::function<void()> onReloadChangedData;
    std::function<void()> onCleanCache;
    // Once set, the hook's answer is final: an empty optional goes to the caller as it is and does
    // not lead on to the fallback.
    std::function<std::optional<AccountFiguresTable>(const std::shared_ptr<Asset>&)> onSumAssetAll;
    std::function<void(bool afterRestore)> onVersionCheckForMigration;
    std::function<void()> onAutoUpdateMacro;
    // The hook must call `done` itself if the code waiting for it is to go on, since the fallback
    // is not run.
    std::function<void(std::function<void()> done)> onFixDataBefore;
    std::function<bool(const std::string& path)> onRestoreExternalFile;
    std::function<void()> onCalcTodayAndYesterdayForWidget;
    std::function<int()> onRepeatDataInputAll;
    std::function<bool()> onFuncAutoPayment;
    std::function<bool()> onDeleteAllButCategories;
    std::function<double(const std::string& cardUid)> onCardPaymentDue;
    // While this is unset, a reset reaches the fallback and acts on whatever data that service
    // works on.
    std::function<bool()> onResetAllData;

    void reloadTheData() override { onReloadTheData ? onReloadTheData() : next_.reloadTheData(); }
    void reloadChangedData() override {
        onReloadChangedData ? onReloadChangedData() : next_.reloadChangedData();
    }
    void cleanCache() override { onCleanCache ? onCleanCache() : next_.cleanCache(); }
    std::optional<AccountFiguresTable> sumAssetAll(const std::shared_ptr<Asset>& asset) override {
        return onSumAssetAll ? onSumAssetAll(asset) : next_.sumAssetAll(asset);
    }
    void versionCheckForMigration(bool afterRestore) override {
        onVersionCheckForMigration ? onVersionCheckForMigration(afterRestore)
                                   : next_.versionCheckForMigration(afterRestore);
    }
    void autoUpdateMacro() override { onAutoUpdateMacro ? onAutoUpdateMacro() : next_.autoUpdateMacro(); }
    void fixDataBefore(std::function<void()> done) override {
        onFixDataBefore ? onFixDataBefore(std::move(done)) : next_.fixDataBefore(std::move(done));
    }
    bool restoreExternalFile(const std::string& path) override {
        return onRestoreExternalFile ? onRestoreExternalFile(path) : next_.restoreExternalFile(path);
    }
    void calcTodayAndYesterdayForWidget() override {
        onCalcTodayAndYesterdayForWidget ? onCalcTodayAndYesterdayForWidget()
                                         : next_.calcTodayAndYesterdayForWidget();
    }
    int repeatDataInputAll() override {
        return onRepeatDataInputAll ? onRepeatDataInputAll() : next_.repeatDataInputAll();
    }
    bool funcAutoPayment() override { return onFuncAutoPayment ? onFuncAutoPayment() : next_.funcAutoPayment(); }
    bool deleteAllButCategories() override {
        return onDeleteAllButCategories ? onDeleteAllButCategories() : next_.deleteAllButCategories();
    }
    double cardPaymentDue(const std::string& cardUid) override {
        return onCardPaymentDue ? onCardPaymentDue(cardUid) : next_.cardPaymentDue(cardUid);
    }
    bool resetAllData() override { return onResetAllData ? onResetAllData() : next_.resetAllData(); }

  private:
    // These three members depend on their order: the quiet service exists before the reference
    // that may point to it, and the scope comes last, so it is the first to go and the hooks are
    // still whole when this object stops being current.
    QuietData quiet_;
    DataService& next_;
    fnd::Installed<DataService>::Scope scope_;
};

}  // namespace mbtest
