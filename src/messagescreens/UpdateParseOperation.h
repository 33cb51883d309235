#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "messages/MessageMacroData.h"

// Reads the macro feed: an XML document whose <item> elements each hold one
// macro row ("uid;sender word;type;number;modified;Y|N[;app;package]").
// Safe to run on a worker thread: it touches nothing but its input.
class UpdateParseOperation {
  public:
    struct Result {
        // The well-formed rows in document order.
        std::vector<MessageMacroData> rows;
        // Rows left out because they were not well formed.
        int skipped = 0;
        // Why the document could not be read to its end; rows read before it
        // are still listed, but a caller must not take them as the feed.
        std::optional<std::string> error;
    };

    static Result parse(std::string_view dataToParse);
    // A row the table may take: the required fields present, a uid and a
    // sender word, and a use flag of Y or N.
    static bool isWellFormed(const MessageMacroData& row);
};
