#pragma once

#include "platform/foundation/Installed.h"
#include "screenkit/base/DataService.h"

// The app's data chores over storage, the data initialisation and the
// accounts subsystem. Installed as the current data service while it lives;
// the app context owns the program's one from the wiring of the app's
// services on.
class AppData final : public DataService {
  public:
    AppData() : scope_(*this) {}
    AppData(const AppData&) = delete;
    AppData& operator=(const AppData&) = delete;

    void reloadTheData() override;
    void reloadChangedData() override;
    void cleanCache() override;
    std::optional<AccountFiguresTable> sumAssetAll(const std::shared_ptr<Asset>& asset) override;
    void versionCheckForMigration(bool afterRestore) override;
    void autoUpdateMacro() override;
    void fixDataBefore(std::function<void()> done) override;
    bool restoreExternalFile(const std::string& path) override;
    void calcTodayAndYesterdayForWidget() override;
    int repeatDataInputAll() override;
    bool funcAutoPayment() override;
    bool deleteAllButCategories() override;
    double cardPaymentDue(const std::string& cardUid) override;
    bool resetAllData() override;

  private:
    fnd::Installed<DataService>::Scope scope_;
};
