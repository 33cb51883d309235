/*
 * Turns the macro feed into checked macro rows: parse runs the XML reader over the input, and the
 * handler collects the text of each item, converts it at the closing tag and files it as an
 * accepted or a skipped row.
 */
#include "messagescreens/UpdateParseOperation.h"

#include "messages/MessageMacroRepository.h"
#include "platform/foundation/Text.h"
#include "platform/foundation/XmlReader.h"

namespace {

class FeedHandler : public fnd::XmlHandler {
  public:
    explicit FeedHandler(UpdateParseOperation::Result& out) : out_(out) {}

    void startElement(std::string_view name, const std::vector<fnd::XmlAttribute>&) override {
        if (name != "item") return;
        inItem_ = true;
        text_.clear();
    }
    // The reader may deliver an item's text in several pieces, so they are joined here and judged
    // only in endElement; text outside an item is dropped.
    void characters(std::string_view text) override {
        if (inItem_) text_ += text;
    }
    void cdata(std::string_view text) override { characters(text); }
    void endElement(std::string_view name) override {
        if (name != "item" || !inItem_) return;
        inItem_ = false;
        auto row = MessageMacroRepository::macroDataFromRow(fnd::text::trimWhitespaceAndNewlines(text_));
        if (row && UpdateParseOperation::isWellFormed(*row)) out_.rows.push_back(std::move(*row));
        else ++out_.skipped;
        text_.clear();
    }

  private:
    // A reference, so the Result must outlive the handler; parse declares it first for that
    // reason.
    UpdateParseOperation::Result& out_;
    bool inItem_ = false;
    std::string text_;
};

}  // namespace

bool UpdateParseOperation::isWellFormed(const MessageMacroData& row) {
    return !row.uid.empty() && !row.smsString.empty() && (row.useYN == "Y" || row.useYN == "N");
}

UpdateParseOperation::Result UpdateParseOperation::parse(std::string_view dataToParse) {
    Result result;
    FeedHandler handler(result);
    if (auto error = fnd::XmlReader::parse(dataToParse, handler))
        result.error = error->message + " (line " + std::to_string(error->line) + ")";
    return result;
}
