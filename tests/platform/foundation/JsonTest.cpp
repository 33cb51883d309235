/*
 * Pins the exact text Json::write gives and the errors that write and parse report through
 * JsonError instead of throwing. Expected texts are compared as whole strings, so a change in
 * escaping, number form or key order fails here. Parse failures are held against nlohmann's own
 * throwing parser, while the depth limit and NUL bytes get checks of their own. Json::kMaxDepth
 * bounds both directions.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>

#include "platform/foundation/Json.h"
#include "support/TempHome.h"

using fnd::Json;
using nlohmann::json;
using nlohmann::ordered_json;

namespace {

std::string nested(int depth) {
    // nested(2) is "[[]]": the innermost array is empty, so depth counts the arrays themselves.
    return std::string(depth, '[') + std::string(depth, ']');
}

}  // namespace

TEST(JsonWriter, SortedKeysFollowCodePointsAndAsStoredKeepsInsertionOrder) {
    mbtest::TempHome home;
    ordered_json o;
    // Insertion order differs from every sorted order on purpose.
    for (const char* key : {"b", "\xEF\xBC\x81" /* U+FF01 */, "a", "가",
                            "\xF0\x9F\x98\x80" /* U+1F600 */, "é", "_", "Z", "B"})
        o[key] = 1;
    // U+FF01 has to come before U+1F600. Comparing UTF-16 units would swap them, because U+1F600
    // starts with the surrogate 0xD83D, which is below 0xFF01.
    EXPECT_EQ(Json::write(o, Json::KeyOrder::Sorted),
              "{\"B\":1,\"Z\":1,\"_\":1,\"a\":1,\"b\":1,\"é\":1,\"가\":1,"
              "\"\xEF\xBC\x81\":1,\"\xF0\x9F\x98\x80\":1}");
    EXPECT_EQ(Json::write(o, Json::KeyOrder::AsStored),
              "{\"b\":1,\"\xEF\xBC\x81\":1,\"a\":1,\"가\":1,\"\xF0\x9F\x98\x80\":1,\"é\":1,\"_\":1,"
              "\"Z\":1,\"B\":1}");
    // A plain json value writes the same sorted text either way.
    json j = json::parse(o.dump());
    // json keeps its keys in a std::map ordered by bytes, which for UTF-8 is code point order.
    EXPECT_EQ(Json::write(j), Json::write(o, Json::KeyOrder::Sorted));
}

TEST(JsonWriter, DeltaRecordIsCompactSortedAndEscapesSolidus) {
    mbtest::TempHome home;
    ordered_json record = {
        {"tp", "tx"},
        {"sv", 19},
        {"dt",
         {{"uid", "a/b"},
          {"mDate", 1700000000123LL},
          {"memo", "커피 \"라떼\"\n2잔"},
          {"amount", 4500.5},
          {"rate", 1.0},
          {"tags", ordered_json::array({"x", nullptr, true, false, ordered_json::object()})}}}};
    // Sorting reaches into nested objects, while the array keeps its order. "mDate" precedes
    // "memo" because 'D' (0x44) is below 'e' (0x65).
    EXPECT_EQ(Json::write(record, Json::KeyOrder::Sorted),
              R"({"dt":{"amount":4500.5,"mDate":1700000000123,"memo":"커피 \"라떼\"\n2잔",)"
              R"("rate":1,"tags":["x",null,true,false,{}],"uid":"a\/b"},"sv":19,"tp":"tx"})");
}

TEST(JsonWriter, StringEscapes) {
    mbtest::TempHome home;
    std::string s = "q\" b\\ s/ \b\f\n\r\t \x01\x1f\x7f é😀";
    EXPECT_EQ(Json::write(json(s)), "\"q\\\" b\\\\ s\\/ \\b\\f\\n\\r\\t \\u0001\\u001f\x7f é😀\"");
    // Whatever the escapes, the text reads back to the same string.
    EXPECT_EQ(Json::parse(*Json::write(json(s)))->get<std::string>(), s);
}

TEST(JsonWriter, Numbers) {
    mbtest::TempHome home;
    // Whole floats within int64 range are written out in digits, so 1e16 has no exponent while
    // 1e19, above about 9.22e18, does.
    struct Case {
        json value;
        const char* text;
    } cases[] = {
        {0, "0"},
        {-5, "-5"},
        {std::numeric_limits<std::int64_t>::min(), "-9223372036854775808"},
        {std::numeric_limits<std::uint64_t>::max(), "18446744073709551615"},
        {0.1, "0.1"},
        {1.0, "1"},
        {-2.5, "-2.5"},
        {1e16, "10000000000000000"},
        {9007199254740992.0, "9007199254740992"},  // 2^53
        {1e19, "1e+19"},                           // beyond int64
        {1e300, "1e+300"},
        {1.5e-7, "1.5e-07"},
        {123456.789, "123456.789"},
        {-0.0, "0"},  // a sign on nothing is not worth showing as "-0"
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        auto text = Json::write(c.value);
        ASSERT_TRUE(text);
        EXPECT_EQ(*text, c.text);
        if (c.value.is_number_float()) {
            double back = Json::parse(*text)->get<double>();
            // The text "1" parses as an integer, so get<double> converts it back. -0.0 passes
            // although its sign is lost, because -0.0 == 0.0.
            EXPECT_EQ(back, c.value.get<double>());
        }
    }
}

