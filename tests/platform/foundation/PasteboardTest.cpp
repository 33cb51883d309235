#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/foundation/DataHome.h"
#include "platform/foundation/Pasteboard.h"
#include "support/TempHome.h"

namespace {

using fnd::Pasteboard;

TEST(PasteboardTest, TextIsSharedThroughTheAppGroup) {
    mbtest::TempHome home;
    Pasteboard& board = Pasteboard::generalPasteboard();
    EXPECT_FALSE(board.string().has_value());
    EXPECT_EQ(board.filePath().parent_path().parent_path(), fnd::DataHome::group());

    // Another program of the same home puts a text on the pasteboard.
    pid_t pid = ::fork();
    if (pid == 0) ::_exit(Pasteboard::generalPasteboard().setString("카드 승인 12,000원") ? 0 : 1);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(board.string(), "카드 승인 12,000원");

    EXPECT_TRUE(board.setString(""));
    EXPECT_EQ(board.string(), "");  // an empty text is still a text
}

}  // namespace
