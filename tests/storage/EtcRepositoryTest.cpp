/*
 * Checks the settings rows of the store, which are addressed by a numeric data type. Most tests
 * plant rows with addRow, save, run one repository call and then read the result back through
 * dataOf, through the repository or by raw SQL on the file. That shows both the surviving value
 * and whether duplicates were removed. The log sink, the bundle strings and Config are shared by
 * the whole process, so the tests that replace them put them back before they end.
 */
#include <gtest/gtest.h>


#include "StorageFixture.h"
#include "foundation/Config.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/FileUtil.h"
#include "platform/foundation/Keychain.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/UserDefaults.h"
#include "storage/EtcRepository.h"
#include "storage/StoreCodes.h"
#include "support/CloudSyncStandIn.h"
#include "support/ManualClock.h"
#include "support/RunLoopPump.h"

namespace storagetest {
namespace T = mb::EtcDataType;

namespace {

class EtcRepositoryTest : public StorageTest {
  protected:
    // A row written as the store holds it, without the repository.
    std::shared_ptr<Etc> addRow(int type, const std::string& data, std::int64_t utime = 0) {
        // Inserting straight into the context skips what the repository adds, so the row has no
        // key text and no upload mark. Nothing is saved here; tests call save() once their rows
        // are in place.
        auto row = mb::entity::as<Etc>(context().insertObject(Etc::kEntityName));
        row->setDataType(type);
        row->setData(data);
        // Zero stands for "no time given" and leaves the field as the insert made it, instead of
        // storing a 0.
        if (utime) row->setUtime(utime);
        return row;
    }
    // Gives the values of one type sorted as text, so a comparison does not depend on insertion
    // order. Comparing with a one-element vector checks two things at once: the value, and that no
    // second row of the type is left.
    std::vector<std::string> dataOf(int type) {
        std::vector<std::string> out;
        store::FetchRequest r(Etc::kEntityName, store::Predicate::equal("DataType", type));
        r.sortDescriptors = {{"Data", true}};
        auto rows = context().fetch(r);
        // EXPECT is used because ASSERT returns without a value and so cannot stand in a function
        // that returns one. The test of rows below keeps a failed fetch from being dereferenced.
        EXPECT_TRUE(rows);
        if (rows)
            for (const auto& o : *rows) out.push_back(o->stringValue("Data"));
        return out;
    }

