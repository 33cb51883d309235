// A backup of the other edition of the book, imported in place of the book.

#include <filesystem>
#include <fstream>

#include "InterchangeFixture.h"
#include "foundation/DateHelper.h"
#include "foundation/LocalizableXmlUtil.h"
#include "interchange/AndroidDBUtil.h"
#include "interchange/AndroidToMyDB.h"
#include "platform/foundation/Calendar.h"
#include "platform/foundation/FileUtil.h"
#include "platform/foundation/Log.h"
#include "storage/EtcRepository.h"
#include "support/AndroidBackup.h"
#include "support/ErrorLogCheck.h"

namespace interchangetest {
using mbtest::AndroidBackup;
namespace fs = std::filesystem;

namespace {

// The row with the later cells in place of earlier ones of the same column.
AndroidBackup::Row merged(AndroidBackup::Row row, const AndroidBackup::Row& more) {
    for (const auto& cell : more) {
        std::erase_if(row, [&](const auto& c) { return c.first == cell.first; });
        row.push_back(cell);
    }
    return row;
}

// Milliseconds since 1970 of a local time (the home's zone is UTC).
long long ms(int y, int mo, int d, int h, int mi, int s) {
    fnd::DateComponents c;
    c.year = y, c.month = mo, c.day = d, c.hour = h, c.minute = mi, c.second = s;
    return static_cast<long long>(fnd::Calendar().dateFromComponents(c)->timeIntervalSince1970()) *
           1000;
}

// A book of the newest generation with every table and the oddities of real
// files: repeated, empty and "0" uids, deleted rows, legacy currency
// symbols, a sub-category, a card group with a card paid from the bank, a
// card instalment, a transfer with its fee, a repeated uid between accounts.
AndroidBackup newestBook() {
    AndroidBackup b(19);
    const long long march7 = ms(2019, 3, 9, 14, 5, 9) + 123;  // another day, same time
    b.add("ZCATEGORY", {{"ID", 1LL}, {"NAME", "Food"}, {"ORDERSEQ", 1LL}, {"TYPE", 1LL},
                        {"STATUS", 0LL}, {"C_IS_DEL", 0LL}, {"uid", "C1"}, {"pUid", ""}})
        .add("ZCATEGORY", {{"ID", 2LL}, {"NAME", "Lunch"}, {"ORDERSEQ", 2LL}, {"TYPE", 1LL},
                           {"STATUS", 2LL}, {"C_IS_DEL", 0LL}, {"uid", "C2"}, {"pUid", "C1"}})
        .add("ZCATEGORY", {{"ID", 3LL}, {"NAME", "Salary"}, {"ORDERSEQ", 3LL}, {"TYPE", 0LL},
                           {"STATUS", 0LL}, {"C_IS_DEL", 0LL}, {"uid", "C3"}, {"pUid", ""}});
    b.add("ASSETGROUP", {{"DEVICE_ID", 1LL}, {"ACC_GROUP_NAME", "Cash"}, {"TYPE", 0LL},
                         {"IS_DEL", 0LL}, {"ORDERSEQ", 1LL}, {"uid", "G1"}})
        .add("ASSETGROUP", {{"DEVICE_ID", 2LL}, {"ACC_GROUP_NAME", "Cards"}, {"TYPE", 2LL},
                            {"IS_DEL", 0LL}, {"ORDERSEQ", 2LL}, {"uid", "G2"}});
    auto account = [&](long long id, const char* name, const char* uid, const char* group,
                       AndroidBackup::Row more = {}) {
        AndroidBackup::Row row = {{"ID", id},          {"NIC_NAME", name}, {"ORDERSEQ", id},
                                  {"ZDATA", "0"},      {"ZDATA2", "1"},    {"uid", uid},
                                  {"groupUid", group}, {"currencyUid", "KRW"}};
        b.add("ASSETS", merged(row, more));
    };
    account(1, "Wallet", "A1", "G1");
    account(2, "Bank", "A2", "G1");
    account(3, "Visa", "A3", "G2",
            {{"CARD_DAY_FIN", "14"}, {"CARD_DAY_PAY", "25"}, {"cardAssetUid", "A2"}});
    // One uid twice: the later row keeps its rows but is retired.
    account(5, "Old", "A9", "G1");
    account(9, "Older", "A9", "G1");
    b.add("CURRENCY", {{"ID", 1LL}, {"NAME", "Won"}, {"ISO", "KRW"}, {"MAIN_ISO", "KRW"},
                       {"IS_DEL", "N"}, {"RATE", "1"}, {"SYMBOL", "₩"}, {"IS_MAIN_CURRENCY", "Y"},
                       {"IS_SHOW", "1"}, {"MODIFY_DATE", 1552140309123LL}, {"DECIMAL_POINT", 0LL},
                       {"uid", "KRW"}})
        .add("CURRENCY", {{"ID", 2LL}, {"NAME", "Dollar"}, {"ISO", "USD"}, {"MAIN_ISO", "KRW"},
                          {"IS_DEL", "0"}, {"RATE", "1300.5"}, {"SYMBOL", "$"},
                          {"IS_MAIN_CURRENCY", "N"}, {"IS_SHOW", "1"}, {"DECIMAL_POINT", 2LL},
                          {"uid", "USD"}});
    b.add("ZETC", {{"ZDATATYPE", 30121401LL}, {"ZDATA", "$"}, {"uid", "E1"}})
        .add("ZETC", {{"ZDATATYPE", 30121402LL}, {"ZDATA", "$ "}, {"uid", "E2"}})
        .add("ZETC", {{"ZDATATYPE", 30121403LL}, {"ZDATA", "Kč "}, {"uid", ""}});
    auto tx = [&](long long aid, const char* uid, const char* kind, const char* amount,
                  const char* asset, AndroidBackup::Row more = {}) {
        AndroidBackup::Row row = {{"AID", aid},          {"uid", uid},
                                  {"DO_TYPE", kind},     {"ZMONEY", amount},
                                  {"IN_ZMONEY", amount}, {"AMOUNT_ACCOUNT", amount},
                                  {"assetUid", asset},   {"currencyUid", "KRW"},
                                  {"WDATE", "2019-03-07"}, {"ZDATE", march7},
                                  {"IS_DEL", 0LL}};
        b.add("INOUTCOME", merged(row, more));
    };
    tx(1, "T1", "1", "12000", "A1", {{"ctgUid", "C2"}, {"ZCONTENT", "  noodles \n"}});
    tx(2, "T2", "0", "3000000", "A2", {{"ctgUid", "C3"}});
    // A transfer of 50000 from the bank to the wallet, with a fee of 500.
    tx(3, "T3", "3", "50000", "A2",
       {{"toAssetUid", "A1"}, {"txUidTrans", "T3"}, {"txUidFee", "T5"}});
    tx(4, "T4", "4", "50000", "A1", {{"toAssetUid", "A2"}, {"txUidTrans", "T3"}});
    tx(5, "T5", "1", "500", "A2", {{"ctgUid", "C1"}, {"txUidFee", "T3"}});
    // Three monthly parts of a card purchase.
    for (long long i = 1; i <= 3; ++i) {
        const std::string part = "(" + std::to_string(i) + "/3)";
        tx(5 + i, ("I" + std::to_string(i)).c_str(), "1", "10000", "A3",
           {{"ctgUid", "C1"}, {"CARDDIVIDMONTH", 3LL}, {"cardDivideUid", "D1"},
            {"CARD_DIVIDE_MONTH_STR", part}});
    }
    tx(9, "T9", "1", "999", "A1", {{"ctgUid", "C1"}, {"IS_DEL", 1LL}});
    tx(10, "0", "1", "1", "A1", {{"ctgUid", "C1"}});
    tx(11, "", "1", "2", "A1", {{"ctgUid", "C1"}});
    b.add("REPEATTRANSACTION", {{"DEVICE_ID", 1LL}, {"REPEAT_TYPE", 3LL}, {"DO_TYPE", 1LL},
                                {"AMOUNT_SUB", "7000"}, {"uid", "R1"}, {"assetUid", "A1"},
                                {"ctgUid", "C1"}, {"NEXT_DATE", 20190401LL}})
        .add("REPEATTRANSACTION", {{"DEVICE_ID", 2LL}, {"REPEAT_TYPE", 10001LL},
                                   {"AMOUNT_SUB", "1"}, {"uid", "R2"}});
    b.add("FAVTRANSACTION", {{"DEVICE_ID", 1LL}, {"DO_TYPE", 1LL}, {"AMOUNT_SUB", "4500"},
                             {"MEMO", "coffee"}, {"uid", "F1"}, {"assetUid", "A1"},
                             {"ctgUid", "C1"}, {"ORDERSEQ", 1LL}});
    b.add("BUDGET", {{"ID", 1LL}, {"DO_TYPE", "1"}, {"PERIOD_TYPE", 0LL}, {"IS_TOTAL", 0LL},
                     {"IS_DEL", "0"}, {"uid", "B1"}, {"targetUid", "C1"}})
        .add("BUDGET", {{"ID", 2LL}, {"IS_DEL", "1"}, {"uid", "B2"}, {"targetUid", "C1"}})
        .add("BUDGET", {{"ID", 3LL}, {"IS_DEL", "2"}, {"uid", "B3"}, {"targetUid", "C3"}});
    b.add("BUDGET_AMOUNT", {{"ID", 1LL}, {"IS_DEL", 0LL}, {"AMOUNT", "300000"},
                            {"BUDGET_PERIOD", 201903LL}, {"uid", "BA1"}, {"budgetUid", "B1"}});
    b.add("MEMO", {{"uid", "M1"}, {"title", "Note"}, {"content", "text"}, {"pinned", 2LL},
                   {"syncTime", 0LL}, {"isDel", "0"}});
    b.add("PHOTO", {{"DEVICE_ID", 1LL}, {"FILE_NAME", "../../evil.jpg"}, {"uid", "P1"},
                    {"txUid", "T1"}, {"IS_DEL", 0LL}})
        .add("PHOTO", {{"DEVICE_ID", 2LL}, {"FILE_NAME", ""}, {"ORG_FILE_NAME", "a.jpg"},
                       {"uid", "P2"}, {"txUid", "T1"}, {"IS_DEL", 0LL}})
        .add("PHOTO", {{"DEVICE_ID", 3LL}, {"FILE_NAME", "bad name?.jpg"}, {"uid", "P3"},
                       {"txUid", "T2"}, {"IS_DEL", 0LL}});
    b.add("SMS_RAW_READ", {{"uid", "S1"}, {"ZDATA", "Card 12,000 won"}, {"MACROTYPE", 65537LL},
                           {"IS_DEL", 0LL}});
    b.add("TAG", {{"uid", "TG1"}, {"name", "travel"}, {"orderSeq", 1LL}, {"isDel", 0LL}})
        .add("TAG", {{"uid", "TG2"}, {"name", "gone"}, {"orderSeq", 2LL}, {"isDel", 1LL}});
    b.add("TX_TAG", {{"uid", "L1"}, {"txUid", "T1"}, {"tagUid", "TG1"}, {"objName", "tx"}})
        .add("TX_TAG", {{"uid", "L2"}, {"txUid", "T1"}, {"tagUid", "TG2"}, {"objName", "tx"}});
    b.add("MESSAGEMACRO2", {{"MACROASSETNAME", "Visa"}, {"MACROTYPE", 1LL}, {"SMS_TEL", "1588"},
                            {"USEYN", "Y"}, {"uid", "MM1"}, {"conAssetUid", "A3"}});
    b.add("CODE_DATA", {{"uid", "CD1"}, {"code", "payee"}, {"data", "Shop"}, {"isSynced", 2LL}});
    b.add("CODE_LINK", {{"uid", "CL1"}, {"codeUid", "CD1"}, {"tableName", "INOUTCOME"},
                        {"tableUid", "T1"}});
    return b;
}

class AndroidBackupImportTest : public InterchangeTest {
  protected:
    AndroidBackupImportTest() { EXPECT_TRUE(EasyInitDataMake::shared().makeFirstRunData(0)); }

