// The shared cache's full reload on a book of 50 accounts in 6 groups, 300
// categories (60 main, 240 sub), 40 currencies and the first-run settings
// rows, beside the bare operation written here: the same five tables read
// with plain SQLite statements into maps by uid, in alternating rounds
// (mb::bench::PairRunner). Also the classification of one record in period
// figures, timed alone.

#include <sqlite3.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "bench/BenchSupport.h"
#include "foundation/Config.h"
#include "storage/Asset.h"
#include "storage/AssetGroup.h"
#include "storage/CategoryMO.h"
#include "storage/CommonData.h"
#include "storage/Currency.h"
#include "storage/EtcRepository.h"
#include "storage/InOutCome.h"
#include "storage/StoreStack.h"

namespace {
namespace fs = std::filesystem;

// Fills a throw-away store once, then times the shared cache and plain SQLite on the same rows.
// Setup owns the folder, the store stack and the records; fill() saves through the stack's
// context, so that the separate read-only connection opened in main finds the rows in the file.
// The runner gets one pair, CommonData::ReloadTheData against bareReload, each answering a count,
// and then an unpaired figure that cycles through Setup's records. That connection is closed
// before Setup is destroyed at exit, which removes the folder.
constexpr int kGroups = 6;
constexpr int kAccounts = 50;
constexpr int kMainCategories = 60;
constexpr int kSubPerMain = 4;
constexpr int kCurrencies = 40;

struct Setup {
    fs::path home;
    std::unique_ptr<StoreStack> stack;
    std::vector<std::shared_ptr<InOutCome>> records;

    // The order matters: the stack's path callback reads home, fill() inserts through the stack,
    // and the reload comes last so that the cache starts from the saved rows.
    Setup() {
        home = mb::bench::throwAwayHome("mirabook-bench-");
        if (home.empty()) std::abort();
        Config::initSelf();
        stack = std::make_unique<StoreStack>([this] { return home / "quenta.sqlite"; });
        StoreStack::setShared(stack.get());
        fill();
        CommonData::ReloadTheData();
    }
    // The records and the cache are cleared while their stack is still alive, then the stack goes,
    // and the folder last. A failed removal ends up in ec instead of being thrown out of the
    // destructor.
    ~Setup() {
        records.clear();
        CommonData::Clean();
        StoreStack::setShared(nullptr);
        stack.reset();
        std::error_code ec;
        fs::remove_all(home, ec);
    }

    template <typename T>
    std::shared_ptr<T> insert(const std::string& uid) {
        return mb::entity::as<T>(stack->managedObjectContext()->insertObject(T::kEntityName, uid));
    }

