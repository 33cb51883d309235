#pragma once

#include <string>
#include <vector>

// The lists of notices that record no transaction, kept in the item list
// "intent_screening.xml" beside the other lists: `phrase` items, and `words`
// items whose words ("|" between them) must all be present. Blanks at either
// end of an item belong to it.
struct IntentScreeningLists {
    static constexpr const char* kResource = "intent_screening";

    std::vector<std::string> phrases;
    std::vector<std::vector<std::string>> wordSets;

    // The main bundle's lists, read once per process (again only when the
    // bundle's file moves); empty lists when the file is missing. The
    // reference stays valid for the whole process.
    static const IntentScreeningLists& main();
    // The lists of a file of that format; empty lists when it is missing.
    static IntentScreeningLists read(const std::string& path);
};
