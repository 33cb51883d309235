/*
 * Turns a server book dictionary into a plain value, passing each member through the
 * defaults-value conversion so that texts, numbers and flags are read by the same rules; input
 * that is not an object gives a book of defaults.
 */
#include "foundation/Book.h"

#include "platform/foundation/DefaultsValueJson.h"

namespace {

fnd::DefaultsValue member(const nlohmann::json& dictionary, const char* key) {
    if (!dictionary.is_object()) return {};
    auto it = dictionary.find(key);
    return it == dictionary.end() ? fnd::DefaultsValue() : fnd::defaults_json::fromPlain(*it);
}

}  // namespace

Book Book::initWithDictionary(const nlohmann::json& dictionary) {
    Book book;
    book.pkId = member(dictionary, "id").stringValue().value_or("");
    book.bookId = static_cast<int>(member(dictionary, "bookId").integerValue());
    book.name = member(dictionary, "name").stringValue().value_or("");
    book.isDefault = member(dictionary, "isDefault").boolValue();
    return book;
}
