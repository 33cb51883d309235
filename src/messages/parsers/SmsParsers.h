#pragma once

#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "storage/MessageBook.h"

class SmsParsing;

// Every message parser class in one list: the intake's choice among them by
// the country rules, and a way for tools (tests, fuzzers, benchmarks) to
// make and run each of them.
class SmsParsers {
  public:
    struct Entry {
        // The class, and for a class with entries of its own, which one.
        std::string_view name;
        // Whether the intake's choice can give it (the generic reader cannot).
        bool chosenByIntake;
        // A fresh parser of the class; pastDate is the caller's to set.
        std::unique_ptr<SmsParsing> (*make)(MessageBook& book);
        // Runs this entry on a parser `make` gave.
        void (*run)(SmsParsing& parser, const std::string& text, const std::string& findMacroName,
                    const std::string& findUserMacroName);
    };

    // The parser the intake chooses for a message: the first country rule
    // that holds, on the text lower-cased, the device's region code ("KR",
    // "US"; compared exactly) and whether the app runs in Turkish; the
    // Korean parser when none holds.
    static const Entry& choose(std::string_view text, std::string_view region, bool turkishApp);
    // The same for a text the caller has found to be of ASCII and Hangul
    // syllables only (asciiAndHangul), which is not read again for that.
    static const Entry& chooseForAsciiAndHangul(std::string_view text, std::string_view region,
                                                bool turkishApp);
    // Whether the text is of ASCII and Hangul syllables (U+AC00-U+D7A3) only.
    static bool asciiAndHangul(std::string_view text);

    // Every entry, the ones the intake chooses first (in the order of its
    // rules, the Korean parser last), then the generic reader's.
    static std::span<const Entry> all();
    // The entry of that name, or nullptr.
    static const Entry* named(std::string_view name);
};
