#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "storage/AccountFigures.h"

class Asset;

// The data chores the shell and the screens start: the shared cache, the
// first-run data and migrations, the recurring records, the automatic card
// payments, the widget's figures and the reset of the book. The app
// implements every method, so one it lacks does not build. Main thread only.
class DataService {
  public:
    virtual ~DataService() = default;

    virtual void reloadTheData() = 0;
    // Only the cached tables the store's saves wrote since the last whole
    // reload (after a screen's write).
    virtual void reloadChangedData() = 0;
    // Drops the cached rows.
    virtual void cleanCache() = 0;
    // The figures of every account (null) or of one account, by uid; none
    // when no account figures can be made.
    virtual std::optional<AccountFiguresTable> sumAssetAll(const std::shared_ptr<Asset>& asset) = 0;
    virtual void versionCheckForMigration(bool afterRestore) = 0;
    virtual void autoUpdateMacro() = 0;
    // The one-time fix-ups of data from old versions, one of the records
    // tab's start checks; `done` runs when they are through.
    virtual void fixDataBefore(std::function<void()> done) = 0;
    // Takes a pending opened file through the restore dialogue, which clears
    // the delegate's isDataRestore and calls startApp when done; false when
    // nothing can restore it.
    virtual bool restoreExternalFile(const std::string& path) = 0;
    virtual void calcTodayAndYesterdayForWidget() = 0;
    // Writes the due records of the recurring rules; how many were written.
    virtual int repeatDataInputAll() = 0;
    // Books the due automatic card payments; whether any was booked.
    virtual bool funcAutoPayment() = 0;
    // Deletes currencies, records, photos, accounts, budgets, recurring
    // rules and favourites, in one transaction; false when that failed and
    // nothing was deleted.
    virtual bool deleteAllButCategories() = 0;
    // The unpaid amount of a credit card's last settled period (the card
    // payment the entry screen prepares).
    virtual double cardPaymentDue(const std::string& cardUid) = 0;
    // Replaces the store with a new empty one and writes the first-run
    // data; false when the store could not be replaced (the old book
    // stays).
    [[nodiscard]] virtual bool resetAllData() = 0;

    // The data service installed now; while none is, one that does nothing.
    static DataService& current();
};

// Does nothing: no figures, nothing written or booked, nothing due, a
// reset that has nothing to delete goes on, the store is never replaced,
// `done` runs at once and an opened file cannot be restored. Each use
// writes an error.
class NoData : public DataService {
  public:
    void reloadTheData() override { used(); }
    void reloadChangedData() override { used(); }
    void cleanCache() override { used(); }
    std::optional<AccountFiguresTable> sumAssetAll(const std::shared_ptr<Asset>&) override {
        used();
        return std::nullopt;
    }
    void versionCheckForMigration(bool) override { used(); }
    void autoUpdateMacro() override { used(); }
    void fixDataBefore(std::function<void()> done) override {
        used();
        if (done) done();
    }
    bool restoreExternalFile(const std::string&) override { used(); return false; }
    void calcTodayAndYesterdayForWidget() override { used(); }
    int repeatDataInputAll() override { used(); return 0; }
    bool funcAutoPayment() override { used(); return false; }
    bool deleteAllButCategories() override { used(); return true; }
    double cardPaymentDue(const std::string&) override { used(); return 0; }
    bool resetAllData() override { used(); return false; }

  protected:
    // Writes that the service was used while none is installed (an error of
    // the wiring); a test's quiet stand-in says nothing.
    virtual void used() const;
};