    // The backup as the restore hands it over: a working copy of its own.
    fs::path write(const AndroidBackup& backup, const std::string& name = "backup.db") {
        const fs::path file = PathUtil::documentTempDirectory() / name;
        EXPECT_TRUE(backup.write(file));
        return file;
    }
    bool import(const fs::path& file) { return EasyInitDataMake::shared().restoreAndroid(file); }
    std::string row(const std::string& sql) { return text(sql); }
};

TEST_F(AndroidBackupImportTest, TheNewestGenerationArrivesWholeWithItsOddities) {
    ASSERT_TRUE(import(write(newestBook())));
    EXPECT_EQ(dataVersion(), "2194");
    EXPECT_TRUE(EtcRepository().android2192());

    // Groups, accounts (the repeated uid retired under a suffix), categories.
    EXPECT_EQ(row("SELECT ZSTATUS FROM ZASSETGROUP WHERE ZUID = 'G2'"), "2");
    EXPECT_EQ(row("SELECT ZCARDASSETUID || ' ' || ZCARD_DAYPAY FROM ZASSET WHERE ZUID = 'A3'"),
              "A2 25");
    EXPECT_EQ(row("SELECT ZNICNAME || ' ' || ZISDEL FROM ZASSET WHERE ZUID = 'A9'"), "Old 0");
    EXPECT_EQ(row("SELECT ZNICNAME || ' ' || ZISDEL FROM ZASSET WHERE ZUID = 'A9_9'"), "Older 1");
    EXPECT_EQ(row("SELECT ZSTATUS || ' ' || ZPUID FROM ZCATEGORY WHERE ZUID = 'C2'"), "2 C1");

    // Settings rows: legacy symbols renamed only on an exact match.
    EXPECT_EQ(row("SELECT ZDATA FROM ZETC WHERE ZDATATYPE = 30121401"), "US$");
    EXPECT_EQ(row("SELECT ZDATA FROM ZETC WHERE ZDATATYPE = 30121402"), "$ ");
    EXPECT_EQ(row("SELECT ZDATA FROM ZETC WHERE ZDATATYPE = 30121403"), "Kč");
    EXPECT_EQ(row("SELECT length(ZUID) FROM ZETC WHERE ZDATATYPE = 30121403"), "36");

    // Currencies: flags from texts, the modification time in ms and cut.
    EXPECT_EQ(row("SELECT ZISMAINCURRENCY || ZISDEL || ' ' || ZUTIME FROM ZCURRENCY WHERE ZUID = "
                  "'KRW'"),
              "10 1552140309123");
    EXPECT_EQ(row("SELECT ZMODIFYDATE + 978307200 FROM ZCURRENCY WHERE ZUID = 'KRW'"),
              "1552140309");

    // Records: the day of WDATE at the time of ZDATE, trimmed content.
    EXPECT_EQ(row("SELECT ZTXDATESTR || ' ' || ZCONTENT FROM ZINOUTCOME WHERE ZUID = 'T1'"),
              "2019-03-07 noodles");
    EXPECT_EQ(DateHelper::stringFromDate(
                  fnd::Date::fromReferenceSeconds(scalar(
                      "SELECT ZDATE FROM ZINOUTCOME WHERE ZUID = 'T1'")),
                  "yyyy-MM-dd HH:mm:ss"),
              "2019-03-07 14:05:09");
    EXPECT_EQ(row("SELECT ZTOASSETUID || ' ' || ZTXUIDTRANS || ' ' || ZTXUIDFEE FROM ZINOUTCOME "
                  "WHERE ZUID = 'T3'"),
              "A1 T3 T5");
    EXPECT_EQ(row("SELECT COUNT(*) FROM ZINOUTCOME WHERE ZCARDDIVIDEUID = 'D1'"), "3");
    EXPECT_EQ(row("SELECT ZISDEL FROM ZINOUTCOME WHERE ZUID = 'T9'"), "1");
    // The "0" and the empty uid: rows that arrive and get uids of their own.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM ZINOUTCOME"), 11);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM ZINOUTCOME WHERE ZUID IS NULL OR ZUID IN ('', '0')"), 0);

    // Totals of the live records: expenses (the fee and the instalment
    // included, the deleted record not), income, and transfers.
    EXPECT_EQ(scalar("SELECT SUM(ZAMOUNT) FROM ZINOUTCOME WHERE ZDO_TYPE = '1' AND "
                     "IFNULL(ZISDEL, 0) = 0"),
              12000 + 500 + 30000 + 1 + 2);
    EXPECT_EQ(scalar("SELECT SUM(ZAMOUNT) FROM ZINOUTCOME WHERE ZDO_TYPE = '0' AND "
                     "IFNULL(ZISDEL, 0) = 0"),
              3000000);
    EXPECT_EQ(scalar("SELECT SUM(ZAMOUNT) FROM ZINOUTCOME WHERE ZDO_TYPE IN ('3', '4')"), 100000);

    // Rules: the other edition's own repeat type stays behind.
    EXPECT_EQ(row("SELECT group_concat(ZUID) FROM ZREPEATTRANSACTION"), "R1");
    EXPECT_EQ(row("SELECT ZAMOUNTSUB || ' ' || ZMEMO FROM ZFAVTRANSACTION WHERE ZUID = 'F1'"),
              "4500.0 coffee");
    // Budgets: a deleted one stays behind, isDel 2 arrives as deleted.
    EXPECT_EQ(row("SELECT group_concat(ZUID || ':' || ZISDEL) FROM (SELECT * FROM ZBUDGET ORDER "
                  "BY ZUID)"),
              "B1:0,B3:1");
    EXPECT_EQ(row("SELECT ZAMOUNT || ' ' || ZBUDGETUID FROM ZBUDGETAMOUNT WHERE ZUID = 'BA1'"),
              "300000.0 B1");
    EXPECT_EQ(row("SELECT ZPINNED || ' ' || (ZSYNCTIME + 978307200) FROM ZMEMO WHERE ZUID = 'M1'"),
              "1 0");

    // Photos: names reduced to one safe name of the photo folder.
    EXPECT_EQ(row("SELECT ZFILENAME || ' ' || ZFILEPATH FROM ZPHOTO WHERE ZUID = 'P1'"),
              "evil.jpg Documents/Zentally/evil.jpg");
    EXPECT_EQ(row("SELECT ZFILENAME || ' ' || ZFILEPATH FROM ZPHOTO WHERE ZUID = 'P2'"),
              "a.jpg Documents/Zentally/a.jpg");
    EXPECT_EQ(row("SELECT '[' || ZFILENAME || ZFILEPATH || ']' FROM ZPHOTO WHERE ZUID = 'P3'"),
              "[]");

    // Messages keep 16 bits of their codes; tags, links, macros and codes.
    EXPECT_EQ(row("SELECT ZMACROTYPE || ' ' || ZZDATA FROM ZSMSRAWREAD WHERE ZUID = 'S1'"),
              "1 Card 12,000 won");
    EXPECT_EQ(row("SELECT group_concat(ZNAME) FROM (SELECT * FROM ZTAG WHERE ZUID LIKE 'TG%' "
                  "ORDER BY ZUID)"),
              "travel,gone");
    EXPECT_EQ(row("SELECT (ZTAG IS NOT NULL) || (ZTX IS NOT NULL) FROM ZTXTAG WHERE ZUID = 'L1'"),
              "11");
    EXPECT_EQ(row("SELECT (ZTAG IS NOT NULL) || (ZTX IS NOT NULL) FROM ZTXTAG WHERE ZUID = 'L2'"),
              "01");
    EXPECT_EQ(row("SELECT ZCONASSETUID FROM ZMESSAGEMACRO2 WHERE ZUID = 'MM1'"), "A3");
    EXPECT_EQ(row("SELECT ZDATA || ' ' || ZISSYNCED FROM ZCODEDATA WHERE ZUID = 'CD1'"), "Shop 2");
    EXPECT_EQ(row("SELECT ZTABLEUID FROM ZCODELINK WHERE ZUID = 'CL1'"), "T1");
    // Nothing of the first-run book is left.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM ZCATEGORY"), 3);
}

// A file of schema 13: integer ids instead of uids, amounts as texts with
// the old faults, instalments of nine months, currencies from their table.
AndroidBackup generation13() {
    AndroidBackup b(13);
    b.add("ZCATEGORY", {{"ID", 1LL}, {"NAME", "Food"}, {"TYPE", 1LL}, {"STATUS", 0LL},
                        {"PID", 0LL}, {"C_IS_DEL", 0LL}})
        .add("ZCATEGORY", {{"ID", 2LL}, {"NAME", "Lunch"}, {"TYPE", 1LL}, {"STATUS", 2LL},
                           {"PID", 1LL}, {"C_IS_DEL", 0LL}});
    b.add("ASSETGROUP", {{"DEVICE_ID", 1LL}, {"ACC_GROUP_NAME", "Cash"}, {"TYPE", 0LL},
                         {"IS_DEL", 0LL}});
    b.add("ASSETS", {{"ID", 1LL}, {"NIC_NAME", "Wallet"}, {"GROUP_ID", 0LL}, {"ZDATA", "0"},
                     {"CURRENCY_ID", 1LL}});
    b.add("CURRENCY", {{"ID", 1LL}, {"ISO", "USD"}, {"MAIN_ISO", "USD"}, {"IS_DEL", "0"},
                       {"RATE", "1"}, {"SYMBOL", "US$"}, {"IS_MAIN_CURRENCY", "1"},
                       {"IS_SHOW", "1"}, {"MODIFY_DATE", 1000LL}, {"DECIMAL_POINT", 2LL}});
    b.add("ZETC", {{"ZDATATYPE", 30121401LL}, {"ZDATA", "$"}});
    b.add("INOUTCOME", {{"AID", 1LL}, {"ASSET_ID", 1LL}, {"CATEGORY_ID", 2LL}, {"DO_TYPE", "1"},
                        {"WDATE", "20190307"}, {"ZDATE", ms(2019, 3, 7, 9, 0, 0)},
                        {"IN_ZMONEY", "12.5\n"}, {"ZMONEY", "Infinity"}, {"AMOUNT_ACCOUNT", "0"},
                        {"CARDDIVIDMONTH", 9LL}, {"CURRENCY_ID", 1LL}, {"ZDATA", "lunch"}});
    b.add("INOUTCOME", {{"AID", 2LL}, {"ASSET_ID", 1LL}, {"CATEGORY_ID", 1LL}, {"DO_TYPE", "1"},
                        {"WDATE", "2019-03-08"}, {"ZDATE", ms(2019, 3, 8, 9, 0, 0)},
                        {"IN_ZMONEY", "3"}, {"ZMONEY", "3"}, {"AMOUNT_ACCOUNT", "3"},
                        {"CURRENCY_ID", 1LL}});
    // Two rules of one uid: the later gets the suffix, neither is deleted.
    b.add("REPEATTRANSACTION", {{"DEVICE_ID", 1LL}, {"REPEAT_TYPE", 3LL}, {"uid", "R"}})
        .add("REPEATTRANSACTION", {{"DEVICE_ID", 2LL}, {"REPEAT_TYPE", 3LL}, {"uid", "R"}});
    return b;
}

TEST_F(AndroidBackupImportTest, AnOlderGenerationArrivesThroughTheMigrationsItNeeds) {
    AndroidBackup b = generation13();
    const fs::path file = write(b);
    ASSERT_TRUE(import(file));
    EXPECT_EQ(dataVersion(), "2194");
    EXPECT_EQ(row("SELECT ZGROUP_ID FROM ZASSET WHERE ZAID = 1"), "11");
    EXPECT_EQ(row("SELECT ZDATA FROM ZETC WHERE ZDATATYPE = 30121401"), "US$");
    // The amount rule: the line feed dropped, "Infinity" and 0 replaced; the
    // nine-month mark (10009) is a monthly instalment record after the fix.
    EXPECT_EQ(row("SELECT ZAMOUNTSUB || ' ' || ZAMOUNT || ' ' || ZAMOUNTACCOUNT || ' ' || "
                  "ZCARDDIVIDEMONTH FROM ZINOUTCOME WHERE ZAID = 1"),
              "12.5 12.5 12.5 10001");
    EXPECT_EQ(DateHelper::stringFromDate(
                  fnd::Date::fromReferenceSeconds(
                      scalar("SELECT ZDATE FROM ZINOUTCOME WHERE ZAID = 1")),
                  "yyyy-MM-dd HH:mm:ss"),
              "2019-03-07 09:00:00");
    EXPECT_EQ(scalar("SELECT SUM(ZAMOUNT) FROM ZINOUTCOME WHERE IFNULL(ZISDEL, 0) = 0"), 15);
    EXPECT_EQ(row("SELECT group_concat(ZUID || ':' || ZISDEL) FROM (SELECT * FROM "
                  "ZREPEATTRANSACTION ORDER BY ZAID)"),
              "1:0,2:0");
    // The migrations gave the old rows uids and tied them together.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM ZINOUTCOME WHERE IFNULL(ZASSETUID, '') = ''"), 0);
}

class AndroidBackupRefusalTest : public AndroidBackupImportTest {
  protected:
    AndroidBackupRefusalTest() { shell.answer = 1; }
    // What the shell does with a file handed over: asked, imported or refused.
    void handOver(const fs::path& file) {
        EasyInitDataMake::shared().restoreExternalFile(file.string());
        ASSERT_TRUE(mbtest::pumpUntil([] { return !EasyInitDataMake::shared().isRestoring(); }));
    }
    const std::vector<std::string>& asked = shell.asked;
};

TEST_F(AndroidBackupRefusalTest, ATruncatedOrForeignFileLeavesTheBook) {
    const auto book = *fnd::FileUtil::readAll(PathUtil::dbFilePath());
    const std::string refused =
        LocalizableXmlUtil::textLocalizebleOfStringsWithKeyName("popup_message40");
    const fs::path outside = home.path() / "outside";
    fs::create_directories(outside);

    // A backup cut short: SQLite itself refuses it, so it is taken for a
    // backup of this edition, whose restore checks it and refuses it too.
    shell.restoreInto = &stack;
    const fs::path truncated = outside / "truncated.db";
    ASSERT_TRUE(newestBook().write(truncated));
    fs::resize_file(truncated, fs::file_size(truncated) * 3 / 4);
    {
        mbtest::ExpectedErrorLog notAStore("StoreStack");
        handOver(truncated);
    }
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked.back(), refused);
    EXPECT_EQ(*fnd::FileUtil::readAll(PathUtil::dbFilePath()), book);

