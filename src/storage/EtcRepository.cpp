/*
 * Reads and writes the settings rows by their DataType number and keeps the hash of the app
 * passcode in the keychain beside its row. A user's setting change goes through
 * updateEtcUserSettingByType, which reduces the type to one row and hands it to updateEtc to be
 * stamped, saved and, if the row existed before, offered to the cloud sync, which can refuse it.
 * Version marks and migrations go through updateOnlyOneEtc instead, which saves without a stamp.
 * Lookups fetch from the store on each call, so a row found earlier may have been deleted by a
 * later write.
 */
#include "storage/EtcRepository.h"

#include <algorithm>
#include <map>

#include "foundation/Config.h"
#include "foundation/DateHelper.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/Keychain.h"
#include "platform/foundation/PasswordHash.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/UserDefaults.h"
#include "storage/CloudSyncRequests.h"
#include "storage/LiveRows.h"
#include "storage/StoreCodes.h"
#include "storage/StoreStack.h"

namespace T = mb::EtcDataType;

namespace {

constexpr std::string_view kEtcRepositoryTag = "EtcRepository";

// Key texts are stored in the rows, so a changed text here reaches an existing row only when that
// row is written again. Types left out, such as app_passcode and show_sms_original, get an empty
// key text.
const std::map<int, std::string_view>& keyTable() {
    static const std::map<int, std::string_view> table = {
        {T::sms_remove_text, "sms_remove_text"},
        {T::ios_db_version, "ios_db_version"},
        {T::default_period_type, "default_period_type"},
        {T::use_installment, "use_installment"},
        {T::sms_use_copy_paste, "sms_use_copy_paste"},
        {T::week_start_day, "week_start_day"},
        {T::main_tab_first_view, "main_tab_first_view"},
        {T::time_display_order, "time_display_order"},
        {T::month_start_weekend_type, "month_start_weekend_type"},
        {T::repeat_reflect_type, "repeat_reflect_type"},
        {T::show_tx_memo_on_day_list, "show_tx_memo_on_day_list"},
        {T::main_tab_scroll_type, "main_tab_scroll_type"},
        {T::memo_btn_on_daily, "memo_btn_on_daily"},
        {T::input_form_order, "input_form_order"},
        {T::use_sub_category, "use_sub_category"},
        {T::use_auto_complete, "use_auto_complete"},
        {T::init_db_version, "init_db_version"},
        {T::carry_over, "carry_over"},
        {T::money_color, "money_color"},
        {T::start_day, "start_day"},
        {T::card_accounting_type, "card_accounting_type"},
    };
    return table;
}

// The message words written at first run: word, language.
constexpr std::pair<std::string_view, std::string_view> kFirstRunWords[] = {
    {"Informa:", "pt"},
    {"Pagamento com cartão de débito", "pt"},
    {"Pagamento com boleto", "pt"},
    {"Transferencia entre contas", "pt"},
    {"的账户于", "zh_CN"},
    {"的卡于", "zh_CN"},
    {"您尾号", "zh_CN"},
    {"승인", "ko"},
    {"감사합니다", "ko"},
    {"내역", "ko"},
    {"사용", "ko"},
};

// Keeps null apart from an empty text, a difference Data() loses, so a migration can write a null
// back as null.
std::optional<std::string> optionalData(const Etc& row) {
    return row.optionalString(Etc::Key::Data);
}

// A data version as a number ("2194"); texts without one read as 0.
std::int64_t versionNumber(const Etc& row) {
    return store::Value(row.Data()).asInt64();
}

// The caller's shared_ptr keeps the object of a deleted row alive, so a removed row has to be
// recognised by its lost context or its delete mark.
bool isGone(const Etc& row) {
    return row.context() == nullptr || row.isDeleted();
}

}  // namespace

// ---- reading

std::vector<std::shared_ptr<Etc>> EtcRepository::fetch(const store::Predicate& predicate,
                                                       std::vector<store::SortDescriptor> sort) {
    store::FetchRequest request(Etc::kEntityName, predicate);
    request.sortDescriptors = std::move(sort);
    return fetchEntities<Etc>(request);
}

