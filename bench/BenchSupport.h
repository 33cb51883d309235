#pragma once

// What every benchmark program shares: the QUICK switch, a throw-away data
// home with a pinned device, the console table followed by ratios of the
// measured times, and the run of the chosen benchmarks.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <functional>
#include <map>
#include <regex>
#include <string>
#include <vector>

namespace mb::bench {

// True when QUICK=1 asks for the small books.
bool quick();

// A fresh folder under the temporary directory named `prefix` and six random
// characters, made the data home, with an en_US device in UTC. Empty when the
// folder cannot be made.
std::filesystem::path throwAwayHome(const std::string& prefix);
// Makes `home` the data home, with the same pinned device.
void useHome(const std::filesystem::path& home);

// The usual table (coloured on a terminal), keeping each run's time by name
// so that Finalize can print ratios of them after the table.
class RatioReporter : public benchmark::ConsoleReporter {
  public:
    // Which time is kept: CPU time or real time in the run's own unit, or
    // real time in seconds (for pairs measured in different units).
    enum class Time { Cpu, Real, RealSeconds };

    explicit RatioReporter(Time time);
    void ReportRuns(const std::vector<Run>& runs) override;

  protected:
    const std::map<std::string, double>& times() const { return times_; }
    // Prints "<what> <label> = <a / b>" when both were measured and b is
    // above zero.
    void ratio(const std::string& a, const std::string& b, const std::string& label,
               const char* what = "ratio") const;

  private:
    Time time_;
    std::map<std::string, double> times_;
};

// main's work: reads the library's flags (refusing unknown ones), runs
// `prepare`, every chosen benchmark through `reporter`, then `finish`.
// Returns the exit code.
int runBenchmarks(int argc, char** argv, benchmark::BenchmarkReporter& reporter,
                  const std::function<void()>& prepare,
                  const std::function<void()>& finish = nullptr);

// ---- ours beside bare, in alternating rounds

// One figure measured twice: through the program (ours) and with the
// statement a person would write by hand for the same answer (bare). Each
// side returns a number standing for its answer, so that the table shows
// whether both gave the same. Without a bare side, ours is timed alone.
struct Pair {
    std::string figure;
    std::string book;  // what it ran on ("100k", "1M"), may be empty
    std::function<double()> ours, bare;
    // Run, untimed, before every timed call of that side.
    std::function<void()> beforeOurs, beforeBare;
    int rounds = 0;  // 0: the runner's
    // False for calls that take seconds and change files: no warm-up call,
    // one call per side and round.
    bool warmUp = true;
    // The sides' names in the table when they are not ours and bare.
    std::string oursName = "ours", bareName = "bare";
};

struct PairResult {
    std::string figure, book, oursName, bareName;
    double ours = 0, bare = 0;            // median seconds per call
    double ratio = 0, low = 0, high = 0;  // ours / bare: median, lowest and highest round
    int rounds = 0;
    bool agree = true;
};

// Runs pairs: each round times ours and bare back to back, the order
// swapped every round; a side's time in a round is the mean of as many
// calls as last the minimum time (one call at least). The first call of
// each side warms up and is not counted. The ratio is taken per round and
// reported as the median with its range.
class PairRunner {
  public:
    // Reads --filter=REGEX (figure/book), --rounds=N and --min-time=SECONDS;
    // QUICK=1 gives 3 rounds of 0.02 s. Flags of the benchmark library
    // (--benchmark_…) are ignored, so the runner script can pass them to
    // every program.
    PairRunner(int argc, char** argv);
    bool ok() const { return ok_; }

    bool selected(const std::string& figure, const std::string& book) const;
    // Measures the pair if selected, printing a line when done.
    void run(const Pair& pair);
    void run(std::string figure, std::string book, std::function<double()> ours,
             std::function<double()> bare) {
        run(Pair{std::move(figure), std::move(book), std::move(ours), std::move(bare), nullptr,
                 nullptr});
    }
    // A line printed under the table (a measured figure that has no pair).
    void note(const std::string& line) { notes_.push_back(line); }
    // The table: figure, book, ours, bare, ratio [range], rounds, same
    // answer, and for figures measured on the book `small` and larger ones
    // the growth of ours (and bare) over `small`.
    void printTable(const std::string& small = "") const;

  private:
    bool ok_ = true;
    std::regex filter_;
    bool filtered_ = false;
    int rounds_ = 0;
    double minTime_ = 0;
    std::vector<PairResult> results_;
    std::vector<std::string> notes_;
};

// "12.3 µs", "4.56 ms", "1.23 s".
std::string formatSeconds(double seconds);

}  // namespace mb::bench