    // A whole backup whose last pages of rows are damaged: it is taken for
    // what it is, and the damage shows only while its rows are read.
    const fs::path damaged = outside / "damaged.db";
    ASSERT_TRUE(newestBook().write(damaged));
    {
        // The schema first, the rows after it, as a file that has lived.
        auto db = store::Connection::open(damaged, store::Connection::OpenMode::ReadWrite);
        ASSERT_TRUE(db && db->exec("VACUUM"));
    }
    {
        const auto size = fs::file_size(damaged);
        std::fstream f(damaged, std::ios::in | std::ios::out | std::ios::binary);
        f.seekp(static_cast<std::streamoff>(size - 6000));
        f << std::string(4000, '\xff');
    }
    ASSERT_TRUE(AndroidDBUtil::isAndroiFile(damaged));
    {
        // Counting its rows before the import already meets the damage.
        mbtest::ExpectedErrorLog rows("EasyInitDataMake", "malformed");
        handOver(damaged);
    }
    ASSERT_EQ(asked.size(), 4u);
    EXPECT_EQ(asked.back(), refused);
    EXPECT_EQ(*fnd::FileUtil::readAll(PathUtil::dbFilePath()), book);

    // A database of another program that happens to use AUTOINCREMENT.
    const fs::path foreign = outside / "foreign.db";
    {
        auto db = store::Connection::open(foreign, store::Connection::OpenMode::Create);
        ASSERT_TRUE(db && db->exec("CREATE TABLE notes (id INTEGER PRIMARY KEY AUTOINCREMENT, "
                                   "body TEXT); INSERT INTO notes (body) VALUES ('x')"));
    }
    ASSERT_TRUE(AndroidDBUtil::isAndroiFile(foreign));
    {
        mbtest::ExpectedErrorLog notABook("EasyInitDataMake", "refused");
        handOver(foreign);
    }
    EXPECT_EQ(asked.back(), refused);
    EXPECT_EQ(*fnd::FileUtil::readAll(PathUtil::dbFilePath()), book);
    EXPECT_FALSE(fs::exists(AndroidToMyDB::candidatePath(PathUtil::dbFilePath())));
    EXPECT_GT(scalar("SELECT COUNT(*) FROM ZCATEGORY"), 3);
}

// Backups whose own SQL would act, or that are too large to read: the
// file's triggers never fire and its views are never read, a view in a
// table's place, a value or a table past its cap and the deadline passing
// are each refused with the reason, and a refused file leaves the book.
TEST_F(AndroidBackupImportTest, HostileBackupsAreMadeHarmlessOrRefused) {
    struct Case {
        const char* name;
        const char* sql;  // run on the written backup
        store::ReadLimits limits;
        const char* refusal;  // nullptr: imported
    };
    auto limits = [](std::int64_t rows, int bytes, double seconds) {
        store::ReadLimits l;
        l.rowsPerTable = rows, l.bytesPerValue = bytes, l.seconds = seconds;
        return l;
    };
    const store::ReadLimits usual = limits(1000000, 1 << 20, 60);
    const Case cases[] = {
        // The uid repair updates ASSETS (a repeated uid): a trigger there
        // would never end, or would empty the records.
        {"an endless trigger",
         "CREATE TRIGGER endless AFTER UPDATE ON ASSETS BEGIN WITH RECURSIVE c(x) AS "
         "(SELECT 1 UNION ALL SELECT x + 1 FROM c) SELECT count(*) FROM c; END",
         usual, nullptr},
        {"a wiping trigger", "CREATE TRIGGER wipe AFTER UPDATE ON ASSETS BEGIN DELETE FROM INOUTCOME; END",
         usual, nullptr},
        {"a huge view beside the tables",
         "CREATE VIEW huge AS WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c) "
         "SELECT x, randomblob(1000000) FROM c",
         usual, nullptr},
        {"a huge view in place of a table",
         "DROP TABLE MEMO; CREATE VIEW MEMO AS WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL "
         "SELECT x + 1 FROM c) SELECT x AS ID, randomblob(1000000) AS title FROM c",
         usual, "MEMO is a view, not a table"},
        {"an oversized value", "UPDATE ZETC SET ZDATA = printf('%.*c', 5000, 'x') WHERE uid = 'E1'",
         limits(1000000, 4000, 60), "longer than 4000 bytes"},
        {"too many rows", nullptr, limits(2, 1 << 20, 60), "more than 2 rows"},
        {"the deadline",
         "INSERT INTO INOUTCOME (uid) WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 "
         "FROM c LIMIT 20000) SELECT 'bulk' || x FROM c",
         limits(1000000, 1 << 20, 0), "longer than 0 seconds"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto book = *fnd::FileUtil::readAll(PathUtil::dbFilePath());
        const fs::path file = write(newestBook());
        if (c.sql) {
            auto db = store::Connection::open(file, store::Connection::OpenMode::ReadWrite);
            ASSERT_TRUE(db && db->exec(c.sql));
        }
        EasyInitDataMake::shared().setImportLimits(c.limits);
        if (c.refusal) {
            std::string errors;
            fnd::Log::setSink([&](fnd::Log::Level level, std::string_view, std::string_view line) {
                if (level == fnd::Log::Level::Error) errors += std::string(line) + "\n";
            });
            EXPECT_FALSE(import(file));
            fnd::Log::setSink({});
            EXPECT_NE(errors.find(c.refusal), std::string::npos) << errors;
            EXPECT_TRUE(*fnd::FileUtil::readAll(PathUtil::dbFilePath()) == book);
        } else {
            const fs::path copy = PathUtil::documentTempDirectory() / "checked.db";
            fs::copy_file(file, copy, fs::copy_options::overwrite_existing);
            EXPECT_EQ(AndroidDBUtil::prepareFile(copy, c.limits), "");
            ASSERT_TRUE(import(file));
            EXPECT_EQ(row("SELECT COUNT(*) FROM ZINOUTCOME WHERE ZUID = 'T1'"), "1");
            EXPECT_EQ(row("SELECT COUNT(*) FROM ZASSET WHERE ZUID = 'A9_9'"), "1");
        }
    }
    EasyInitDataMake::shared().setImportLimits({});
}

// Amounts are read whole ("1,234.5" is 1234.5, not 1); one the book cannot
// hold exactly, an infinity among them, refuses the backup instead of
// arriving as 0 or as a wrong number.
TEST_F(AndroidBackupImportTest, AmountsAreReadWholeOrTheBackupIsRefused) {
    struct Case {
        const char* sql;
        const char* amount;  // of T1 after the import; nullptr: refused
    };
    const Case cases[] = {
        {"UPDATE INOUTCOME SET ZMONEY = '1,234.5', IN_ZMONEY = '1,234.5' WHERE uid = 'T1'",
         "1234.5"},
        {"UPDATE INOUTCOME SET ZMONEY = '1e400', IN_ZMONEY = NULL WHERE uid = 'T1'", nullptr},
        {"UPDATE INOUTCOME SET ZMONEY = 9e999, IN_ZMONEY = NULL WHERE uid = 'T1'", nullptr},
        {"UPDATE BUDGET_AMOUNT SET AMOUNT = '12345678901234567890'", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sql);
        const auto book = *fnd::FileUtil::readAll(PathUtil::dbFilePath());
        const fs::path file = write(newestBook());
        {
            auto db = store::Connection::open(file, store::Connection::OpenMode::ReadWrite);
            ASSERT_TRUE(db && db->exec(c.sql));
        }
        if (c.amount) {
            ASSERT_TRUE(import(file));
            EXPECT_EQ(row("SELECT ZAMOUNT FROM ZINOUTCOME WHERE ZUID = 'T1'"), c.amount);
        } else {
            mbtest::ExpectedErrorLog refused("AndroidDBUtil", "beyond what the book holds");
            mbtest::ExpectedErrorLog notMigrated("EasyInitDataMake");
            EXPECT_FALSE(import(file));
            EXPECT_TRUE(*fnd::FileUtil::readAll(PathUtil::dbFilePath()) == book);
        }
    }
}

// The importer alone into an empty store: which tables a generation reads,
// and the data version it leaves for the migrations.
struct Generation {
    int version;
    const char* dataVersion;
    int currencies, memos, tags, codes;
};

class AndroidGenerationTest : public InterchangeTest,
                              public ::testing::WithParamInterface<Generation> {};

TEST_P(AndroidGenerationTest, ReadsTheTablesOfItsVersion) {
    const Generation g = GetParam();
    AndroidBackup b(g.version);
    b.withEveryTable()
        .add("ZCATEGORY", {{"ID", 1LL}, {"NAME", "Food"}, {"uid", "C1"}})
        .add("CURRENCY", {{"ID", 1LL}, {"ISO", "KRW"}, {"uid", "KRW"}})
        .add("MEMO", {{"uid", "M1"}, {"title", "Note"}})
        .add("TAG", {{"uid", "TG1"}, {"name", "travel"}})
        .add("CODE_DATA", {{"uid", "CD1"}, {"code", "payee"}});
    const fs::path file = PathUtil::documentTempDirectory() / "generation.db";
    ASSERT_TRUE(b.write(file));
    AndroidDBUtil importer;
    EXPECT_EQ(importer.androidDBRecovery(file), g.version);
    EXPECT_FALSE(importer.failed());
    EXPECT_EQ(dataVersion(), g.dataVersion);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM ZCATEGORY"), 1);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM ZCURRENCY"), g.currencies);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM ZMEMO"), g.memos);
    // From 18 on the built-in tags join only a book that brought none.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM ZTAG WHERE ZUID = 'TG1'"), g.tags);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM ZCODEDATA"), g.codes);
}

