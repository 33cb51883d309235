/*
 * Exercises MessageMacroRepository against a test store: reading semicolon-separated rows, merging
 * them into MessageMacro2 rows by uid, listing them, and carrying data over from older
 * MessageMacro rows. Text becomes MessageMacroData through macroDataFromRow or readMacroList, and
 * updateByMacroDataList writes it to the store. The tests then look at the entities or, for
 * duplicate uids, at the table itself through SQL. Tests that insert entities by hand save the
 * context before they call the repository.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "messages/MessageMacroRepository.h"
#include "platform/foundation/Text.h"
#include "storage/Asset.h"
#include "storage/AssetGroup.h"
#include "storage/StorageFixture.h"

namespace {

class MacroStore : public storagetest::StorageTest {
  protected:
    MessageMacroRepository repo;

    // For rows the test expects to be valid: a refused row records a failure and gives an empty
    // value, so the test goes on without reading an empty optional.
    MessageMacroData row(const std::string& text) {
        auto data = MessageMacroRepository::macroDataFromRow(text);
        EXPECT_TRUE(data) << text;
        return data.value_or(MessageMacroData{});
    }

    std::string writeList(const std::string& items) {
        auto path = home.path() / "macros.xml";
        // The items go in as raw markup, so they must already be well-formed XML. The temporary
        // stream closes at the end of this statement, so the file is complete before its path is
        // returned. A second call replaces the first list.
        std::ofstream(path) << "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<resources>" << items
                            << "</resources>\n";
        return path.string();
    }

    // Leaves the save to the caller, so that several accounts can go in with one save.
    std::shared_ptr<Asset> account(const std::string& uid, const std::string& keywords,
                                   int isDel = 0) {
        auto group = mb::entity::as<AssetGroup>(context().insertObject("AssetGroup", "G1"));
        group->setOrder(1);
        auto a = mb::entity::as<Asset>(context().insertObject("Asset", uid));
        a->setGroupUid("G1");
        a->setSmsString(keywords);
        a->setIsDel(isDel);
        a->setOrder(1);
        return a;
    }
};

TEST_F(MacroStore, RowsOfSixEightAndNineFieldsAndShortRowsSkipped) {
    auto six = row("m1;KB국민카드;2;1588-0000;20240101;Y");
    EXPECT_EQ(six.uid, "m1");
    EXPECT_EQ(six.smsString, "KB국민카드");
    EXPECT_EQ(six.macroType, "2");
    EXPECT_EQ(six.smsTel, "1588-0000");
    EXPECT_EQ(six.modiDate, "20240101");
    EXPECT_EQ(six.useYN, "Y");
    EXPECT_EQ(six.appName, "");
    EXPECT_EQ(six.appPackage, "");

    auto eight = row("m2;토스;4;;20240101;Y;토스;pkg.toss");
    EXPECT_EQ(eight.appName, "토스");
    EXPECT_EQ(eight.appPackage, "pkg.toss");
    auto nine = row("m3;토스;4;;20240101;Y;토스;pkg.toss;ignored");
    EXPECT_EQ(nine.appPackage, "pkg.toss");

    // Six fields are the least a row may have. The third and fourth samples have five each, one of
    // them with nothing but empty fields.
    for (const char* shortRow : {"", "m4", "m4;신한;1;;20240101", ";;;;"})
        EXPECT_FALSE(MessageMacroRepository::macroDataFromRow(shortRow)) << shortRow;

    // A list with short rows keeps the good ones in order.
    auto list = MessageMacroRepository::readMacroList(
        writeList("<item>a;하나;1;;d;Y</item><item>broken;row</item><item>b;신한;1;;d;Y</item>"));
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].uid, "a");
    EXPECT_EQ(list[1].uid, "b");
}

TEST_F(MacroStore, FirstRunLoadsTheBuiltInListOnceAndListsLeaveOutTheExcludedName) {
    ASSERT_TRUE(repo.listAll(true).empty());
    repo.saveBasicMessageMacro();
    const auto all = repo.listAll(true);
    // A list of real size is needed here, since the size and order checks below would prove little
    // on an empty one.
    ASSERT_GT(all.size(), 10u);
    repo.saveBasicMessageMacro();
    EXPECT_EQ(repo.listAll(true).size(), all.size());  // merged by uid, nothing added

    ASSERT_TRUE(repo.firstWithMacroAssetName(MessageMacroRepository::kExcludedMacroName));
    // The two flags have opposite senses: listAll(false) and listOfUpdate(true) leave the name
    // out, listAll(true) and listOfUpdate(false) keep it. One row goes, so 50 stored rows would
    // give 49.
    for (const auto& list : {repo.listAll(false), repo.listOfUpdate(true)}) {
        EXPECT_EQ(list.size(), all.size() - 1);
        for (std::size_t i = 0; i < list.size(); ++i) {
            EXPECT_NE(list[i]->macroAssetName(), MessageMacroRepository::kExcludedMacroName);
            if (i > 0) {
                // Names come longest first and equal lengths may stand in either order, so KB국민카드
                // comes before its own prefix KB. The first entry has no predecessor to compare
                // with.
                EXPECT_GE(fnd::text::length(list[i - 1]->macroAssetName()),
                          fnd::text::length(list[i]->macroAssetName()));
            }
        }
    }
    EXPECT_EQ(repo.listOfUpdate(false).size(), all.size());
}

TEST_F(MacroStore, MergeKeepsTheLearntAccountLinkAndStoredAppName) {
    ASSERT_TRUE(repo.updateByMacroDataList({row("m1;KB카드;2;;20230101;Y;KB앱;pkg.kb")}));
    auto stored = repo.messageMacro2WithUid("m1");
    ASSERT_TRUE(stored);
    // The row format has no field for the account link, so it is set on the entity here, and the
    // merge below must leave it alone.
    stored->setConAssetUid("ACC1");
    ASSERT_TRUE(repo.update(stored, true));
    EXPECT_EQ(stored->isSynced(), 1);

    // The later row of the same uid wins; empty app fields keep what is stored.
    ASSERT_TRUE(repo.updateByMacroDataList(
        {row("m1;KB국민;1;111;20240101;N"), row("m1;KB국민카드;2;1588;20240202;Y")}));
    auto rows = repo.listAll(true);
    // Both entries carry m1, so they end in the one row already stored.
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0]->macroAssetName(), "KB국민카드");
    EXPECT_EQ(rows[0]->macroType(), 2);
    EXPECT_EQ(rows[0]->smsTel(), "1588");
    EXPECT_EQ(rows[0]->modiDate(), "20240202");
    EXPECT_EQ(rows[0]->useYN(), "Y");
    EXPECT_EQ(rows[0]->appName(), "KB앱");
    EXPECT_EQ(rows[0]->appPackage(), "pkg.kb");
    EXPECT_EQ(rows[0]->conAssetUid(), "ACC1");
    EXPECT_EQ(rows[0]->isSynced(), 1);

    // With false, update leaves the flag at the 0 set here, where true turned it to 1 above.
    rows[0]->setIsSynced(0);
    ASSERT_TRUE(repo.update(rows[0], false));
    EXPECT_EQ(rows[0]->isSynced(), 0);
    EXPECT_GT(rows[0]->utime(), 0);
}

// Each entry finds its stored row as a fetch of its uid alone would: of two
// rows of one uid the first in the store's order; an entry of no uid ("" or
// "0") names none and adds a row each time.
TEST_F(MacroStore, MergeFindsTheFirstStoredRowOfAUidAndNoneForNoUid) {
    // Saving after each insert makes the primary keys follow this order, which the ORDER BY Z_PK
    // below relies on.
    for (const auto& [uid, name] : std::vector<std::pair<std::string, std::string>>{
             {"m1", "first"}, {"m1", "second"}, {"m2", "other"}}) {
        auto stored = mb::entity::as<MessageMacro2>(context().insertObject("MessageMacro2", uid));
        stored->setMacroAssetName(name);
        ASSERT_TRUE(context().save());
    }
    const std::vector<MessageMacroData> list = {
        row("m1;KB국민;1;;20240101;Y"), row(";신한;1;;20240101;Y"), row("0;하나;1;;20240101;Y"),
        row("m3;우리;1;;20240101;Y"), row("m1;KB국민카드;2;;20240101;Y")};
    // The second round shows which entries find their row again: m3 is added in round 1 and only
    // updated in round 2, while the two entries of no uid count 1, then 2.
    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE(round);
        ASSERT_TRUE(repo.updateByMacroDataList(list));
        // The first m1 row takes the name of the last m1 entry. The second m1 row and m2 keep
        // theirs.
        EXPECT_EQ(texts("SELECT ZUID || '=' || ZMACROASSETNAME FROM ZMESSAGEMACRO2 "
                       "WHERE ZUID IN ('m1', 'm2', 'm3') ORDER BY Z_PK"),
                  (std::vector<std::string>{"m1=KB국민카드", "m1=second", "m2=other", "m3=우리"}));
        for (const char* unnamed : {"신한", "하나"})
            EXPECT_EQ(scalar(std::string("SELECT COUNT(*) FROM ZMESSAGEMACRO2 WHERE "
                                         "ZMACROASSETNAME = '") +
                             unnamed + "'"),
                      round)
                << unnamed;
    }
}

TEST_F(MacroStore, UserKeywordMacrosComeFromLiveAccounts) {
    // Splits into three parts: the empty middle one is dropped and the blank after the last is
    // trimmed, which leaves KB and 신한. With one from A3 and none from the deleted A2, that makes
    // three.
    account("A1", "KB;;신한 ");
    account("A2", "삼성", 1);  // deleted
    account("A3", "  ");
    ASSERT_TRUE(context().save());
    auto macros = repo.listOfUserCustom();
    ASSERT_EQ(macros.size(), 3u);
    EXPECT_EQ(macros[0].smsString, "KB");
    EXPECT_EQ(macros[1].smsString, "신한");
    EXPECT_EQ(macros[0].conAsset->uid(), "A1");
    EXPECT_EQ(macros[2].smsString, "");  // a part of blanks is a keyword of nothing
}

TEST_F(MacroStore, MigrationsMoveLinksAndUserMacros) {
    auto acc = account("A1", "KB");
    auto old = [&](const std::string& uid, const std::string& name, int orderSeq,
                   const std::string& link) {
        auto m = mb::entity::as<MessageMacro>(context().insertObject("MessageMacro", uid));
        m->setMacroAssetName(name);
        m->setOrderSeq(orderSeq);
        m->setConAssetUid(link);
    };
    old("o1", "KB카드", 0, "A1");  // built-in, renamed since
    old("o2", "KB", 3, "A1");      // made by the user; the account holds it already
    old("o3", "없는이름", 0, "A1");
    ASSERT_TRUE(context().save());

    // The test has not loaded the built-in list, so the KB국민카드 row found next is there through the
    // migration, with the link of o1 moved onto it.
    repo.migration2193();
    auto kb = repo.firstWithMacroAssetName("KB국민카드");
    ASSERT_TRUE(kb);
    EXPECT_EQ(kb->conAssetUid(), "A1");
    // The keyword of o2 is appended without a look for duplicates, so KB becomes KB;KB. The rows
    // with orderSeq 0 add no keyword.
    EXPECT_EQ(acc->smsString(), "KB;KB");
    // A trailing blank is part of a name here: the lookup drops it from one, adds it to another,
    // and returns a name it does not know unchanged.
    EXPECT_EQ(MessageMacroRepository::findMacroMigration2193("신한 "), "신한");
    EXPECT_EQ(MessageMacroRepository::findMacroMigration2193("우리"), "우리 ");
    EXPECT_EQ(MessageMacroRepository::findMacroMigration2193("기타"), "기타");
}

TEST_F(MacroStore, Migration2192RepairsOldRows) {
    auto m = mb::entity::as<MessageMacro>(context().insertObject("MessageMacro", "0"));
    m->setAId(42);
    m->setConAssetUid("0");
    m->setConAssetID(7);
    m->setOrder(5);
    ASSERT_TRUE(context().save());
    repo.migration2192();
    // The number fields replace the "0" texts: aId 42 becomes the uid, conAssetID 7 the link. The
    // entity already held shows the change, without another fetch.
    EXPECT_EQ(m->uid(), "42");
    EXPECT_EQ(m->conAssetUid(), "7");
    EXPECT_EQ(m->orderSeq(), 5);
}

}  // namespace
