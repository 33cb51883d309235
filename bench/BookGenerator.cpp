/*
 * Generates a whole book of accounts, categories, records, tags and memos as a SQLite store, with
 * random draws that repeat for the same seed. BookGenerator::cached names a file after the options
 * and reuses it or calls write, which checks the options, works out the midnights of the book's
 * days, lets StoreStack lay out an empty store and hands a connection to Writer. Writer::run fills
 * the tables in one transaction through one Inserter per entity, and later tables use the uids and
 * keys of earlier ones, so the write calls have a fixed order. The draws come from a single Rng,
 * so adding, removing or moving one changes what follows it. A failure rolls the rows back and
 * removes the file.
 */
#include "bench/BookGenerator.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <deque>
#include <initializer_list>
#include <optional>
#include <random>
#include <span>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include "platform/foundation/Calendar.h"
#include "platform/foundation/Locale.h"
#include "platform/foundation/TimeZone.h"
#include "platform/store/Connection.h"
#include "platform/store/Model.h"
#include "platform/store/TextIndex.h"
#include "storage/AssetRepository.h"
#include "storage/CategoryRepository.h"
#include "storage/CurrencyRepository.h"
#include "storage/EtcDataType.h"
#include "storage/EtcRepository.h"
#include "storage/QuentaModel.h"
#include "storage/RecordKind.h"
#include "storage/StoreCodes.h"
#include "storage/StoreStack.h"

namespace mb::bench {
namespace {
namespace fs = std::filesystem;

// ---- deterministic draws

// The engine's output is fixed by the standard; the draws below use only
// that output (no std distributions, whose results differ between library
// implementations), so a seed gives the same book everywhere.
class Rng {
  public:
    explicit Rng(std::uint64_t seed) : engine_(seed) {}
    std::uint64_t next() { return engine_(); }
    // Gives 0 to n - 1, and n must be above zero. The remainder favours low results slightly,
    // which does not show for an n this small beside 64 bits.
    int below(int n) { return static_cast<int>(next() % static_cast<std::uint64_t>(n)); }
    // The top 53 bits times 2^-53 fit a double exactly, so the result is at least 0 and never
    // reaches 1.
    double unit() { return static_cast<double>(next() >> 11) * 0x1.0p-53; }
    // Uses up one draw whatever p is, and since unit() stays below 1, a p of 1 is always true and
    // a p of 0 never.
    bool chance(double p) { return unit() < p; }
    // Log-uniform between lo and hi: small amounts are common, large rare.
    double logBetween(double lo, double hi) {
        // Between 1 and 100 a unit() of 0.5 gives 10, not 50. Both bounds must be above zero, as
        // their logarithms are taken.
        return std::exp(std::log(lo) + (std::log(hi) - std::log(lo)) * unit());
    }
    // Draws a number below the sum of the weights and walks it down the list: with 6, 3, 1 the
    // draws 0 to 5 give index 0, 6 to 8 index 1 and 9 index 2. An entry of weight 0 is never
    // chosen. The sum must be above zero.
    int pick(std::span<const int> weights) {
        int total = 0;
        for (int w : weights) total += w;
        int r = below(total);
        for (size_t i = 0; i < weights.size(); ++i) {
            if (r < weights[i]) return static_cast<int>(i);
            r -= weights[i];
        }
        // The loop returns for each r below the total, so this line just gives the function a
        // value on its last path.
        return static_cast<int>(weights.size()) - 1;
    }

