/*
 * Runs the collection helpers on small fixed inputs and compares whole results, so both the order
 * and the contents are checked. Vectors of structs, vectors of texts and JSON lists go through the
 * same sorting calls with a member pointer, a lambda or a key path as the key. Several tests sort
 * or edit one list repeatedly, so each expectation depends on the result of the step before it.
 * The last test borrows the process-wide log sink and has to give it back.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "foundation/NSArrayEasy.h"
#include "foundation/NSDataEasy.h"
#include "foundation/NSDictionaryEasy.h"
#include "foundation/NSKeyedUnarchiverEasy.h"
#include "platform/foundation/Log.h"

namespace {

using nlohmann::json;

// Three different things give false: a key that is absent, a value that is null, and a container
// that is not an object. The values false and "" are present, so they give true. The array case
// shows that "0" is not taken as an index.
TEST(NSDictionaryEasyTest, IsNotNullNeedsAPresentNonNullValue) {
    const json dict = {{"version", "2.1"}, {"isShow", false}, {"empty", ""}, {"gone", nullptr}};
    struct Case {
        json dictionary;
        const char* key;
        bool expected;
    };
    const Case cases[] = {
        {dict, "version", true},        {dict, "isShow", true},   {dict, "empty", true},
        {dict, "gone", false},          {dict, "missing", false}, {json(nullptr), "version", false},
        {json::array({1}), "0", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(NSDictionaryEasy::isNotNull(c.dictionary, c.key), c.expected) << c.key;
        EXPECT_EQ(NSMutableDictionaryEasy::isNotNull(c.dictionary, c.key), c.expected) << c.key;
    }
}

// The order is optional so that a row without one can show where empty keys sort.
struct Row {
    std::string name;
    double money = 0;
    std::optional<int> order;
};

std::vector<std::string> names(const std::vector<Row>& rows) {
    std::vector<std::string> out;
    for (const auto& r : rows) out.push_back(r.name);
    return out;
}

using Names = std::vector<std::string>;

TEST(NSArrayEasyTest, SortsByProjectedKeysStably) {
    std::vector<Row> rows = {
        {"food", 30, 2}, {"bus", 50, 1}, {"Rent", 30, std::nullopt}, {"gift", 50, 1}};
    // Money descending puts the two 50s before the two 30s. Reversing an ascending stable sort
    // would give gift before bus, so the comparison has to be turned round, not the result.
    NSMutableArrayEasy::sortWithKey(rows, &Row::money, false);
    EXPECT_EQ(names(rows), (Names{"bus", "gift", "food", "Rent"}));  // ties keep their order

    // The second key decides where the first one ties: bus and gift both have order 1, so their
    // names put bus first. Descending turns both keys round, which puts gift before bus and the
    // row without an order last.
    NSMutableArrayEasy::sortWithKeys(rows, std::tuple(&Row::order, &Row::name), true);
    EXPECT_EQ(names(rows), (Names{"Rent", "bus", "gift", "food"}));  // no order first
    NSMutableArrayEasy::sortWithKeys(rows, std::tuple(&Row::order, &Row::name), false);
    EXPECT_EQ(names(rows), (Names{"food", "gift", "bus", "Rent"}));

    // Texts compare by code units: upper case before lower case.
    EXPECT_EQ(names(NSArrayEasy::sortedArrayWithKey(rows, &Row::name, true)),
              (Names{"Rent", "bus", "food", "gift"}));
    EXPECT_EQ(names(rows), (Names{"food", "gift", "bus", "Rent"}));  // the copy was sorted
}

TEST(NSArrayEasyTest, SortsTextsByLengthLongestFirst) {
    // The lengths are 1, 2, 2, 4 and 2, because the emoji counts as two UTF-16 units. Counted as
    // one character it would sort after "ab"; counted in bytes, "원" with 3 would come before "ab"
    // with 2.
    Names words = {"원", "결제", "🎉", "승인취소", "ab"};
    NSMutableArrayEasy::sortWithKey(
        words, [](const std::string& w) { return fnd::text::length(w); }, false);
    EXPECT_EQ(words, (Names{"승인취소", "결제", "🎉", "ab", "원"}));
}

TEST(NSArrayEasyTest, SortsDictionariesByKeyPath) {
    const json files = json::parse(R"([
        {"name": "b", "date": 20240105, "sum": {"money": 7}},
        {"name": "a", "date": 20240107, "sum": {"money": 9.5}},
        {"name": "n", "date": null},
        {"name": "c", "date": 20240105, "sum": {"money": 9007199254740993}},
        {"name": "m"},
        {"name": "d", "date": 9007199254740992, "sum": {"money": "text"}}
    ])");
    const auto order = [](const json& list) {
        Names out;
        for (const auto& item : list) out.push_back(item["name"]);
        return out;
    };
    // The entries b and c share the date 20240105 and keep their order from the file list. A null
    // date and a missing one rank as equal, so n stays before m.
    EXPECT_EQ(order(NSArrayEasy::sortedArrayWithKey(files, "date", true)),
              (Names{"n", "m", "b", "c", "a", "d"}));  // missing and null first, stable

    json list = files;
    NSMutableArrayEasy::sortWithKey(list, "date", false);
    EXPECT_EQ(order(list), (Names{"d", "a", "b", "c", "n", "m"}));

    // The path goes through the nested object, so an entry without "sum" counts as having no
    // value. The input is the list left by the descending sort above.
    NSMutableArrayEasy::sortWithKey(list, "sum.money", true);
    EXPECT_EQ(order(list), (Names{"n", "m", "b", "a", "c", "d"}));  // numbers before texts

    // On the shared date the name decides, also descending, so c now comes before b.
    NSMutableArrayEasy::sortWithKeys(list, {"date", "name"}, false);
    EXPECT_EQ(order(list), (Names{"d", "a", "c", "b", "n", "m"}));

    // An object is not a list, so the call has to leave it unchanged.
    json notAList = {{"a", 1}};
    NSMutableArrayEasy::sortWithKey(notAList, "a", true);
    EXPECT_EQ(notAList, (json{{"a", 1}}));
}

TEST(NSArrayEasyTest, MoveIndexKeepsOneCopyAtTheIndex) {
    Names list = {"a", "b", "a", "c"};
    // Both copies of "a" are taken out, leaving b and c, and one is put back at index 1 of that
    // shorter list.
    NSMutableArrayEasy::moveIndex(list, std::string("a"), 1);
    EXPECT_EQ(list, (Names{"b", "a", "c"}));
    // The value passed is an element of the list being changed, so it has to survive its own
    // removal.
    NSMutableArrayEasy::moveIndex(list, list[0], 10);  // past the end: last
    EXPECT_EQ(list, (Names{"a", "c", "b"}));
    NSMutableArrayEasy::moveIndex(list, std::string("new"), 0);
    EXPECT_EQ(list, (Names{"new", "a", "c", "b"}));

    EXPECT_EQ(NSArrayEasy::reverseArray(list), (Names{"b", "c", "a", "new"}));
}

TEST(NSDataEasyTest, SizeIsInKibibytes) {
    // 3072 bytes divided by 1024 give 3.0, and 512 give 0.5, so the result keeps its fraction.
    EXPECT_EQ(NSDataEasy::sizeByte(std::string(3072, 'x')), 3.0);
    EXPECT_EQ(NSDataEasy::sizeByte(std::vector<std::uint8_t>(512)), 0.5);
    EXPECT_EQ(NSDataEasy::sizeByte(""), 0.0);
}

TEST(NSKeyedUnarchiverEasyTest, ReadsPropertyListValuesAndRefusesTheRest) {
    // An object with "$date" is read as seconds from the reference date, and one with "$data" as
    // Base64 text.
    const auto value = NSKeyedUnarchiverEasy::unsecureUnarchivedFromData(
        R"({"uuid": "A1B2", "made": {"$date": 86400}, "raw": {"$data": "AAE="},
            "list": [1, 2.5, true, "x"]})");
    ASSERT_TRUE(value);
    const auto* dict = value->asDictionary();
    ASSERT_NE(dict, nullptr);
    EXPECT_EQ(*dict->at("uuid").asString(), "A1B2");
    EXPECT_EQ(dict->at("made").asDate(), fnd::Date::fromReferenceSeconds(86400));
    // The explicit length is needed because the first byte is zero and would end a plain literal.
    EXPECT_EQ(dict->at("raw").asData()->bytes, std::string("\0\1", 2));
    EXPECT_EQ(dict->at("list").asArray()->size(), 4u);

    std::vector<std::string> lines;
    const auto level = fnd::Log::level();
    fnd::Log::setLevel(fnd::Log::Level::Debug);
    // The sink holds a reference to the local list of lines, so it must be removed before the test
    // returns.
    fnd::Log::setSink([&](fnd::Log::Level, std::string_view, std::string_view message) {
        lines.emplace_back(message);
    });
    for (const char* bad : {"", "not json", R"({"a": [1, null]})", "null"}) {
        EXPECT_EQ(NSKeyedUnarchiverEasy::unsecureUnarchivedFromData(bad), std::nullopt) << bad;
    }
    fnd::Log::setSink(nullptr);
    fnd::Log::setLevel(level);
    // Each of the four bad inputs logs one line, including the null nested inside an array.
    ASSERT_EQ(lines.size(), 4u);
    for (const auto& line : lines) {
        EXPECT_TRUE(line.starts_with("NSKeyedUnarchiver unarchivedObject error: ")) << line;
    }
}

}  // namespace
