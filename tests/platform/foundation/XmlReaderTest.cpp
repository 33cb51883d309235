/*
 * Feeds small documents to the XML reader and compares what reaches the handler with an expected
 * list. A recorder turns each callback into one line, in call order, so a single comparison covers
 * nesting, attributes and the way text was split. The reader's result is empty on success and
 * otherwise carries a message; for malformed text it also gives a line and column. An exception
 * thrown by a handler passes through the reader to the caller.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <stdexcept>

#include "platform/foundation/XmlReader.h"
#include "support/TempHome.h"

using fnd::XmlReader;

namespace {

// Writes every event as one line, so a test compares the whole sequence.
class Recorder : public fnd::XmlHandler {
  public:
    std::vector<std::string> events;

    void startElement(std::string_view name,
                      const std::vector<fnd::XmlAttribute>& attributes) override {
        std::string e = "<" + std::string(name);
        // Attributes are written in the order they arrive, so an expected line also pins document
        // order: z stays before b.
        for (const auto& a : attributes) e += " " + a.name + "=" + a.value;
        events.push_back(e + ">");
    }
    void endElement(std::string_view name) override {
        events.push_back("</" + std::string(name) + ">");
    }
    void characters(std::string_view text) override {
        events.push_back("text:" + std::string(text));
    }
    void cdata(std::string_view text) override { events.push_back("cdata:" + std::string(text)); }

    bool saw(std::string_view needle) const {
        for (const auto& e : events)
            if (e.find(needle) != std::string::npos) return true;
        return false;
    }
};

}  // namespace

TEST(XmlReader, EventsInDocumentOrderWithMergedText) {
    mbtest::TempHome home;
    Recorder r;
    auto error = XmlReader::parse(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<resources>"
        "<string name=\"a\" z=\"2\" b=\"&quot;x&quot;\">Fish &amp; chips &lt;3 &#x41;&#233;"
        "<!-- note --> 원</string>"
        "<string name='u'>one <u>two</u> three<![CDATA[<raw> & ]]>four</string>"
        "</resources>",
        r);
    EXPECT_FALSE(error);
    // References are decoded in place (&#x41; gives A, &#233; gives é) and the comment does not
    // break the text around it, so all of it is one event. A child element or a CDATA section does
    // break it, which is why "four" stands apart from " three".
    std::vector<std::string> expected = {
        "<resources>",
        "<string name=a z=2 b=\"x\">",
        "text:Fish & chips <3 Aé 원",
        "</string>",
        "<string name=u>",
        "text:one ",
        "<u>",
        "text:two",
        "</u>",
        "text: three",
        "cdata:<raw> & ",
        "text:four",
        "</string>",
        "</resources>",
    };
    EXPECT_EQ(r.events, expected);
}

TEST(XmlReader, OtherEncodingsArriveAsUtf8AndWhitespaceIsText) {
    mbtest::TempHome home;
    Recorder r;
    // The single byte E9 is é in ISO-8859-1 and has to come out as UTF-8. The line breaks and
    // indentation around the item are reported as text events of their own.
    EXPECT_FALSE(
        XmlReader::parse("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>"
                         "<r>\n  <item>caf\xE9</item>\n</r>",
                         r));
    std::vector<std::string> expected = {"<r>",     "text:\n  ", "<item>", "text:café",
                                         "</item>", "text:\n",   "</r>"};
    EXPECT_EQ(r.events, expected);
}

TEST(XmlReader, MalformedDocumentReportsWhere) {
    mbtest::TempHome home;
    // Positions count from 1. In the first case column 8 is the b of the end tag that does not
    // match, after two spaces, "<a>" and "</". The third document has ten characters, so its end
    // is column 11.
    struct Case {
        const char* document;
        int line;
        int column;
    } cases[] = {
        {"<r>\n  <a></b>\n</r>", 2, 8},
        {"<r>&nbsp;</r>", 1, 4},  // only the predefined entities exist
        {"<r><a></a>", 1, 11},    // ends inside the root
        {"", 1, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.document);
        Recorder r;
        auto error = XmlReader::parse(c.document, r);
        // An ASSERT leaves the test here, so the lines below never dereference an empty error.
        ASSERT_TRUE(error);
        EXPECT_FALSE(error->message.empty());
        EXPECT_EQ(error->line, c.line);
        EXPECT_EQ(error->column, c.column);
    }
}

TEST(XmlReader, DocumentTypesAndEntitiesAreRefusedWithoutReadingFiles) {
    mbtest::TempHome home;
    auto secret = home.path() / "secret.txt";
    // The temporary stream closes at the end of this statement, so the file has its content before
    // a document refers to it.
    std::ofstream(secret) << "TOPSECRET";
    std::string uri = "file://" + secret.string();
    // The first three point at the file through a general entity, a parameter entity and an
    // external subset. In the fourth, a is ten letters and each later entity repeats the one
    // before ten times, so h stands for 10^8 letters and the root would expand to 10^9. The last
    // declares no entity and is refused all the same.
    const std::string documents[] = {
        "<!DOCTYPE r [<!ENTITY x SYSTEM \"" + uri + "\">]><r>&x;</r>",
        "<!DOCTYPE r [<!ENTITY % p SYSTEM \"" + uri + "\"> %p;]><r/>",
        "<!DOCTYPE r SYSTEM \"" + uri + "\"><r>&x;</r>",
        "<!DOCTYPE r [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">"
        "<!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\"><!ENTITY d "
        "\"&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;\">"
        "<!ENTITY e \"&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;\"><!ENTITY f "
        "\"&e;&e;&e;&e;&e;&e;&e;&e;&e;&e;\">"
        "<!ENTITY g \"&f;&f;&f;&f;&f;&f;&f;&f;&f;&f;\"><!ENTITY h "
        "\"&g;&g;&g;&g;&g;&g;&g;&g;&g;&g;\">"
        "]><r>&h;&h;&h;&h;&h;&h;&h;&h;&h;&h;</r>",
        "<!DOCTYPE r><r>plain</r>",
    };
    for (const auto& document : documents) {
        SCOPED_TRACE(document);
        Recorder r;
        auto error = XmlReader::parse(document, r);
        ASSERT_TRUE(error);
        EXPECT_EQ(error->message, "document type declarations are not allowed");
        EXPECT_EQ(error->line, 1);
        // The refusal has to come at the declaration itself, before the root element is reported.
        EXPECT_TRUE(r.events.empty());
        EXPECT_FALSE(r.saw("TOPSECRET"));
        EXPECT_FALSE(r.saw("aaaa"));
    }
}

TEST(XmlReader, ReadsFilesAndReportsMissingOnes) {
    mbtest::TempHome home;
    auto path = home.path() / "list.xml";
    // Larger than one read slice, so the text of an item crosses a slice edge.
    std::string body(100 * 1024, 'x');
    std::ofstream(path) << "<r><item n=\"1\">" << body << "</item><item n='2'/></r>";
    Recorder r;
    EXPECT_FALSE(XmlReader::parseFile(path, r));
    // The 102,400 letters are expected as one text event, however many slices they were read in.
    // The self-closing item still gives both a start and an end.
    std::vector<std::string> expected = {"<r>",        "<item n=1>", "text:" + body, "</item>",
                                         "<item n=2>", "</item>",    "</r>"};
    EXPECT_EQ(r.events, expected);

    auto missing = XmlReader::parseFile(home.path() / "none.xml", r);
    ASSERT_TRUE(missing);
    EXPECT_NE(missing->message.find("none.xml"), std::string::npos);
}

TEST(XmlReader, HandlerExceptionStopsReadingAndReachesTheCaller) {
    mbtest::TempHome home;
    struct Thrower : Recorder {
        void endElement(std::string_view name) override {
            // Recording before throwing puts "</a>" in the list. The absence of "<b>" then shows
            // that nothing was reported after the exception.
            Recorder::endElement(name);
            if (name == "a") throw std::runtime_error("stop");
        }
    } r;
    EXPECT_THROW(XmlReader::parse("<r><a/><b/></r>", r), std::runtime_error);
    std::vector<std::string> expected = {"<r>", "<a>", "</a>"};
    EXPECT_EQ(r.events, expected);
}

TEST(XmlReader, AttributeLookup) {
    mbtest::TempHome home;
    std::vector<fnd::XmlAttribute> attributes = {{"name", "k"}, {"u", ""}};
    // The lookup returns a pointer: null for a name that is absent, and a pointer to an empty
    // string for one present without a value, as with u. Names are compared with their case.
    ASSERT_TRUE(XmlReader::attribute(attributes, "name"));
    EXPECT_EQ(*XmlReader::attribute(attributes, "name"), "k");
    EXPECT_EQ(*XmlReader::attribute(attributes, "u"), "");
    EXPECT_EQ(XmlReader::attribute(attributes, "Name"), nullptr);
}