  private:
    std::mt19937_64 engine_;
};

// A version-4 UUID text, upper-case with hyphens, as the program makes them.
std::string uuid(Rng& rng) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    // Clears bits 12 to 15 and sets them to 4: the thirteenth hex digit, which carries the
    // version.
    std::uint64_t high = (rng.next() & ~0xF000ULL) | 0x4000ULL;
    // Sets the top two bits to binary 10, the variant, so the seventeenth digit is 8, 9, A or B.
    std::uint64_t low = (rng.next() & ~(0xCULL << 60)) | (0x8ULL << 60);
    std::string out(36, '-');
    size_t pos = 0;
    for (int i = 0; i < 32; ++i) {
        // The text starts as 36 hyphens, and stepping over a position leaves its hyphen in place.
        if (i == 8 || i == 12 || i == 16 || i == 20) ++pos;
        std::uint64_t word = i < 16 ? high : low;
        // Digits are taken from the top of the word down: i = 0 shifts by 60, i = 15 by 0, and i =
        // 16 starts again at 60 in the low word.
        out[pos++] = kHex[(word >> (60 - 4 * (i % 16))) & 0xF];
    }
    return out;
}

double roundTo(double value, int digits) {
    const double scale = std::pow(10.0, digits);
    // std::round takes halves away from zero. With 0 digits the scale is 1, so 1234.6 becomes
    // 1235.
    return std::round(value * scale) / scale;
}

// ---- civil days (proleptic Gregorian), counted from 1970-01-01

std::int64_t daysFromCivil(int y, int m, int d) {
    // The year is counted from March, so January and February belong to the year before and a leap
    // day comes last in its year.
    y -= m <= 2;
    // An era is 400 years, or 146097 days, after which the calendar repeats. The correction for
    // negative years makes the division round down.
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int yoe = static_cast<int>(y - era * 400);
    // The days before a month, counted from March, come from (153 * n + 2) / 5: 0 for March, 31
    // for April, 61 for May.
    const int doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // 719468 is the number of days from 0000-03-01 to 1970-01-01. For that date the sum is 4 *
    // 146097 + 135080 = 719468, so the result is 0.
    return era * 146097 + doe - 719468;
}

// A calendar date with the month from 1 to 12 and the day from 1.
struct Civil {
    int y, m, d;
};

// The inverse of daysFromCivil(): it shifts the origin back to 0000-03-01, then peels off the era,
// the year in it and the month.
Civil civilFromDays(std::int64_t z) {
    z += 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const int doe = static_cast<int>(z - era * 146097);
    // Takes out the leap days passed so far before dividing by 365; otherwise the days of late
    // years in the era would run over into the next year. For 1970-01-01 this is (135080 - 92 + 3
    // - 0) / 365 = 369.
    const int yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int mp = (5 * doy + 2) / 153;
    const int d = doy - (153 * mp + 2) / 5 + 1;
    // mp counts from March, so 0 to 9 are March to December, and 10 and 11 are January and
    // February, which the next line moves to the following year.
    const int m = mp < 10 ? mp + 3 : mp - 9;
    return {static_cast<int>(yoe + era * 400) + (m <= 2), m, d};
}

int monthLength(int y, int m) {
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // 2000 is a leap year by the rule of 400, 2100 is not. The month must be 1 to 12, since it
    // indexes the table.
    const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    return m == 2 && leap ? 29 : kDays[m - 1];
}

// ---- the fixed part of the book

enum Cur { USD, EUR, GBP, JPY, KRW, kCurrencyCount };

// A currency as it is written to the store and as the amounts are converted: point is the number
// of decimals that fromMain() rounds to, and rate multiplies an amount into USD.
struct CurrencyDef {
    const char* iso;
    const char* symbol;       // of a sub-currency
    const char* shortSymbol;  // of the main currency
    const char* position;
    int point;
    double rate;  // value of one unit in USD
    const char* memo;
};

// Symbols and decimals as the currency catalogue has them.
constexpr CurrencyDef kCurrencies[kCurrencyCount] = {
    {"USD", "US$", "$", "P", 2, 1.0, "USD - US Dollar (US$)"},
    {"EUR", "€", "€", "S", 2, 1.08, "EUR - Euro (€)"},
    {"GBP", "￡", "￡", "P", 2, 1.27, "GBP - Pound Sterling (￡)"},
    {"JPY", "JP￥", "￥", "P", 0, 0.0067, "JPY - Yen (JP￥)"},
    {"KRW", "원", "원", "S", 0, 0.00073, "KRW - Won (원)"},
};

// A group row. The uid is what the accounts name in their group field, so the two tables must
// agree.
struct GroupDef {
    const char* uid;
    const char* name;
    int status;
};

// The first-run groups' uids and statuses, so a first run adds none again.
constexpr GroupDef kGroups[] = {
    {"11", "Cash", 11},
    {"1", "Bank", 1},
    {"3", "Debit Cards", AssetGroupStatus::DebitCard},
    {"2", "Credit Cards", AssetGroupStatus::CreditCard},
    {"4", "Savings", 4},
    {"5", "Investments", 5},
    {"10", "Loans", 10},
};

// The accounts by index. kAccounts, kExpenseAccounts, kIncomeAccounts and the card weights in
// writeRecords() follow this order, so a new account needs a place in each of them.
enum Acct {
    Wallet,
    EuroWallet,
    Checking,
    EuroAccount,
    YenAccount,
    SavingsAccount,
    Brokerage,
    Pension,
    Mortgage,
    BlueCard,
    GreenCard,
    TravelCard,
    DebitCard,
    OldAccount,
    kAccountCount
};

// An account row, with defaults for the fields that just some accounts set, so most rows of the
// table stay short.
struct AccountDef {
    const char* name;
    const char* group;
    Cur currency;
    // Being set is also what marks an account as a credit card elsewhere here; the debit card
    // leaves it null.
    const char* dayFin = nullptr;  // credit cards: settlement and payment days
    const char* dayPay = nullptr;
    bool onChecking = false;  // cardAssetUid = checking
    int autoPay = 0;
    int transferExpense = 0;
    int isReflect = 0;
    // The deleted account has weight 0 for incomes and expenses and appears in no transfer, so no
    // record falls on it.
    int isDel = 0;
};

// A row's position is its Acct value. Brokerage, Pension and Mortgage have no weight for incomes
// or expenses, so they get records from transfers alone.
const AccountDef kAccounts[kAccountCount] = {
    {"Wallet", "11", USD},
    {"Euro Wallet", "11", EUR},
    {"Checking", "1", USD},
    {"Euro Account", "1", EUR},
    {"Yen Account", "1", JPY},
    {"Savings", "4", USD},
    {"Brokerage", "5", USD},
    {"Pension", "5", USD, nullptr, nullptr, false, 0, 0, 1},
    {"Mortgage", "10", USD, nullptr, nullptr, false, 0, 1},
    {"Blue Card", "2", USD, "14", "25", true, 1},
    {"Green Card", "2", USD, "1", "15", true},
    {"Travel Card", "2", GBP, "20", "5", true},
    {"Debit Card", "3", USD, nullptr, nullptr, true},
    {"Old Account", "1", USD, nullptr, nullptr, false, 0, 0, 0, 1},
};

// A main category with what is needed to draw records for it.
struct CategoryDef {
    const char* name;
    int kind;
    // Share among the categories of the same kind; incomes and expenses are drawn from separate
    // lists.
    int weight;
    double low, high;  // amounts in USD
    // May be empty, and then the records take the main category itself.
    std::vector<const char*> subs;
    // Needs at least one name, because payee() picks from it without a check.
    std::vector<const char*> payees;
};

// The tree is built at the first call and lives to the end of the process, so views of its names
// stay valid. The weights of each kind add up to 100. writeCategories() looks for the subcategory
// "Bank Fees" by name to file transfer fees under it, so renaming it would leave those records
// without a category.
const std::vector<CategoryDef>& categoryTree() {
    static const std::vector<CategoryDef> tree = {
        {"Salary",
         CategoryKind::Income,
         40,
         2500,
         5000,
         {"Base Pay", "Overtime"},
         {"Employer Inc."}},
        {"Bonus", CategoryKind::Income, 6, 500, 5000, {}, {"Employer Inc."}},
        {"Interest", CategoryKind::Income, 14, 0.5, 50, {}, {"Bank"}},
        {"Side Income",
         CategoryKind::Income,
         20,
         50,
         1500,
         {"Freelance", "Resale"},
         {"Client A", "Client B", "Marketplace"}},
        {"Allowance", CategoryKind::Income, 8, 20, 300, {}, {"Family"}},
        {"Other Income", CategoryKind::Income, 12, 5, 200, {}, {"Refund", "Cashback"}},
        {"Food",
         CategoryKind::Expense,
         32,
         2,
         120,
         {"Groceries", "Eating Out", "Coffee and Snacks"},
         {"Corner Market", "Fresh Mart", "Noodle House", "Bean There Cafe", "Pizza Corner",
          "Green Grocer", "Bakery Lane", "Sushi Bar"}},
        {"Transport",
         CategoryKind::Expense,
         14,
         1.5,
         80,
         {"Public Transport", "Taxi", "Fuel"},
         {"City Transit", "Metro Card", "Quick Cab", "Fuel Stop", "Parking Garage"}},
        {"Housing",
         CategoryKind::Expense,
         6,
         30,
         1500,
         {"Rent", "Utilities", "Repairs"},
         {"Landlord", "Power Company", "Water Works", "Hardware Store"}},
        {"Communication",
         CategoryKind::Expense,
         4,
         10,
         90,
         {"Mobile Phone", "Internet"},
         {"Mobile Carrier", "Fiber Net"}},
        {"Shopping",
         CategoryKind::Expense,
         15,
         5,
         400,
         {"Clothes", "Household Goods", "Electronics"},
         {"Department Store", "Online Shop", "Outlet Mall", "Home Goods", "Tech World"}},
        {"Health",
         CategoryKind::Expense,
         6,
         5,
         300,
         {"Hospital", "Pharmacy"},
         {"City Clinic", "Pharmacy Plus", "Dental Care"}},
        {"Leisure",
         CategoryKind::Expense,
         11,
         5,
         600,
         {"Movies", "Books", "Travel"},
         {"Cinema", "Book Nook", "Travel Agency", "Streaming Service", "Concert Hall"}},
        {"Education", CategoryKind::Expense, 3, 20, 500, {}, {"Language School", "Online Course"}},
        {"Finance",
         CategoryKind::Expense,
         2,
         1,
         50,
         {"Bank Fees", "Interest Paid"},
         {"Bank", "Card Company"}},
        {"Others", CategoryKind::Expense, 7, 2, 200, {}, {"Gift Shop", "Post Office", "Charity"}},
    };
    return tree;
}

// Their number also sets the range that maybeTag() draws from.
constexpr const char* kTagNames[] = {"Business",     "Family", "Vacation", "Reimbursable",
                                     "Subscription", "Gift",   "Health",   "Car",
                                     "Kids",         "Home"};
// Used both for the memo field of records and for the content of memos.
constexpr const char* kMemoTexts[] = {
    "split with friends", "monthly",         "business trip", "birthday",
    "reimbursable",       "paid in advance", "weekend",       "with family"};
constexpr const char* kMemoTitles[] = {"Plan",   "Reminder", "Budget idea", "Trip",
                                       "To buy", "Receipt",  "Note"};
constexpr const char* kMemoColors[] = {"WHITE", "YELLOW", "BLUE", "PINK", "GREEN"};

// Transfers between accounts, by share.
struct TransferDef {
    // The currency of the first account is the one the transfer is recorded in.
    Acct from, to;
    int weight;
    double low, high;  // USD
    const char* content;
};

// The weights add up to 87, so a payment to the Blue Card is 12 in 87 transfers, about 14 %. Pairs
// with different currencies, such as Checking to Euro Account, make both sides differ in
// amountAccount.
constexpr TransferDef kTransfers[] = {
    {Checking, SavingsAccount, 15, 100, 1500, "Savings"},
    {Checking, Wallet, 20, 20, 300, "ATM"},
    {Checking, BlueCard, 12, 100, 2000, "Card payment"},
    {Checking, GreenCard, 8, 50, 1200, "Card payment"},
    {Checking, TravelCard, 2, 50, 800, "Card payment"},
    {Checking, Mortgage, 6, 800, 1600, "Mortgage"},
    {Checking, Brokerage, 5, 100, 2000, "Investment"},
    {Checking, Pension, 3, 100, 500, "Pension"},
    {SavingsAccount, Checking, 6, 100, 1500, ""},
    {Checking, EuroAccount, 4, 100, 1000, "Exchange"},
    {EuroAccount, EuroWallet, 4, 20, 300, "ATM"},
    {YenAccount, Checking, 2, 100, 1000, "Exchange"},
};

// Accounts that incomes and expenses fall on, by share.
constexpr std::array<int, kAccountCount> kExpenseAccounts = {20, 3, 14, 3,  2, 0,  0,
                                                             0,  0, 25, 12, 3, 18, 0};
// One weight per Acct value, adding up to 100: three in four incomes go to Checking, and none to a
// card.
constexpr std::array<int, kAccountCount> kIncomeAccounts = {10, 0, 75, 7, 0, 8, 0,
                                                            0,  0, 0,  0, 0, 0, 0};

// The values index kEventWeights, so the order of both must match.
enum Event { Expense, Income, Transfer, Instalment, Balance };
// Shares in a thousand events, not records, as an event may write several rows. A thousand events
// make about 760 + 95 + 120 * 2.2 + 15 * 6 + 10 = 1219 records, with fees on a fifth of the
// transfers and six instalments on average.
constexpr std::array<int, 5> kEventWeights = {760, 95, 120, 15, 10};
constexpr std::array<int, 7> kPlanMonths = {2, 3, 4, 5, 6, 10, 12};

// Drawn once per event, so both sides of a transfer, its fee and all instalments of a plan are
// deleted together.
constexpr double kDeletedShare = 0.02;
// Applies to the events that are not deleted, so 0.98 * 0.25 = 24.5 % of the events store no value
// in isDel.
constexpr double kNullIsDelShare = 0.25;
constexpr double kFeeShare = 0.2;
constexpr double kForeignCardShare = 0.08;
constexpr double kTaggedShare = 0.06;
constexpr double kPendingSyncShare = 0.005;  // the newest rows wait for the journal
// 100000 records give 400 memos; writeMemos() makes at least ten.
constexpr std::int64_t kRecordsPerMemo = 250;

// ---- rows

// One INSERT for one entity: Z_PK from a counter kept beside Z_MAX, Z_ENT,
// Z_OPT 1, then the named attributes or to-one relations in the order given.
// Values are bound in that order for each row.
class Inserter {
  public:
    // Looks up each name in the model, first as an attribute and then as a relation, so the column
    // names are not spelled out here. A problem is kept in failure_ and the constructor returns
    // without a prepared statement, so the caller checks failure() before the first row.
    Inserter(const store::Connection& db, const store::Model& model, std::string_view entityName,
             std::initializer_list<std::string_view> names) {
        const store::Entity* entity = model.entityNamed(entityName);
        if (!entity) {
            fail(store::Error::make(store::Error::Kind::Model,
                                    "no entity " + std::string(entityName)));
            return;
        }
        table_ = entity->tableName();
        // The key and the entity number are parameters 1 and 2, and Z_OPT is a literal, so the
        // named columns start at parameter 3.
        std::string columns = "Z_PK, Z_ENT, Z_OPT", values = "?, ?, 1";
        for (std::string_view name : names) {
            std::string column;
            if (int a = entity->attributeIndex(name); a >= 0)
                column = entity->attributes()[a].columnName();
            else if (int r = entity->relationIndex(name); r >= 0)
                column = entity->relations()[r].columnName();
            // Still empty when the name is neither an attribute nor a relation of the entity.
            if (column.empty()) {
                fail(store::Error::make(store::Error::Kind::Model,
                                        "no column " + std::string(name) + " in " + table_));
                return;
            }
            columns += ", " + column;
            values += ", ?";
        }
        columnCount_ = static_cast<int>(names.size());

        store::Statement key =
            db.prepare("SELECT Z_ENT, IFNULL(Z_MAX, 0) FROM Z_PRIMARYKEY WHERE Z_NAME = ?");
        key.bindText(1, entityName);
        if (!key.next()) {
            fail(store::Error::make(store::Error::Kind::Model, "no key row for " + table_));
            return;
        }
        entityNumber_ = key.columnInt(0);
        pk_ = key.columnInt64(1);
        // Starts after the larger of the stored Z_MAX and the highest key in the table, so a key
        // in use is not handed out again.
        store::Statement highest = db.prepare("SELECT IFNULL(MAX(Z_PK), 0) FROM " + table_);
        if (highest.next()) pk_ = std::max(pk_, highest.columnInt64(0));
        // The key before the first new one, from which rowsInserted() counts.
        firstPk_ = pk_;

        insert_ =
            db.prepare("INSERT INTO " + table_ + " (" + columns + ") VALUES (" + values + ")");
        if (!insert_.ok()) fail(insert_.error());
    }

