#include "online/DeltaReader.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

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

}  // namespace
