#include "storage/RecordKind.h"

#include "platform/foundation/Text.h"
#include "storage/InOutCome.h"

namespace mb {

RecordKind RecordKind::of(std::string_view doType) {
    // Stored kinds are one digit: read without the general number reader,
    // as lists ask for thousands of rows' kinds.
    if (doType.size() == 1 && doType[0] >= '0' && doType[0] <= '9') return fromCode(doType[0] - '0');
    return fromCode(fnd::text::intValue(doType));
}

std::vector<std::string> kindTexts(std::initializer_list<RecordKind> kinds) {
    std::vector<std::string> out;
    out.reserve(kinds.size());
    for (RecordKind k : kinds) out.push_back(k.text());
    return out;
}

store::Predicate kindIn(std::initializer_list<RecordKind> kinds) {
    std::vector<store::Value> values;
    values.reserve(kinds.size());
    for (RecordKind k : kinds) values.emplace_back(k.text());
    return store::Predicate::in(InOutCome::Key::Do_Type, std::move(values));
}

}  // namespace mb
