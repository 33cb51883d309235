#pragma once

#include <cstdint>
#include <string>

// What cutting a text into messages found: how many messages it holds and
// the first one, which is the part that is parsed.
struct ResultSmsStrCut {
    // A marker search found at least two markers.
    bool isCut = false;
    // Issuer handling changed the text before the cut (set by the driver).
    bool isException = false;
    // Messages found; 1 for one message; 0 when a marker search found
    // markers but the text is taken as one message.
    std::int32_t collectCount = 0;
    // The text that was cut (after the driver's clean-ups) and as received.
    std::string pasteStr;
    std::string orgPasteStr;
    // The first message.
    std::string severalStr;
};
