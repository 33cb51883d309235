#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

// What a bulk save of a tab-separated import file is about to do to the
// file, kept beside the book until the file is rewritten. A process killed
// between the store's commit and the rewrite leaves it behind, and the next
// read finishes the rewrite when the save's first record is in the book (it
// was written in the save's one transaction) or drops it when it is not: no
// line is then imported twice or lost.
class RecoveryJournal {
  public:
    // The journal of an import file (a path in the documents folder).
    explicit RecoveryJournal(const std::filesystem::path& importFile);

    // Notes, durably, that the file whose bytes had the digest `fileDigest`
    // becomes `newBytes` once the record `markerUid` is committed.
    [[nodiscard]] bool stage(std::string_view fileDigest, std::string_view markerUid,
                             std::string_view newBytes) const;
    // Forgets the staged rewrite (done, or given up).
    [[nodiscard]] bool clear() const;

    // A rewrite left behind: finished when `committed` knows its record and
    // the file is still the one it was staged for, else dropped. False when
    // the file could not be rewritten (the journal then stays for the next
    // read).
    [[nodiscard]] bool settle(const std::function<bool(const std::string& uid)>& committed) const;

    // The digest of a file's bytes as stage() takes it.
    static std::string digestOf(std::string_view bytes);
    const std::filesystem::path& path() const { return path_; }

  private:
    std::filesystem::path importFile_;
    std::filesystem::path path_;
};