INSTANTIATE_TEST_SUITE_P(Versions, AndroidGenerationTest,
                         ::testing::Values(Generation{12, "1280", 0, 0, 0, 0},
                                           Generation{14, "2190", 1, 0, 0, 0},
                                           Generation{15, "2191", 1, 1, 0, 0},
                                           Generation{18, "2192", 1, 1, 1, 0},
                                           Generation{19, "2192", 1, 1, 1, 1}));

// A read on a worker is handed the dates' settings read on the main loop:
// a record's time of day follows the handed zone and its day text the
// handed formatter's, whatever the device's are.
TEST_F(InterchangeTest, TheReadTakesTheDatesSettingsItIsHanded) {
    const auto utc = [](int day, int hour) {
        fnd::DateComponents c;
        c.year = 2019, c.month = 3, c.day = day, c.hour = hour;
        return static_cast<long long>(fnd::Calendar(fnd::Locale("en_US_POSIX"), fnd::TimeZone("UTC"))
                                          .dateFromComponents(c)
                                          ->timeIntervalSince1970());
    };
    AndroidBackup b(19);
    b.withEveryTable()
        .add("CURRENCY", {{"ID", 1LL}, {"ISO", "KRW"}, {"uid", "KRW"}})
        .add("INOUTCOME", {{"AID", 1LL}, {"uid", "T1"}, {"DO_TYPE", "1"}, {"ZMONEY", "5"},
                           {"IN_ZMONEY", "5"}, {"AMOUNT_ACCOUNT", "5"}, {"currencyUid", "KRW"},
                           {"WDATE", "2019-03-07"}, {"ZDATE", utc(6, 20) * 1000}, {"IS_DEL", 0LL}});
    const fs::path file = PathUtil::documentTempDirectory() / "dates.db";
    ASSERT_TRUE(b.write(file));
    const fnd::Locale english("en_US");
    struct Case {
        const char* calendarZone;
        const char* textsZone;
        long long date;
        const char* dayText;
    };
    // The day of WDATE at the time of day ZDATE has in the calendar's zone.
    for (const Case& c : {Case{"UTC", "Pacific/Kiritimati", utc(7, 20), "2019-03-08"},
                          Case{"Asia/Seoul", "UTC", utc(6, 20), "2019-03-06"}}) {
        SCOPED_TRACE(c.calendarZone);
        const fs::path candidate = PathUtil::documentTempDirectory() / (std::string("read-") + c.dayText + ".sqlite");
        {
            StoreStack building([candidate] { return candidate; });
            ASSERT_TRUE(building.managedObjectContext());
            AndroidDBUtil importer(building);
            importer.setDateSettings({{english, fnd::TimeZone(c.textsZone)}, english, fnd::TimeZone(c.calendarZone)});
            EXPECT_EQ(importer.androidDBRecovery(file), 19);
            ASSERT_FALSE(importer.failed()) << importer.failure();
            store::Statement st = building.myDB().prepare(
                "SELECT CAST(ZDATE + 978307200 AS INTEGER), ZTXDATESTR FROM ZINOUTCOME WHERE ZUID = 'T1'");
            ASSERT_TRUE(st.next());
            EXPECT_EQ(st.columnInt64(0), c.date);
            EXPECT_EQ(st.columnText(1), c.dayText);
        }
    }
}