// Asks for no order and includes soft-deleted rows; a caller that needs the newest row has to sort
// by utime itself.
std::vector<std::shared_ptr<Etc>> EtcRepository::rowsOfType(int type) {
    return fetch(store::Predicate::equal(Etc::Key::DataType, type));
}

// With duplicates this is simply the first row fetched, which need not be the one
// updateEtcUserSettingByType would keep.
std::shared_ptr<Etc> EtcRepository::getEtcUserSettingByType(int type) {
    auto rows = rowsOfType(type);
    return rows.empty() ? nullptr : rows.front();
}

std::shared_ptr<Etc> EtcRepository::getDBVersion() {
    auto row = getEtcUserSettingByType(T::ios_db_version);
    fnd::Log::info(kEtcRepositoryTag, "getDBVersion " + (row ? row->Data() : std::string("(null)")));
    return row;
}

std::shared_ptr<Etc> EtcRepository::getFistInstallVersion() {
    return getEtcUserSettingByType(T::init_db_version);
}

std::shared_ptr<Etc> EtcRepository::getUseSubCategory() {
    return getEtcUserSettingByType(T::use_sub_category);
}

std::shared_ptr<Etc> EtcRepository::android2192() {
    return getEtcUserSettingByType(T::android_data_2192);
}

std::shared_ptr<Etc> EtcRepository::migration2192Version() {
    return getEtcUserSettingByType(T::migration_2192_version);
}

std::vector<std::shared_ptr<Etc>> EtcRepository::getListAll() {
    return fetch(store::Predicate());
}

std::vector<std::shared_ptr<Etc>> EtcRepository::getEtcCurrencyListAll() {
    std::vector<store::Value> types(T::kLegacyCurrencyRates.begin(), T::kLegacyCurrencyRates.end());
    return fetch(store::Predicate::in(Etc::Key::DataType, types));
}

// The newer type wins even if both have rows; the older one is tried only when the newer has none.
// Within a type the last fetched row counts, unlike getEtcUserSettingByType, which takes the
// first.
std::shared_ptr<Etc> EtcRepository::getEtcMainCurrency() {
    for (int type : {T::legacy_main_currency_new, T::legacy_main_currency}) {
        auto rows = rowsOfType(type);
        if (!rows.empty()) return rows.back();
    }
    return nullptr;
}

// Message words are many rows of one type, so a removed word is told from a current one by its
// isDel alone.
std::vector<std::shared_ptr<Etc>> EtcRepository::listSmsFilter() {
    return fetch(store::Predicate::equal(Etc::Key::DataType, T::sms_remove_text) && mb::liveRows());
}

std::string EtcRepository::datayTypeKeyByDataType(int type) {
    auto it = keyTable().find(type);
    return it == keyTable().end() ? std::string() : std::string(it->second);
}

// ---- writing

std::shared_ptr<Etc> EtcRepository::insertRow(int type) {
    // Sets nothing but the type; key text, data and stamp are the caller's part, and the row
    // reaches the file with the next save. Answers nullptr when the store yields no Etc object, so
    // callers test the result.
    auto row = mb::entity::as<Etc>(newObjectForEntityForName(Etc::kEntityName));
    if (row) row->setDataType(type);
    return row;
}

// Changes the row in memory only. The time in milliseconds also decides later which of several
// duplicates updateEtcUserSettingByType keeps.
void EtcRepository::stamp(Etc& row) {
    row.setIsSynced(mb::SyncState::Pending);
    row.setUtime(DateHelper::timeIntervalMillisecondNow());
}

// The row must not be null. The save covers the pending changes of the context, so duplicates the
// caller has just deleted go out in the same write.
bool EtcRepository::stampAndSave(const std::shared_ptr<Etc>& row) {
    stamp(*row);
    if (!save("updateEtc")) return false;
    fnd::Log::info(kEtcRepositoryTag, "updateEtc success");
    return true;
}

