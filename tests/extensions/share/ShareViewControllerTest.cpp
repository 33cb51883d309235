/*
 * Drives the share sheet as a host would, by opening it on some items, editing and tapping, and
 * checks what reaches the app group. A shared text ends up in the textClipMulti list, a shared
 * file as a copy in the group folder, and the state of the buttons, labels and extension context
 * tells how it went. The last test lets share sheets, intent handlers and direct appends write to
 * the same list from three processes at once.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <set>
#include <thread>

#include "extensions/intents/IntentHandler.h"
#include "extensions/share/ShareViewController.h"
#include "foundation/Config.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/FileUtil.h"
#include "platform/foundation/UserDefaults.h"
#include "support/ErrorLogCheck.h"
#include "support/AppGroupTest.h"

namespace fs = std::filesystem;

namespace {

using fnd::DefaultsValue;
using host::ExtensionItem;
using host::ItemProvider;

// Adds a way to open the sheet, to make a file to share and to read a stored one back; the group
// and its pending list come from the base class.
class ShareTest : public mbtest::AppGroupTest {
  protected:
    // The sheet as the host shows it for the items.
    std::shared_ptr<ShareViewController> open(std::vector<ExtensionItem> items) {
        auto sheet = std::make_shared<ShareViewController>(
            std::make_shared<host::ExtensionContext>(std::move(items)));
        // The tests look at the text and buttons straight after open, so the whole appearance
        // sequence has to run here, in this order.
        sheet->loadViewIfNeeded();
        sheet->viewWillAppear(false);
        sheet->viewDidAppear(false);
        return sheet;
    }
    // The file is made outside the group folder, so a file of that name inside it can only have
    // come from Save. Binary mode keeps the bytes as given.
    fs::path sharedFile(const std::string& name, const std::string& bytes) {
        const fs::path path = home.path() / "elsewhere" / name;
        fs::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
    // A file that can't be read comes back as an empty string, so a check for absence has to use
    // fs::exists.
    static std::string read(const fs::path& path) {
        return fnd::FileUtil::readAll(path).value_or("");
    }
};

TEST_F(ShareTest, ASharedTextIsEditedAndSavedAtTheEndOfTheList) {
    group().setObject(DefaultsValue::Array{"", "earlier"}, "textClipMulti");
    auto sheet = open({{"신한카드 승인 12,000원", {}}});
    EXPECT_EQ(sheet->textView()->text(), "신한카드 승인 12,000원");
    EXPECT_TRUE(sheet->textView()->isEditable());
    EXPECT_TRUE(sheet->btnSavePaste()->isEnabled());
    EXPECT_EQ(sheet->btnSavePaste()->currentTitle(), "Save message");
    EXPECT_EQ(sheet->btnClose()->currentTitle(), "Close");

    // Edited down to nothing, Save goes off; typing brings it back.
    sheet->textView()->setText("");
    // The test reports the change itself, in the place of the notice that typing gives. Save is
    // expected to follow the text only after this call.
    sheet->textViewDidChange(*sheet->textView());
    EXPECT_FALSE(sheet->btnSavePaste()->isEnabled());
    sheet->textView()->setText("신한카드 승인 13,000원");
    sheet->textViewDidChange(*sheet->textView());
    ASSERT_TRUE(sheet->btnSavePaste()->tap());

    // The edited amount is stored, not the one that was shared, and the entries already there keep
    // their places.
    EXPECT_EQ(pending(), (std::vector<std::string>{"", "earlier", "신한카드 승인 13,000원"}));
    EXPECT_TRUE(sheet->extensionContext()->isCompleted());
}

TEST_F(ShareTest, APendingTextIsRefusedWithANoticeAndTheSheetStays) {
    group().setObject(DefaultsValue::Array{"", "A"}, "textClipMulti");
    auto sheet = open({{"A", {}}});
    sheet->btnSavePaste()->tap();
    EXPECT_EQ(sheet->lblMessage()->text(), "This message is already saved.");
    EXPECT_FALSE(sheet->extensionContext()->isCompleted());
    EXPECT_EQ(pending(), (std::vector<std::string>{"", "A"}));

    // A text that differs by white space is new.
    sheet->textView()->setText("A ");
    // The same sheet is used again: after a refusal it is still open and Save takes the edited
    // text.
    sheet->btnSavePaste()->tap();
    EXPECT_EQ(pending(), (std::vector<std::string>{"", "A", "A "}));
}

TEST_F(ShareTest, NothingOrAnEmptyTextLeavesOnlyClose) {
    // No item at all and an item with an empty text must end alike. An empty text doesn't open an
    // editor to type into, and Close completes the request without creating a list.
    for (auto items : {std::vector<ExtensionItem>{}, std::vector<ExtensionItem>{{"", {}}}}) {
        auto sheet = open(items);
        EXPECT_FALSE(sheet->btnSavePaste()->isEnabled());
        EXPECT_FALSE(sheet->textView()->isEditable());
        sheet->btnClose()->tap();
        EXPECT_TRUE(sheet->extensionContext()->isCompleted());
    }
    EXPECT_FALSE(pending());
}

TEST_F(ShareTest, TheFirstDecidingItemWins) {
    const fs::path file = sharedFile("a.txt", "x");
    // A text beats attachments of the same item; an item with neither is skipped.
    auto sheet = open({{std::nullopt, {}}, {"the text", {ItemProvider::withFileURL(file)}}});
    EXPECT_EQ(sheet->textView()->text(), "the text");
    EXPECT_FALSE(sheet->attachmentItem());
    // Only the first attachment is looked at.
    sheet =
        open({{std::nullopt, {ItemProvider::withOtherContent(), ItemProvider::withFileURL(file)}}});
    EXPECT_FALSE(sheet->btnSavePaste()->isEnabled());
}

TEST_F(ShareTest, TextAndTabFilesAreStoredInTheContainerOthersRefused) {
    // Only the last extension counts, in either case of letters: NOTES.TXT passes, archive.txt.gz
    // is a gz file, and a file named just txt has no extension.
    const struct {
        const char* name;
        bool accepted;
    } cases[] = {{"export.tsv", true}, {"NOTES.TXT", true}, {"거래내역.Tsv", true},
                 {"table.csv", false}, {"txt", false},      {"archive.txt.gz", false}};
    for (const auto& c : cases) {
        // The length is given because the content holds a zero byte: without it the string would
        // end after four bytes. The copy must match all six.
        const fs::path file = sharedFile(c.name, std::string("a\tb\n\0c", 6));
        auto sheet = open({{std::nullopt, {ItemProvider::withFileURL(file)}}});
        EXPECT_EQ(sheet->btnSavePaste()->isEnabled(), c.accepted) << c.name;
        if (!c.accepted) {
            EXPECT_FALSE(sheet->attachmentItem()) << c.name;
            EXPECT_EQ(sheet->textView()->text(), "") << c.name;
            EXPECT_FALSE(sheet->textView()->isEditable()) << c.name;
            EXPECT_FALSE(fs::exists(home.path() / "group" / c.name)) << c.name;
            continue;
        }
        EXPECT_EQ(sheet->textView()->text(), c.name);
        EXPECT_EQ(sheet->btnSavePaste()->currentTitle(), "Save");
        sheet->btnSavePaste()->tap();
        EXPECT_EQ(sheet->textView()->text(), "Saved.");
        EXPECT_FALSE(sheet->btnSavePaste()->isEnabled());
        // Here the sheet stays to show its notice, whereas a saved text completes the request at
        // once.
        EXPECT_FALSE(sheet->extensionContext()->isCompleted());  // waits for Close
        EXPECT_EQ(read(home.path() / "group" / c.name), std::string("a\tb\n\0c", 6));
    }
    EXPECT_FALSE(pending());
}

TEST_F(ShareTest, AFileOfTheSameNameIsReplacedAndAFailureIsShown) {
    // The failures below are provoked, so their log entries are announced before the first save.
    mbtest::ExpectedErrorLog provoked("FileUtil", "cannot write");
    mbtest::ExpectedErrorLog alsoProvoked("ShareIntake", "fail");
    std::ofstream(home.path() / "group" / "same.txt") << "old";
    auto sheet = open({{std::nullopt, {ItemProvider::withFileURL(sharedFile("same.txt", "new"))}}});
    sheet->btnSavePaste()->tap();
    EXPECT_EQ(read(home.path() / "group" / "same.txt"), "new");

    // A folder in the way: the file cannot be made.
    fs::create_directories(home.path() / "group" / "blocked.txt" / "inside");
    // The name is taken by a folder that isn't empty, so a plain remove couldn't clear the way
    // either.
    sheet = open({{std::nullopt, {ItemProvider::withFileURL(sharedFile("blocked.txt", "x"))}}});
    sheet->btnSavePaste()->tap();
    EXPECT_EQ(sheet->lblMessage()->text(), "Fail save file");
    // Save stays on after a failed write, so the user can try again.
    EXPECT_TRUE(sheet->btnSavePaste()->isEnabled());

    // A file that went away before Save: nothing changes.
    const fs::path gone = sharedFile("gone.txt", "x");
    // The sheet has to be opened while the file still exists, or it would have nothing to accept.
    // Unlike a failed write, the loss shows no message and the file name stays in view.
    sheet = open({{std::nullopt, {ItemProvider::withFileURL(gone)}}});
    fs::remove(gone);
    sheet->btnSavePaste()->tap();
    EXPECT_EQ(sheet->textView()->text(), "gone.txt");
    EXPECT_EQ(sheet->lblMessage()->text(), "");
    EXPECT_FALSE(fs::exists(home.path() / "group" / "gone.txt"));
}

// Two programs appending at the same moment through the real lock: every
// text of both arrives once, each program's in its own order.
TEST_F(ShareTest, TwoProgramsAppendingAtOnceLoseNothing) {
    constexpr int kPerProgram = 80;
    auto program = [&](char who) {
        const pid_t pid = ::fork();
        if (pid != 0) return pid;
        // Only the child gets here. It leaves through _exit, so the fixture and the test runner
        // don't clean up a second time, and its exit status carries the result, because an
        // expectation failing in the child wouldn't reach the parent.
        bool ok = true;
        for (int i = 0; i < kPerProgram; ++i) {
            const std::string text = std::string(1, who) + std::to_string(i);
            // One child saves through the share sheet and the other through the intent handler, so
            // both real routes compete for the list.
            if (who == 's') {
                auto sheet = open({{text, {}}});
                sheet->btnSavePaste()->tap();
                ok = ok && sheet->extensionContext()->isCompleted();
            } else {
                IntentHandler().handleMessages(
                    {text, kTossTypeKeepInList}, [&](const MessagesIntentResponse& r) {
                        ok = ok && r.code == kMessagesIntentResponseCodeSuccess;
                    });
            }
        }
        ::_exit(ok ? 0 : 1);
    };
    // Both children are forked before the threads start. A forked child has only the calling
    // thread, so a lock held by another thread at that moment would stay locked in it for good.
    const pid_t share = program('s');
    const pid_t intent = program('i');
    // Meanwhile this process appends too, from two threads.
    auto appendFrom = [&](char who) {
        for (int i = 0; i < kPerProgram; ++i)
            group().appendToArray(std::string(1, who) + std::to_string(i), "textClipMulti");
    };
    std::thread a(appendFrom, 'a'), b(appendFrom, 'b');
    a.join();
    b.join();
    // Both children must have ended, like the threads above, before the list is read; otherwise
    // late entries would look lost.
    for (pid_t pid : {share, intent}) {
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }

    const std::vector<std::string> all = pending().value_or(std::vector<std::string>{});
    // Four writers of 80 texts make 320 entries. The set has to be as large as the list, since a
    // lost text and a doubled one would cancel out in the count alone.
    EXPECT_EQ(all.size(), 4u * kPerProgram);
    EXPECT_EQ(std::set<std::string>(all.begin(), all.end()).size(), all.size());
    for (char who : {'s', 'i', 'a', 'b'}) {
        // Writers may interleave freely, but each one's texts must count up from 0 without a gap.
        // The final check on next catches texts missing at the end, which the loop can't notice.
        int next = 0;
        for (const std::string& text : all) {
            if (text[0] != who) continue;
            EXPECT_EQ(text, std::string(1, who) + std::to_string(next++));
        }
        EXPECT_EQ(next, kPerProgram) << who;
    }
}

}  // namespace