    // The clock is not passed to the repository, yet the stamps written there are expected to
    // equal clock.wallMillis(). It is declared before repo so that it exists before the repository
    // is built and outlives it.
    mbtest::ManualClock clock;
    EtcRepository repo{stack};
};

}  // namespace

TEST_F(EtcRepositoryTest, KeyTextOfEachDataType) {
    // Types with a name give their key text. The others, whether negative, large or simply
    // unknown, give an empty string.
    const std::vector<std::pair<int, std::string>> cases = {
        {100, "sms_remove_text"},
        {273, "ios_db_version"},
        {10009, "repeat_reflect_type"},
        {-23459, "start_day"},
        {20181211, "init_db_version"},
        {-30009, "card_accounting_type"},
        {-8457, ""},
        {-12649, ""},
        {-29898, ""},
        {10012, ""},
        {2192000, ""},
        {2192001, ""},
        {12345, ""},
    };
    for (const auto& [type, key] : cases)
        EXPECT_EQ(EtcRepository::datayTypeKeyByDataType(type), key) << type;
}

TEST_F(EtcRepositoryTest, UpsertLeavesTheNewestRowWithTheValue) {
    // The newest row is the second one inserted and has the middle value, so choosing by insertion
    // order or by the size of the value would pick a wrong row. Only the utime of 300 points to
    // it.
    addRow(T::week_start_day, "1", 100);
    auto newest = addRow(T::week_start_day, "2", 300);
    addRow(T::week_start_day, "3", 200);
    ASSERT_TRUE(context().save());

    repo.updateEtcUserSettingByType(T::week_start_day, "6");
    EXPECT_EQ(dataOf(T::week_start_day), std::vector<std::string>{"6"});
    // The same object must survive: the upsert changes the newest row in place and deletes the
    // other two instead of inserting a replacement.
    EXPECT_EQ(repo.getEtcUserSettingByType(T::week_start_day), newest);
    EXPECT_EQ(newest->datayTypeKey(), "week_start_day");
    EXPECT_EQ(newest->isSynced(), mb::SyncState::Pending);
    EXPECT_EQ(newest->utime(), clock.wallMillis());
    // The upsert saves by itself, so the caller has nothing left to write.
    EXPECT_FALSE(context().hasChanges());

    // A missing row is created, with a uid and its key.
    repo.updateEtcUserSettingByType(T::carry_over, "1");
    auto created = repo.getEtcUserSettingByType(T::carry_over);
    ASSERT_TRUE(created);
    EXPECT_EQ(created->Data(), "1");
    // A UUID written as text has 32 hex digits and 4 hyphens, which makes 36 characters.
    EXPECT_EQ(created->uid().size(), 36u);
    EXPECT_EQ(created->datayTypeKey(), "carry_over");
}

// The version row takes another path than a user setting. The first row is kept although the
// second has the later utime (9 against 5), and the write leaves no trace that would cause an
// upload.
TEST_F(EtcRepositoryTest, LocalUpsertKeepsTheFirstRowAndMarksNothing) {
    auto first = addRow(T::ios_db_version, "2190", 5);
    addRow(T::ios_db_version, "2191", 9);
    ASSERT_TRUE(context().save());
    repo.updateDBVersion();
    EXPECT_EQ(dataOf(T::ios_db_version), std::vector<std::string>{"2194"});
    EXPECT_EQ(repo.getDBVersion(), first);
    EXPECT_EQ(first->utime(), 5);
    // Null differs from "not pending": the field was not written at all, just as the utime of 5
    // was left alone.
    EXPECT_TRUE(first->value("isSynced").isNull());
}

TEST_F(EtcRepositoryTest, DataVersionsCompareAsNumbers) {
    struct Case {
        std::vector<std::string> rows;
        std::string kept;
    };
    // Compared as text, "9" would beat "10" and "999" would beat "2194", so the first two cases
    // fail unless the values are read as numbers. The third has the highest version twice and must
    // still end with one row.
    for (const auto& c : std::vector<Case>{{{"9", "10"}, "10"},
                                           {{"999", "2194"}, "2194"},
                                           {{"2194", "2190", "2194"}, "2194"},
                                           {{"2192"}, "2192"}}) {
        // Clears the rows of the previous case. The deletions are saved together with the new rows
        // below.
        for (auto& row : repo.getListAll()) context().deleteObject(row);
        for (const auto& data : c.rows) addRow(T::ios_db_version, data);
        ASSERT_TRUE(context().save());
        repo.checkDBVersion();
        EXPECT_EQ(dataOf(T::ios_db_version), std::vector<std::string>{c.kept}) << c.kept;
    }
}

TEST_F(EtcRepositoryTest, PasscodeRowIsWrittenAndNeverLogged) {
    std::string logged;
    fnd::Log::setLevel(fnd::Log::Level::Debug);
    // The level is lowered to Debug so that detailed messages reach the sink too. The sink
    // collects them in one text that is searched at the end.
    fnd::Log::setSink([&](fnd::Log::Level, std::string_view, std::string_view message) {
        logged += std::string(message) + "\n";
    });
    ASSERT_TRUE(repo.updatePassword(fnd::Secret("4827")));
    auto row = repo.getEtcUserSettingByType(T::app_passcode);
    ASSERT_TRUE(row);
    // The row holds a fixed marker instead of the code, so the row alone tells that a passcode is
    // set but not which one.
    EXPECT_EQ(row->Data(), T::kPasscodeInKeychain);
    EXPECT_EQ(repo.passcodeRow(), row);
    // On this row zData holds the lock delay. It is set between two code changes to show that the
    // second change keeps it.
    row->setZData("300");
    repo.updatePassword(fnd::Secret("9153"));
    EXPECT_EQ(row->zData(), "300");  // a code leaves the lock delay alone
    EXPECT_TRUE(repo.passcodeMatches(fnd::Secret("9153")));
    EXPECT_FALSE(repo.passcodeMatches(fnd::Secret("4827")));
    // An empty code removes the passcode: the row stays but its value is emptied, the delay goes
    // back to "0", and the previous code stops matching.
    repo.updatePassword(fnd::Secret(""));
    EXPECT_EQ(row->Data(), "");
    EXPECT_EQ(row->zData(), "0");
    EXPECT_FALSE(repo.passcodeRow());
    EXPECT_FALSE(repo.passcodeMatches(fnd::Secret("9153")));
    // The migration and the listing run while the sink is still attached, so what they log about
    // the passcode row is searched as well.
    EtcRepository::DelegateSettings settings;
    settings.passObject = row;
    repo.migration2192(settings);
    repo.getListAll();
    // The sink refers to the local text by reference, so it has to be detached before that text
    // goes out of scope.
    fnd::Log::setSink(nullptr);
    fnd::Log::setLevel(fnd::Log::Level::Warning);
    EXPECT_EQ(logged.find("4827"), std::string::npos) << logged;
    EXPECT_EQ(logged.find("9153"), std::string::npos) << logged;
    // Shows that the sink did receive messages. Without this, the two searches above would also
    // pass on an empty log.
    EXPECT_NE(logged.find("updateEtc success"), std::string::npos);
}

TEST_F(EtcRepositoryTest, FirstRunRowsByVariantAndLanguage) {
    fnd::Bundle::setMainBundlePath({});
    for (const char* language : {"en", "ko", "pt", "ja", "zh_CN", "fr"}) {
        auto device = mbtest::pinnedDevice("en_US", "UTC");
        device.preferredLanguages = {language};
        home.setDevice(device);
        // The program's language is the localised text of "en"; the bundle
        // here has no localisation for most of these.
        fnd::Bundle::mainBundle().setStrings({{"en", language}});
        // Must come after both the device and the strings are set, because Config computes its
        // language flags from them at this call.
        Config::initSelf();
        for (int variant : {7, 6, 3}) {
            // Each variant starts without rows, so the counts and values below come from this one
            // saveBasicEtc call.
            for (auto& row : repo.getListAll()) context().deleteObject(row);
            ASSERT_TRUE(context().save());
            repo.saveBasicEtc(variant);
            SCOPED_TRACE(std::string(language) + " variant " + std::to_string(variant));

            EXPECT_EQ(repo.listSmsFilter().size(), 11u);
            const bool korean = std::string(language) == "ko";
            // Of the six languages tried, only "en" and "fr" start with instalments off. The copy
            // and paste setting below is on for "ko" alone.
            const bool installment = std::string(language) != "en" && std::string(language) != "fr";
            EXPECT_EQ(dataOf(T::use_installment),
                      std::vector<std::string>{installment ? "1" : "0"});
            EXPECT_EQ(dataOf(T::sms_use_copy_paste), std::vector<std::string>{korean ? "1" : "0"});
            EXPECT_EQ(dataOf(T::memo_btn_on_daily),
                      std::vector<std::string>{variant == 7 ? "1" : "0"});
            EXPECT_EQ(dataOf(T::time_display_order), std::vector<std::string>{"5"});
            EXPECT_EQ(dataOf(T::start_day), std::vector<std::string>{"1"});
            // Rows inserted directly carry no key and are not marked for upload.
            auto startDay = repo.getEtcUserSettingByType(T::start_day);
            EXPECT_EQ(startDay->datayTypeKey(), "");
            EXPECT_TRUE(startDay->value("isSynced").isNull());
            // Unlike the start day row above, this one is marked for upload even on a first run.
            EXPECT_EQ(repo.getEtcUserSettingByType(T::card_accounting_type)->isSynced(), 1);
            auto memoButton =
                fnd::UserDefaults::standardUserDefaults().stringForKey("main_tab_add_memo_btn");
            // Variant 3 runs after variant 6 has left "none" in the same defaults, so the missing
            // value shows that the entry is removed and not merely left unwritten.
            EXPECT_EQ(memoButton, variant == 7   ? std::optional<std::string>("show")
                                  : variant == 6 ? std::optional<std::string>("none")
                                                 : std::nullopt);
        }
    }
    // The strings go back first and Config is computed again after that; in the other order the
    // flags would keep the last language of the loop.
    fnd::Bundle::mainBundle().resetStrings();
    Config::initSelf();
}

TEST_F(EtcRepositoryTest, OneTimeFixesOfOldRows) {
    addRow(T::start_screen_type_old, "1");
    addRow(T::start_screen_type_old, "0");
    addRow(T::use_auto_complete, "0");
    ASSERT_TRUE(context().save());
    // Two old rows with different values become one row of the new type, and both old rows are
    // gone.
    repo.startScreenTypeFix();
    EXPECT_TRUE(dataOf(T::start_screen_type_old).empty());
    EXPECT_EQ(dataOf(T::main_tab_first_view), std::vector<std::string>{"1"});

    // A choice already stored is respected: the "0" stays. Once the rows are deleted, the same
    // call creates the setting with "1".
    repo.autoCompleteMigration();
    EXPECT_EQ(dataOf(T::use_auto_complete), std::vector<std::string>{"0"});
    for (auto& row : repo.getListAll()) context().deleteObject(row);
    repo.autoCompleteMigration();
    EXPECT_EQ(dataOf(T::use_auto_complete), std::vector<std::string>{"1"});
}

TEST_F(EtcRepositoryTest, Migration2192LeavesOneRowPerTypeWithUidsAndKeys) {
    addRow(T::ios_db_version, "2191");
    addRow(T::ios_db_version, "2190");
    addRow(T::card_accounting_type, "0");
    addRow(T::start_day, "3");
    addRow(T::start_day, "3");
    // Takes the uid away again, so that the check below fails unless the migration fills in a new
    // one.
    addRow(T::sms_remove_text, "word")->setUid(std::nullopt);
    ASSERT_TRUE(context().save());

    EtcRepository::DelegateSettings settings;
    // The values kept on the delegate win over the stored rows: "1" replaces the card accounting
    // "0", and 25 replaces the two start day rows of "3", which also become one.
    settings.cardCashbookStr = "1";
    settings.appStartDay = 25;
    repo.migration2192(settings);
    EXPECT_EQ(dataOf(T::ios_db_version), std::vector<std::string>{"2191"});
    EXPECT_EQ(dataOf(T::card_accounting_type), std::vector<std::string>{"1"});
    EXPECT_EQ(dataOf(T::start_day), std::vector<std::string>{"25"});
    for (const auto& row : repo.getListAll()) {
        EXPECT_FALSE(row->uid().empty());
        EXPECT_EQ(row->datayTypeKey(), EtcRepository::datayTypeKeyByDataType(row->DataType()));
    }
    EXPECT_FALSE(context().hasChanges());
}

TEST_F(EtcRepositoryTest, SyncRequestingSaveTakesTheChangeBackWhenTheSyncFails) {
    repo.updateEtcUserSettingByType(T::repeat_reflect_type, "0");
    auto row = repo.getEtcUserSettingByType(T::repeat_reflect_type);
    int uploads = 0;
    bool allow = false, uploadWorks = false;
    mbtest::CloudSyncStandIn cloudSync;
    // Both answers are read from the local flags at the time of the call, so the test steers
    // refusal, failed upload and success by changing allow and uploadWorks between the changes.
    cloudSync.onSyncRequest = [&](auto done) { done(allow); };
    cloudSync.onSyncDetal = [&](auto done) {
        ++uploads;
        done(uploadWorks);
    };
    std::vector<bool> answers;
    auto change = [&](const char* value) {
        // The new value is put on the object before the call and is not saved yet, so the value to
        // return to is the one last saved, here "0".
        row->setData(value);
        repo.updateEtc(row, false, true, [&](bool ok) { answers.push_back(ok); });
    };

    change("1");  // refused: taken back in the file too, so it never comes back
    EXPECT_EQ(row->Data(), "0");
    EXPECT_EQ(uploads, 0);
    // Read with SQL from the file, because the object alone could show "0" while the file still
    // held "1".
    EXPECT_EQ(texts("SELECT ZDATA FROM ZETC WHERE ZDATATYPE = 10009"),
              std::vector<std::string>{"0"});

    allow = true;
    change("1");  // allowed, the upload fails: back to "0", sent again later
    EXPECT_EQ(row->Data(), "0");
    EXPECT_EQ(uploads, 1);
    // Lets the run loop turn long enough for the repeated upload. That attempt fails as well,
    // since uploadWorks is still false, and the row stays pending.
    mbtest::pump(0.3);
    EXPECT_EQ(uploads, 2);
    EXPECT_EQ(row->isSynced(), mb::SyncState::Pending);
    EXPECT_EQ(texts("SELECT ZDATA || ' ' || ZISSYNCED FROM ZETC WHERE ZDATATYPE = 10009"),
              std::vector<std::string>{"0 1"});

    uploadWorks = true;
    change("1");
    EXPECT_EQ(row->Data(), "1");
    // One answer for each of the three changes. The repeated upload in between did not call the
    // callback a second time.
    EXPECT_EQ(answers, (std::vector<bool>{false, false, true}));
    EXPECT_EQ(texts("SELECT ZDATA FROM ZETC WHERE ZDATATYPE = 10009"),
              std::vector<std::string>{"1"});
}

TEST_F(EtcRepositoryTest, PasscodeIsKeptOnlyAsASaltedHashInTheKeychain) {
    ASSERT_TRUE(repo.updatePassword(fnd::Secret("4827")));
    const auto item = fnd::Keychain::itemPath("appPasscode", "hash");
    const std::string kept = fnd::FileUtil::readAll(item).value_or("");
    // The entry carries the name of its hash scheme as a prefix, which tells it from a code kept
    // as plain text.
    EXPECT_NE(kept.find("pbkdf2-sha256$"), std::string::npos);
    EXPECT_EQ(kept.find("4827"), std::string::npos);
    // The store file itself holds no trace of it.
    EXPECT_EQ(dataOf(T::app_passcode), std::vector<std::string>{"keychain"});
    // The wrong codes are an empty one, one with a different last digit, one that merely begins
    // with the right code, and one with a leading space. So neither a prefix match nor trimming is
    // accepted.
    for (const char* wrong : {"", "4828", "48270", " 4827"})
        EXPECT_FALSE(repo.passcodeMatches(fnd::Secret(wrong))) << wrong;
    EXPECT_TRUE(repo.passcodeMatches(fnd::Secret("4827")));
}

TEST_F(EtcRepositoryTest, ClearPasscodeOfAnOlderStoreIsHashedAtFirstRead) {
    auto row = addRow(T::app_passcode, "2580");
    row->setZData("60");
    row->setIsDel(0);
    ASSERT_TRUE(context().save());
    // Confirms the starting point: the code is in the row and no hash exists yet, so the hash used
    // below must come from the conversion.
    ASSERT_FALSE(fnd::Keychain::get("appPasscode", "hash"));

    // Reading the row is what triggers the conversion, so this call has to come before the checks
    // that follow. The object stays the same and keeps its lock delay of "60".
    EXPECT_EQ(repo.passcodeRow(), row);
    EXPECT_EQ(dataOf(T::app_passcode), std::vector<std::string>{"keychain"});
    EXPECT_FALSE(context().hasChanges());  // saved, and marked for upload over the old text
    EXPECT_EQ(row->isSynced(), 1);
    EXPECT_EQ(row->zData(), "60");
    EXPECT_TRUE(repo.passcodeMatches(fnd::Secret("2580")));
    EXPECT_FALSE(repo.passcodeMatches(fnd::Secret("0852")));
}

TEST_F(EtcRepositoryTest, RowSayingSetWithoutAHashHereSetsNoPasscode) {
    // A store from another machine (a restored backup, a synced row).
    addRow(T::app_passcode, "keychain")->setIsDel(0);
    ASSERT_TRUE(context().save());
    EXPECT_FALSE(repo.passcodeRow());
    // The marker is not a code either: typing the word itself must not match.
    EXPECT_FALSE(repo.passcodeMatches(fnd::Secret("keychain")));
}

}  // namespace storagetest