    // Each binding call fills the next column and returns the inserter for chaining. The calls
    // must follow the order of the names given to the constructor; insert() checks their number,
    // not their order.
    Inserter& text(std::string_view v) {
        insert_.bindText(next(), v);
        return *this;
    }
    // Null for an empty text.
    Inserter& textOrNull(std::string_view v) { return v.empty() ? null() : text(v); }
    Inserter& integer(std::int64_t v) {
        insert_.bindInt64(next(), v);
        return *this;
    }
    // An empty optional becomes NULL, which is how a record without an isDel value is stored.
    Inserter& integer(std::optional<int> v) { return v ? integer(*v) : null(); }
    Inserter& real(double v) {
        insert_.bindDouble(next(), v);
        return *this;
    }
    Inserter& null() {
        insert_.bindNull(next());
        return *this;
    }

    // Inserts the bound row and answers its Z_PK (0 after a failure).
    std::int64_t insert() {
        // After the first failure the writers go on calling but no more rows go in, and run() sees
        // the error at its end.
        if (failure_) return 0;
        // Catches a missing or extra value, which would otherwise leave a column with the value of
        // the row before.
        if (bound_ != columnCount_) {
            fail(
                store::Error::make(store::Error::Kind::Invalid, "wrong value count for " + table_));
            return 0;
        }
        bound_ = 0;
        // Keys rise by one per row, which rowsInserted() relies on. A failed step leaves a gap,
        // but then the whole transaction is rolled back.
        insert_.bindInt64(1, ++pk_);
        insert_.bindInt64(2, entityNumber_);
        if (insert_.step() != store::Statement::Step::Done) {
            fail(insert_.error());
            return 0;
        }
        // Makes the prepared statement ready for the next row without parsing it again.
        insert_.reset();
        return pk_;
    }

    std::int64_t rowsInserted() const { return pk_ - firstPk_; }
    // Raises Z_MAX to the last key handed out.
    void updateMax(const store::Connection& db) {
        // With no new rows the stored Z_MAX stays as it was, and after a failure the transaction
        // is about to be undone anyway.
        if (failure_ || rowsInserted() == 0) return;
        store::Statement st = db.prepare("UPDATE Z_PRIMARYKEY SET Z_MAX = ? WHERE Z_ENT = ?");
        st.bindInt64(1, pk_).bindInt64(2, entityNumber_);
        if (auto r = st.run(); !r) fail(r.error());
    }
    const std::optional<store::Error>& failure() const { return failure_; }

  private:
    // The first value after an insert goes to parameter 3, the second to 4, and so on.
    int next() { return 3 + bound_++; }
    void fail(store::Error e) {
        // Keeps the first error, as later ones may just follow from it.
        if (!failure_) failure_ = std::move(e);
    }

