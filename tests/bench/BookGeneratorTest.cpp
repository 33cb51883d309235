/*
 * Writes books from fixed options into a temporary home and checks what ends up in the file. The
 * generator returns a summary of counts, and the tests hold it against the rows twice: through the
 * store's context and predicates, and through plain SQL on a connection. Other tests digest the
 * whole file to compare books between seeds, ask twice for a cached book, and pass options that
 * must be refused. Exact checks compare with the summary, since the counts come from the generator
 * and not from constants here.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "bench/BookGenerator.h"
#include "platform/foundation/Digest.h"
#include "platform/store/Connection.h"
#include "platform/store/Predicate.h"
#include "storage/InOutCome.h"
#include "storage/StoreCodes.h"
#include "storage/StoreStack.h"
#include "storage/Tag.h"
#include "storage/TxTag.h"
#include "support/TempHome.h"

namespace {
namespace fs = std::filesystem;
using mb::bench::BookGenerator;
using mb::bench::BookOptions;
using mb::bench::BookSummary;

// Only the seed varies, so two calls with one seed give equal options. Five years ending on
// 20251231 put the first possible day at 2021-01-01, which the date checks rely on.
BookOptions tenThousand(std::uint64_t seed) {
    BookOptions o;
    o.records = 10000;
    o.seed = seed;
    o.lastDay = 20251231;
    o.years = 5;
    // The fixed offset lets one SQL expression, ZDATE + 978307200 + 9 * 3600, give the local day
    // of every row. ZDATE counts seconds from 2001-01-01 UTC: 54000 is 15:00 there, and nine hours
    // more make it midnight, so the day text must be 2001-01-02. A zone with daylight saving would
    // need a different offset for part of the year.
    o.timeZone = "Asia/Seoul";  // no daylight saving: day texts are checkable in SQL
    return o;
}

// Reads the first column of the first row as an integer. The check is an EXPECT because an ASSERT
// cannot be used in a function that returns a value; the SQL is added to the message so a failure
// shows which query it was.
std::int64_t scalar(const store::Connection& db, const std::string& sql) {
    store::Statement st = db.prepare(sql);
    EXPECT_TRUE(st.next()) << sql << ": " << st.error().message;
    return st.columnInt64(0);
}

// Every row of the tables a book fills, as SQL reads them.
std::string digestOf(const fs::path& file) {
    // Opened read-only, so taking a digest cannot change the file that is compared later.
    auto db = store::Connection::open(file, store::Connection::OpenMode::ReadOnly);
    EXPECT_TRUE(db);
    std::string all;
    for (const char* table : {"ZINOUTCOME", "ZTXTAG", "ZTAG", "ZASSET", "ZASSETGROUP", "ZCATEGORY",
                              "ZCURRENCY", "ZETC", "ZMEMO", "Z_PRIMARYKEY"}) {
        // Rows are sorted by their first column and the tables are visited in a fixed order, so
        // the digest depends on content and not on the order in which SQLite happens to return
        // rows.
        store::Statement st = db->prepare(std::string("SELECT * FROM ") + table + " ORDER BY 1");
        while (st.next()) {
            // The separator keeps column borders in the digest: without it the values "ab", "c"
            // and "a", "bc" would give the same text.
            for (int i = 0; i < st.columnCount(); ++i) all += st.columnText(i) + '\x1f';
            all += '\n';
        }
    }
    return fnd::Digest::md5Hex(all);
}

class BookGeneratorTest : public ::testing::Test {
  protected:
    // Must stay declared before file, which is initialised from its path; members are built in
    // declaration order.
    mbtest::TempHome home;
    fs::path file = home.path() / "books" / "quenta.sqlite";
};

TEST_F(BookGeneratorTest, TenThousandRecordsOpenInTheStoreWithTheirCounts) {
    auto written = BookGenerator(tenThousand(7)).write(file);
    ASSERT_TRUE(written) << written.error().message;
    const BookSummary& s = *written;
    EXPECT_EQ(s.records, 10000);
    // A transfer counts twice because it is stored as two rows, an outgoing and an incoming leg.
    // Fees are not added separately: they are expense rows and already part of that count.
    EXPECT_EQ(s.incomes + s.expenses + 2 * s.transfers + s.balanceRecords, s.records);
    // Every kind of row is there in a useful amount.
    EXPECT_GT(s.transfers, 500);
    // These are lower limits, not exact numbers, because the amounts depend on the seed. They keep
    // the later checks from passing on a book that has none of these rows.
    EXPECT_GT(s.fees, 50);
    EXPECT_GT(s.instalmentPlans, 50);
    EXPECT_GT(s.deletedRecords, 50);
    EXPECT_GT(s.tagLinks, 200);

    StoreStack stack([this] { return file; });
    store::Context* ctx = stack.managedObjectContext();
    ASSERT_NE(ctx, nullptr);
    // A failed count is reported and returned as -1, which cannot equal a real number of rows, so
    // the comparison fails too.
    auto count = [&](const char* entity, store::Predicate p = store::Predicate()) {
        auto n = ctx->count(store::FetchRequest(entity, std::move(p)));
        EXPECT_TRUE(n) << entity;
        return n ? static_cast<std::int64_t>(*n) : -1;
    };
    EXPECT_EQ(count("InOutCome"), s.records);
    // The null test is needed because in SQL a null isDel compared with 1 gives null, not true,
    // and such live rows would drop out of the count.
    EXPECT_EQ(count("InOutCome", store::Predicate::parse("(isDel != %d || isDel == null)", {1})),
              s.records - s.deletedRecords);
    // Type 3 is the outgoing leg alone, so there is one row for each transfer here, not two.
    EXPECT_EQ(count("InOutCome", store::Predicate::parse("Do_Type == %@", {"3"})), s.transfers);
    EXPECT_EQ(count("Asset"), s.accounts);
    EXPECT_EQ(count("AssetGroup"), s.groups);
    EXPECT_EQ(count("Category"), s.categories);
    EXPECT_EQ(count("Currency"), s.currencies);
    EXPECT_EQ(count("Etc"), s.settings);
    EXPECT_EQ(count("Tag"), s.tags);
    EXPECT_EQ(count("TxTag"), s.tagLinks);
    EXPECT_EQ(count("Memo"), s.memos);

    store::Connection& db = stack.myDB();
    // Z_PRIMARYKEY is in step: new objects take keys above every row.
    EXPECT_EQ(scalar(db,
                     "SELECT COUNT(*) FROM Z_PRIMARYKEY K WHERE K.Z_NAME = 'InOutCome' AND "
                     "K.Z_MAX = (SELECT MAX(Z_PK) FROM ZINOUTCOME)"),
              1);
    // Inserted after the counts above, which it would otherwise raise by one. The query further
    // down asks for a link with a uid, as this object is given none here.
    auto added = ctx->insertObject(TxTag::kEntityName);
    ASSERT_TRUE(ctx->save());
    EXPECT_GT(added->primaryKey(), s.tagLinks);

    // Links reach their record and tag through the relations.
    const std::int64_t tagged =
        scalar(db, "SELECT ZTX FROM ZTXTAG WHERE ZUID IS NOT NULL ORDER BY Z_PK LIMIT 1");
    auto record = mb::entity::as<InOutCome>(ctx->objectWithPrimaryKey("InOutCome", tagged));
    ASSERT_NE(record, nullptr);
    // This walks from the record to its links, the opposite way to the ZTX column that led to the
    // record.
    auto links = record->getTxTagList();
    ASSERT_FALSE(links.empty());
    for (const auto& link : links) {
        EXPECT_EQ(link->txUid(), record->uid());
        ASSERT_NE(link->tag(), nullptr);
        EXPECT_EQ(link->tag()->uid(), link->tagUid());
    }

    // Every record's day text is the day of its date in the book's zone
    // (UTC+9), and the dates span the five years up to the last day
    // (instalments run on past it).
    EXPECT_EQ(scalar(db,
                     "SELECT COUNT(*) FROM ZINOUTCOME WHERE ZTXDATESTR != "
                     "date(ZDATE + 978307200 + 9 * 3600, 'unixepoch')"),
              0);
    // Day texts are year, month, day with fixed widths, so MIN and MAX on the text give the
    // earliest and latest day. The comparison inside SELECT yields 1 or 0.
    EXPECT_EQ(scalar(db, "SELECT MIN(ZTXDATESTR) = '2021-01-01' FROM ZINOUTCOME"), 1);
    EXPECT_EQ(scalar(db,
                     "SELECT MAX(ZTXDATESTR) = '2025-12-31' FROM ZINOUTCOME "
                     "WHERE ZCARDDIVIDEUID IS NULL"),
              1);
}

// Checks the links between rows in SQL alone. For plans, the text '(1/12)' cut from its fourth
// character is '12)', which the cast reads as 12, so twelve rows must share that plan's key.
TEST_F(BookGeneratorTest, TransfersArePairedAndFeesAndInstalmentsLinked) {
    auto written = BookGenerator(tenThousand(7)).write(file);
    ASSERT_TRUE(written) << written.error().message;
    const BookSummary& s = *written;
    auto db = store::Connection::open(file);
    ASSERT_TRUE(db);

    // Each outgoing leg has exactly one incoming leg: same pair key, date,
    // amounts in the main and record currency, mirrored accounts, same state.
    EXPECT_EQ(scalar(*db, "SELECT COUNT(*) FROM ZINOUTCOME WHERE ZDO_TYPE = '4'"), s.transfers);
    // ZISDEL is compared with IS because two nulls are not equal under =, and pairs without a
    // deletion mark would be lost.
    EXPECT_EQ(scalar(*db,
                     "SELECT COUNT(*) FROM ZINOUTCOME O JOIN ZINOUTCOME I ON I.ZTXUIDTRANS = "
                     "O.ZTXUIDTRANS AND I.ZDO_TYPE = '4' WHERE O.ZDO_TYPE = '3' AND "
                     "I.ZASSETUID = O.ZTOASSETUID AND I.ZTOASSETUID = O.ZASSETUID AND "
                     "I.ZDATE = O.ZDATE AND I.ZAMOUNT = O.ZAMOUNT AND I.ZAMOUNTSUB = O.ZAMOUNTSUB "
                     "AND I.ZCURRENCYUID = O.ZCURRENCYUID AND I.ZISDEL IS O.ZISDEL"),
              s.transfers);
    // With as many keys as transfers and the same number of incoming legs, no key can serve two
    // pairs.
    EXPECT_EQ(scalar(*db,
                     "SELECT COUNT(DISTINCT ZTXUIDTRANS) FROM ZINOUTCOME WHERE ZDO_TYPE IN "
                     "('3', '4')"),
              s.transfers);

    // A fee record is an expense on the source account sharing its
    // transfer's fee key; one per key.
    EXPECT_EQ(scalar(*db,
                     "SELECT COUNT(*) FROM ZINOUTCOME F WHERE F.ZDO_TYPE = '1' AND F.ZTXUIDFEE "
                     "!= '' AND (F.ZTXUIDFEE, F.ZASSETUID) IN (SELECT ZTXUIDFEE, ZASSETUID FROM "
                     "ZINOUTCOME WHERE ZDO_TYPE = '3')"),
              s.fees);
    // Counted again without the account condition: equal totals mean that no fee sits on an
    // account other than its transfer's source.
    EXPECT_EQ(
        scalar(*db, "SELECT COUNT(*) FROM ZINOUTCOME WHERE ZDO_TYPE = '1' AND ZTXUIDFEE != ''"),
        s.fees);

    // A plan's key is the uid of its first record, its records are numbered
    // (k/n) with n records in all, monthly on a credit card.
    EXPECT_EQ(scalar(*db,
                     "SELECT COUNT(*) FROM ZINOUTCOME P JOIN (SELECT ZCARDDIVIDEUID AS K, "
                     "COUNT(*) AS N FROM ZINOUTCOME WHERE ZCARDDIVIDEUID IS NOT NULL GROUP BY 1) "
                     "G ON G.K = P.ZUID WHERE P.ZCARDDIVIDEMONTHSTR LIKE '(1/%' AND "
                     "P.ZCARDDIVIDEMONTH = '10001' AND "
                     "G.N = CAST(substr(P.ZCARDDIVIDEMONTHSTR, 4) AS INTEGER)"),
              s.instalmentPlans);
    EXPECT_EQ(scalar(*db,
                     "SELECT COUNT(*) FROM ZINOUTCOME I JOIN ZASSET A ON A.ZUID = I.ZASSETUID "
                     "WHERE I.ZCARDDIVIDEUID IS NOT NULL AND A.ZGROUPUID = '2'"),
              s.instalmentRecords);
    // Balance differences carry their pseudo category.
    EXPECT_EQ(scalar(*db,
                     "SELECT COUNT(*) FROM ZINOUTCOME WHERE ZDO_TYPE IN ('7', '8') AND "
                     "ZCATEGORYUID = '-4'"),
              s.balanceRecords);
}

TEST_F(BookGeneratorTest, TheSameSeedWritesTheSameBook) {
    ASSERT_TRUE(BookGenerator(tenThousand(7)).write(file));
    const std::string first = digestOf(file);
    // Written again over the first: replaced, not added to.
    ASSERT_TRUE(BookGenerator(tenThousand(7)).write(file));
    EXPECT_EQ(digestOf(file), first);
    // Without this step a generator that ignored its seed would pass the test.
    ASSERT_TRUE(BookGenerator(tenThousand(8)).write(file));
    EXPECT_NE(digestOf(file), first);
}

TEST_F(BookGeneratorTest, CachedBooksAreWrittenOnce) {
    BookOptions o = tenThousand(3);
    o.records = 500;
    const fs::path folder = home.path() / "cache";
    auto first = BookGenerator(o).cached(folder);
    ASSERT_TRUE(first) << first.error().message;
    // An equal path alone would not show that the second call left the file as it was; the write
    // time does.
    const auto stamp = fs::last_write_time(*first);
    auto second = BookGenerator(o).cached(folder);
    ASSERT_TRUE(second);
    EXPECT_EQ(*second, *first);
    EXPECT_EQ(fs::last_write_time(*second), stamp);
    // The options take part in choosing the cached file, so a changed record count must lead to
    // another path.
    o.records = 600;
    auto other = BookGenerator(o).cached(folder);
    ASSERT_TRUE(other);
    EXPECT_NE(*other, *first);
}

TEST_F(BookGeneratorTest, BadOptionsAreRefusedWithoutAFile) {
    // Each case starts from valid options and changes one field, so a refusal can only come from
    // that field. 20250230 has the right form but is no calendar day.
    const auto bad = [](auto change) {
        BookOptions o = tenThousand(1);
        change(o);
        return o;
    };
    const BookOptions cases[] = {
        bad([](BookOptions& o) { o.records = -1; }),
        bad([](BookOptions& o) { o.lastDay = 20250230; }),
        bad([](BookOptions& o) { o.years = 0; }),
        bad([](BookOptions& o) { o.timeZone = "Nowhere/Town"; }),
    };
    // All cases share one path, so the file must be absent after each of them, not just at the
    // end.
    for (const BookOptions& o : cases) {
        EXPECT_FALSE(BookGenerator(o).write(file));
        EXPECT_FALSE(fs::exists(file));
    }
}

}  // namespace
