// make-book: writes a synthetic book into a data home, as the active store
// the programs open there, for whole-program timings.
//
//   make-book --home DIR --records N [--seed S] [--last-day YYYYMMDD]
//             [--years Y] [--force] [--other-edition FILE]
//
// The records fall on the calendar days of the home's device time zone and
// end on the day of the run unless --last-day says otherwise. An existing
// store is replaced only with --force. --other-edition also writes the book
// as the other edition's backup (the cross-platform layout), for timings of
// its restore.

#include <charconv>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>

#include "bench/BookGenerator.h"
#include "foundation/PathUtil.h"
#include "interchange/MyDBCopyAndroid.h"
#include "platform/foundation/DataHome.h"

namespace {

constexpr const char* kUsage =
    "usage: make-book --home DIR --records N [--seed S] [--last-day YYYYMMDD] [--years Y] "
    "[--force] [--other-edition FILE]\n";

template <typename T>
bool parseNumber(std::string_view text, T& out) {
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && end == text.data() + text.size();
}

int fail(const std::string& message) {
    std::fprintf(stderr, "make-book: %s\n%s", message.c_str(), kUsage);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    std::filesystem::path home, otherEdition;
    mb::bench::BookOptions options;
    options.lastDay = mb::bench::BookGenerator::today();
    bool haveRecords = false, force = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--force") {
            force = true;
            continue;
        }
        if (arg == "--help" || arg == "-h") {
            std::fputs(kUsage, stdout);
            return 0;
        }
        if (i + 1 >= argc) return fail("missing value for " + std::string(arg));
        const std::string_view value = argv[++i];
        bool ok = true;
        if (arg == "--home")
            home = std::filesystem::path(value);
        else if (arg == "--other-edition")
            otherEdition = std::filesystem::absolute(std::filesystem::path(value));
        else if (arg == "--records")
            ok = haveRecords = parseNumber(value, options.records) && options.records >= 0;
        else if (arg == "--seed")
            ok = parseNumber(value, options.seed);
        else if (arg == "--last-day")
            ok = parseNumber(value, options.lastDay);
        else if (arg == "--years")
            ok = parseNumber(value, options.years);
        else
            return fail("unknown option " + std::string(arg));
        if (!ok) return fail("bad value for " + std::string(arg) + ": " + std::string(value));
    }
    if (home.empty() || !haveRecords) return fail("--home and --records are required");

    fnd::DataHome::setRoot(std::filesystem::absolute(home));
    if (!fnd::DataHome::ensureLayout()) return fail("cannot make the data home " + home.string());
    const std::filesystem::path store = PathUtil::dbFilePath();
    std::error_code ec;
    if (std::filesystem::exists(store, ec) && !force)
        return fail(store.string() + " exists; --force replaces it");

    const auto started = std::chrono::steady_clock::now();
    auto summary = mb::bench::BookGenerator(options).write(store);
    if (!summary) {
        std::fprintf(stderr, "make-book: %s\n", summary.error().message.c_str());
        return 1;
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    const mb::bench::BookSummary& s = *summary;
    std::printf(
        "%s: %lld records (%lld incomes, %lld expenses, %lld transfers, %lld fees, %lld "
        "instalment plans, %lld deleted), %lld tag links, %d memos, %d accounts in %.2f s\n",
        store.c_str(), static_cast<long long>(s.records), static_cast<long long>(s.incomes),
        static_cast<long long>(s.expenses), static_cast<long long>(s.transfers),
        static_cast<long long>(s.fees), static_cast<long long>(s.instalmentPlans),
        static_cast<long long>(s.deletedRecords), static_cast<long long>(s.tagLinks), s.memos,
        s.accounts, seconds);
    if (!otherEdition.empty()) {
        if (!MyDBCopyAndroid().copy(store, otherEdition)) {
            std::fprintf(stderr, "make-book: %s could not be written\n", otherEdition.c_str());
            return 1;
        }
        std::printf("%s: the book as the other edition's backup\n", otherEdition.c_str());
    }
    return 0;
}