// Saves first and asks afterwards. For a null row, a new row, a failed save or isRequestSync
// false, the completion gets the save's result before this returns. Otherwise it runs from the
// sync callbacks: true after an upload, false after the old values were put back.
void EtcRepository::updateEtc(const std::shared_ptr<Etc>& row, bool isAdd, bool isRequestSync,
                              Completion completion) {
    const bool undoable = isRequestSync && !isAdd && row;
    std::vector<store::Value> previous;
    // Has to be read before stampAndSave, since the save replaces the stored values with the new
    // ones.
    if (undoable) previous = savedValues(appDelegate(), *row);
    const bool saved = row && stampAndSave(row);
    // A change that was not saved is gone (rolled back); there is nothing
    // to offer for upload.
    if (!undoable || !saved) {
        if (completion) completion(saved);
        return;
    }
    // The callbacks can run after this repository is gone, so they capture the stack and build a
    // repository on it rather than use `this`.
    StoreStack* stack = appDelegate();
    // The refused change leaves the file as well, or it would come back (and
    // travel, marked as changed) with the next save.
    auto takeBack = [row, previous, completion, stack] {
        restoreValues(*row, previous);
        // Saved without a new stamp, because a fresh one would mark the refused change's row as
        // changed again.
        if (stack) EtcRepository(*stack).saveLogged("updateEtc take-back");
        if (completion) completion(false);
    };
    // Two gates in order: syncRequest says whether the change is allowed, and only then does
    // syncDetal try the upload. A no at either one runs takeBack, which also reports false to the
    // completion.
    CloudSyncRequests::current().syncRequest([row, stack, takeBack, completion](bool allowed) {
        if (!allowed) {
            takeBack();
            return;
        }
        CloudSyncRequests::current().syncDetal([row, stack, takeBack, completion](bool uploaded) {
            if (uploaded) {
                if (completion) completion(true);
                return;
            }
            takeBack();
            // The restored row is queued for the next upload.
            fnd::RunLoop::main().after(0.3, [row, stack] {
                // The book may be closed or switched during the 0.3 seconds, so the row is touched
                // only while the same stack is still the shared one.
                if (!stack || StoreStack::shared() != stack) return;
                if (!EtcRepository(*stack).stampAndSave(row)) return;
                // The result is ignored: the completion has already been told false, and the row
                // stays stamped as pending if this upload fails too.
                CloudSyncRequests::current().syncDetal([](bool) {});
            });
        });
    });
}

// Updates the type's row or inserts one when there is none, leaving a single row. Duplicate
// deletions are not saved here but go out with the save in updateEtc.
void EtcRepository::updateEtcUserSettingByType(int type, const std::optional<std::string>& data) {
    auto rows = rowsOfType(type);
    if (rows.size() > 1) {
        // Newest first: rows with utime 100, 300 and 200 become 300, 200, 100, so the row of 300
        // is kept and the other two are deleted. Rows with equal times stay in fetch order.
        std::stable_sort(rows.begin(), rows.end(),
                         [](const auto& a, const auto& b) { return a->utime() > b->utime(); });
        if (store::Context* ctx = getContext())
            for (size_t i = 1; i < rows.size(); ++i) ctx->deleteObject(rows[i]);
    }
    // A new row has no earlier values to return to, so updateEtc stamps and saves it without
    // asking the sync.
    bool isAdd = rows.empty();
    auto row = isAdd ? insertRow(type) : rows.front();
    if (!row) return;
    row->setData(data);
    row->setDatayTypeKey(datayTypeKeyByDataType(type));
    updateEtc(row, isAdd);
}

void EtcRepository::updateEtcUserSettingByTypeZData(int type,
                                                    const std::optional<std::string>& zData) {
    auto row = getEtcUserSettingByType(type);
    // Without a row there is no setting to attach the extra value to, so nothing is written or
    // created.
    if (!row) return;
    row->setZData(zData);
    updateEtc(row, false);
}

// Inserts without looking for an existing row, so calling it twice leaves two rows of the type.
// That suits lists such as the message words, not settings with a single value.
bool EtcRepository::addEtcUserSettingByType(int type, const std::string& data) {
    auto row = insertRow(type);
    if (!row) return false;
    row->setData(data);
    row->setDatayTypeKey(datayTypeKeyByDataType(type));
    bool saved = false;
    // Passing isRequestSync false is what makes this work: updateEtc then calls the completion
    // before it returns, while the captured local still exists and before it is read.
    updateEtc(row, true, false, [&saved](bool ok) { saved = ok; });
    return saved;
}

