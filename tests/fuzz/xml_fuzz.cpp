// The XML reader on any bytes: events stay balanced and never carry a
// document type.
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "platform/foundation/XmlReader.h"

namespace {

class Balance : public fnd::XmlHandler {
  public:
    void startElement(std::string_view name, const std::vector<fnd::XmlAttribute>&) override {
        open.emplace_back(name);
    }
    void endElement(std::string_view name) override {
        mbfuzz::require(!open.empty() && open.back() == name);
        open.pop_back();
    }
    std::vector<std::string> open;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Balance handler;
    const auto error = fnd::XmlReader::parse(mbfuzz::bytes(data, size), handler);
    if (!error) mbfuzz::require(handler.open.empty());
    return 0;
}
