/*
 * Collects keyed entries from an XML resource in a single pass. startPasing feeds the file to a
 * private handler, which gathers character data between tags and appends a pair to the owner's
 * list at the end of each search element. The setters therefore have to be called before
 * startPasing, as the handler reads them while parsing.
 */
#include "foundation/BasicDataXMLParser.h"

#include <filesystem>
#include <nlohmann/json.hpp>

#include "platform/foundation/FileUtil.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/XmlReader.h"

class BasicDataXMLParser::Handler : public fnd::XmlHandler {
  public:
    explicit Handler(BasicDataXMLParser& owner) : owner_(owner) {}

    void startElement(std::string_view name,
                      const std::vector<fnd::XmlAttribute>& attributes) override {
        // Inline markup goes into the running text without clearing it, so "a<u>b</u>c" is kept
        // whole; attributes of the inline tag are dropped.
        if (isException(name)) {
            currentValue_ += "<" + std::string(name) + ">";
            return;
        }
        // Discards what came before this element, such as the line breaks and indentation between
        // entries.
        currentValue_.clear();
        if (name == owner_.searchElement_ && !owner_.searchName_.empty()) {
            // Each entry starts without a key, so an entry that lacks the
            // attribute cannot take (and overwrite) the previous entry's key.
            currentKey_.clear();
            const std::string* key = fnd::XmlReader::attribute(attributes, owner_.searchName_);
            if (key && !key->empty()) currentKey_ = *key;
        }
    }

    // Appends, because a reader may deliver one text in several pieces.
    void characters(std::string_view text) override { currentValue_ += text; }

    void endElement(std::string_view name) override {
        if (isException(name)) {
            currentValue_ += "</" + std::string(name) + ">";
            return;
        }
        if (name == owner_.searchElement_) {
            // Without a key attribute the text serves as both key and value.
            if (owner_.searchName_.empty()) currentKey_ = currentValue_;
            owner_.arrayItem_.emplace_back(currentKey_, currentValue_);
        }
        currentValue_.clear();
    }

  private:
    bool isException(std::string_view name) const {
        return !owner_.exceptionElement_.empty() && name == owner_.exceptionElement_;
    }

    BasicDataXMLParser& owner_;
    std::string currentValue_;
    std::string currentKey_;
};

BasicDataXMLParser::BasicDataXMLParser(std::string path) : xmlFilePath_(std::move(path)) {}

void BasicDataXMLParser::startPasing() {
    // Comes before the file check, so a reused parser with a missing file does not show old
    // entries.
    arrayItem_.clear();
    std::error_code ec;
    if (xmlFilePath_.empty() || !std::filesystem::is_regular_file(xmlFilePath_, ec)) return;
    Handler handler(*this);
    if (auto error = fnd::XmlReader::parseFile(xmlFilePath_, handler))
        fnd::Log::warning("BasicDataXMLParser", fnd::FileUtil::logName(xmlFilePath_) + ":" +
                                                    std::to_string(error->line) + ": " +
                                                    error->message);
}

bool BasicDataXMLParser::isStringEmpty(const nlohmann::json& object) {
    // The type test must come first, since get_ref throws on a non-string. The number 0 and an
    // empty object do not count as empty.
    return object.is_null() || (object.is_string() && object.get_ref<const std::string&>().empty());
}