// Keeps the first fetched row rather than the newest, and does not stamp it, so this write by
// itself marks nothing for upload.
void EtcRepository::updateOnlyOneEtc(int type, const std::optional<std::string>& data) {
    auto rows = rowsOfType(type);
    if (rows.size() > 1)
        if (store::Context* ctx = getContext())
            for (size_t i = 1; i < rows.size(); ++i) ctx->deleteObject(rows[i]);
    auto row = rows.empty() ? insertRow(type) : rows.front();
    if (!row) return;
    row->setData(data);
    row->setDatayTypeKey(datayTypeKeyByDataType(type));
    saveLogged("updateOnlyOneEtc");
}

namespace {

// One hash per data home: the lock belongs to the person at this machine,
// whichever book is open. A row that says "set" without a hash here (a store
// from elsewhere) sets no passcode.
constexpr std::string_view kPasscodeService = "appPasscode";
constexpr std::string_view kPasscodeAccount = "hash";

// Answers false when the keychain refuses the hash; both callers then leave the row as it was.
bool keepPasscodeHash(const fnd::Secret& passcode) {
    return fnd::Keychain::set(kPasscodeService, kPasscodeAccount,
                              fnd::Secret(fnd::PasswordHash::make(passcode)));
}

}  // namespace

// An empty passcode switches the lock off: the hash goes, Data becomes empty and the lock delay in
// zData returns to "0".
bool EtcRepository::updatePassword(const fnd::Secret& passcode) {
    if (passcode.empty()) {
        fnd::Keychain::remove(kPasscodeService, kPasscodeAccount);
        updateEtcUserSettingByType(T::app_passcode, std::string());
        if (auto row = getEtcUserSettingByType(T::app_passcode)) {
            row->setZData("0");
            updateEtc(row, false);
        }
        return true;
    }
    // The hash has to be in the keychain before the row says so. In the other order a refusal
    // would leave a marker without a hash, which passcodeRow treats as no passcode.
    if (!keepPasscodeHash(passcode)) {
        fnd::Log::error(kEtcRepositoryTag, "the passcode could not be kept in the keychain");
        return false;
    }
    updateEtcUserSettingByType(T::app_passcode, std::string(T::kPasscodeInKeychain));
    return true;
}

// Answers the row only while a passcode is in force: live, Data not empty and, for the marker
// text, a hash in the keychain. Although it is a lookup, it can write, as it converts a row that
// still holds the passcode itself.
std::shared_ptr<Etc> EtcRepository::passcodeRow() {
    auto row = getEtcUserSettingByType(T::app_passcode);
    if (!row || !mb::isLiveRow(row->isDel()) || row->Data().empty()) return nullptr;
    if (row->Data() != T::kPasscodeInKeychain) {
        // Kept in the clear by an older version: hash it, then forget it.
        if (!keepPasscodeHash(fnd::Secret(row->Data()))) {
            fnd::Log::error(kEtcRepositoryTag, "the passcode could not be moved to the keychain");
            // Returned unchanged, so the lock stays in force and passcodeMatches can still
            // compare; the next call tries the move again.
            return row;
        }
        row->setData(std::string(T::kPasscodeInKeychain));
        updateEtc(row, false);
        fnd::Log::info(kEtcRepositoryTag, "the passcode row no longer holds the passcode");
        return row;
    }
    return fnd::Keychain::get(kPasscodeService, kPasscodeAccount) ? row : nullptr;
}

bool EtcRepository::passcodeMatches(const fnd::Secret& typed) {
    // Runs first because it may convert the row; the test of Data below then sees the state after
    // that attempt.
    auto row = passcodeRow();
    if (!row || typed.empty()) return false;
    if (row->Data() != T::kPasscodeInKeychain) {
        // Still in the row (the keychain refused the hash): compare through a
        // hash all the same, so the comparison takes the same time.
        return fnd::PasswordHash::verify(typed, fnd::PasswordHash::make(fnd::Secret(row->Data())));
    }
    auto hash = fnd::Keychain::get(kPasscodeService, kPasscodeAccount);
    // The keychain is read a second time here, and a hash that is no longer there counts as no
    // match.
    return hash && fnd::PasswordHash::verify(typed, hash->reveal());
}

