// A delta body read by the sync's reader when some of its records are
// broken (cut off, or bad JSON), so that it is not one array and is read
// record by record: 2,000 tag records, every tenth broken and every fourth
// cut in two by the ",{" its name ends with, beside the bare
// cost of parsing each whole record once with nlohmann (the records split
// where the writer joined them, which a reader of a broken body cannot know).
#include <benchmark/benchmark.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "online/DeltaReader.h"
#include "platform/foundation/Log.h"

namespace {

struct Body {
    std::string text;
    std::vector<std::string> whole;  // the records that are not broken
};

Body brokenBody(int records) {
    Body body;
    for (int i = 0; i < records; ++i) {
        std::string record = R"({"dt":{"uid":"T)" + std::to_string(i) + R"(","name":"tag )" +
                             std::to_string(i) + (i % 4 == 0 ? "," : "") + R"({","order":)" + std::to_string(i) +
                             R"(,"isDel":0,"mDate":)" + std::to_string(1000 + i) + R"(},"tp":"tag"})";
        if (i % 10 == 5) {
            // Every other broken record is cut off, the rest hold a bad value.
            record = i % 20 == 5 ? record.substr(0, record.size() / 2)
                                 : R"({"dt":{"uid":"B)" + std::to_string(i) + R"(","name":x},"tp":"tag"})";
        } else {
            body.whole.push_back(record);
        }
        body.text += record;
        body.text += ',';
    }
    return body;
}

void BM_DeltaBrokenBody_ours(benchmark::State& state) {
    fnd::Log::setLevel(fnd::Log::Level::Off);  // the skipped records are logged one by one
    const Body body = brokenBody(2000);
    for (auto _ : state) {
        SaveDelta::Report report;
        auto records = DeltaReader::read(body.text, report);
        if (records.size() != body.whole.size()) state.SkipWithError("records lost");
        benchmark::DoNotOptimize(records);
    }
    state.SetItemsProcessed(state.iterations() * 2000);
}
BENCHMARK(BM_DeltaBrokenBody_ours)->Unit(benchmark::kMillisecond);

void BM_DeltaBrokenBody_bare(benchmark::State& state) {
    const Body body = brokenBody(2000);
    for (auto _ : state) {
        std::vector<nlohmann::json> records;
        records.reserve(body.whole.size());
        for (const std::string& record : body.whole)
            records.push_back(nlohmann::json::parse(record, nullptr, false));
        benchmark::DoNotOptimize(records);
    }
    state.SetItemsProcessed(state.iterations() * 2000);
}
BENCHMARK(BM_DeltaBrokenBody_bare)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
