// The money text per call, with its formatters kept per locale and decimal
// places, beside the bare operation it wraps (one number formatted by a
// formatter made beforehand). Reported as ours / bare for an amount with
// decimals and a whole amount; also the money text when a formatter is made
// for every call, as a plain reading of the rule would do, as perCall / ours.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "bench/BenchSupport.h"
#include "platform/foundation/NumberFormatter.h"
#include "storage/CalcCurrency.h"
#include "storage/Currency.h"
#include "storage/StoreStack.h"

namespace {
namespace fs = std::filesystem;

// A throw-away home with a pinned locale and a store for the currency rows.
struct Setup {
    fs::path home;
    std::unique_ptr<StoreStack> stack;
    std::shared_ptr<Currency> dollar;
    std::shared_ptr<Currency> won;

    Setup() {
        home = mb::bench::throwAwayHome("mirabook-bench-");
        if (home.empty()) std::abort();
        stack = std::make_unique<StoreStack>([this] { return home / "quenta.sqlite"; });
        dollar = make("$", "P", 2);
        won = make("원", "S", 0);
    }
    ~Setup() {
        dollar.reset();
        won.reset();
        stack.reset();
        std::error_code ec;
        fs::remove_all(home, ec);
    }

    std::shared_ptr<Currency> make(const char* symbol, const char* position, int point) {
        auto row = mb::entity::as<Currency>(
            stack->managedObjectContext()->insertObject(Currency::kEntityName));
        row->setSymbol(symbol);
        row->setSymbolPosition(position);
        row->setPoint(point);
        return row;
    }
};

Setup& setup() {
    static Setup s;
    return s;
}

// Amounts that vary, so no call formats the same number twice in a row.
double amount(std::size_t i) {
    return static_cast<double>((i * 7919) % 100000000) / 100.0 - 250000.0;
}

void BM_Decimal_ours(benchmark::State& state) {
    const Currency* dollar = setup().dollar.get();
    std::size_t i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(CalcCurrency::showMoneyByCurrecy(0, amount(i++), dollar));
}

void BM_Decimal_bare(benchmark::State& state) {
    fnd::NumberFormatter f(fnd::NumberFormatter::Style::Decimal);
    f.setLocale("en_US");
    f.setMinimumFractionDigits(2);
    f.setMaximumFractionDigits(2);
    std::size_t i = 0;
    for (auto _ : state) benchmark::DoNotOptimize(f.stringFromNumber(amount(i++)));
}

void BM_Whole_ours(benchmark::State& state) {
    const Currency* won = setup().won.get();
    std::size_t i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(CalcCurrency::showMoneyByCurrecy(0, amount(i++), won));
}

void BM_Whole_bare(benchmark::State& state) {
    fnd::NumberFormatter f(fnd::NumberFormatter::Style::Decimal);
    f.setLocale("en_US");
    f.setMaximumFractionDigits(0);
    std::size_t i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(f.stringFromInteger(static_cast<std::int64_t>(amount(i++))));
}

// What the money text would cost with a formatter made for every call.
void BM_Decimal_perCall(benchmark::State& state) {
    std::size_t i = 0;
    for (auto _ : state) {
        fnd::NumberFormatter f(fnd::NumberFormatter::Style::Decimal);
        f.setMinimumFractionDigits(2);
        f.setMaximumFractionDigits(2);
        benchmark::DoNotOptimize("$ " + f.stringFromNumber(amount(i++)));
    }
}

BENCHMARK(BM_Decimal_ours);
BENCHMARK(BM_Decimal_bare);
BENCHMARK(BM_Whole_ours);
BENCHMARK(BM_Whole_bare);
BENCHMARK(BM_Decimal_perCall);

// Prints the usual table, then ours / bare and perCall / ours.
class RatioReporter : public mb::bench::RatioReporter {
  public:
    RatioReporter() : mb::bench::RatioReporter(Time::Cpu) {}
    void Finalize() override {
        ConsoleReporter::Finalize();
        ratio("BM_Decimal_ours", "BM_Decimal_bare", "decimal ours/bare");
        ratio("BM_Whole_ours", "BM_Whole_bare", "whole ours/bare");
        ratio("BM_Decimal_perCall", "BM_Decimal_ours", "decimal perCall/ours");
    }
};

}  // namespace

int main(int argc, char** argv) {
    RatioReporter reporter;
    return mb::bench::runBenchmarks(argc, argv, reporter, [] { setup(); });
}
