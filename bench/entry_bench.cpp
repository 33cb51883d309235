// Saving a record from the entry screen on a generated book: from the tap on
// Save until the screen has closed, the record is written and the records
// tab shows its figures again, beside the least the same result costs by
// hand: the row inserted with bare SQLite (one prepared INSERT, the primary
// key counter raised, one transaction) and the month's income and expense
// totals the records tab shows, read with one bare statement.
//
// The program runs as the real one does (delegate, shared cache, records tab
// and entry screen, taps through the console), on a copy of the book in a
// throw-away data home, with the clock set to the book's last day. The bare
// side writes to an identical copy of its own, so that neither side's writes
// reach the other's file: the program's records tab then sees only its own
// saves, as in use, where the program alone writes the book. The UI's
// fixed waits (the 0.01 s before the save, the 0.35 s of the closing
// animation) are skipped by moving a hand-driven clock to each timer, so only
// the work is timed. The two are measured in alternating rounds; each
// round's figure is the mean of its saves; printed are the median of the
// rounds with their range, and the ratio of the medians.
//
// A second figure: saving a 240-month card instalment plan with three photos
// (3000 × 2000 pictures, as a phone camera gives) from the tap on Save until
// the screen has closed, beside the same rows by hand: the 240 records in
// one transaction with prepared INSERTs, each picture scaled to 2048, encoded
// as JPEG at the highest quality that keeps it within 2048 KiB and written,
// its PNG digest taken with OpenSSL, and one photo row per picture and month.
//
// SAVE_ONLY=1 leaves the plan out.
//
// Books: 1M records (QUICK=1: 10k), made on first use and kept in the
// cache folder (MIRABOOK_BENCH_BOOKS, else the build folder's bench-books).

#include <openssl/evp.h>
#include <sqlite3.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/AppConsole.h"
#include "app/AppContext.h"
#include "app/AppWiring.h"
#include "app/quentaAppDelegate.h"
#include "bench/BenchBooks.h"
#include "bench/BenchSupport.h"
#include "bench/BookGenerator.h"
#include "bench/HandClock.h"
#include "entry/MoneyInputViewCon.h"
#include "foundation/Bitmap.h"
#include "foundation/Config.h"
#include "foundation/NSStringLocalized.h"
#include "foundation/DelegateSettings.h"
#include "foundation/PathUtil.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/NavigationController.h"
#include "storage/Asset.h"
#include "storage/CategoryMO.h"
#include "storage/CommonData.h"
#include "storage/InOutCome.h"

namespace {
namespace fs = std::filesystem;
using namespace std::chrono;

fs::path cacheFolder() {
    if (const char* env = std::getenv("MIRABOOK_BENCH_BOOKS"); env && *env) return env;
#ifdef MB_BENCH_BOOK_CACHE
    return MB_BENCH_BOOK_CACHE;
#else
    return fs::temp_directory_path() / "mirabook-bench-books";
#endif
}

// Seconds since 2001 of a UTC day.
double storeSeconds(sys_days day) {
    return static_cast<double>(duration_cast<seconds>(day - sys_days(2001y / January / 1)).count());
}

mb::bench::HandClock gClock(mb::bench::lastDay() + 20h);
// Made before the app and gone after it.
std::unique_ptr<AppContext> gContext;
std::shared_ptr<quentaAppDelegate> gApp;
std::unique_ptr<AppConsole> gConsole;
std::ostringstream gOut;

bool settle(const std::function<bool()>& done, double limit = 5) {
    return mb::bench::settle(gClock, done, limit);
}

void idle(double seconds) {
    settle([] { return false; }, seconds);
}

void tap(const std::string& what) {
    const auto outcome = gConsole->execute("tap " + what);
    if (!outcome.ok) std::fprintf(stderr, "tap %s: %s\n", what.c_str(), outcome.error.c_str());
    idle(0.5);
}

// An expense of 12.34 filled in on a new entry screen, ready for Save.
std::shared_ptr<MoneyInputViewCon> fillExpense(const std::vector<std::string>& category,
                                               const std::string& account) {
    tap("Add");
    for (const char* key : {"1", "2", ".", "3", "4", "OK"}) tap(key);
    for (const auto& name : category) tap(name);
    tap(account);
    return std::dynamic_pointer_cast<MoneyInputViewCon>(
        gApp->inputOutputNavi()->topViewController());
}

// The bare counterpart, on its own connection to its own copy of the book.
class Bare {
  public:
    explicit Bare(const fs::path& file) {
        sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
        sqlite3_busy_timeout(db_, 5000);
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db_, "SELECT Z_ENT FROM Z_PRIMARYKEY WHERE Z_NAME = 'InOutCome'", -1,
                           &st, nullptr);
        if (sqlite3_step(st) == SQLITE_ROW) ent_ = sqlite3_column_int(st, 0);
        sqlite3_finalize(st);
        sqlite3_prepare_v2(db_, "SELECT 1 FROM sqlite_master WHERE name = 'Z_0INOUTCOMETEXT'", -1,
                           &st, nullptr);
        textIndex_ = sqlite3_step(st) == SQLITE_ROW;
        sqlite3_finalize(st);
    }
    ~Bare() { sqlite3_close(db_); }

