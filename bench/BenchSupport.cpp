/*
 * Times code and prints the results in two separate ways: through the benchmark library with a
 * reporter that remembers times by name, and through PairRunner, which sets two callables against
 * each other. PairRunner::run finds the number of calls from a warm-up, times both sides in each
 * round and keeps medians in results_, which printTable reads at the end. The answers of both
 * sides are compared along the way, so a fast but different result shows in the table. The data
 * home helpers pin the locale, language and time zone, so that these do not depend on the machine.
 */
#include "bench/BenchSupport.h"

#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iostream>

#include "platform/foundation/DataHome.h"
#include "platform/foundation/Device.h"

namespace mb::bench {
namespace fs = std::filesystem;

bool quick() {
    const char* q = std::getenv("QUICK");
    // Another value, such as "true" or "0", leaves the full sizes on.
    return q && std::string(q) == "1";
}

fs::path throwAwayHome(const std::string& prefix) {
    std::string tmpl = (fs::temp_directory_path() / (prefix + "XXXXXX")).string();
    // mkdtemp writes the chosen name over the six X characters, so the template must be a writable
    // string and is read again afterwards.
    if (!::mkdtemp(tmpl.data())) return {};
    fs::path home = tmpl;
    useHome(home);
    return home;
}

void useHome(const fs::path& home) {
    fnd::DataHome::setRoot(home);
    fnd::DeviceSettings device;
    device.locale = "en_US";
    device.preferredLanguages = {"en"};
    device.timeZone = "UTC";
    fnd::Device::set(device);
}

// Colours are left out when the output goes to a file or a pipe.
RatioReporter::RatioReporter(Time time)
    : ConsoleReporter(::isatty(STDOUT_FILENO) ? OO_ColorTabular : OO_Tabular), time_(time) {}

void RatioReporter::ReportRuns(const std::vector<Run>& runs) {
    ConsoleReporter::ReportRuns(runs);
    for (const auto& run : runs) {
        // A failed run leaves no time, so ratio() prints nothing for its name.
        if (run.error_occurred) continue;
        double t = 0;
        switch (time_) {
            case Time::Cpu:
                t = run.GetAdjustedCPUTime();
                break;
            case Time::Real:
                t = run.GetAdjustedRealTime();
                break;
            case Time::RealSeconds:
                // The multiplier is the number of units in a second: 2.5 ms become 2.5 / 1000 =
                // 0.0025 s.
                t = run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
                break;
        }
        // A later run with the same name replaces the earlier time.
        times_[run.benchmark_name()] = t;
    }
}

void RatioReporter::ratio(const std::string& a, const std::string& b, const std::string& label,
                          const char* what) const {
    auto x = times_.find(a), y = times_.find(b);
    if (x == times_.end() || y == times_.end() || y->second <= 0) return;
    std::cout << what << " " << label << " = " << x->second / y->second << "\n";
}

int runBenchmarks(int argc, char** argv, benchmark::BenchmarkReporter& reporter,
                  const std::function<void()>& prepare, const std::function<void()>& finish) {
    // Initialize takes out the flags it knows, so what is left is unknown. This comes before
    // prepare(), which may be slow.
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    if (prepare) prepare();
    benchmark::RunSpecifiedBenchmarks(&reporter);
    if (finish) finish();
    benchmark::Shutdown();
    return 0;
}

namespace {

double median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    // An even count takes the mean of the middle two: 1, 2, 3, 10 gives 2.5.
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// Seconds per call of `call`, `calls` times, `before` untimed before each;
// the last answer in `answer`.
double timeCalls(const std::function<double()>& call, const std::function<void()>& before,
                 int calls, double& answer) {
    using clock = std::chrono::steady_clock;
    clock::duration spent{};
    for (int i = 0; i < calls; ++i) {
        // Each call is timed by itself, so that before() stays out of the sum. The division below
        // needs at least one call.
        if (before) before();
        const auto start = clock::now();
        answer = call();
        spent += clock::now() - start;
    }
    return std::chrono::duration<double>(spent).count() / calls;
}

bool sameAnswer(double a, double b) {
    // NaN equals nothing, so two NaN answers are matched here. Other numbers may differ by 1e-9 of
    // the larger one, and by 1e-9 flat below 1.
    if (std::isnan(a) || std::isnan(b)) return std::isnan(a) && std::isnan(b);
    return std::fabs(a - b) <= 1e-9 * std::max({1.0, std::fabs(a), std::fabs(b)});
}

}  // namespace

std::string formatSeconds(double seconds) {
    char text[32];
    if (seconds < 1e-3)
        std::snprintf(text, sizeof text, "%.1f µs", seconds * 1e6);
    else if (seconds < 1)
        std::snprintf(text, sizeof text, "%.2f ms", seconds * 1e3);
    else
        std::snprintf(text, sizeof text, "%.3f s", seconds);
    return text;
}

PairRunner::PairRunner(int argc, char** argv) {
    // Both defaults are odd, so the median is the value of a real round.
    rounds_ = quick() ? 3 : 11;
    minTime_ = quick() ? 0.02 : 0.2;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        auto value = [&](const std::string& flag) -> const char* {
            return arg.rfind(flag, 0) == 0 ? arg.c_str() + flag.size() : nullptr;
        };
        if (const char* v = value("--filter=")) {
            filter_ = std::regex(v);
            filtered_ = true;
        } else if (const char* v = value("--rounds=")) {
            // run() takes the lowest and highest of the rounds, which needs at least one.
            rounds_ = std::max(1, std::atoi(v));
        } else if (const char* v = value("--min-time=")) {
            minTime_ = std::atof(v);
        } else if (arg.rfind("--benchmark_", 0) == 0) {
            continue;
        } else {
            std::cerr << "unknown argument " << arg
                      << " (--filter=REGEX, --rounds=N, --min-time=SECONDS)\n";
            ok_ = false;
        }
    }
}