    std::string table_;
    store::Statement insert_;
    int columnCount_ = 0;
    // Values bound since the last insert.
    int bound_ = 0;
    int entityNumber_ = 0;
    std::int64_t pk_ = 0, firstPk_ = 0;
    std::optional<store::Error> failure_;
};

// A day of the book in its time zone: the instant it begins and its text for the date columns.
struct Day {
    double midnight;   // seconds since 2001
    std::string text;  // yyyy-MM-dd
};

// One transaction record as bound.
struct Record {
    std::string uid;
    RecordKind doType = RecordKind::Income;
    // Index into the writer's days_, not a civil day number.
    int day = 0;
    int seconds = 0;  // after local midnight
    Cur currency = USD;
    // The same value three times: in USD, in the record's currency and in the account's currency.
    // Filled by setAmounts() and then setAccountAmount().
    double amount = 0, amountSub = 0, amountAccount = 0;
    Acct account = Wallet;
    // Set on the two sides of a transfer and on no other record.
    std::optional<Acct> toAccount;
    // A view, so the text has to live until put(). It points into the writer's uid lists or at a
    // constant.
    std::string_view categoryUid;
    std::string_view content, memo;
    int mark = 0;
    // txUidTrans is shared by both sides of a transfer, txUidFee by those sides and the fee
    // record, and cardDivideUid by the instalments of one plan.
    std::string txUidTrans, txUidFee, cardDivideUid, cardDivideMonthStr;
    std::string smsOrigine;
    // Three states are written: live, deleted and no value at all.
    std::optional<int> isDel;
    std::int64_t utime = 0;
    int isSynced = SyncState::Synced;
};

// The category drawn for a record. The uid is a subcategory's or the main one's own; the index of
// the main category gives the payees and the range of amounts.
struct Leaf {
    int main;  // index in categoryTree()
    std::string_view uid;
};

class Writer {
  public:
    // Keeps references to the connection and the options, so both must outlive the writer. The
    // days cover more than `span`: the extra ones are for later instalments.
    Writer(const store::Connection& db, const BookOptions& options, std::vector<Day> days,
           std::int64_t firstDay, int span)
        : firstDay_(firstDay),
          db_(db),
          options_(options),
          rng_(options.seed),
          days_(std::move(days)),
          span_(span),
          model_(*QuentaModel::shared()) {}

    store::Result<BookSummary> run() {
        // Takes the write lock at once, so that a busy file fails here and not after rows have
        // been made. There is nothing to roll back yet.
        if (auto r = db_.exec("BEGIN IMMEDIATE"); !r) return r.error();
        // The stamp of the rows that have no time of their own, set before the write calls that
        // use it.
        baseUtime_ = unixMs(0, 0);
        std::vector<Inserter*> all;
        Inserter currencies(db_, model_, "Currency",
                            {"uid", "mainIso", "iso", "symbol", "symbolPosition", "point", "rate",
                             "isShow", "isMainCurrency", "insertType", "memo", "orderSeq",
                             "modifyDate", "isDel", "utime", "isSynced"});
        Inserter groups(db_, model_, "AssetGroup",
                        {"uid", "AssetGroupName", "Status", "Order", "isDel", "utime", "isSynced"});
        Inserter accounts(db_, model_, "Asset",
                          {"uid", "NicName", "groupUid", "currencyUid", "cardAssetUid",
                           "Card_DayFin", "Card_DayPay", "isCardAutoPay", "transferExpense",
                           "isReflect", "Order", "isDel", "utime", "isSynced"});
        Inserter categories(
            db_, model_, "Category",
            {"uid", "pUid", "Name", "doType", "Status", "Order", "isDel", "utime", "isSynced"});
        Inserter settings(
            db_, model_, "Etc",
            {"DataType", "Data", "datayTypeKey", "uid", "isDel", "utime", "isSynced"});
        Inserter tags(db_, model_, "Tag",
                      {"uid", "name", "orderSeq", "isDel", "utime", "isSynced"});
        // The names stand in the order in which put() binds its values.
        Inserter records(db_, model_, "InOutCome",
                         {"uid",
                          "Do_Type",
                          "Date",
                          "txDateStr",
                          "amount",
                          "amountSub",
                          "amountAccount",
                          "currencyUid",
                          "assetUid",
                          "toAssetUid",
                          "categoryUid",
                          "Content",
                          "memo",
                          "mark",
                          "txUidTrans",
                          "txUidFee",
                          "cardDivideUid",
                          "cardDivideMonth",
                          "cardDivideMonthStr",
                          "smsOrigine",
                          "isDel",
                          "utime",
                          "isSynced"});
        Inserter links(db_, model_, "TxTag",
                       {"uid", "txUid", "tagUid", "objName", "orderSeq", "isDel", "utime",
                        "isSynced", "tag", "tx"});
        Inserter memos(db_, model_, "Memo",
                       {"uid", "title", "content", "color", "memoDate", "memoTime", "pinned",
                        "pinnedTime", "orderSeq", "isDel", "utime", "isSynced"});
        all = {&currencies, &groups,  &accounts, &categories, &settings,
               &tags,       &records, &links,    &memos};
        // Stops on an unknown entity or column before an index is dropped or a row written.
        for (Inserter* in : all)
            if (in->failure()) return rollback(*in->failure());

        // Indexes of the bulk tables are dropped and made again after the
        // rows are in: building a sorted index once is much faster than
        // inserting a million random uids into it one by one.
        std::vector<std::pair<std::string, std::string>> indexes;  // name, sql
        for (const char* table : {"ZINOUTCOME", "ZTXTAG"}) {
            store::Statement st = db_.prepare(
                "SELECT name, sql FROM sqlite_master WHERE type = 'index' AND tbl_name = ? AND "
                "sql IS NOT NULL");
            st.bindText(1, table);
            while (st.next()) indexes.emplace_back(st.columnText(0), st.columnText(1));
        }
        // The list is complete before the first drop, so no SELECT on the schema is still being
        // read while it changes.
        for (const auto& index : indexes)
            if (auto r = db_.exec("DROP INDEX " + store::quoteIdentifier(index.first)); !r)
                return rollback(r.error());

        // Accounts need the currency uids, records need the uids of currencies, accounts and
        // categories, and links need the tag keys and the list of pending links that
        // writeRecords() leaves behind.
        writeCurrencies(currencies);
        writeGroups(groups);
        writeAccounts(accounts);
        writeCategories(categories);
        writeSettings(settings);
        writeTags(tags);
        writeRecords(records);
        writeLinks(links);
        writeMemos(memos);
        // Runs the saved statements inside the same transaction, so a failure here also undoes the
        // dropped indexes.
        for (const auto& index : indexes)
            if (auto r = db_.exec(index.second); !r) return rollback(r.error());
        for (Inserter* in : all) in->updateMax(db_);
        // The write methods return nothing, so their errors surface here, together with those of
        // updateMax().
        for (Inserter* in : all)
            if (in->failure()) return rollback(*in->failure());
        if (auto r = db_.exec("COMMIT"); !r) return rollback(r.error());

        // These counts come from the keys handed out; the others in the summary, such as incomes,
        // transfers and fees, were counted while the records were made.
        summary_.currencies = static_cast<int>(currencies.rowsInserted());
        summary_.groups = static_cast<int>(groups.rowsInserted());
        summary_.accounts = static_cast<int>(accounts.rowsInserted());
        summary_.categories = static_cast<int>(categories.rowsInserted());
        summary_.settings = static_cast<int>(settings.rowsInserted());
        summary_.tags = static_cast<int>(tags.rowsInserted());
        summary_.records = records.rowsInserted();
        summary_.tagLinks = links.rowsInserted();
        summary_.memos = static_cast<int>(memos.rowsInserted());
        return summary_;
    }

  private:
    // The result of the rollback is ignored, so that the caller gets the error that caused it.
    store::Result<BookSummary> rollback(store::Error e) {
        (void)db_.exec("ROLLBACK");
        return e;
    }

    // Milliseconds since 1970 of a moment on a day of the book. The midnights count from the
    // reference date, so the distance from 1970 to that date is added before scaling.
    std::int64_t unixMs(int day, int seconds) const {
        return static_cast<std::int64_t>(
            std::llround((days_[day].midnight + seconds + fnd::Date::kReferenceFrom1970) * 1000.0));
    }

    // USD amount → amount in the currency, at its decimals.
    static double fromMain(double main, Cur cur) {
        const CurrencyDef& c = kCurrencies[cur];
        // 108 USD become 108 / 1.08 = 100.00 EUR, and 10 USD become 10 / 0.0067 = 1492.54, rounded
        // to 1493 JPY.
        return roundTo(main / c.rate, c.point);
    }
    static double toMain(double amountSub, Cur cur) {
        return roundTo(amountSub * kCurrencies[cur].rate, kCurrencies[USD].point);
    }