void EtcRepository::updateUseSubCategory(bool on) {
    updateEtcUserSettingByType(T::use_sub_category, on ? "1" : "0");
}

void EtcRepository::updateDBVersion() {
    updateOnlyOneEtc(T::ios_db_version, std::string(T::kCurrentDBVersion));
    fnd::Log::info(kEtcRepositoryTag, "dp version update");
}

void EtcRepository::updateFistInstallVersion() {
    updateOnlyOneEtc(T::init_db_version, Config::bookVersion());
    fnd::Log::info(kEtcRepositoryTag, "updateFistInstallVersion update");
}

void EtcRepository::addAndroid2192() {
    updateEtcUserSettingByType(T::android_data_2192, "1");
}

void EtcRepository::addMigration2192Version() {
    updateEtcUserSettingByType(T::migration_2192_version, Config::bookVersion());
}

// Writes the marker once; a row that exists, soft-deleted or not, keeps its Data.
void EtcRepository::androidIsMoveInSumFix() {
    if (!getEtcUserSettingByType(T::android_move_in_sum_fix))
        updateEtcUserSettingByType(T::android_move_in_sum_fix, "0");
}

// Has to run before other settings are written: a single row, for instance the one from
// updateDBVersion, makes it skip the whole setup. The variant affects just the memo button row and
// the user default at the end.
void EtcRepository::saveBasicEtc(int variant) {
    // A store with settings rows was set up before: writing again would add
    // a second set of message words and direct rows.
    if (!getListAll().empty()) {
        fnd::Log::info(kEtcRepositoryTag, "saveBasicEtc skipped: the store has settings rows");
        return;
    }
    for (const auto& [word, language] : kFirstRunWords) {
        if (auto row = insertRow(T::sms_remove_text)) {
            row->setData(std::string(word));
            row->setZData(std::string(language));
        }
    }
    // Inserted as they are: no key text, not marked for upload.
    const bool installment = Config::IsKorean() || Config::IsJapanese() || Config::IsChianaCN() ||
                             Config::IsPortuguese();
    const std::pair<int, const char*> direct[] = {
        {T::start_day, "1"},
        {T::use_installment, installment ? "1" : "0"},
        {T::sms_use_copy_paste, Config::IsKorean() ? "1" : "0"},
        {T::default_period_type, "6"},
        {T::use_sub_category, "0"},
    };
    for (const auto& [type, data] : direct)
        if (auto row = insertRow(type)) row->setData(std::string(data));

    const std::pair<int, const char*> upserts[] = {
        {T::main_tab_scroll_type, "1"},
        {T::money_color, "0"},
        {T::time_display_order, "5"},
        {T::show_tx_memo_on_day_list, "0"},
        {T::main_tab_first_view, "0"},
        {T::use_auto_complete, "1"},
        {T::carry_over, "0"},
        {T::week_start_day, "0"},
        {T::month_start_weekend_type, "0"},
        {T::repeat_reflect_type, "0"},
        {T::show_sms_original, "0"},
        {T::card_accounting_type, "0"},
        {T::input_form_order, "1"},
        {T::memo_btn_on_daily, variant == 7 ? "1" : "0"},
    };
    // The table had no rows, so each is new: stamped for upload as a
    // setting's change is, and saved with the others below.
    for (const auto& [type, data] : upserts) {
        auto row = insertRow(type);
        if (!row) continue;
        row->setData(std::string(data));
        row->setDatayTypeKey(datayTypeKeyByDataType(type));
        stamp(*row);
    }

    // Records which first-run variant the user got.
    fnd::UserDefaults defaults = fnd::UserDefaults::standardUserDefaults();
    // Variant 7 pairs "show" with a memo button row of "1". Variant 6 stores "none" and others
    // store nothing, both with a row of "0", so the default tells apart what the row cannot.
    if (variant == 7)
        defaults.setObject(std::string("show"), "main_tab_add_memo_btn");
    else if (variant == 6)
        defaults.setObject(std::string("none"), "main_tab_add_memo_btn");
    else
        defaults.removeObjectForKey("main_tab_add_memo_btn");
    // One save for the words, the direct rows and the settings together. Saving in parts could
    // leave a partial set, which the check at the top would take for a finished setup.
    saveLogged("saveBasicEtc");
}