bool PairRunner::selected(const std::string& figure, const std::string& book) const {
    // The expression may match a part: "1M$" selects each figure on the 1M book.
    return !filtered_ || std::regex_search(figure + "/" + book, filter_);
}

void PairRunner::run(const Pair& pair) {
    if (!selected(pair.figure, pair.book)) return;
    PairResult r{pair.figure, pair.book, pair.oursName, pair.bareName};
    double oursAnswer = 0, bareAnswer = 0;
    // Warm-up, also the measure of how many calls make the minimum time.
    double oursOnce = minTime_, bareOnce = minTime_;
    // A figure without a bare side is timed alone.
    const std::function<double()> none = [] { return 0.0; };
    const std::function<double()>& bareCall = pair.bare ? pair.bare : none;
    // Without a warm-up both durations stay at minTime_, which callsFor() turns into one call.
    if (pair.warmUp) {
        oursOnce = timeCalls(pair.ours, pair.beforeOurs, 1, oursAnswer);
        bareOnce = timeCalls(bareCall, pair.beforeBare, 1, bareAnswer);
        r.agree = !pair.bare || sameAnswer(oursAnswer, bareAnswer);
    }
    // With a minimum of 0.2 s, a call of 3 ms gives 66 + 1 = 67 calls. The floor of 1e-7 avoids a
    // division by zero, and the cap holds very short calls to 10000.
    auto callsFor = [&](double once) {
        return once >= minTime_
                   ? 1
                   : std::min(10000, static_cast<int>(minTime_ / std::max(once, 1e-7)) + 1);
    };
    const int oursCalls = callsFor(oursOnce), bareCalls = callsFor(bareOnce);
    r.rounds = pair.rounds > 0 ? pair.rounds : rounds_;
    std::vector<double> ours, bare, ratios;
    for (int round = 0; round < r.rounds; ++round) {
        double o = 0, b = 0;
        // Swapping the order spreads what the first side leaves behind, such as warm caches, over
        // both.
        if (round % 2 == 0) {
            o = timeCalls(pair.ours, pair.beforeOurs, oursCalls, oursAnswer);
            b = timeCalls(bareCall, pair.beforeBare, bareCalls, bareAnswer);
        } else {
            b = timeCalls(bareCall, pair.beforeBare, bareCalls, bareAnswer);
            o = timeCalls(pair.ours, pair.beforeOurs, oursCalls, oursAnswer);
        }
        // One differing round marks the whole pair.
        r.agree = r.agree && (!pair.bare || sameAnswer(oursAnswer, bareAnswer));
        ours.push_back(o);
        bare.push_back(b);
        ratios.push_back(b > 0 ? o / b : 0);
    }
    r.ours = median(ours);
    r.bare = pair.bare ? median(bare) : 0;
    // The median of the rounds' ratios, which need not equal r.ours / r.bare.
    r.ratio = median(ratios);
    r.low = *std::min_element(ratios.begin(), ratios.end());
    r.high = *std::max_element(ratios.begin(), ratios.end());
    if (!pair.bare) r.ratio = r.low = r.high = 0;
    // Progress goes to stderr, so stdout holds just the table.
    std::fprintf(stderr, "%s/%s: %s %s, %s %s, x%.2f [%.2f-%.2f]%s\n", r.figure.c_str(),
                 r.book.c_str(), r.oursName.c_str(), formatSeconds(r.ours).c_str(),
                 r.bareName.c_str(), formatSeconds(r.bare).c_str(), r.ratio, r.low, r.high,
                 r.agree ? "" : " ANSWERS DIFFER");
    results_.push_back(std::move(r));
}

void PairRunner::printTable(const std::string& small) const {
    auto growth = [&](const PairResult& r) -> std::string {
        if (small.empty() || r.book == small) return "";
        // The small book must have been measured earlier for the same figure. 40 ms here against 5
        // ms there prints x8.0.
        for (const auto& s : results_)
            if (s.figure == r.figure && s.book == small && s.ours > 0 && s.bare > 0) {
                char text[48];
                std::snprintf(text, sizeof text, "x%.1f (x%.1f)", r.ours / s.ours, r.bare / s.bare);
                return text;
            }
        return "";
    };
    std::printf("%-34s %-5s %-18s %-18s %-22s %-6s %-6s %s\n", "figure", "book", "ours", "bare",
                "ours/bare [range]", "rounds", "same",
                small.empty() ? "" : ("book/" + small + " ours (bare)").c_str());
    for (const auto& r : results_) {
        char ratio[48] = "-";
        // A bare time of 0 means that there was no bare side, and the dash stays.
        if (r.bare > 0)
            std::snprintf(ratio, sizeof ratio, "x%.2f [%.2f-%.2f]", r.ratio, r.low, r.high);
        const std::string ours =
            (r.oursName == "ours" ? "" : r.oursName + " ") + formatSeconds(r.ours);
        const std::string bare =
            r.bare > 0 ? (r.bareName == "bare" ? "" : r.bareName + " ") + formatSeconds(r.bare)
                       : "-";
        std::printf("%-34s %-5s %-18s %-18s %-22s %-6d %-6s %s\n", r.figure.c_str(), r.book.c_str(),
                    ours.c_str(), bare.c_str(), ratio, r.rounds, r.agree ? "yes" : "NO",
                    growth(r).c_str());
    }
    for (const auto& line : notes_) std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

}  // namespace mb::bench
