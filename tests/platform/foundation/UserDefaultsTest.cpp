/*
 * Checks a store of typed values kept in one JSON file per suite, with copies in memory and
 * registered fallback values in front of it. Handles are cheap to ask for again by name, and
 * handles of one name share what is stored. Most tests write through one handle, reset the
 * in-memory state and read again, so that the answers must come from the file. Others fork child
 * processes that write to the same file, to show that reads notice foreign changes and that
 * simultaneous updates are not lost.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <set>
#include <thread>

#include "platform/foundation/DataHome.h"
#include "platform/foundation/FileUtil.h"
#include "platform/foundation/UserDefaults.h"
#include "support/ErrorLogCheck.h"
#include "support/TempHome.h"

namespace fnd {
// Readable failure messages.
void PrintTo(const DefaultsValue& v, std::ostream* os) {
    *os << v.toJSON();
}
}  // namespace fnd

namespace {

using fnd::DefaultsValue;
using fnd::UserDefaults;
namespace fs = std::filesystem;

// Each test starts with no in-memory copies and no registered values.
class UserDefaultsTest : public ::testing::Test {
  protected:
    void SetUp() override { UserDefaults::resetStandardUserDefaults(); }
    // Repeated on the way out because registered values belong to the process, not to the home
    // folder, and would otherwise reach tests outside this fixture.
    void TearDown() override { UserDefaults::resetStandardUserDefaults(); }

    // Meant for names the store accepts. Tests call it anew for each access, so a value set
    // through one returned handle has to be visible through the next.
    UserDefaults suite(std::string_view name) {
        std::optional<UserDefaults> s = UserDefaults::initWithSuiteName(name);
        EXPECT_TRUE(s.has_value()) << name;
        return *s;
    }

    // Runs `work` in a child process; returns its exit code.
    static pid_t spawn(const std::function<int()>& work) {
        pid_t pid = ::fork();
        // The child leaves through _exit, so it neither returns into the rest of the test nor runs
        // exit handlers or the fixture's destructors. Only the low 8 bits of the result reach the
        // parent, so keep the results of work between 0 and 255.
        if (pid == 0) ::_exit(work());
        return pid;
    }
    static int waitFor(pid_t pid) {
        int status = 0;
        // A child ended by a signal has no exit code; -1 keeps that apart from real codes, which
        // run from 0 to 255.
        if (::waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
        return WEXITSTATUS(status);
    }

    mbtest::TempHome home_;
};

TEST_F(UserDefaultsTest, ValuesOfEveryKindSurviveARestart) {
    // The quarter of a second has an exact binary form, so the equality check below can demand
    // that the fraction survives.
    const fnd::Date when = fnd::Date::fromReferenceSeconds(757382400.25);
    // A dictionary whose only key looks like the file's own date tag must
    // still read back as a dictionary.
    const DefaultsValue::Dictionary lookalike{{"$date", 5}};
    const DefaultsValue::Dictionary book{{"id", "b1"}, {"bookId", 3}, {"isDefault", true}};
    const DefaultsValue nested(DefaultsValue::Array{book, DefaultsValue::Array{1.5, nullptr}});

    UserDefaults standard = UserDefaults::standardUserDefaults();
    EXPECT_TRUE(standard.setObject("WHITE", "appThemeColor"));
    EXPECT_TRUE(standard.setInteger(3, "appTrackingShowType"));
    EXPECT_TRUE(standard.setDouble(2.0, "ratio"));
    EXPECT_TRUE(standard.setBool(true, "flag"));
    EXPECT_TRUE(standard.setObject(when, "lastLoginDate"));
    // The length 3 is needed: the bytes begin with a NUL, and without it the string would be
    // empty. The byte FF is not valid UTF-8, so the blob cannot pass through the file as plain
    // text.
    EXPECT_TRUE(standard.setObject(DefaultsValue::data(std::string("\0\xff\x01", 3)), "blob"));
    EXPECT_TRUE(standard.setObject(nested, "listBook"));
    EXPECT_TRUE(standard.setObject(lookalike, "lookalike"));
    EXPECT_TRUE(standard.setObject("gone", "removed"));
    EXPECT_TRUE(standard.removeObjectForKey("removed"));
    EXPECT_TRUE(suite("CurrentUser").setObject("u1", "userId"));
    EXPECT_TRUE(suite("group.book.shared").setObject("hello", "textClip"));

    // Stands in for the restart: with the copies in memory dropped, the reads below have to come
    // from the files.
    UserDefaults::resetStandardUserDefaults();

    UserDefaults again = UserDefaults::standardUserDefaults();
    EXPECT_EQ(again.stringForKey("appThemeColor"), "WHITE");
    EXPECT_EQ(again.objectForKey("appTrackingShowType"), DefaultsValue(3));
    // A whole double stays a double, not an integer.
    EXPECT_EQ(again.objectForKey("ratio").type(), DefaultsValue::Type::Double);
    EXPECT_EQ(again.objectForKey("flag"), DefaultsValue(true));
    EXPECT_EQ(again.objectForKey("lastLoginDate").asDate(), when);
    EXPECT_EQ(again.dataForKey("blob"), std::string("\0\xff\x01", 3));
    EXPECT_EQ(again.objectForKey("listBook"), nested);
    EXPECT_EQ(again.dictionaryForKey("lookalike"), lookalike);
    EXPECT_TRUE(again.objectForKey("removed").isNull());
    EXPECT_EQ(suite("CurrentUser").stringForKey("userId"), "u1");
    EXPECT_EQ(suite("group.book.shared").stringForKey("textClip"), "hello");
    // Suites are separate, and the app-group suite lives in the group folder.
    EXPECT_FALSE(again.stringForKey("userId").has_value());
    EXPECT_EQ(suite("group.book.shared").filePath(),
              fnd::DataHome::group() / "Library" / "Preferences" / "group.book.shared.json");
    EXPECT_TRUE(fnd::FileUtil::isFile(suite("group.book.shared").filePath()));
    EXPECT_EQ(suite("CurrentUser").filePath().parent_path(), fnd::DataHome::preferences());
}

TEST_F(UserDefaultsTest, TypedGettersAnswerAsThePlatformDoes) {
    struct Case {
        const char* label;
        DefaultsValue stored;  // null: key never written
        std::optional<std::string> asString;
        std::int64_t asInteger;
        bool asBool;
        double asDouble;
    };
    const Case cases[] = {
        {"missing", nullptr, std::nullopt, 0, false, 0.0},
        {"numeric text", "42", "42", 42, true, 42.0},
        {"text with a leading number", " -7abc", " -7abc", -7, true, -7.0},
        {"YES", "YES", "YES", 0, true, 0.0},
        {"true any case", "True", "True", 0, true, 0.0},
        {"no", "no", "no", 0, false, 0.0},
        {"plain text", "abc", "abc", 0, false, 0.0},
        {"fraction text", "1.9", "1.9", 1, true, 1.9},
        {"small fraction text", "0.5", "0.5", 0, false, 0.5},
        {"integer", 5, "5", 5, true, 5.0},
        {"zero", 0, "0", 0, false, 0.0},
        {"double", 2.75, "2.75", 2, true, 2.75},
        {"negative double", -2.75, "-2.75", -2, true, -2.75},
        {"bool", true, "1", 1, true, 1.0},
        {"date", fnd::Date::fromReferenceSeconds(10), std::nullopt, 0, false, 0.0},
        {"array", DefaultsValue::Array{1}, std::nullopt, 0, false, 0.0},
        {"dictionary", DefaultsValue::Dictionary{{"a", 1}}, std::nullopt, 0, false, 0.0},
    };
    UserDefaults d = suite("Getters");
    for (const Case& c : cases) {
        // The label doubles as the key. "missing" is skipped here, so the checks below meet it as
        // an absent key.
        if (c.stored.isNull()) continue;
        ASSERT_TRUE(d.setObject(c.stored, c.label));
    }
    UserDefaults::resetStandardUserDefaults();
    // A new handle after the reset makes the getters work on values read back from the file, not
    // on those just set.
    d = suite("Getters");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(d.objectForKey(c.label), c.stored);
        EXPECT_EQ(d.stringForKey(c.label), c.asString);
        // Text is read as a number from its start and fractions are cut toward zero: " -7abc"
        // gives -7, "1.9" gives 1 and -2.75 gives -2.
        EXPECT_EQ(d.integerForKey(c.label), c.asInteger);
        // Not simply the integer compared with zero: "YES" is true although its integer is 0. The
        // text "0.5" is false, though its double is 0.5.
        EXPECT_EQ(d.boolForKey(c.label), c.asBool);
        EXPECT_DOUBLE_EQ(d.doubleForKey(c.label), c.asDouble);
        // Lists and dictionaries are handed out only when stored as such; no scalar is wrapped
        // into one.
        EXPECT_EQ(d.arrayForKey(c.label).has_value(), c.stored.asArray() != nullptr);
        EXPECT_EQ(d.dictionaryForKey(c.label).has_value(), c.stored.asDictionary() != nullptr);
    }

    ASSERT_TRUE(d.setObject(DefaultsValue::Array{"a", "b"}, "texts"));
    ASSERT_TRUE(d.setObject(DefaultsValue::Array{"a", 1}, "mixed"));
    EXPECT_EQ(d.stringArrayForKey("texts"), (std::vector<std::string>{"a", "b"}));
    // One element that is not text voids the whole list, even though a lone integer does read as
    // text, as the 5 above shows.
    EXPECT_FALSE(d.stringArrayForKey("mixed").has_value());
    EXPECT_FALSE(d.stringArrayForKey("numeric text").has_value());
}

TEST_F(UserDefaultsTest, RegisteredValuesAnswerUntilSomethingIsStored) {
    UserDefaults::registerDefaults({{"appThemeMode", "SYNC"}, {"limit", 72}});
    UserDefaults d = UserDefaults::standardUserDefaults();
    EXPECT_EQ(d.stringForKey("appThemeMode"), "SYNC");
    // A registration made once answers through a named suite as well as through the standard
    // defaults.
    EXPECT_EQ(suite("Other").integerForKey("limit"), 72);

    ASSERT_TRUE(d.setObject("DARK", "appThemeMode"));
    EXPECT_EQ(d.stringForKey("appThemeMode"), "DARK");
    // Both layers are merged here: the stored DARK hides the registered SYNC, and limit, never
    // stored, still appears.
    EXPECT_EQ(d.dictionaryRepresentation(),
              (DefaultsValue::Dictionary{{"appThemeMode", "DARK"}, {"limit", 72}}));

    ASSERT_TRUE(d.removeObjectForKey("appThemeMode"));
    EXPECT_EQ(d.stringForKey("appThemeMode"), "SYNC");
    // Registered values are never written to the file.
    UserDefaults::resetStandardUserDefaults();
    // The reset forgot the registration too, so an answer here could only have come from the file.
    EXPECT_FALSE(UserDefaults::standardUserDefaults().stringForKey("appThemeMode").has_value());
}

TEST_F(UserDefaultsTest, SuiteNamesMustBePlainFileNames) {
    for (std::string_view good : {"CurrentUser", "LastUser_Lite", "group.com.example.book", "a-b"})
        EXPECT_TRUE(UserDefaults::initWithSuiteName(good).has_value()) << good;
    // These are std::string rather than plain pointers so that the name with a NUL keeps all 8 of
    // its bytes; a pointer would end at "nul".
    const std::string refused[] = {"",
                                   ".",
                                   "..",
                                   ".hidden",
                                   "a/b",
                                   "../escape",
                                   "group./../../x",
                                   "with space",
                                   std::string("nul\0byte", 8),
                                   "\xed\x95\x9c",
                                   std::string(201, 'a')};
    for (const std::string& bad : refused) {
        EXPECT_FALSE(UserDefaults::initWithSuiteName(bad).has_value()) << bad;
        // Removal has to refuse the same names as creation, because a name becomes part of a file
        // path.
        EXPECT_FALSE(UserDefaults::removePersistentDomainForName(bad)) << bad;
    }
    // The standard defaults are no suite of their own name.
    EXPECT_FALSE(UserDefaults::initWithSuiteName(UserDefaults::kStandardName).has_value());
}

TEST_F(UserDefaultsTest, RemovingADomainClearsOnlyThatSuite) {
    ASSERT_TRUE(suite("CurrentUser").setObject("u1", "userId"));
    ASSERT_TRUE(suite("CurrentUser").setObject("d1", "deviceId"));
    ASSERT_TRUE(suite("LastUser").setObject("u1", "lastUserId"));

    EXPECT_TRUE(UserDefaults::removePersistentDomainForName("CurrentUser"));

    // Asked before the reset and again after it: first for the state in memory, then for the file.
    EXPECT_TRUE(suite("CurrentUser").dictionaryRepresentation().empty());
    UserDefaults::resetStandardUserDefaults();
    EXPECT_TRUE(suite("CurrentUser").dictionaryRepresentation().empty());
    EXPECT_EQ(suite("LastUser").stringForKey("lastUserId"), "u1");
}

TEST_F(UserDefaultsTest, AChangeByAnotherProcessIsSeenAtTheNextRead) {
    UserDefaults shared = suite("group.book.shared");
    ASSERT_TRUE(shared.setObject("parent", "mine"));
    EXPECT_TRUE(shared.objectForKey("theirs").isNull());  // now held in memory

    // The child begins with a copy of the parent's memory, including the state that lacks
    // "theirs", and opens its own handle. Success travels back as the exit code, since a failed
    // expectation in the child would not reach the parent's results.
    pid_t child = spawn([] {
        auto s = UserDefaults::initWithSuiteName("group.book.shared");
        return s && s->setInteger(7, "theirs") ? 0 : 1;
    });
    ASSERT_EQ(waitFor(child), 0);

    // Read through the handle made before the child wrote and without a reset, so the stale copy
    // must be noticed by the read itself.
    EXPECT_EQ(shared.integerForKey("theirs"), 7);
    EXPECT_EQ(shared.stringForKey("mine"), "parent");  // the child's write kept ours
    ASSERT_TRUE(shared.setObject("again", "mine"));
    EXPECT_EQ(shared.integerForKey("theirs"), 7);  // and ours keeps the child's

    // Removed, then written again by another process: each read follows.
    ASSERT_TRUE(fs::remove(shared.filePath()));
    EXPECT_TRUE(shared.objectForKey("mine").isNull());
    child = spawn([] {
        auto s = UserDefaults::initWithSuiteName("group.book.shared");
        return s && s->setObject("child", "mine") ? 0 : 1;
    });
    ASSERT_EQ(waitFor(child), 0);
    EXPECT_EQ(shared.stringForKey("mine"), "child");
}

TEST_F(UserDefaultsTest, ConcurrentAppendsFromSeveralProcessesLoseNothing) {
    constexpr int kProcesses = 4;
    constexpr int kThreads = 2;
    // Six writers with 200 entries each make 1200. A child returns its failure count as its exit
    // code, so this must stay below 256: exactly 256 failures would read as 0.
    constexpr int kEach = 200;
    const std::string key = "textClipMulti";
    // Each writer opens its own handle and marks its entries with its name and a running number,
    // which makes every entry unique.
    auto appendMany = [&](const std::string& who) {
        auto s = UserDefaults::initWithSuiteName("group.book.shared");
        int failures = 0;
        for (int i = 0; i < kEach; ++i)
            if (!s->appendToArray(who + "-" + std::to_string(i), key)) ++failures;
        return failures;
    };

    // The children are forked before any thread starts. A fork copies only the calling thread, so
    // a lock held by another thread at that moment would stay locked in the child.
    std::vector<pid_t> children;
    for (int p = 0; p < kProcesses; ++p)
        children.push_back(spawn([&, p] { return appendMany("process" + std::to_string(p)); }));
    // Threads of this process append at the same time.
    std::vector<std::thread> threads;
    // One slot per thread, sized beforehand, so the threads write to separate elements and the
    // vector never moves them.
    std::vector<int> threadFailures(kThreads, 0);
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back(
            [&, t] { threadFailures[t] = appendMany("thread" + std::to_string(t)); });
    // All writers must be finished, threads and children alike, before the list is read below.
    for (std::thread& t : threads) t.join();
    for (pid_t child : children) EXPECT_EQ(waitFor(child), 0);
    for (int f : threadFailures) EXPECT_EQ(f, 0);

    std::optional<std::vector<std::string>> all = suite("group.book.shared").stringArrayForKey(key);
    ASSERT_TRUE(all.has_value());
    std::set<std::string> distinct(all->begin(), all->end());
    EXPECT_EQ(all->size(), size_t((kProcesses + kThreads) * kEach));
    // The total alone could hide one lost entry behind one doubled entry, as both would still add
    // up to 1200.
    EXPECT_EQ(distinct.size(), all->size());
    EXPECT_TRUE(distinct.count("process3-199"));
    EXPECT_TRUE(distinct.count("thread1-0"));
}

TEST_F(UserDefaultsTest, UpdateSeesTheCurrentValueAndNullRemoves) {
    UserDefaults d = suite("group.book.shared");
    // An absent key reaches the function as a value whose integer is 0, so two calls take the
    // count from 0 to 1 to 2.
    auto increment = [](const DefaultsValue& v) { return DefaultsValue(v.integerValue() + 1); };
    ASSERT_TRUE(d.update("count", increment));
    ASSERT_TRUE(d.update("count", increment));
    EXPECT_EQ(d.objectForKey("count"), DefaultsValue(2));
    ASSERT_TRUE(d.setObject("not a list", "list"));
    ASSERT_TRUE(d.appendToArray("x", "list"));  // a non-array starts over
    EXPECT_EQ(d.objectForKey("list"), DefaultsValue(DefaultsValue::Array{"x"}));
    ASSERT_TRUE(d.update("count", [](const DefaultsValue&) { return DefaultsValue(); }));
    EXPECT_TRUE(d.objectForKey("count").isNull());
}

TEST_F(UserDefaultsTest, AFailedWriteIsReportedAndAnUnreadableFileReadsEmpty) {
    mbtest::ExpectedErrorLog provoked("FileUtil", "cannot write");
    UserDefaults d = suite("Broken");
    // A folder where the file belongs: the rename cannot replace it.
    ASSERT_TRUE(fs::create_directories(d.filePath()));
    EXPECT_FALSE(d.setObject("x", "key"));
    // The refused value is not kept in memory either, so a read does not show something the disk
    // never took.
    EXPECT_TRUE(d.objectForKey("key").isNull());
    // This hands over the failure of the earlier write and clears it, which is why the next call
    // succeeds although the folder is still in the way.
    EXPECT_FALSE(d.synchronize());
    EXPECT_TRUE(d.synchronize());  // reported once
    // The folder is empty, so remove takes it away and leaves the path free for the damaged file.
    fs::remove(d.filePath());

    // A damaged file reads as empty and the next write replaces it.
    ASSERT_TRUE(fnd::FileUtil::writeAtomically(d.filePath(), "{not json"));
    EXPECT_TRUE(d.dictionaryRepresentation().empty());
    ASSERT_TRUE(d.setObject("y", "key"));
    UserDefaults::resetStandardUserDefaults();
    // After the reset this value can only come from the file, which shows that the damaged text
    // was replaced by a readable one.
    EXPECT_EQ(suite("Broken").stringForKey("key"), "y");
}

TEST(DefaultsValue, PlainJSONRoundTrip) {
    std::optional<DefaultsValue> v =
        DefaultsValue::parseJSON(R"({"book":[{"id":"b1","bookId":3,"isDefault":true}],"r":1.5})");
    ASSERT_TRUE(v.has_value());
    const DefaultsValue::Dictionary* d = v->asDictionary();
    ASSERT_NE(d, nullptr);
    const DefaultsValue& first = d->at("book").asArray()->at(0);
    EXPECT_EQ(first.asDictionary()->at("bookId"), DefaultsValue(3));
    // Keys come out sorted and not in the order read: bookId now stands before id. The integer 3,
    // the bool and 1.5 each keep their own form.
    EXPECT_EQ(v->toJSON(), R"({"book":[{"bookId":3,"id":"b1","isDefault":true}],"r":1.5})");
    // Damaged text gives no value at all rather than a null one, so a caller can tell the two
    // apart.
    EXPECT_FALSE(DefaultsValue::parseJSON("{not json").has_value());
}

}  // namespace
