#include <gtest/gtest.h>

#include "pcmanager/WebRequestText.h"
#include "pcmanager/WebText.h"

namespace {

TEST(WebTextTest, ScriptLiteralsCannotBeEnded) {
    struct Case {
        std::string text, literal;
    } cases[] = {
        {"Kid's", "Kid\\'s"},
        {"a\\'b", "a\\\\\\'b"},
        {"say \"hi\"", "say \\\"hi\\\""},
        {"one\r\ntwo", "one\\r\\ntwo"},
        {"</script><script>", "\\x3c/script>\\x3cscript>"},
        {"line\u2028para\u2029end", "line\\u2028para\\u2029end"},
        {"김밥 €5", "김밥 €5"},
    };
    for (const auto& c : cases) EXPECT_EQ(WebText::scriptQuoted(c.text), c.literal) << c.text;
}

TEST(WebTextTest, CdataAndXmlTextStayInside) {
    struct Case {
        std::string text, cdata, escaped;
    } cases[] = {
        {"a]]>b", "a]]]]><![CDATA[>b", "a]]&gt;b"},
        {"]]]>>", "]]]]]><![CDATA[>>", "]]]&gt;&gt;"},
        {"x\b]\x1c]>", "x]]]]><![CDATA[>", "x]]&gt;"},  // a control left out joins a "]]>"
        {"tab\tnew\nline", "tab\tnew\nline", "tab\tnew\nline"},
        {"<a & b>", "<a & b>", "&lt;a &amp; b&gt;"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(WebText::cdata(c.text), c.cdata) << c.text;
        EXPECT_EQ(WebText::xmlEscaped(c.text), c.escaped) << c.text;
    }
}

TEST(WebTextTest, AmountsFollowTheMainCurrencysDecimals) {
    EXPECT_EQ(WebText::amount(987.6, true), "987.60");
    EXPECT_EQ(WebText::amount(987.6, false), "987");
    EXPECT_EQ(WebText::amount(-987.6, false), "-987");
    EXPECT_EQ(WebText::amount(-0.004, true), "-0.00");
}

TEST(WebRequestTextTest, QueryAndFormPairs) {
    using Pairs = WebRequestText::Pairs;
    struct Case {
        const char* text;
        Pairs query, form;
    } cases[] = {
        {"startDate=2024-1-1", {{"startDate", "2024-1-1"}}, {{"startDate", "2024-1-1"}}},
        {"memo=Tom%20%26%20Jerry&x=a%3Db",
         {{"memo", "Tom%20%26%20Jerry"}, {"x", "a%3Db"}},
         {{"memo", "Tom & Jerry"}, {"x", "a=b"}}},
        {"a=1&b&c=3=4&a=2", {{"a", "2"}, {"c", "3"}}, {{"a", "2"}, {"c", "3=4"}}},
        {"p=1+1&bad=%zz&%41=%42",
         {{"p", "1+1"}, {"bad", "%zz"}, {"%41", "%42"}},
         {{"p", "1+1"}, {"A", "B"}}},
        {"", {}, {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(WebRequestText::queryPairs(c.text), c.query) << c.text;
        EXPECT_EQ(WebRequestText::formPairs(c.text), c.form) << c.text;
    }
    EXPECT_EQ(WebRequestText::percentDecoded("a%2"), std::nullopt);
    EXPECT_EQ(WebRequestText::percentDecoded("%e2%82%ac"), "€");
}

}  // namespace
