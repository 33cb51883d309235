#include <gtest/gtest.h>

#include "platform/store/Connection.h"
#include "support/TempHome.h"

namespace storetest {
namespace {

// A file mark tells whether anything was committed to the file since an
// earlier mark of the same connection: by another connection, by this
// one, and across a close and a new opening (never equal).
TEST(ConnectionMark, MarksDifferExactlyWhenAChangeWasCommittedBetweenThem) {
    mbtest::TempHome home;
    const auto file = home.path() / "marks.sqlite";
    auto reader = store::Connection::open(file, store::Connection::OpenMode::Create);
    ASSERT_TRUE(reader);
    auto writer = store::Connection::open(file);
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

}  // namespace
}  // namespace storetest
