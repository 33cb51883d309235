#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "platform/foundation/Date.h"

// The cloud client's own day logs in Documents/log: the cloud log
// ("yyyy-MM-dd.log", one entry per exchange with the API server and the
// request layer's token and sign-out events) and the sync log
// ("yyyy-MM-dd_Sync.log", sync and sign-in events). The day is today in the
// device's time zone.
//
// An entry is a line break, the time "yyyy-MM-dd HH:mm:ss", " : " and the
// text. Entries are appended to the file in one write each, so entries from
// several threads (or programs) never overwrite each other and a file is
// never rewritten. Every text is masked (mask) before it is written.
//
// Logging never fails its caller: a folder or file that cannot be made or
// written is noted in the system log and the caller goes on.
class CloudLog {
  public:
    static void cloudAddLogWithLog(std::string_view text);
    static void cloudAddSyncLogWithLog(std::string_view text);
    // Deletes the day files whose day (read from the file name, midnight
    // UTC) lies 6 days or more before now. Files of other names stay.
    static void oldCloudLogRemove();

    static constexpr double kKeepSeconds = 518400;  // 6 days

    // Documents/log (not created here).
    static std::filesystem::path logFolder();
    // The file names of a day.
    static std::string cloudLogFileName(fnd::Date day);
    static std::string syncLogFileName(fnd::Date day);

    // The text with every e-mail address removed and the value of every
    // JSON member whose name holds "password" or "token" (any case), or is
    // "code", replaced by "".
    static std::string mask(std::string_view text);

  private:
    static void append(const std::string& fileName, std::string_view text);
};