// Keeps the row with the highest version and deletes the others, without stamping the one that
// stays.
void EtcRepository::checkDBVersion() {
    auto rows = rowsOfType(T::ios_db_version);
    if (rows.size() < 2) return;
    // Versions compare as numbers: "10" is above "9".
    std::stable_sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) {
        std::int64_t va = versionNumber(*a), vb = versionNumber(*b);
        // Equal numbers are decided by the text, larger first, so the outcome does not hang on
        // fetch order: "b" and "a" both read as 0, and "b" is kept.
        return va != vb ? va > vb : a->Data() > b->Data();
    });
    store::Context* ctx = getContext();
    if (!ctx) return;
    for (size_t i = 1; i < rows.size(); ++i) ctx->deleteObject(rows[i]);
    saveLogged("checkDBVersion");
}

// The first pass reduces each type named in the switch to one row, some with the row's own Data
// and some with the delegate's current value. The second gives the remaining rows uids and key
// texts. Other types, such as the message words, keep their rows and Data.
void EtcRepository::migration2192(const DelegateSettings& s) {
    for (const auto& row : getListAll()) {
        if (isGone(*row)) continue;  // a duplicate an earlier step removed
        const int type = row->DataType();
        switch (type) {
            case T::ios_db_version:
            case T::default_period_type:
            case T::week_start_day:
            case T::time_display_order:
            case T::use_auto_complete:
                // With duplicates the first visited row's Data wins: it is written to the row that
                // is kept, and the others are deleted and then skipped by the isGone test.
                updateOnlyOneEtc(type, optionalData(*row));
                break;
            case T::card_accounting_type:
                updateOnlyOneEtc(type, s.cardCashbookStr);
                break;
            case T::transfer_accounting_type:
                updateOnlyOneEtc(type, s.moveCashbookStr);
                break;
            case T::start_day:
                updateOnlyOneEtc(type, fnd::format("%d", s.appStartDay));
                break;
            case T::show_sms_original:
                updateOnlyOneEtc(type, s.isShowSmsOrg);
                break;
            case T::app_passcode:
                // Without a passObject, Data becomes null, which reads as empty, so passcodeRow
                // then answers that no passcode is set.
                updateOnlyOneEtc(type, s.passObject ? optionalData(*s.passObject) : std::nullopt);
                break;
            case T::money_color:
                updateOnlyOneEtc(type, fnd::format("%d", s.moneyColor));
                break;
            case T::carry_over:
                updateOnlyOneEtc(type, s.nextMonth);
                break;
            default:
                break;
        }
    }
    // Fetched anew, since the list of the first pass still holds rows deleted there.
    for (const auto& row : getListAll()) {
        // An existing uid is never replaced, so a repeated run leaves the identity of the rows
        // alone.
        if (row->uid().empty()) row->setUid(newUid());
        row->setDatayTypeKey(datayTypeKeyByDataType(row->DataType()));
    }
    saveLogged("migration2192");
}

// Retypes the first old row in place, so its Data carries over, and deletes the rest. A second run
// finds no old rows and returns at once.
void EtcRepository::startScreenTypeFix() {
    auto rows = rowsOfType(T::start_screen_type_old);
    if (rows.empty()) return;
    rows.front()->setDataType(T::main_tab_first_view);
    if (store::Context* ctx = getContext())
        for (size_t i = 1; i < rows.size(); ++i) ctx->deleteObject(rows[i]);
    saveLogged("startScreenTypeFix");
}

void EtcRepository::autoCompleteMigration() {
    auto row = getEtcUserSettingByType(T::use_auto_complete);
    // Used here merely to read Data as a number. A missing row or one reading 1 is rewritten as
    // "1" with its key text; a "0" stays untouched, so a user who switched this off keeps that
    // choice.
    if (!row || versionNumber(*row) == 1) updateEtcUserSettingByType(T::use_auto_complete, "1");
}