    void writeCurrencies(Inserter& in) {
        for (int i = 0; i < kCurrencyCount; ++i) {
            const CurrencyDef& c = kCurrencies[i];
            // The uid joins the main currency and the currency itself, as in USD_EUR. The main
            // currency gets a row of its own, USD_USD.
            currencyUids_[i] = std::string("USD_") + c.iso;
            in.text(currencyUids_[i])
                .text("USD")
                .text(c.iso)
                .text(i == USD ? c.shortSymbol : c.symbol)
                .text(c.position)
                .integer(c.point)
                .real(c.rate)
                .integer(1)
                .integer(i == USD ? 1 : 0)
                .text(CurrencyRepository::kInsertCatalogue)
                .text(c.memo)
                .integer(i + 1)
                .real(days_[0].midnight)
                .integer(IsDel::Live)
                .integer(baseUtime_)
                .integer(SyncState::Synced)
                .insert();
        }
    }

    void writeGroups(Inserter& in) {
        // Counts up in table order, so the seven groups get 101 to 107.
        int order = 101;
        for (const GroupDef& g : kGroups)
            in.text(g.uid)
                .text(g.name)
                .integer(g.status)
                .integer(order++)
                .integer(IsDel::Live)
                .integer(baseUtime_)
                .integer(SyncState::Synced)
                .insert();
    }

    void writeAccounts(Inserter& in) {
        // All uids exist before the first row, so an account can name another one wherever it
        // stands in the table. The cards name Checking this way.
        for (int i = 0; i < kAccountCount; ++i) accountUids_[i] = uuid(rng_);
        for (int i = 0; i < kAccountCount; ++i) {
            const AccountDef& a = kAccounts[i];
            const bool card = a.dayFin != nullptr;
            in.text(accountUids_[i])
                .text(a.name)
                .text(a.group)
                .text(currencyUids_[a.currency])
                .textOrNull(a.onChecking ? std::string_view(accountUids_[Checking]) : "")
                .textOrNull(card ? a.dayFin : "")
                .textOrNull(card ? a.dayPay : "")
                .integer(a.autoPay)
                .integer(a.transferExpense)
                .integer(a.isReflect)
                .integer(i + 1)
                .integer(a.isDel)
                .integer(baseUtime_)
                .integer(SyncState::Synced)
                .insert();
        }
    }

    void writeCategories(Inserter& in) {
        const auto& tree = categoryTree();
        // One sequence runs through main categories and subcategories, each main one followed by
        // its own.
        int order = 1;
        auto row = [&](const std::string& uid, std::string_view parent, const char* name, int kind,
                       int status, int isDel) {
            in.text(uid)
                .text(parent)
                .text(name)
                .integer(kind)
                .integer(status)
                .integer(order++)
                .integer(isDel)
                .integer(baseUtime_)
                .integer(SyncState::Synced)
                .insert();
        };
        for (size_t m = 0; m < tree.size(); ++m) {
            const CategoryDef& c = tree[m];
            mainUids_.push_back(uuid(rng_));
            row(mainUids_.back(), PseudoUid::None, c.name, c.kind, CategoryStatus::Main,
                IsDel::Live);
            // An entry is added even for a category without subcategories, so that leaves_ has the
            // same indexes as the tree. The reference holds for this turn of the loop; the next
            // emplace_back may move the entries.
            std::vector<std::string_view>& leaves = leaves_.emplace_back();
            for (const char* sub : c.subs) {
                categoryUids_.push_back(uuid(rng_));
                row(categoryUids_.back(), mainUids_.back(), sub, c.kind, CategoryStatus::Sub,
                    IsDel::Live);
                leaves.push_back(categoryUids_.back());
                // Remembered for the fee records of transfers, which are not filed by a draw.
                if (std::string_view(sub) == "Bank Fees") feeCategory_ = categoryUids_.back();
            }
        }
        // This deleted category enters neither mainUids_ nor leaves_, so no record can be drawn
        // for it.
        row(uuid(rng_), PseudoUid::None, "Old Category", CategoryKind::Expense,
            CategoryStatus::Main, IsDel::Deleted);
        // Splits the tree by kind into lists of indexes with matching lists of weights: the n-th
        // weight belongs to the n-th index.
        for (size_t m = 0; m < tree.size(); ++m) {
            (tree[m].kind == CategoryKind::Income ? incomeMains_ : expenseMains_)
                .push_back(static_cast<int>(m));
            (tree[m].kind == CategoryKind::Income ? incomeWeights_ : expenseWeights_)
                .push_back(tree[m].weight);
        }
    }

    void writeSettings(Inserter& in) {
        namespace T = EtcDataType;
        const std::pair<int, std::string_view> rows[] = {
            {T::ios_db_version, T::kCurrentDBVersion},
            {T::start_day, "1"},
            {T::default_period_type, "6"},
            {T::use_sub_category, "1"},
            {T::use_installment, "1"},
            {T::card_accounting_type, "0"},
            {T::carry_over, "0"},
            {T::week_start_day, "0"},
        };
        // The values are stored as text whatever they mean, and a type without a key text gets
        // NULL in that column.
        for (const auto& [type, data] : rows)
            in.integer(type)
                .text(data)
                .textOrNull(EtcRepository::datayTypeKeyByDataType(type))
                .text(uuid(rng_))
                .integer(IsDel::Live)
                .integer(baseUtime_)
                .integer(SyncState::Synced)
                .insert();
    }

    void writeTags(Inserter& in) {
        // The built-in tags as the first run makes them: no order, no stamp.
        const std::pair<std::string_view, const char*> system[] = {
            {SystemTag::CardUsageException, "Not counted as card usage"},
            {SystemTag::Prepayment, "Prepayment"}};
        // The two built-in tags take places 0 and 1 in tagUids_ and tagPks_, so the named tags
        // start at 2. maybeTag() relies on this.
        for (const auto& [uid, name] : system) {
            tagUids_.emplace_back(uid);
            tagPks_.push_back(
                in.text(uid).text(name).null().integer(IsDel::Live).null().null().insert());
        }
        int order = 1;
        for (const char* name : kTagNames) {
            tagUids_.push_back(uuid(rng_));
            // insert() returns the row's key, which writeLinks() stores as the relation to the
            // tag.
            tagPks_.push_back(in.text(tagUids_.back())
                                  .text(name)
                                  .integer(order++)
                                  .integer(IsDel::Live)
                                  .integer(baseUtime_)
                                  .integer(SyncState::Synced)
                                  .insert());
        }
    }

    Leaf leaf(int kind) {
        const bool income = kind == CategoryKind::Income;
        // pick() answers a position in the weights of that kind, and the matching list turns it
        // into an index in the tree.
        const int main =
            (income ? incomeMains_
                    : expenseMains_)[rng_.pick(income ? incomeWeights_ : expenseWeights_)];
        const auto& subs = leaves_[main];
        // Four in five records go to a subcategory where there is one. A category without any
        // takes no draw here.
        if (!subs.empty() && rng_.chance(0.8))
            return {main, subs[rng_.below(static_cast<int>(subs.size()))]};
        return {main, mainUids_[main]};
    }

    std::string_view payee(int main) {
        const auto& list = categoryTree()[main].payees;
        // Favourite places come back more often.
        const double u = rng_.unit();
        // Squaring the draw favours the front of the list. With 8 names the first is taken when u
        // * u is below 1/8, about 35 % of the time, and the last when it is at least 7/8, about 6
        // %.
        return list[std::min(list.size() - 1,
                             static_cast<size_t>(u * u * static_cast<double>(list.size())))];
    }

    std::string_view memoText() {
        // About one record in eight has a text; the second draw is made for those alone.
        return rng_.chance(0.12) ? kMemoTexts[rng_.below(std::size(kMemoTexts))] : "";
    }

