#include <gtest/gtest.h>

#include <algorithm>

#include "StorageFixture.h"
#include "storage/Etc.h"
#include "storage/InOutCome.h"
#include "storage/StoreCodes.h"
#include "storage/TxTag.h"

namespace storagetest {
using store::Value;

namespace {

struct Case {
    const char* entity;
    const char* format;
    std::vector<store::Argument> args;
    std::vector<std::string> expected;  // uids, sorted
};

class PredicateCasesTest : public StorageTest {
  protected:
    // Records with the states the lists and migrations tell apart.
    void addRecords() {
        auto& ctx = context();
        struct Row {
            const char* uid;
            Value doType, isDel, content, cardDivideMonth, zData1, oppositeAid;
            double day;
        };
        const Row rows[] = {
            {"a", "3", Value(), "Café Latte", "1903911", "0", Value(), 0},
            {"b", "4", 0, "cafe", Value(), "5", 7, 1},
            {"c", "1", 1, "Tea", Value(), Value(), 0, 2},
            {"d", "0", 2, Value(), "10001", "", Value(), 3},
            {"12", "1", Value(), "tea", Value(), Value(), Value(), 4},
        };
        for (const auto& r : rows) {
            auto o = ctx.insertObject(InOutCome::kEntityName, r.uid);
            o->setValue("Do_Type", r.doType);
            o->setValue("isDel", r.isDel);
            o->setValue("Content", r.content);
            o->setValue("cardDivideMonth", r.cardDivideMonth);
            o->setValue("zData1", r.zData1);
            o->setValue("OppositeAid", r.oppositeAid);
            o->setValue("Date", fnd::Date::fromReferenceSeconds(r.day * 86400));
        }
        // a: a live prepayment link; b: a deleted one.
        auto link = [&](const char* uid, const char* record, int isDel) {
            auto l = mb::entity::as<TxTag>(ctx.insertObject(TxTag::kEntityName, uid));
            auto rec = ctx.fetch(store::FetchRequest(InOutCome::kEntityName,
                                                     store::Predicate::equal("uid", record)));
            l->setTx(mb::entity::as<InOutCome>(rec->front()));
            l->setTagUid(std::string(mb::SystemTag::Prepayment));
            l->setIsDel(isDel);
        };
        link("la", "a", 0);
        link("lb", "b", 1);
        for (auto [type, uid] : {std::pair{273, "e1"}, {100, "e2"}, {-8457, "e3"}}) {
            auto e = mb::entity::as<Etc>(ctx.insertObject(Etc::kEntityName, uid));
            e->setDataType(type);
        }
    }

    std::vector<std::string> run(const Case& c) {
        auto p = store::Predicate::parse(c.format, c.args);
        EXPECT_TRUE(p.isValid()) << c.format << ": " << p.error();
        auto result = context().fetch(store::FetchRequest(c.entity, p));
        EXPECT_TRUE(result) << c.format << ": " << result.error().message;
        std::vector<std::string> out;
        if (result)
            for (const auto& o : *result) out.push_back(o->stringValue("uid"));
        std::sort(out.begin(), out.end());
        return out;
    }
};

}  // namespace

// The predicate forms the repositories and migrations use, on the real
// entities: the same answer for unsaved objects (evaluated in memory) and for
// saved rows (answered by SQL).
TEST_F(PredicateCasesTest, PendingAndSavedRowsAnswerAlike) {
    const fnd::Date day1 = fnd::Date::fromReferenceSeconds(86400);
    const fnd::Date day3 = fnd::Date::fromReferenceSeconds(3 * 86400);
    const std::vector<Case> cases = {
        // Live rows: null and 0 are live, 1 is deleted, other values count as live.
        {"InOutCome", "(isDel != %d || isDel == null)", {1}, {"12", "a", "b", "d"}},
        {"InOutCome", "isDel == 0", {}, {"b"}},
        {"InOutCome", "isDel == nil", {}, {"12", "a"}},
        // Do_Type is text: a number compares as its text.
        {"InOutCome", "Do_Type == %d", {3}, {"a"}},
        {"InOutCome", "Do_Type == %@", {"3"}, {"a"}},
        {"InOutCome", "Do_Type IN %@", {std::vector<Value>{3, 4}}, {"a", "b"}},
        {"InOutCome", "Do_Type == 3 || Do_Type == 4", {}, {"a", "b"}},
        {"InOutCome", "Do_Type != %@", {"3"}, {"12", "b", "c", "d"}},
        {"InOutCome", "uid == %d", {12}, {"12"}},
        {"InOutCome", "cardDivideMonth == %d", {1903911}, {"a"}},
        // The favourite migration's test on a text column: "0" and null fail.
        {"InOutCome", "zData1 != 0 && zData1 != null", {}, {"b", "d"}},
        {"InOutCome", "OppositeAid > 0 && OppositeAid != nil", {}, {"b"}},
        {"InOutCome", "Content CONTAINS[cd] %@", {"CAFE"}, {"a", "b"}},
        {"InOutCome", "Content CONTAINS %@", {""}, {}},
        {"InOutCome", "Content BEGINSWITH[c] %@", {"T"}, {"12", "c"}},
        // A date range: first day inclusive, the day after the last exclusive.
        {"InOutCome", "Date >= %@ && Date < %@", {day1, day3}, {"b", "c"}},
        // The to-many test: a live link to the tag.
        {"InOutCome",
         "SUBQUERY(txTags, $t, $t.tagUid == %@ && ($t.isDel != 1 || $t.isDel == nil)).@count > 0",
         {std::string(mb::SystemTag::Prepayment)},
         {"a"}},
        {"InOutCome",
         "ANY txTags.tagUid == %@",
         {std::string(mb::SystemTag::Prepayment)},
         {"a", "b"}},
        // DataType is an integer column: a numeric text compares as a number.
        {"Etc", "DataType == %@", {"273"}, {"e1"}},
        {"Etc", "DataType == %d", {-8457}, {"e3"}},
        {"Etc", "DataType IN %@", {std::vector<Value>{"100", 273}}, {"e1", "e2"}},
    };
    addRecords();
    for (const auto& c : cases) EXPECT_EQ(run(c), c.expected) << "pending: " << c.format;
    ASSERT_TRUE(context().save());
    for (const auto& c : cases) EXPECT_EQ(run(c), c.expected) << "saved: " << c.format;
}

}  // namespace storagetest
