/*
 * Carries an import file's rewrite across an interruption by keeping it in a file of its own.
 * stage() writes the old digest, a record uid and the new bytes; settle() reads them back and
 * either replaces the import file or drops the journal. The object holds just two paths, so a new
 * one for the same import path picks up an earlier one's journal.
 */
#include "backup/RecoveryJournal.h"

#include "foundation/PathUtil.h"
#include "platform/foundation/Digest.h"
#include "platform/foundation/FileUtil.h"
#include "platform/foundation/Log.h"

namespace {

constexpr const char* kJournalTag = "RecoveryJournal";
constexpr const char* kMagic = "mirabook import journal 1";

std::filesystem::path journalFolder() {
    return PathUtil::support() / "ImportJournal";
}

}  // namespace

// The journal's name comes from the path text, not the content: another spelling of the same path
// leads to another journal.
RecoveryJournal::RecoveryJournal(const std::filesystem::path& importFile)
    : importFile_(importFile),
      path_(journalFolder() / (fnd::Digest::md5Hex(importFile.string()) + ".journal")) {}

std::string RecoveryJournal::digestOf(std::string_view bytes) {
    return fnd::Digest::md5Hex(bytes);
}

// The journal's form: the magic line, the file's digest, the record's uid,
// then the new bytes of the file.
bool RecoveryJournal::stage(std::string_view fileDigest, std::string_view markerUid,
                            std::string_view newBytes) const {
    if (!fnd::FileUtil::createDirectory(journalFolder())) return false;
    std::string bytes;
    bytes.reserve(newBytes.size() + 128);
    bytes.append(kMagic).append("\n").append(fileDigest).append("\n").append(markerUid).append("\n");
    bytes.append(newBytes);
    return fnd::FileUtil::writeAtomically(path_, bytes, 0600);
}

bool RecoveryJournal::clear() const {
    std::error_code error;
    // A journal that is not there sets no error, so clearing twice still gives true.
    std::filesystem::remove(path_, error);
    return !error;
}

bool RecoveryJournal::settle(const std::function<bool(const std::string& uid)>& committed) const {
    if (!fnd::FileUtil::isFile(path_)) return true;
    const auto journal = fnd::FileUtil::readAll(path_);
    if (!journal) return false;
    const std::string_view all(*journal);
    // Only the first three line ends are searched, so the new bytes may hold line breaks. A
    // missing one carries npos through to c.
    const std::size_t a = all.find('\n');
    const std::size_t b = a == std::string_view::npos ? a : all.find('\n', a + 1);
    const std::size_t c = b == std::string_view::npos ? b : all.find('\n', b + 1);
    if (c == std::string_view::npos || all.substr(0, a) != kMagic) {
        fnd::Log::warning(kJournalTag, "an unreadable journal was dropped");
        return clear();
    }
    const std::string digest(all.substr(a + 1, b - a - 1));
    const std::string uid(all.substr(b + 1, c - b - 1));
    const auto current = fnd::FileUtil::readAll(importFile_);
    // The file changed since (the rewrite was done, or another file took
    // its place), or the save never reached the book: nothing to finish.
    if (!current || digestOf(*current) != digest || !committed(uid)) return clear();
    // Rewrite first, clear second: if the process dies in between, the digest no longer matches
    // and the next settle() drops the journal.
    if (!fnd::FileUtil::writeAtomically(importFile_, all.substr(c + 1), 0644)) return false;
    fnd::Log::info(kJournalTag, "finished the rewrite of an import file after its save");
    return clear();
}
