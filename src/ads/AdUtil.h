#pragma once

#include <filesystem>
#include <string>

// The ad log: one UTF-8 text file a day in Documents/adlog, named
// "yyyy-MM-dd.txt", each entry a line break followed by "HH-mm-ss : text".
// Entries are appended, and files older than kKeptDays days are removed when
// a day's file is first made, so the log never grows without bound.
class AdUtil {
  public:
    static constexpr int kKeptDays = 3;

    // Today's file, made empty when missing.
    static std::filesystem::path createAdLogFile();
    // Appends one entry; a file that is not valid UTF-8 gets nothing.
    static void writeAdLog(const std::string& text);
};