    // One expense row and the month's totals; false on any failure.
    bool save(int n, double monthStart, double monthEnd, const std::string& asset,
              const std::string& category, const std::string& currency) {
        if (sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK)
            return false;
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(
            db_,
            "INSERT INTO ZINOUTCOME (Z_PK, Z_ENT, Z_OPT, ZUID, ZDO_TYPE, ZDATE, ZTXDATESTR, "
            "ZAMOUNT, ZAMOUNTSUB, ZAMOUNTACCOUNT, ZCURRENCYUID, ZASSETUID, ZCATEGORYUID, ZCONTENT, "
            "ZMEMO, ZMARK, ZISDEL, ZUTIME, ZISSYNCED, ZCARDTIMESTAMPSTR) VALUES ((SELECT "
            "MAX(Z_MAX) + 1 FROM Z_PRIMARYKEY WHERE Z_NAME = 'InOutCome'), ?, 1, ?, '1', ?, "
            "?, 12.34, 12.34, 12.34, ?, ?, ?, 'Lunch', '', 0, 0, ?, 1, '')",
            -1, &st, nullptr);
        const std::string uid = "BARE-" + std::to_string(n) + "-" + std::to_string(rand());
        sqlite3_bind_int(st, 1, ent_);
        sqlite3_bind_text(st, 2, uid.c_str(), -1, SQLITE_TRANSIENT);
        const std::string dayStr = mb::bench::dayText(mb::bench::lastDay());
        sqlite3_bind_double(st, 3, storeSeconds(mb::bench::lastDay()) + 12 * 3600);
        sqlite3_bind_text(st, 4, dayStr.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 5, currency.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 6, asset.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 7, category.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int64(st, 8, 1767211200000 + n);
        bool ok = sqlite3_step(st) == SQLITE_DONE;
        sqlite3_finalize(st);
        // The store's text index takes the row's texts, as the store's save does.
        if (textIndex_)
            ok = ok && sqlite3_exec(db_,
                                    "INSERT INTO Z_0INOUTCOMETEXT (rowid, ZCONTENT, ZMEMO, ZSMSORIGINE) "
                                    "VALUES (last_insert_rowid(), 'lunch', '', NULL)",
                                    nullptr, nullptr, nullptr) == SQLITE_OK;
        ok = ok && sqlite3_exec(db_,
                                "UPDATE Z_PRIMARYKEY SET Z_MAX = Z_MAX + 1 WHERE Z_NAME = "
                                "'InOutCome'",
                                nullptr, nullptr, nullptr) == SQLITE_OK;
        ok = ok && sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
        if (!ok) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);

        sqlite3_prepare_v2(db_,
                           "SELECT TOTAL(CASE WHEN ZDO_TYPE IN ('0') THEN ZAMOUNT ELSE 0 END), "
                           "TOTAL(CASE WHEN ZDO_TYPE IN ('1') THEN ZAMOUNT ELSE 0 END) FROM "
                           "ZINOUTCOME WHERE (ZISDEL != 1 OR ZISDEL IS NULL) AND (ZDATE >= ? AND "
                           "ZDATE < ?)",
                           -1, &st, nullptr);
        sqlite3_bind_double(st, 1, monthStart);
        sqlite3_bind_double(st, 2, monthEnd);
        ok = ok && sqlite3_step(st) == SQLITE_ROW;
        sink_ += sqlite3_column_double(st, 0) + sqlite3_column_double(st, 1);
        sqlite3_finalize(st);
        return ok;
    }

