#include "bench/BenchSupport.h"

#include <stdlib.h>
#include <unistd.h>

#include <cstdlib>
#include <iostream>

#include "platform/foundation/DataHome.h"
#include "platform/foundation/Device.h"

namespace mb::bench {
namespace fs = std::filesystem;

bool quick() {
    const char* q = std::getenv("QUICK");
    return q && std::string(q) == "1";
}

fs::path throwAwayHome(const std::string& prefix) {
    std::string tmpl = (fs::temp_directory_path() / (prefix + "XXXXXX")).string();
    if (!::mkdtemp(tmpl.data())) return {};
    fs::path home = tmpl;
    fnd::DataHome::setRoot(home);
    fnd::DeviceSettings device;
    device.locale = "en_US";
    device.preferredLanguages = {"en"};
    device.timeZone = "UTC";
    fnd::Device::set(device);
    return home;
}

RatioReporter::RatioReporter(Time time)
    : ConsoleReporter(::isatty(STDOUT_FILENO) ? OO_ColorTabular : OO_Tabular), time_(time) {}

void RatioReporter::ReportRuns(const std::vector<Run>& runs) {
    ConsoleReporter::ReportRuns(runs);
    for (const auto& run : runs) {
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
                t = run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
                break;
        }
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
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    if (prepare) prepare();
    benchmark::RunSpecifiedBenchmarks(&reporter);
    if (finish) finish();
    benchmark::Shutdown();
    return 0;
}

}  // namespace mb::bench