    // Mostly 0, and 1 to 3 for three records in a hundred.
    int mark() { return rng_.chance(0.03) ? 1 + rng_.below(3) : 0; }

    // Seconds from 07:00 to 22:59, in whole minutes.
    int timeOfDay() { return 7 * 3600 + rng_.below(16 * 60) * 60; }

    // Day index `months` months after `day`, the day of month kept where the
    // month has it.
    int addMonths(int day, int months) const {
        Civil c = civilFromDays(firstDay_ + day);
        // Months are counted from 0 here, so that division and remainder carry into the year:
        // December plus 1 is 12, which gives the next year and month 1.
        int m0 = c.m - 1 + months;
        int y = c.y + m0 / 12, m = m0 % 12 + 1;
        // January 31 plus one month is February 28 or 29. The plan counts from its first day each
        // time, so the instalment after that falls on March 31 again.
        int d = std::min(c.d, monthLength(y, m));
        int index = static_cast<int>(daysFromCivil(y, m, d) - firstDay_);
        // Keeps the index inside days_. The longest plan reaches 11 months on, less than the 400
        // extra days made by write().
        return std::min(index, static_cast<int>(days_.size()) - 1);
    }

    void setAccountAmount(Record& r) const {
        const Cur accountCur = kAccounts[r.account].currency;
        // In the account's own currency the amount is copied, so no rounding comes in; otherwise
        // it is converted from USD. Account, currency and amounts must be set before the call.
        r.amountAccount = accountCur == r.currency ? r.amountSub : fromMain(r.amount, accountCur);
    }

    // The amounts of a record of `main` USD in the currency.
    static void setAmounts(Record& r, double main, Cur cur) {
        r.currency = cur;
        r.amountSub = fromMain(main, cur);
        // Worked back from the rounded amount, so that the two stored values fit each other: 2.00
        // USD make 1.57 GBP, and 1.57 * 1.27 = 1.9939 gives 1.99 USD.
        r.amount = toMain(r.amountSub, cur);
    }

    std::int64_t put(Inserter& in, const Record& r) {
        // Records other than transfers store an empty text for the second account, while the
        // instalment and message columns get NULL when they have no value.
        const bool transfer = r.toAccount.has_value();
        const Day& day = days_[r.day];
        const std::int64_t pk =
            in.text(r.uid)
                .text(r.doType.text())
                .real(day.midnight + r.seconds)
                .text(day.text)
                .real(r.amount)
                .real(r.amountSub)
                .real(r.amountAccount)
                .text(currencyUids_[r.currency])
                .text(accountUids_[r.account])
                .text(transfer ? std::string_view(accountUids_[*r.toAccount]) : "")
                .text(r.categoryUid)
                .text(r.content)
                .text(r.memo)
                .integer(r.mark)
                .text(r.txUidTrans)
                .text(r.txUidFee)
                .textOrNull(r.cardDivideUid)
                .textOrNull(r.cardDivideUid.empty() ? "" : kCardInstalmentCode)
                .textOrNull(r.cardDivideMonthStr)
                .textOrNull(r.smsOrigine)
                .integer(r.isDel)
                .integer(r.utime)
                .integer(r.isSynced)
                .insert();
        // Each record passes through here, which lets writeRecords() stop at the asked number. The
        // count rises after a failed insert too, so the loop also looks at failure().
        ++written_;
        // Deleted records are counted here and again by their kind below, so the kinds include
        // them. Fees and instalments count as expenses.
        if (r.isDel == IsDel::Deleted) ++summary_.deletedRecords;
        if (r.doType == RecordKind::Income) ++summary_.incomes;
        if (r.doType == RecordKind::Expense) ++summary_.expenses;
        if (r.doType == RecordKind::BalanceIncrease || r.doType == RecordKind::BalanceDecrease)
            ++summary_.balanceRecords;
        return pk;
    }

    // Links a live income or expense to one or two tags now and then.
    void maybeTag(std::int64_t pk, const Record& r) {
        // The key is 0 after a failed insert, when there is no row to link to.
        if (r.isDel == IsDel::Deleted || pk == 0) return;
        const bool card = kAccounts[r.account].dayFin != nullptr;
        // One live card expense in a hundred gets the first built-in tag, and it may get named
        // tags as well.
        if (card && r.doType == RecordKind::Expense && rng_.chance(0.01))
            pending_.push_back({pk, r.uid, 0, r.utime});
        if (!rng_.chance(kTaggedShare)) return;
        const int userTags = static_cast<int>(std::size(kTagNames));
        // Skips the two built-in tags: the result is 2 to 11 with ten names.
        const int first = 2 + rng_.below(userTags);
        pending_.push_back({pk, r.uid, first, r.utime});
        if (rng_.chance(0.3)) {
            // Steps 1 to 9 places on from the first tag, round the ten names, so the second tag is
            // never the same one. From the last name, 11, a draw of 0 gives (9 + 1 + 0) % 10 = 0,
            // which is tag 2.
            const int second = 2 + (first - 2 + 1 + rng_.below(userTags - 1)) % userTags;
            pending_.push_back({pk, r.uid, second, r.utime});
        }
    }