    void fill() {
        EtcRepository().saveBasicEtc(3);
        for (int g = 0; g < kGroups; ++g) {
            auto group = insert<AssetGroup>("g" + std::to_string(g));
            group->setOrder(g);
            group->setStatus(g == 1 ? 2 : g == 2 ? 3 : 0);
            group->setAssetGroupName("group " + std::to_string(g));
        }
        for (int a = 0; a < kAccounts; ++a) {
            auto account = insert<Asset>("a" + std::to_string(a));
            // Accounts go round the groups: g0 and g1 get 9 of the 50, the other four 8 each.
            // Below, every tenth account from a0 gets the transfer-expense flag, and a0, a17 and
            // a34 get setIsDel(1), so a0 carries both.
            account->setGroupUid("g" + std::to_string(a % kGroups));
            account->setOrder(a);
            account->setNicName("account " + std::to_string(a));
            account->setTransferExpense(a % 10 == 0 ? 1 : 0);
            account->setIsDel(a % 17 == 0 ? 1 : 0);
        }
        // One counter runs through main and sub categories: c0 gets 0, its subs 1 to 4, c1 gets 5,
        // and the last sub 299.
        int order = 0;
        for (int m = 0; m < kMainCategories; ++m) {
            const std::string mainUid = "c" + std::to_string(m);
            auto main = insert<CategoryMO>(mainUid);
            main->setOrder(order++);
            main->setStatus(0);
            main->setPUid("0");
            main->setDoType(m % 2);
            main->setName("category " + mainUid);
            for (int s = 0; s < kSubPerMain; ++s) {
                auto sub = insert<CategoryMO>(mainUid + "_" + std::to_string(s));
                sub->setOrder(order++);
                sub->setStatus(2);
                sub->setPUid(mainUid);
                sub->setDoType(m % 2);
                sub->setName("sub " + std::to_string(s));
            }
        }
        for (int c = 0; c < kCurrencies; ++c) {
            // The first currency is KRW itself at rate 1; c = 1 becomes KRW_C11 at rate 11 and c =
            // 39 KRW_C49 at rate 49.
            const std::string iso = "C" + std::to_string(10 + c);
            auto currency = insert<Currency>("KRW_" + (c == 0 ? std::string("KRW") : iso));
            currency->setMainIso("KRW");
            currency->setIso(c == 0 ? "KRW" : iso);
            currency->setIsMainCurrency(c == 0 ? 1 : 0);
            currency->setIsShow(1);
            currency->setRate(c == 0 ? 1.0 : 10.0 + c);
            currency->setSymbol(iso);
            currency->setOrderSeq(c);
        }
        if (!stack->managedObjectContext()->save()) std::abort();

        // 7 kinds and 50 accounts share no factor, so any 350 records in a row pair each kind with
        // each account. Record 3, for one, is of kind 3, from a3 to a21.
        const char* kinds[] = {"0", "1", "1", "3", "4", "1", "7"};
        for (int i = 0; i < 1024; ++i) {
            auto r = mb::entity::as<InOutCome>(
                stack->managedObjectContext()->insertObject(InOutCome::kEntityName));
            r->setDo_Type(std::string(kinds[i % 7]));
            r->setAssetUid("a" + std::to_string(i % kAccounts));
            r->setToAssetUid("a" + std::to_string((i * 7) % kAccounts));
            records.push_back(r);
        }
    }
};

Setup& setup() {
    static Setup s;
    return s;
}

// The bare work: each table read whole into a map by uid. Answers the
// number of rows read.
double bareReload(sqlite3* db) {
    const char* tables[] = {"ZETC", "ZCURRENCY", "ZCATEGORY", "ZASSETGROUP", "ZASSET"};
    double rowsRead = 0;
    for (const char* table : tables) {
        // Made anew for each table, so filling the map and freeing it both count in the timed
        // work.
        std::unordered_map<std::string, std::vector<std::string>> rows;
        sqlite3_stmt* st = nullptr;
        const std::string sql = std::string("SELECT * FROM ") + table + " ORDER BY Z_PK";
        sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr);
        const int columns = sqlite3_column_count(st);
        int uidColumn = 0;
        for (int c = 0; c < columns; ++c)
            if (std::string(sqlite3_column_name(st, c)) == "ZUID") uidColumn = c;
        while (sqlite3_step(st) == SQLITE_ROW) {
            std::vector<std::string> values;
            values.reserve(columns);
            for (int c = 0; c < columns; ++c) {
                const unsigned char* t = sqlite3_column_text(st, c);
                // SQLite returns a null pointer for NULL, from which no std::string can be built;
                // it is kept as empty text.
                values.emplace_back(t ? reinterpret_cast<const char*>(t) : "");
            }
            const unsigned char* uid = sqlite3_column_text(st, uidColumn);
            // Of two rows with the same uid the one with the higher Z_PK would stay, while
            // rowsRead counts both.
            rows[uid ? reinterpret_cast<const char*>(uid) : ""] = std::move(values);
            ++rowsRead;
        }
        sqlite3_finalize(st);
    }
    return rowsRead;
}

}  // namespace

int main(int argc, char** argv) {
    mb::bench::PairRunner runner(argc, argv);
    if (!runner.ok()) return 2;
    Setup& s = setup();
    sqlite3* db = nullptr;
    // Opened only after setup(), since a read-only open does not create a missing file.
    if (sqlite3_open_v2((s.home / "quenta.sqlite").c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr) !=
        SQLITE_OK)
        return 1;
    // The answer of each side: how many groups, accounts, categories and
    // currencies it holds afterwards (the bare side also reads the settings
    // rows, which the cache keeps as settings, so both count those apart).
    const double settingsRows = [&] {
        // Counted once before the rounds, so this query adds nothing to the bare side's time.
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, "SELECT COUNT(*) FROM ZETC", -1, &st, nullptr);
        sqlite3_step(st);
        const double n = sqlite3_column_double(st, 0);
        sqlite3_finalize(st);
        return n;
    }();
    runner.run(
        "Reload", "",
        [] {
            CommonData::ReloadTheData();
            return static_cast<double>(
                CommonData::assetGroupList().size() + CommonData::assetList().size() +
                CommonData::categoryList().size() + CommonData::listCurrencyAll().size());
        },
        [&] { return bareReload(db) - settingsRows; });
    // Kept outside the lambda, so that successive calls walk through the 1024 records and wrap
    // round. An empty classification answers -1.
    std::size_t i = 0;
    runner.run(
        "DisplayDoType", "",
        [&] {
            const auto counted = CommonData::displayDoTypeByInOutCome(
                *s.records[i++ % s.records.size()], CommonData::kSumTypePeriod);
            return static_cast<double>(counted ? counted->code() : -1);
        },
        nullptr);
    sqlite3_close(db);
    runner.printTable();
    return 0;
}