TEST(JsonWriter, ValuesWithoutJsonFormAreErrors) {
    mbtest::TempHome home;
    json tooDeep = json::array();
    json* inner = &tooDeep;
    // On an empty array or a null, [0] makes an array with one null element. With a limit of 2 the
    // loop yields [[null]], and the assignment below turns that into [[[]]], one array too many.
    for (int i = 0; i < Json::kMaxDepth; ++i) inner = &(*inner)[0];  // innermost stays null
    *inner = json::array();
    const json cases[] = {
        json(std::nan("")),
        json::array({1, std::numeric_limits<double>::infinity()}),
        json("abc\xC3"),               // cut sequence
        json("\xC0\xAF"),              // overlong "/"
        json("\xED\xA0\x80"),          // surrogate
        json::object({{"k\xFF", 1}}),  // bad key
        json::binary({1, 2, 3}),
        tooDeep,
    };
    for (const auto& value : cases) {
        SCOPED_TRACE(&value - cases);
        fnd::JsonError error;
        EXPECT_FALSE(Json::write(value, Json::KeyOrder::Sorted, &error));
        EXPECT_FALSE(error.message.empty());
    }
    // The limit is inclusive: exactly kMaxDepth arrays are still written.
    EXPECT_TRUE(Json::write(*Json::parse(nested(Json::kMaxDepth))));
}

TEST(JsonParse, ValuesAndErrorsWithoutThrowing) {
    mbtest::TempHome home;
    auto v = Json::parse(R"({"a\/b":[1,2.5,"x"],"n":null})");
    ASSERT_TRUE(v);
    EXPECT_EQ((*v)["a/b"][1].get<double>(), 2.5);
    EXPECT_TRUE((*v)["n"].is_null());
    EXPECT_TRUE(Json::parse("19")->is_number_integer());

    struct Case {
        const char* text;
        // Counts bytes from 1. In {"a":1,} the stray brace is byte 8; input that ends early points
        // one past its end, so "[1,2" gives 5.
        std::size_t offset;
    } cases[] = {{"", 1}, {"{\"a\":1,}", 8}, {"[1,2", 5}, {"\"\xFF\"", 2}, {"{} x", 4}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        fnd::JsonError error;
        EXPECT_FALSE(Json::parse(c.text, &error));
        EXPECT_FALSE(error.message.empty());
        EXPECT_EQ(error.offset, c.offset);
    }
    // A NUL ends nothing: what follows it would otherwise go unread.
    using namespace std::string_literals;
    for (const std::string& text : {"{\"a\":1}\0{\"b\":2}"s, "[1]\0"s, "\0[1]"s}) {
        fnd::JsonError error;
        EXPECT_FALSE(Json::parse(text, &error)) << text.size();
        EXPECT_EQ(error.offset, text.find('\0') + 1);
    }
    // The reason is the JSON reader's own, with the byte it names (none for
    // a number beyond its range), as its throwing parse gives them.
    for (const char* text : {"{\"a\":1,}", "[1,2", "tru", "\"\xFF\"", "{} x", "[1e999]",
                             "{\"a\" 1}", "-"}) {
        SCOPED_TRACE(text);
        fnd::JsonError error;
        EXPECT_FALSE(Json::parse(text, &error));
        // parse_error has to be caught before its base class json::exception. "[1e999]" raises
        // out_of_range instead, which carries no byte, so the offset stays 0.
        try {
            (void)json::parse(text);
            ADD_FAILURE() << "the reader took it";
        } catch (const json::parse_error& e) {
            EXPECT_EQ(error.message, e.what());
            EXPECT_EQ(error.offset, e.byte);
        } catch (const json::exception& e) {
            EXPECT_EQ(error.message, e.what());
            EXPECT_EQ(error.offset, 0u);
        }
    }
    fnd::JsonError error;
    EXPECT_FALSE(Json::parse(nested(Json::kMaxDepth + 1), &error));
    // nlohmann's parser has no depth limit, so this message is Json's own.
    EXPECT_EQ(error.message, "nesting too deep");
    EXPECT_FALSE(Json::parse(nested(200000)));  // no stack overflow either
    EXPECT_TRUE(Json::parse(nested(Json::kMaxDepth)));
}
