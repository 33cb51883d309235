#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Log.h"
#include "storage/BaseRepository.h"
#include "storage/Etc.h"
#include "storage/EtcDataType.h"

// The settings rows of the book (Etc, one live row per data type except the
// message words of type 100): reads, upserts, the first-run rows, the data
// and install versions, the passcode row and the settings part of the
// numbered migrations. No passcode is ever stored, shown or logged.
class EtcRepository : public BaseRepository {
  public:
    using BaseRepository::BaseRepository;
    using Completion = std::function<void(bool)>;

    // The first row of the type (any isDel), or nullptr.
    std::shared_ptr<Etc> getEtcUserSettingByType(int type);
    std::shared_ptr<Etc> getDBVersion();
    std::shared_ptr<Etc> getFistInstallVersion();
    std::shared_ptr<Etc> getUseSubCategory();
    std::shared_ptr<Etc> android2192();
    std::shared_ptr<Etc> migration2192Version();

    // Every row, any isDel. Empty means a store that was never set up.
    std::vector<std::shared_ptr<Etc>> getListAll();
    std::vector<std::shared_ptr<Etc>> getListEtc() { return getListAll(); }
    std::vector<std::shared_ptr<Etc>> getEtcCurrencyListAll();
    // The last row of -25159, else the last of 30121401, else nullptr.
    std::shared_ptr<Etc> getEtcMainCurrency();
    // The live message words (type 100).
    std::vector<std::shared_ptr<Etc>> listSmsFilter();
    // The key text of the type; "" for types without one.
    static std::string datayTypeKeyByDataType(int type);

    // Stamps the row (utime now, isSynced 1) and saves the context. With
    // isRequestSync and not isAdd, asks the cloud whether a sync may run and
    // uploads; when it may not, or the upload fails, the row takes back the
    // values it had in the file before, saved, and the completion gets false
    // (after a failed upload the restored row is marked and sent again 0.3 s
    // later). The completion may come later, on the main loop.
    void updateEtc(const std::shared_ptr<Etc>& row, bool isAdd, bool isRequestSync,
                   Completion completion);
    void updateEtc(const std::shared_ptr<Etc>& row, bool isAdd) {
        updateEtc(row, isAdd, false, nullptr);
    }

    // The upsert of the settings screens: one row of the type is left (the
    // newest by utime), holding the value and its key text, marked for upload.
    void updateEtcUserSettingByType(int type, const std::optional<std::string>& data);
    // Sets zData of the existing row of the type; nothing when there is none.
    void updateEtcUserSettingByTypeZData(int type, const std::optional<std::string>& zData);
    // Always a new row (message words); answers whether it was saved.
    bool addEtcUserSettingByType(int type, const std::string& data);
    // The upsert without upload marking: keeps the first row in fetch order
    // and saves without touching utime and isSynced.
    void updateOnlyOneEtc(int type, const std::optional<std::string>& data);
    // Sets the passcode: its salted slow hash goes into the keychain (never
    // synced, exported or backed up) and the row (-8457) only says that one
    // is set. An empty passcode removes both and sets the lock delay "0".
    // False when the hash could not be kept (nothing changed then).
    bool updatePassword(const fnd::Secret& passcode);
    // The passcode row while a passcode is set (a live row that says so,
    // with the hash in the keychain), else nullptr. A row of an older store
    // that still holds the passcode itself is converted first.
    std::shared_ptr<Etc> passcodeRow();
    // True when `typed` is the passcode (hashes compared in constant time).
    bool passcodeMatches(const fnd::Secret& typed);
    void updateUseSubCategory(bool on);
    void updateDBVersion();
    void updateFistInstallVersion();
    void addAndroid2192();
    void addMigration2192Version();
    void androidIsMoveInSumFix();

    // The first-run rows for the variant (0 … 9) drawn at first run; nothing
    // when the store already has settings rows.
    void saveBasicEtc(int variant);
    // Leaves one data-version row: the greatest version, compared as a number.
    void checkDBVersion();

    // The delegate's settings that migration 2192 writes back as rows.
    struct DelegateSettings {
        std::optional<std::string> cardCashbookStr;  // -30009
        std::optional<std::string> moveCashbookStr;  // -29898
        int appStartDay = 1;                         // -23459
        std::optional<std::string> isShowSmsOrg;     // -12649
        std::shared_ptr<Etc> passObject;             // -8457: its Data
        int moneyColor = 0;                          // -6179
        std::optional<std::string> nextMonth;        // -5457
    };
    void migration2192(const DelegateSettings& settings);
    // The old start-screen row 10013 becomes 10003; further 10013 rows go.
    void startScreenTypeFix();
    // 23274 = "1" unless a row holds another value.
    void autoCompleteMigration();

  private:
    std::vector<std::shared_ptr<Etc>> fetch(const store::Predicate& predicate,
                                            std::vector<store::SortDescriptor> sort = {});
    std::vector<std::shared_ptr<Etc>> rowsOfType(int type);
    std::shared_ptr<Etc> insertRow(int type);
    // Marks the row for upload, changed now.
    static void stamp(Etc& row);
    // Stamps the row and saves; the value itself is never logged.
    bool stampAndSave(const std::shared_ptr<Etc>& row);
};
