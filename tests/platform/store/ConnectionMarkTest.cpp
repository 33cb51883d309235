#include <gtest/gtest.h>

#include "platform/store/Connection.h"
#include "support/TempHome.h"

namespace storetest {
namespace {

// A new file, the connection that made it and a second one on it.
struct TwoConnections {
    mbtest::TempHome home;
    std::filesystem::path file = home.path() / "marks.sqlite";
    store::Result<store::Connection> first =
        store::Connection::open(file, store::Connection::OpenMode::Create);
    store::Result<store::Connection> second = store::Connection::open(file);
};

// A file mark tells whether anything was committed to the file since an
// earlier mark of the same connection: by another connection, by this
// one, and across a close and a new opening (never equal).
TEST(ConnectionMark, MarksDifferExactlyWhenAChangeWasCommittedBetweenThem) {
    TwoConnections two;
    const auto& file = two.file;
    auto& reader = two.first;
    auto& writer = two.second;
    ASSERT_TRUE(reader);
    ASSERT_TRUE(writer);
    ASSERT_TRUE(reader->exec("CREATE TABLE T (x INTEGER)"));

    const auto first = reader->fileMark();
    EXPECT_EQ(reader->fileMark(), first) << "nothing happened in between";
    {
        store::Statement read = reader->prepare("SELECT COUNT(*) FROM T");
        ASSERT_TRUE(read.next());
    }
    EXPECT_EQ(reader->fileMark(), first) << "a read changes nothing";

    ASSERT_TRUE(writer->exec("INSERT INTO T VALUES (1)"));
    const auto second = reader->fileMark();
    EXPECT_FALSE(second == first) << "another connection committed";
    EXPECT_EQ(reader->fileMark(), second);

    ASSERT_TRUE(reader->exec("UPDATE T SET x = 2"));
    const auto third = reader->fileMark();
    EXPECT_FALSE(third == second) << "this connection changed a row";

    reader->close();
    EXPECT_FALSE(reader->fileMark() == reader->fileMark()) << "a closed connection marks nothing";
    auto again = store::Connection::open(file);
    ASSERT_TRUE(again);
    EXPECT_FALSE(again->fileMark() == third) << "another opening of the same file";
}

// The mark's statement is the connection's own: it goes with the connection
// when it moves, still sees a table made after it, and between two marks
// holds no lock, so another connection writes at once (no waiting).
TEST(ConnectionMark, AMarkHoldsNoLockAndMovesWithItsConnection) {
    TwoConnections two;
    ASSERT_TRUE(two.first && two.second);
    store::Connection& writer = *two.second;
    ASSERT_TRUE(writer.exec("PRAGMA busy_timeout = 0"));

    const auto first = two.first->fileMark();
    store::Connection reader = std::move(*two.first);
    EXPECT_FALSE(two.first->fileMark() == two.first->fileMark())
        << "the moved-from connection marks nothing";
    EXPECT_EQ(reader.fileMark(), first) << "the same opening, moved";
    const auto held = reader.fileMark();
    ASSERT_TRUE(writer.exec("BEGIN EXCLUSIVE")) << "the mark left a lock";
    ASSERT_TRUE(writer.exec("CREATE TABLE T (x INTEGER)"));
    ASSERT_TRUE(writer.exec("COMMIT"));
    const auto second = reader.fileMark();
    EXPECT_FALSE(second == held) << "another connection committed";
    ASSERT_TRUE(writer.exec("BEGIN EXCLUSIVE")) << "the mark left a lock";
    ASSERT_TRUE(writer.exec("INSERT INTO T VALUES (1)"));
    ASSERT_TRUE(writer.exec("COMMIT"));
    EXPECT_FALSE(reader.fileMark() == second);
    EXPECT_EQ(reader.fileMark(), reader.fileMark());
}

}  // namespace
}  // namespace storetest
