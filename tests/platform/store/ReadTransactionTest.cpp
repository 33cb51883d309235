#include <gtest/gtest.h>
#include <sqlite3.h>

#include "platform/store/Connection.h"
#include "support/TempHome.h"

namespace storetest {
namespace {

// While a read batch is held, the connection reads inside one transaction
// and a writer on another connection cannot commit; once it ends, the
// writer can. A batch inside an open transaction leaves that transaction
// to its owner.
TEST(ReadTransaction, HoldsOneReadTransactionAndLeavesAnOpenOneAlone) {
    mbtest::TempHome home;
    const auto file = home.path() / "batch.sqlite";
    auto reader = store::Connection::open(file, store::Connection::OpenMode::Create);
    ASSERT_TRUE(reader);
    ASSERT_TRUE(reader->exec("CREATE TABLE T (x INTEGER); INSERT INTO T VALUES (1)"));
    auto writer = store::Connection::open(file);
    ASSERT_TRUE(writer);
    sqlite3_busy_timeout(writer->handle(), 0);

    {
        const store::ReadTransaction batch(&*reader);
        EXPECT_TRUE(reader->inTransaction());
        store::Statement read = reader->prepare("SELECT COUNT(*) FROM T");
        ASSERT_TRUE(read.next());
        EXPECT_FALSE(writer->exec("INSERT INTO T VALUES (2)")) << "the reader's lock holds the file";
    }
    EXPECT_FALSE(reader->inTransaction());
    EXPECT_TRUE(writer->exec("INSERT INTO T VALUES (3)"));

    ASSERT_TRUE(reader->exec("BEGIN"));
    ASSERT_TRUE(reader->exec("INSERT INTO T VALUES (4)"));
    { const store::ReadTransaction batch(&*reader); }
    EXPECT_TRUE(reader->inTransaction()) << "the owner's transaction stays open";
    ASSERT_TRUE(reader->exec("ROLLBACK"));

    const store::ReadTransaction none(nullptr);
    store::Connection closed;
    const store::ReadTransaction onClosed(&closed);
}

}  // namespace
}  // namespace storetest