    void writeRecords(Inserter& in) {
        const std::int64_t total = options_.records;
        // Of 100000 records the last 500 wait for sync, starting at 99500. Below 200 records the
        // share rounds down to none.
        const std::int64_t pendingFrom =
            total - static_cast<std::int64_t>(total * kPendingSyncShare);
        const auto& tree = categoryTree();
        while (written_ < total && !in.failure()) {
            const std::int64_t remaining = total - written_;
            // The share already written, from 0 to just under 1, which places the next event in
            // the book's span.
            const double progress = static_cast<double>(written_) / static_cast<double>(total);
            // Records advance through the days with a jitter of two either way: halfway through
            // 1826 days gives 911 to 915. Thus the keys follow the dates roughly, not strictly,
            // and the clamp holds both ends inside the book.
            const int day =
                std::clamp(static_cast<int>(progress * span_) + rng_.below(5) - 2, 0, span_ - 1);
            int event = rng_.pick(kEventWeights);
            // A transfer and a plan need at least two rows. With one left the event becomes an
            // expense, so that the total is met exactly.
            if ((event == Transfer || event == Instalment) && remaining < 2) event = Expense;
            const bool deleted = rng_.chance(kDeletedShare);
            const std::optional<int> isDel =
                deleted ? std::optional<int>(IsDel::Deleted)
                        : (rng_.chance(kNullIsDelShare) ? std::nullopt
                                                        : std::optional<int>(IsDel::Live));

            Record r;
            r.uid = uuid(rng_);
            r.day = day;
            r.seconds = timeOfDay();
            r.isDel = isDel;
            // The change stamp lies up to an hour after the record's own time.
            r.utime = unixMs(day, r.seconds) + rng_.below(3600) * 1000;
            // Decided from the rows written before this event, and copied to the other rows of the
            // same event.
            r.isSynced = written_ >= pendingFrom ? SyncState::Pending : SyncState::Synced;
            r.mark = mark();
            r.memo = memoText();

            switch (event) {
                case Expense:
                case Income: {
                    const int kind = event == Income ? CategoryKind::Income : CategoryKind::Expense;
                    r.doType = event == Income ? RecordKind::Income : RecordKind::Expense;
                    r.account = static_cast<Acct>(
                        rng_.pick(event == Income ? kIncomeAccounts : kExpenseAccounts));
                    Leaf l = leaf(kind);
                    r.categoryUid = l.uid;
                    // One expense in a hundred is left without a category, though payee and amount
                    // still come from the drawn one.
                    if (event == Expense && rng_.chance(0.01))
                        r.categoryUid = PseudoUid::Uncategorised;
                    r.content = payee(l.main);
                    const CategoryDef& c = tree[l.main];
                    double main = rng_.logBetween(c.low, c.high);
                    Cur cur = kAccounts[r.account].currency;
                    const bool card = kAccounts[r.account].dayFin != nullptr;
                    // Steps 1 to 4 places round the five currencies, so the result always differs
                    // from the card's own. setAccountAmount() then converts the amount for the
                    // card.
                    if (event == Expense && card && rng_.chance(kForeignCardShare))
                        cur = static_cast<Cur>((cur + 1 + rng_.below(kCurrencyCount - 1)) %
                                               kCurrencyCount);
                    setAmounts(r, main, cur);
                    setAccountAmount(r);
                    if (card && rng_.chance(0.03)) {
                        char text[160];
                        // The content is a view without a promised end mark, so its length is
                        // passed along. The decimals follow the currency, none for yen.
                        std::snprintf(text, sizeof text, "[%s] approved %.*f %s %.*s",
                                      kAccounts[r.account].name, kCurrencies[cur].point,
                                      r.amountSub, kCurrencies[cur].iso,
                                      static_cast<int>(r.content.size()), r.content.data());
                        r.smsOrigine = text;
                    }
                    // The record goes in first because the link needs its key.
                    maybeTag(put(in, r), r);
                    break;
                }
                case Transfer: {
                    std::array<int, std::size(kTransfers)> weights{};
                    for (size_t i = 0; i < std::size(kTransfers); ++i)
                        weights[i] = kTransfers[i].weight;
                    const TransferDef& t = kTransfers[rng_.pick(weights)];
                    r.content = t.content;
                    r.categoryUid = "";
                    // Both sides carry the amount in the currency of the paying account.
                    setAmounts(r, rng_.logBetween(t.low, t.high), kAccounts[t.from].currency);
                    r.txUidTrans = uuid(rng_);
                    // A fee writes a third row, so it needs room for three. With fewer left no
                    // draw is made.
                    const bool fee = remaining >= 3 && rng_.chance(kFeeShare);
                    if (fee) r.txUidFee = uuid(rng_);
                    // The copy is taken once the shared fields are set, namely time, amounts,
                    // joining uids and deletion state, and before the fields that differ per side.
                    Record in4 = r;
                    r.doType = RecordKind::TransferOut;
                    r.account = t.from;
                    r.toAccount = t.to;
                    setAccountAmount(r);
                    in4.uid = uuid(rng_);
                    in4.doType = RecordKind::TransferIn;
                    in4.account = t.to;
                    in4.toAccount = t.from;
                    // Converted for the receiving account: 108 USD from Checking arrive as 100.00
                    // in the Euro Account, while the paying side keeps 108.
                    setAccountAmount(in4);
                    put(in, r);
                    put(in, in4);
                    ++summary_.transfers;
                    if (fee) {
                        // Starts from defaults and not from the transfer, so it has no mark and no
                        // second account.
                        Record f;
                        f.uid = uuid(rng_);
                        f.doType = RecordKind::Expense;
                        f.day = r.day;
                        f.seconds = r.seconds;
                        f.account = t.from;
                        f.txUidFee = r.txUidFee;
                        f.categoryUid = feeCategory_;
                        f.content = "Transfer fee";
                        // Held in a member because the record keeps just a view of it; the next
                        // fee overwrites it after this one has been written.
                        feeMemo_ =
                            std::string(kAccounts[t.from].name) + " → " + kAccounts[t.to].name;
                        f.memo = feeMemo_;
                        setAmounts(f, rng_.logBetween(0.5, 3.0), kAccounts[t.from].currency);
                        setAccountAmount(f);
                        // The fee shares the fate of its transfer: deleted, live or without a
                        // value, and with the same stamp and sync state.
                        f.isDel = r.isDel;
                        f.utime = r.utime;
                        f.isSynced = r.isSynced;
                        put(in, f);
                        ++summary_.fees;
                    }
                    break;
                }
                case Instalment: {
                    int months = kPlanMonths[rng_.below(static_cast<int>(kPlanMonths.size()))];
                    // A plan near the end is cut to the rows that are left. That is at least two,
                    // as a smaller rest has become an expense above.
                    months = static_cast<int>(std::min<std::int64_t>(months, remaining));
                    static constexpr std::array<int, kAccountCount> kCards = {0, 0, 0, 0, 0, 0, 0,
                                                                              0, 0, 6, 3, 1, 0, 0};
                    // Plans fall on the three credit cards alone, in the shares 6, 3 and 1.
                    r.account = static_cast<Acct>(rng_.pick(kCards));
                    r.doType = RecordKind::Expense;
                    Leaf l = leaf(CategoryKind::Expense);
                    r.categoryUid = l.uid;
                    r.content = payee(l.main);
                    const double total = rng_.logBetween(200, 3000);
                    // Each instalment gets the same rounded part: 1000 USD over three months gives
                    // 333.33 three times. The amounts are set once and copied to each month.
                    setAmounts(r, total / months, kAccounts[r.account].currency);
                    setAccountAmount(r);
                    // The first instalment's uid also names the plan, which is why the loop draws
                    // a new uid from the second one on.
                    r.cardDivideUid = r.uid;
                    for (int k = 0; k < months; ++k) {
                        Record m = r;
                        if (k > 0) m.uid = uuid(rng_);
                        // May fall after the book's last day. The change stamp stays that of the
                        // plan's start.
                        m.day = addMonths(day, k);
                        m.cardDivideMonthStr =
                            "(" + std::to_string(k + 1) + "/" + std::to_string(months) + ")";
                        put(in, m);
                    }
                    ++summary_.instalmentPlans;
                    summary_.instalmentRecords += months;
                    break;
                }
                case Balance: {
                    // The amount is positive in both cases; the kind of record tells the
                    // direction.
                    r.doType = rng_.chance(0.5) ? RecordKind::BalanceIncrease
                                                : RecordKind::BalanceDecrease;
                    r.account = rng_.chance(0.5) ? Wallet : Checking;
                    r.categoryUid = PseudoUid::BalanceDifference;
                    r.content = "";
                    setAmounts(r, rng_.logBetween(0.1, 50), kAccounts[r.account].currency);
                    setAccountAmount(r);
                    put(in, r);
                    break;
                }
            }
        }
    }

    // A link waiting for the records to be finished. It holds both the key and the uid of the
    // record, since the link row stores each in a column of its own.
    struct PendingLink {
        std::int64_t recordPk;
        std::string recordUid;
        int tag;  // index into tagUids_
        std::int64_t utime;
    };

    void writeLinks(Inserter& in) {
        std::int64_t lastRecord = 0;
        int order = 0;
        for (const PendingLink& p : pending_) {
            // Numbers the links of each record from 1. This works because the links of a record
            // lie next to each other: keys 7, 7, 9 give 1, 2, 1.
            order = p.recordPk == lastRecord ? order + 1 : 1;
            lastRecord = p.recordPk;
            in.text(uuid(rng_))
                .text(p.recordUid)
                .text(tagUids_[p.tag])
                .text(kTxTagObjName)
                .integer(order)
                .integer(IsDel::Live)
                .integer(p.utime)
                .integer(SyncState::Synced)
                .integer(tagPks_[p.tag])
                .integer(p.recordPk)
                .insert();
        }
    }

    void writeMemos(Inserter& in) {
        const std::int64_t count = std::max<std::int64_t>(10, options_.records / kRecordsPerMemo);
        for (std::int64_t i = 0; i < count; ++i) {
            // Spreads the memos evenly with up to two days of jitter: with 400 memos over 1826
            // days, number 200 falls on day 913 to 915.
            const int day =
                std::clamp(static_cast<int>(i * span_ / count) + rng_.below(3), 0, span_ - 1);
            // Between 09:00 and 20:59, in whole minutes.
            const std::int64_t time = unixMs(day, 9 * 3600 + rng_.below(12 * 60) * 60);
            const bool pinned = rng_.chance(0.05);
            in.text(uuid(rng_))
                .text(kMemoTitles[rng_.below(std::size(kMemoTitles))])
                .text(kMemoTexts[rng_.below(std::size(kMemoTexts))])
                .text(kMemoColors[rng_.below(std::size(kMemoColors))])
                .text(days_[day].text)
                .integer(time)
                .integer(pinned ? 1 : 0);
            // A pinned memo was pinned one day after it was written, 86400000 ms later; the others
            // store no time. The chain is split for this, and the values must still be bound in
            // column order.
            if (pinned)
                in.integer(time + 86400000);
            else
                in.null();
            in.integer(i + 1)
                .integer(rng_.chance(0.03) ? IsDel::Deleted : IsDel::Live)
                .integer(time)
                .integer(SyncState::Synced)
                .insert();
        }
    }

