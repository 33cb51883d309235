/*
 * Checks, with tables of inputs and exact outputs, how texts and amounts are written into scripts,
 * XML and CDATA.
 */
#include <gtest/gtest.h>

#include "pcmanager/WebRequestText.h"
#include "pcmanager/WebText.h"

namespace {

// The less-than sign becomes \x3c, so no closing script tag can appear inside a literal.
// Backslashes are doubled as well, or a\'b would end its string early.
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

// CDATA has no escapes, so a "]]>" is split over two sections: the first ends after "]]" and the
// next starts with ">".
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

// Without decimals the fraction is cut, not rounded: 987.6 gives 987.
TEST(WebTextTest, AmountsFollowTheMainCurrencysDecimals) {
    EXPECT_EQ(WebText::amount(987.6, true), "987.60");
    EXPECT_EQ(WebText::amount(987.6, false), "987");
    EXPECT_EQ(WebText::amount(-987.6, false), "-987");
    EXPECT_EQ(WebText::amount(-0.004, true), "-0.00");
}

}  // namespace