TEST(AndroidDBUtilReaders, ReadEveryColumnThroughItsText) {
    auto db = store::Connection::open(":memory:", store::Connection::OpenMode::Create);
    ASSERT_TRUE(db);
    store::Statement st = db->prepare("SELECT ' 42abc', 7.9, NULL, 'x'");
    ASSERT_TRUE(st.next());
    EXPECT_EQ(AndroidDBUtil::getSqliteInt(st, 0), 42);
    EXPECT_EQ(AndroidDBUtil::getSqliteLongLong(st, 1), 7);
    EXPECT_EQ(AndroidDBUtil::getSqliteText(st, 2), "");
    EXPECT_FALSE(AndroidDBUtil::valueDBIntNumber(st, 2));
    EXPECT_EQ(AndroidDBUtil::valueDBIntNumber(st, 3), 0);
    EXPECT_FALSE(AndroidDBUtil::valueDBString(st, 9));  // beyond the SELECT
    EXPECT_EQ(AndroidDBUtil::renamedSymbol("\xEF\xBF\xA5"), "JP\xEF\xBF\xA5");
    EXPECT_EQ(AndroidDBUtil::renamedSymbol("MXN"), "Mex$");
    EXPECT_EQ(AndroidDBUtil::renamedSymbol("R "), "R ");
    EXPECT_EQ(AndroidDBUtil::photoFileName("dir\\x.jpg"), "x.jpg");
    EXPECT_EQ(AndroidDBUtil::photoFileName(".."), "");
}

}  // namespace

}  // namespace interchangetest
