#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace fnd {

struct XmlAttribute {
    std::string name;
    std::string value;
};

// Where and why a document could not be read. Line and column count from 1.
struct XmlError {
    std::string message;
    int line = 0;
    int column = 0;
};

// Receives the events of one document, in document order. Names are the
// qualified names as written (no namespace processing). Every method has an
// empty default so a handler overrides only what it needs.
class XmlHandler {
  public:
    virtual ~XmlHandler() = default;
    // Attributes in the order the document gives them.
    virtual void startElement(std::string_view name, const std::vector<XmlAttribute>& attributes) {
        (void)name;
        (void)attributes;
    }
    virtual void endElement(std::string_view name) { (void)name; }
    // Text between two markup events, merged into one call, with entity and
    // character references already replaced. Whitespace between elements is
    // text too.
    virtual void characters(std::string_view text) { (void)text; }
    // The content of one CDATA section; it never reaches characters().
    virtual void cdata(std::string_view text) { (void)text; }
};

// An event-style XML reader over expat. Documents may come from outside, so
// any document type declaration is refused: no DTD, no entity declarations,
// no external entities (no file or address is ever opened for the document),
// so entity expansion bombs and external entity reads cannot happen. Only the
// predefined entities and character references are replaced.
class XmlReader {
  public:
    // Reads the whole document, calling the handler as it goes. Returns the
    // error that stopped it, or nothing when the document was well-formed to the
    // end. Events before an error have been delivered already.
    static std::optional<XmlError> parse(std::string_view document, XmlHandler& handler);
    static std::optional<XmlError> parseFile(const std::filesystem::path& path,
                                             XmlHandler& handler);

    // The value of the first attribute with the name, or nullptr.
    static const std::string* attribute(const std::vector<XmlAttribute>& attributes,
                                        std::string_view name);
};

}  // namespace fnd
