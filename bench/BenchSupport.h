#pragma once

// What every benchmark program shares: the QUICK switch, a throw-away data
// home with a pinned device, the console table followed by ratios of the
// measured times, and the run of the chosen benchmarks.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace mb::bench {

// True when QUICK=1 asks for the small books.
bool quick();

// A fresh folder under the temporary directory named `prefix` and six random
// characters, made the data home, with an en_US device in UTC. Empty when the
// folder cannot be made.
std::filesystem::path throwAwayHome(const std::string& prefix);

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

}  // namespace mb::bench
