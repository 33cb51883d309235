#include "online/DeltaReader.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

#include "platform/foundation/Json.h"
#include "support/ErrorLogCheck.h"

namespace {

// Bodies whose records meet the reader's corner cases; the streamed read
// must keep what the parsed read keeps, converted alike, with the same
// problems at the same places.
TEST(DeltaReaderTest, StreamedReadKeepsWhatTheParsedReadKeeps) {
    mbtest::ExpectedErrorLog provoked("SaveDelta", "skipped");
    const char* bodies[] = {
        // Repeated keys: the last value counts, in the data and the record.
        R"({"dt":{"uid":"A","name":"x","name":"y","mDate":5},"tp":"tag"},)"
        R"({"dt":{"uid":"B"},"dt":{"uid":"C","mDate":3},"tp":"tag"},)"
        R"({"dt":{"uid":"D"},"dt":5,"tp":"tag"},{"tp":1,"dt":{"uid":"E"},"tp":"memo"},)"
        R"({"tp":"memo","dt":{"uid":"F"},"tp":{"a":"tag"}})",
        // Containers inside values and beside the data, elements that are
        // no records, a link to a record that is itself no record.
        R"(5,"x",[{"dt":{"uid":"Q"},"tp":"tag"}],null,)"
        R"({"dt":{"uid":"G","name":{"uid":"Z"},"order":[1,{"a":2}],"mDate":1},)"
        R"("sv":{"dt":{"uid":"Q"},"tp":"tag"},"tp":"tag"},)"
        R"({"dt":{"uid":"H","memoTitle":{"x":[]},"name":"ok","mDate":2},"tp":"ASSET"})",
        // Times of every kind, ties, one uid under two spellings of a table.
        R"({"dt":{"uid":"T","name":"a","mDate":18446744073709551615},"tp":"tag"},)"
        R"({"dt":{"uid":"T","name":"b","mDate":1e30},"tp":"Tag"},)"
        R"({"dt":{"uid":"U","name":"c","mDate":-5},"tp":"tag"},)"
        R"({"dt":{"uid":"U","name":"d","mDate":-5},"tp":"TAG"},)"
        R"({"dt":{"uid":"V","name":"e","mDate":"7"},"tp":"tag"},)"
        R"({"dt":{"uid":"V","name":"f","mDate":2.9},"tp":"tag"})",
        // Nulls, empty and missing uids, unknown tables, wrong types.
        R"({"dt":{"uid":"N","name":null,"order":null,"isDel":null,"mDate":4},"tp":"tag"},)"
        R"({"dt":{"uid":"","mDate":4},"tp":"tag"},{"dt":{"uid":7},"tp":"tag"},{"dt":{},"tp":"tag"},)"
        R"({"dt":{"uid":"W","mDate":4},"tp":"nothing"},)"
        R"({"dt":{"uid":"X","amt":"12.5","doType":"3","txDate":1.7e12,"isDel":true,"mDate":9},)"
        R"("tp":"tx"},{"dt":{"uid":"Y","name":5,"mDate":9},"tp":"tag"},)",
        // Not one array: read record by record.
        R"(xx{"dt":{"uid":"P","name":"x","mDate":1},"tp":"tag"},]]],)"
        R"({"dt":{"uid":"P","name":"y","mDate":1},"tp":"tag"},{"dt":{"uid":"R")",
    };
    for (const char* body : bodies) {
        SCOPED_TRACE(body);
        SaveDelta::Report parsedReport, streamedReport;
        auto parsedJson = DeltaReader::parse(body, parsedReport);
        std::vector<std::int64_t> times;
        for (const auto& record : parsedJson) times.push_back(DeltaReader::mDateOf(record));
        const auto parsed = DeltaReader::convert(parsedJson);
        const auto streamed = DeltaReader::read(body, streamedReport);

        EXPECT_EQ(streamedReport.read, parsedReport.read);
        ASSERT_EQ(streamedReport.problems.size(), parsedReport.problems.size());
        for (std::size_t i = 0; i < parsedReport.problems.size(); ++i) {
            EXPECT_EQ(streamedReport.problems[i].record, parsedReport.problems[i].record);
            EXPECT_EQ(streamedReport.problems[i].reason, parsedReport.problems[i].reason);
        }
        ASSERT_EQ(streamed.size(), parsed.size());
        for (std::size_t i = 0; i < parsed.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(streamed[i].table, parsed[i].table);
            EXPECT_EQ(streamed[i].mDate, times[i]);
            EXPECT_EQ(streamed[i].mDate, parsed[i].mDate);
            ASSERT_EQ(streamed[i].data == nullptr, parsed[i].data == nullptr);
            EXPECT_EQ(streamed[i].wellTyped, parsed[i].wellTyped);
            if (!streamed[i].data || !streamed[i].wellTyped) continue;
            EXPECT_EQ(streamed[i].data->uid(), parsed[i].data->uid());
            EXPECT_EQ(streamed[i].data->dictionary(), parsed[i].data->dictionary());
        }
    }
}

// What the reader keeps of one body, spelled out.
TEST(DeltaReaderTest, KeepsTheNewestOfEachTableAndUidWhereFirstSeen) {
    SaveDelta::Report report;
    const auto records = DeltaReader::read(
        R"({"dt":{"uid":"T","name":"old","mDate":5},"tp":"tag"},)"
        R"({"dt":{"uid":"M","title":"memo","mDate":1},"tp":"memo"},)"
        R"({"dt":{"uid":"T","name":"tie, later","mDate":7},"tp":"TAG"},)"
        R"({"dt":{"uid":"T","name":"new","mDate":7},"tp":"tag"},)"
        R"({"dt":{"uid":"T","name":"older","mDate":6},"tp":"tag"},)",
        report);
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(report.read, 2u);
    EXPECT_TRUE(report.problems.empty());
    EXPECT_EQ(records[0].table, "tag");
    EXPECT_EQ(records[0].mDate, 7);
    ASSERT_TRUE(records[0].data && records[0].wellTyped);
    EXPECT_EQ(records[0].data->value("name").asText(), "new");
    EXPECT_EQ(records[1].table, "memo");
    EXPECT_EQ(records[1].data->value("title").asText(), "memo");
}

// A body that is not one array is read record by record, a record joined
// again from the pieces a ",{" inside its text cut it into. A record whose
// text holds a NUL byte, or that nests deeper than the JSON reader allows,
// is no record; one at the limit is.
TEST(DeltaReaderTest, ReadsABrokenBodyRecordByRecord) {
    mbtest::ExpectedErrorLog provoked("SaveDelta", "skipped");
    auto nested = [](const char* uid, int depth) {
        // The record and its data are two levels; the rest are arrays.
        const auto arrays = static_cast<std::size_t>(depth - 2);
        return R"({"dt":{"uid":")" + std::string(uid) + R"(","x":)" + std::string(arrays, '[') +
               std::string(arrays, ']') + R"(},"tp":"tag"})";
    };
    // A record cut into this many pieces by the ",{" in its texts.
    auto cut = [](const char* uid, int pieces) {
        std::string out = R"({"dt":{"uid":")" + std::string(uid) + '"';
        for (int k = 1; k < pieces; ++k) out += R"(,"n":",{","m":1)";
        return out + R"(},"tp":"tag"})";
    };
    const std::string body =
        R"({"dt":{"uid":"A","name":"a,{","b":",{\"c","mDate":1},"tp":"tag"},]]],)" +
        std::string(R"({"dt":{"uid":"C","mDate":1},"tp":"tag"})") + '\0' + "x}," +
        nested("D", fnd::Json::kMaxDepth) + "," + nested("E", fnd::Json::kMaxDepth + 1) + "," +
        R"({"dt":{"uid":"F","mDate":1},"tp":"tag"},)" + cut("G", 8) + "," + cut("H", 9) + "," +
        R"({"dt":{"uid":"I","mDate":1},"tp":"tag"})";
    for (const bool streamedRead : {true, false}) {
        SCOPED_TRACE(streamedRead);
        SaveDelta::Report report;
        std::vector<std::string> uids;
        if (streamedRead) {
            for (const auto& record : DeltaReader::read(body, report))
                uids.push_back(record.data->uid());
        } else {
            for (const auto& record : DeltaReader::parse(body, report))
                uids.push_back(record["dt"]["uid"].get<std::string>());
        }
        EXPECT_EQ(uids, (std::vector<std::string>{"A", "D", "F", "G", "I"}));
        EXPECT_EQ(report.read, 5u);
        std::vector<std::pair<long, std::string>> problems;
        for (const auto& p : report.problems) problems.emplace_back(p.record, p.reason);
        // Each of the nine pieces of H is tried as a record of its own.
        std::vector<std::pair<long, std::string>> expected{
            {0, "text between records"}, {1, "not JSON"}, {3, "not JSON"}};
        for (long k = 6; k < 15; ++k) expected.emplace_back(k, "not JSON");
        EXPECT_EQ(problems, expected);
    }
}

}  // namespace
