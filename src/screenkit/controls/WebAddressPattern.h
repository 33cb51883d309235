#pragma once

#include "platform/foundation/Regex.h"

// The web-address pattern shared by texts that show links (help texts of
// the action sheet, memo bodies): a scheme, "www" or a domain-like start,
// then runs without spaces, parentheses and angle brackets or balanced
// groups two levels deep, ending on a group or a character other than
// closing punctuation. Each repeated piece starts with a different
// character, so a failed match backs off one character at a time and
// nested parentheses cannot make it run away; a long run without spaces
// still costs its length for every start in it, so callers that match
// texts of any size cap the runs they hand it. Compiled once.
struct WebAddressPattern {
    static const fnd::Regex& regex();
};