    std::int64_t firstDay_;  // civil day number of days_[0]
    const store::Connection& db_;
    const BookOptions& options_;
    Rng rng_;
    std::vector<Day> days_;
    // The number of days that events start on, fewer than days_ holds.
    int span_;
    const store::Model& model_;
    BookSummary summary_;
    // Rows passed to put() so far, the progress measure of writeRecords().
    std::int64_t written_ = 0;
    std::int64_t baseUtime_ = 0;
    std::array<std::string, kCurrencyCount> currencyUids_;
    std::array<std::string, kAccountCount> accountUids_;
    // Deques, because the leaves keep views into these texts.
    std::deque<std::string> mainUids_, categoryUids_;
    // Subcategory uids by main category, with the same index as categoryTree().
    std::vector<std::vector<std::string_view>> leaves_;
    std::vector<int> incomeMains_, expenseMains_, incomeWeights_, expenseWeights_;
    std::string feeCategory_;
    std::string feeMemo_;
    std::vector<std::string> tagUids_;
    std::vector<std::int64_t> tagPks_;
    std::vector<PendingLink> pending_;
};

// Takes the side files too, because SQLite could apply a journal or a log left under this name to
// a new database. Missing files are no error here.
void removeStore(const fs::path& file) {
    std::error_code ec;
    for (const char* suffix : {"", "-journal", "-wal", "-shm"})
        fs::remove(fs::path(file.string() + suffix), ec);
}

store::Error invalid(std::string message) {
    return store::Error::make(store::Error::Kind::Invalid, std::move(message));
}

}  // namespace

BookGenerator::BookGenerator(BookOptions options) : options_(std::move(options)) {}

int BookGenerator::today() {
    static const int day = [] {
        using namespace std::chrono;
        // The system clock counts in UTC, so the day is the UTC one. It is fixed at the first
        // call, and a run past midnight keeps it.
        const year_month_day d{floor<days>(system_clock::now())};
        return static_cast<int>(d.year()) * 10000 + static_cast<int>(unsigned(d.month())) * 100 +
               static_cast<int>(unsigned(d.day()));
    }();
    return day;
}

store::Result<BookSummary> BookGenerator::write(const fs::path& storeFile) const {
    const BookOptions& o = options_;
    if (o.records < 0) return invalid("the number of records is negative");
    if (o.years < 1 || o.years > 50) return invalid("a book spans 1 to 50 years");
    const int ly = o.lastDay / 10000, lm = o.lastDay / 100 % 100, ld = o.lastDay % 100;
    // The month is checked before monthLength() uses it as an index. 20240230 fails here, as
    // February 2024 has 29 days.
    if (ly < 1970 || ly > 2200 || lm < 1 || lm > 12 || ld < 1 || ld > monthLength(ly, lm))
        return invalid("the last day is not a yyyyMMdd date");

    // Without a named zone the book takes the current one of the device.
    fnd::TimeZone zone = fnd::TimeZone::current();
    if (!o.timeZone.empty()) {
        auto named = fnd::TimeZone::named(o.timeZone);
        if (!named) return invalid("unknown time zone " + o.timeZone);
        zone = *named;
    }

    // The book's days, and a year more for the instalments that run past
    // the last one.
    const std::int64_t last = daysFromCivil(ly, lm, ld);
    // The day after the same date `years` back: five years to 2023-06-30 start on 2018-07-01 and
    // span 1826 days. A last day of February 29 is cut to 28 when the earlier year is not a leap
    // year.
    const std::int64_t first =
        daysFromCivil(ly - o.years, lm, std::min(ld, monthLength(ly - o.years, lm))) + 1;
    const int span = static_cast<int>(last - first + 1);
    // The midnights come from the calendar and not from adding 86400 seconds, because a day with a
    // clock change is 23 or 25 hours long in many zones.
    fnd::Calendar calendar(fnd::Locale("en_US_POSIX"), zone);
    std::vector<Day> days;
    days.reserve(static_cast<size_t>(span) + 400);
    for (int i = 0; i < span + 400; ++i) {
        Civil c = civilFromDays(first + i);
        fnd::DateComponents dc;
        dc.year = c.y;
        dc.month = c.m;
        dc.day = c.d;
        dc.hour = 0;
        dc.minute = 0;
        dc.second = 0;
        auto midnight = calendar.dateFromComponents(dc);
        if (!midnight) return invalid("the calendar cannot make the book's days");
        char text[16];
        std::snprintf(text, sizeof text, "%04d-%02d-%02d", c.y, c.m, c.d);
        days.push_back({midnight->timeIntervalSinceReferenceDate(), text});
    }

    std::error_code ec;
    if (storeFile.has_parent_path()) fs::create_directories(storeFile.parent_path(), ec);
    // Removes what an earlier try left under this name, so that the store stack starts from
    // nothing.
    removeStore(storeFile);
    {
        // The layout, indexes and key table exactly as the program makes them.
        StoreStack stack([storeFile] { return storeFile; });
        // The inner block ends the stack's life before a second connection is opened on the same
        // file for the bulk rows.
        if (!stack.managedObjectContext())
            return stack.openError() ? *stack.openError() : invalid("the store does not open");
    }
    auto db = store::Connection::open(storeFile);
    if (!db) return db.error();
    // A new file that is removed on failure: nothing to protect from a crash.
    (void)db->exec("PRAGMA synchronous = OFF");
    (void)db->exec("PRAGMA cache_size = -131072");

    Writer writer(*db, o, std::move(days), first, span);
    store::Result<BookSummary> result = writer.run();
    // Closed before dropStale(), which takes the file by its path.
    db->close();
    // The rows went in by statements of their own, past the text index the
    // layout made: it goes, and the first open builds it from the rows.
    if (result)
        if (auto r = store::TextIndex::dropStale(storeFile, *QuentaModel::shared()); !r) result = r.error();
    // Whatever went wrong after the layout, no half-filled store stays behind.
    if (!result) removeStore(storeFile);
    return result;
}

store::Result<fs::path> BookGenerator::cached(const fs::path& folder) const {
    // The current zone is spelled out in the name, because the same options give other midnights
    // in another zone.
    std::string zone =
        options_.timeZone.empty() ? fnd::TimeZone::current().identifier() : options_.timeZone;
    // A name such as Europe/Paris would otherwise point into a subfolder.
    std::replace(zone.begin(), zone.end(), '/', '_');
    // The name holds the options and kVersion, for example 100000 records, seed 1 and five years
    // to 2023-06-30 in UTC end in -100000-s1-20230630-5y-UTC.sqlite. A change to the draws or rows
    // needs a new kVersion, or the files from before are reused.
    const std::string name =
        "book-v" + std::to_string(kVersion) + "-" + std::to_string(options_.records) + "-s" +
        std::to_string(options_.seed) + "-" + std::to_string(options_.lastDay) + "-" +
        std::to_string(options_.years) + "y-" + zone + ".sqlite";
    const fs::path file = folder / name;
    std::error_code ec;
    // The contents are not looked at. This relies on finished books alone getting the final name,
    // through the rename below.
    if (fs::is_regular_file(file, ec)) return file;
    // Two programs filling the same cache each write their own part file.
    const fs::path part = folder / (name + "." + std::to_string(::getpid()) + ".part");
    auto written = write(part);
    if (!written) return written.error();
    // The part file lies in the same folder, so the rename stays on one file system and the book
    // appears whole or not at all. If another process has finished the same book meanwhile, its
    // file is replaced on POSIX systems.
    fs::rename(part, file, ec);
    if (ec) {
        removeStore(part);
        return store::Error::make(store::Error::Kind::File,
                                  "cannot name the book: " + ec.message());
    }
    return file;
}

}  // namespace mb::bench
