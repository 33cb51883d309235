#pragma once

#include <string_view>

#include "messages/SmsText.h"

// The fixed word and phrase lists of the message parsers (closing phrases,
// filler words), kept in the item list "message_words.xml" beside the other
// lists: one `<item list="name">word</item>` row per word, blanks inside an
// item being part of the word. The file is read once per process (again only
// when the resources folder or the device settings change), not once per
// parser object.
class SmsWords {
  public:
    static constexpr const char* kResource = "message_words";

    enum class Order {
        AsListed,
        // Sorted by length, longest first; equal lengths keep their order.
        LongestFirst,
    };

    // The named list of the main bundle's file; empty when the file or the
    // list is missing. The reference stays valid for the whole process.
    static const smstext::WordList& list(std::string_view name, Order order);
    // The same from a file of that format.
    static const smstext::WordList& list(const std::string& path, std::string_view name,
                                         Order order);
};
