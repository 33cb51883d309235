#include "messages/SmsCategory.h"

#include "foundation/BasicDataXMLParser.h"
#include "messages/SmsParsing.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Text.h"

SmsCategory::SmsCategory()
    : SmsCategory(fnd::Bundle::mainBundle().pathForResource(SmsParsing::kCategoryResource, "xml")) {
}

SmsCategory::SmsCategory(const std::string& path) {
    BasicDataXMLParser parser(path);
    parser.startPasing();
    for (const auto& entry : parser.getBasicData()) arrayItem_.push_back(entry.second);
}

std::optional<std::pair<std::string, std::string>> SmsCategory::findCategoryString(
    std::string_view text) const {
    for (const std::string& row : arrayItem_) {
        auto fields = fnd::text::componentsSeparatedBy(row, ";");
        if (fields.size() != 3) continue;
        if (fnd::text::contains(text, fields[2])) return std::make_pair(fields[0], fields[1]);
    }
    return std::nullopt;
}