    // The plan's 240 rows and, per picture, the file and a row per month.
    bool savePlan(int n, double firstDate, const std::string& asset, const std::string& category,
                  const std::string& currency, const std::vector<Bitmap>& pictures,
                  const fs::path& photoFolder) {
        std::vector<std::string> names, digests;
        for (size_t i = 0; i < pictures.size(); ++i) {
            // The stored form: at most 2048 on the longer side and 2048 KiB,
            // the quality lowered in steps until it fits.
            const Bitmap fitted = pictures[i].resizedImageByWidth2(2048);
            std::optional<std::string> jpeg;
            for (double q : {1.0, 0.8, 0.6, 0.4, 0.2, 0.0}) {
                jpeg = fitted.jpegData(q);
                if (jpeg && jpeg->size() <= 2048u * 1024u) break;
            }
            const auto png = pictures[i].pngData();
            if (!jpeg || !png) return false;
            unsigned char md[EVP_MAX_MD_SIZE];
            unsigned int len = 0;
            EVP_Digest(png->data(), png->size(), md, &len, EVP_md5(), nullptr);
            char hex[2 * EVP_MAX_MD_SIZE + 1];
            for (unsigned k = 0; k < len; ++k) std::snprintf(hex + 2 * k, 3, "%02x", md[k]);
            digests.emplace_back(hex, 2 * len);
            names.push_back("bare-" + std::to_string(n) + "-" + std::to_string(i) + ".jpg");
            std::ofstream(photoFolder / names.back(), std::ios::binary) << *jpeg;
        }
        if (sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK)
            return false;
        sqlite3_stmt* rec = nullptr;
        sqlite3_prepare_v2(
            db_,
            "INSERT INTO ZINOUTCOME (Z_PK, Z_ENT, Z_OPT, ZUID, ZDO_TYPE, ZDATE, ZAMOUNT, "
            "ZAMOUNTSUB, ZAMOUNTACCOUNT, ZCURRENCYUID, ZASSETUID, ZCATEGORYUID, ZCONTENT, ZISDEL, "
            "ZUTIME, ZISSYNCED, ZCARDDIVIDEMONTH, ZCARDDIVIDEUID, ZCARDDIVIDEMONTHSTR) VALUES "
            "((SELECT MAX(Z_MAX) + 1 FROM Z_PRIMARYKEY WHERE Z_NAME = 'InOutCome') + ?, ?, 1, ?, "
            "'1', ?, 5.14, 5.14, 5.14, ?, ?, ?, 'Laptop', 0, ?, 1, '10001', ?, ?)",
            -1, &rec, nullptr);
        sqlite3_stmt* photo = nullptr;
        sqlite3_prepare_v2(db_,
                           "INSERT INTO ZPHOTO (Z_PK, Z_ENT, Z_OPT, ZUID, ZTXUID, ZFILENAME, "
                           "ZORGFILENAME, ZISDEL, ZUTIME, ZISSYNCED) VALUES ((SELECT "
                           "IFNULL(MAX(Z_PK), 0) + 1 FROM ZPHOTO), 0, 1, ?, ?, ?, ?, 0, ?, 1)",
                           -1, &photo, nullptr);
        const std::string plan = "BAREPLAN-" + std::to_string(n);
        bool ok = rec && photo;
        for (int k = 1; ok && k <= 240; ++k) {
            const std::string uid = plan + "-" + std::to_string(k);
            const std::string label = "(" + std::to_string(k) + "/240)";
            sqlite3_bind_int(rec, 1, k - 1);
            sqlite3_bind_int(rec, 2, ent_);
            sqlite3_bind_text(rec, 3, uid.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_double(rec, 4, firstDate + 86400.0 * 30 * (k - 1));
            sqlite3_bind_text(rec, 5, currency.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(rec, 6, asset.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(rec, 7, category.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_int64(rec, 8, 1767211200000 + k);
            sqlite3_bind_text(rec, 9, plan.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(rec, 10, label.c_str(), -1, SQLITE_TRANSIENT);
            ok = sqlite3_step(rec) == SQLITE_DONE;
            sqlite3_reset(rec);
            for (size_t i = 0; ok && i < names.size(); ++i) {
                const std::string photoUid = uid + "-p" + std::to_string(i);
                const std::string org = "{\"checksum\":\"" + digests[i] + "\",\"ctime\":1767211200000,\"order\":" +
                                        std::to_string(i + 1) + "}";
                sqlite3_bind_text(photo, 1, photoUid.c_str(), -1, SQLITE_TRANSIENT);
                sqlite3_bind_text(photo, 2, uid.c_str(), -1, SQLITE_TRANSIENT);
                sqlite3_bind_text(photo, 3, names[i].c_str(), -1, SQLITE_TRANSIENT);
                sqlite3_bind_text(photo, 4, org.c_str(), -1, SQLITE_TRANSIENT);
                sqlite3_bind_int64(photo, 5, 1767211200000 + k);
                ok = sqlite3_step(photo) == SQLITE_DONE;
                sqlite3_reset(photo);
            }
        }
        sqlite3_finalize(rec);
        sqlite3_finalize(photo);
        ok = ok && sqlite3_exec(db_,
                                "UPDATE Z_PRIMARYKEY SET Z_MAX = Z_MAX + 240 WHERE Z_NAME = "
                                "'InOutCome'",
                                nullptr, nullptr, nullptr) == SQLITE_OK;
        ok = ok && sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
        if (!ok) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        return ok;
    }

  private:
    sqlite3* db_ = nullptr;
    bool textIndex_ = false;
    int ent_ = 0;
    double sink_ = 0;
};

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

}  // namespace

int main() {
    const bool quick = mb::bench::quick();
    mb::bench::BookOptions options;
    options.records = quick ? 10000 : 1000000;
    options.lastDay = mb::bench::BookGenerator::today();
    options.timeZone = "UTC";
    auto book = mb::bench::BookGenerator(options).cached(cacheFolder());
    if (!book) {
        std::fprintf(stderr, "book: %s\n", book.error().message.c_str());
        return 1;
    }
    const fs::path home = mb::bench::throwAwayHome("mirabook-entry-");
    fnd::Clock::install(&gClock);
    Config::initSelf();
    const fs::path store = PathUtil::dbFilePath();
    fs::create_directories(store.parent_path());
    fs::copy_file(*book, store, fs::copy_options::overwrite_existing);
    const fs::path bareStore = home / "bare-book.sqlite";
    fs::copy_file(*book, bareStore, fs::copy_options::overwrite_existing);

    gContext = std::make_unique<AppContext>();
    AppWiring::installServices();
    gApp = std::make_shared<quentaAppDelegate>(*gContext);
    gApp->didFinishLaunchingWithOptions();
    gApp->applicationDidBecomeActive();
    idle(3);
    gConsole = std::make_unique<AppConsole>(*gApp, gOut);

    // The first expense category, and its first sub-category when the book
    // uses them: the names tapped in the picker.
    std::vector<std::string> category;
    std::string account, categoryUid;
    for (const auto& c : CommonData::mainCategoryList())
        if (c->doType() == 1 && c->isDel() != 1) {
            category = {c->Name()};
            categoryUid = c->uid();
            const auto subs = CommonData::getSubCategoryByParentId(c->uid(), false);
            if (mb::DelegateSettings::shared().isUseSubCategory && !subs.empty()) {
                category.push_back(subs.front()->Name());
                categoryUid = subs.front()->uid();
            }
            break;
        }
    const auto accounts = CommonData::getUseAssetList("");
    if (category.empty() || accounts.empty()) {
        std::fprintf(stderr, "the book has no expense category or account\n");
        return 1;
    }
    account = accounts.front()->NicName();
    const std::string assetUid = accounts.front()->uid();
    const std::string currency = "USD_USD";
    const double monthStart = storeSeconds(mb::bench::lastMonthStart());
    const double monthEnd = storeSeconds(mb::bench::nextMonthStart());

    const int rounds = quick ? 3 : 9, perRound = quick ? 2 : 5;
    std::vector<double> ours, bare;
    Bare hand(bareStore);
    int saved = 0, n = 0;
    auto nav = gApp->inputOutputNavi();
    // Round -1 warms both sides (each one's first save reads its file's
    // schema and pages) and is not counted.
    for (int round = -1; round < rounds; ++round) {
        double total = 0;
        for (int i = 0; i < perRound; ++i) {
            const auto t0 = steady_clock::now();
            if (!hand.save(++n, monthStart, monthEnd, assetUid, categoryUid, currency)) {
                std::fprintf(stderr, "the bare save failed\n");
                return 1;
            }
            total += duration<double, std::milli>(steady_clock::now() - t0).count();
        }
        if (round >= 0) bare.push_back(total / perRound);

        total = 0;
        for (int i = 0; i < perRound; ++i) {
            auto screen = fillExpense(category, account);
            if (!screen) {
                std::fprintf(stderr, "the entry screen did not open\n%s",
                             gConsole->screen().c_str());
                return 1;
            }
            const auto t0 = steady_clock::now();
            screen->controls().btnSave->tap();
            const bool closed = settle([&] {
                return nav->viewControllers().size() == 1 && !screen->saving() &&
                       !screen->parentViewController();
            });
            total += duration<double, std::milli>(steady_clock::now() - t0).count();
            if (!closed) {
                std::fprintf(stderr, "the screen did not close\n%s", gConsole->screen().c_str());
                return 1;
            }
            ++saved;
        }
        if (round >= 0) ours.push_back(total / perRound);
    }

    // ---- a 240-month plan with three photos
    std::vector<Bitmap> pictures;
    for (int p = 0; p < 3; ++p) {
        std::vector<std::uint8_t> px(static_cast<size_t>(3000) * 2000 * 4);
        uint32_t seed = 12345u + static_cast<uint32_t>(p);
        for (size_t i = 0; i < px.size(); i += 4) {
            seed = seed * 1664525u + 1013904223u;
            const size_t at = i / 4;
            const int x = static_cast<int>(at % 3000), y = static_cast<int>(at / 3000);
            px[i] = static_cast<std::uint8_t>((x / 7 + p * 40) & 0xff);
            px[i + 1] = static_cast<std::uint8_t>((y / 5) & 0xff);
            px[i + 2] = static_cast<std::uint8_t>((seed >> 24) & 0x3f);
            px[i + 3] = 0xff;
        }
        pictures.push_back(*Bitmap::fromPixels(3000, 2000, std::move(px)));
    }
    // SAVE_ONLY=1: the single Save alone (the plan takes minutes).
    const bool saveOnly = std::getenv("SAVE_ONLY") && std::string(std::getenv("SAVE_ONLY")) == "1";
    const int planRounds = saveOnly ? 0 : quick ? 2 : 5;
    std::vector<double> planOurs, planBare;
    const fs::path photoFolder = PathUtil::photoFolder();
    fs::create_directories(photoFolder);
    auto typeText = [](const std::string& t) {
        gConsole->execute("type " + t);
        idle(0.1);
    };
    for (int round = 0; round < planRounds; ++round) {
        auto timeBare = [&] {
            const auto t0 = steady_clock::now();
            if (!hand.savePlan(round, monthEnd - 3600, assetUid, categoryUid, currency, pictures,
                               photoFolder))
                return false;
            planBare.push_back(duration<double, std::milli>(steady_clock::now() - t0).count());
            return true;
        };
        auto timeOurs = [&] {
            auto screen = fillExpense(category, account);
            if (!screen) return false;
            tap(NSStringLocalized::localizedXml("inout_edit_button1"));
            tap(NSStringLocalized::localizedXml("inout_edit_lable8"));
            for (const char* c : {"2", "4", "0"}) typeText(c);
            tap(NSStringLocalized::localizedXml("save_short_text"));
            if (screen->instalments() != 240) return false;
            for (int p = 0; p < 3; ++p) screen->photos().imagePickComplete(pictures[static_cast<size_t>(p)], "bench-" + std::to_string(p));
            idle(0.5);
            const auto t0 = steady_clock::now();
            screen->controls().btnSave->tap();
            const bool closed = settle(
                [&] {
                    return nav->viewControllers().size() == 1 && !screen->saving() &&
                           !screen->parentViewController();
                },
                600);
            planOurs.push_back(duration<double, std::milli>(steady_clock::now() - t0).count());
            return closed;
        };
        const bool ok = round % 2 ? (timeOurs() && timeBare()) : (timeBare() && timeOurs());
        if (!ok) {
            std::fprintf(stderr, "the plan save failed\n%s", gConsole->screen().c_str());
            return 1;
        }
    }

    auto range = [](const std::vector<double>& v) {
        return std::make_pair(*std::min_element(v.begin(), v.end()),
                              *std::max_element(v.begin(), v.end()));
    };
    const auto [bareLow, bareHigh] = range(bare);
    const auto [oursLow, oursHigh] = range(ours);
    std::printf("book: %lld records; %d rounds of %d saves each, alternating, after one "
                "round not counted; the bare side on its own copy of the book\n",
                static_cast<long long>(options.records), rounds, perRound);
    std::printf("bare insert + month totals: median %.2f ms (range %.2f-%.2f)\n", median(bare),
                bareLow, bareHigh);
    std::printf("Save tap to screen closed:  median %.2f ms (range %.2f-%.2f)\n", median(ours),
                oursLow, oursHigh);
    std::printf("ratio ours / bare = %.2f\n", median(ours) / median(bare));
    std::printf("records saved through the screen: %d\n", saved);
    if (saveOnly) planBare = planOurs = {0};
    const auto [planBareLow, planBareHigh] = range(planBare);
    const auto [planOursLow, planOursHigh] = range(planOurs);
    std::printf("240-month plan with 3 photos, %d rounds alternating\n", planRounds);
    std::printf("bare rows, files and digests: median %.1f ms (range %.1f-%.1f)\n", median(planBare),
                planBareLow, planBareHigh);
    std::printf("Save tap to screen closed:    median %.1f ms (range %.1f-%.1f)\n", median(planOurs),
                planOursLow, planOursHigh);
    std::printf("ratio ours / bare = %.2f\n", median(planOurs) / median(planBare));

    gConsole.reset();
    gApp.reset();
    fnd::Clock::install(nullptr);
    std::error_code ec;
    fs::remove_all(home, ec);
    return 0;
}
