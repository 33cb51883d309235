// The saves a list may take in place: only a chain of noted saves that
// joins the list's mark to the current one, with nothing in between.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "storage/RecordChangeLog.h"

namespace {

RecordChangeLog::Mark mark(std::int64_t changes, std::uint64_t opening = 1) {
    RecordChangeLog::Mark m;
    m.opening = opening;
    m.dataVersion = 1;
    m.ownChanges = changes;
    return m;
}

std::vector<InOutComeRow> rows(std::initializer_list<const char*> uids) {
    std::vector<InOutComeRow> out;
    for (const char* uid : uids) {
        InOutComeRow r;
        r.uid = uid;
        out.push_back(r);
    }
    return out;
}

std::optional<std::vector<std::string>> uids(const std::optional<std::vector<InOutComeRow>>& r) {
    if (!r) return std::nullopt;
    std::vector<std::string> out;
    for (const auto& row : *r) out.push_back(row.uid);
    return out;
}

using Uids = std::optional<std::vector<std::string>>;

TEST(RecordChangeLog, JoinsOnlyMarksThatTheNotedSavesChainTogether) {
    RecordChangeLog log;
    log.noteAdded(mark(1), mark(2), rows({"a"}));
    log.noteAdded(mark(2), mark(4), rows({"b", "c"}));
    struct Case {
        std::int64_t held, now;
        Uids expected;
    };
    const std::vector<Case> cases = {
        {1, 2, std::vector<std::string>{"a"}},
        {1, 4, std::vector<std::string>{"a", "b", "c"}},
        {2, 4, std::vector<std::string>{"b", "c"}},
        {1, 3, std::nullopt},  // something else was written after the first save
        {0, 2, std::nullopt},  // the list read before any noted save
        {4, 5, std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(uids(log.addedBetween(mark(c.held), mark(c.now))), c.expected)
            << c.held << " to " << c.now;
    // Another opening of the file matches nothing noted before it.
    EXPECT_EQ(uids(log.addedBetween(mark(1, 2), mark(2, 2))), Uids{});
}

TEST(RecordChangeLog, ASaveAfterAnUnnotedWriteStartsTheChainAgain) {
    RecordChangeLog log;
    log.noteAdded(mark(1), mark(2), rows({"a"}));
    log.noteAdded(mark(5), mark(6), rows({"b"}));  // 2 → 5 was another write
    EXPECT_EQ(uids(log.addedBetween(mark(1), mark(2))), Uids{});
    EXPECT_EQ(uids(log.addedBetween(mark(5), mark(6))), (Uids{{"b"}}));
}

}  // namespace
