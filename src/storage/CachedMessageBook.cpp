/*
 * Answers the message book's word lists, categories and macros from the shared cache: two methods
 * turn cached rows into plain strings, the others hand on the cache's lists as they are.
 */
#include "storage/CachedMessageBook.h"

#include "storage/CategoryMO.h"
#include "storage/CommonData.h"
#include "storage/Etc.h"
#include "storage/MessageMacro2.h"

// The cached macro list is the macro source's listOfUpdate(true): longest
// first, the excluded name left out.
std::vector<std::string> CachedMessageBook::builtInMacroNames() {
    std::vector<std::string> names;
    for (const auto& m : CommonData::macroList()) names.push_back(m->macroAssetName());
    return names;
}

std::vector<std::string> CachedMessageBook::removalWords() {
    std::vector<std::string> words;
    for (const auto& row : CommonData::smsFilterList()) words.push_back(row->Data());
    return words;
}

std::vector<std::shared_ptr<CategoryMO>> CachedMessageBook::categories() {
    return CommonData::categoryList();
}

// A reference, not a copy, so a caller that must keep the macros across a reload has to copy them.
const std::vector<MessageMacroData>& CachedMessageBook::userMacros() {
    return CommonData::userMacroList();
}

const std::vector<std::shared_ptr<MessageMacro2>>& CachedMessageBook::builtInMacros() {
    return CommonData::macroList();
}
