/*
 * Reads and writes the shared text either through the installed desktop functions or through a
 * file in the group folder. A write to the file makes the folder, takes the lock and then replaces
 * the file; the lock is released when setString returns.
 */
#include "platform/foundation/Pasteboard.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>

#include "platform/foundation/DataHome.h"
#include "platform/foundation/FileUtil.h"
#include "platform/foundation/Log.h"

namespace fnd {
namespace fs = std::filesystem;

namespace {

constexpr std::string_view kPasteboardTag = "Pasteboard";

// Holds an exclusive flock on the lock file while it lives, so that writers
// of all programs take turns.
class WriteLock {
  public:
    explicit WriteLock(const fs::path& path) {
        // O_CLOEXEC matters because a started program that inherited the descriptor would keep the
        // lock held after this one closes it.
        fd_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (fd_ < 0) return;
        int rc;
        // A signal can interrupt the wait, so it is resumed; other errors leave held() false.
        do rc = ::flock(fd_, LOCK_EX);
        while (rc != 0 && errno == EINTR);
        if (rc != 0) {
            ::close(fd_);
            fd_ = -1;
        }
    }
    ~WriteLock() {
        if (fd_ >= 0) ::close(fd_);  // closing releases the lock
    }
    WriteLock(const WriteLock&) = delete;
    WriteLock& operator=(const WriteLock&) = delete;
    bool held() const { return fd_ >= 0; }

  private:
    int fd_ = -1;
};

}  // namespace

Pasteboard& Pasteboard::generalPasteboard() {
    static Pasteboard board;
    return board;
}

fs::path Pasteboard::filePath() const {
    return DataHome::group() / "Pasteboard" / "general.txt";
}

void Pasteboard::setDesktopClipboard(DesktopClipboard clipboard) {
    desktop_ = std::move(clipboard);
}

std::optional<std::string> Pasteboard::string() const {
    // Reading and writing each test their own function, so install both together or the two would
    // use different places.
    if (desktop_.read) return desktop_.read();
    // The file is only ever replaced whole, so reading needs no lock.
    return FileUtil::readAll(filePath());
}

bool Pasteboard::setString(std::string_view text) {
    if (desktop_.write) return desktop_.write(text);
    const fs::path file = filePath();
    if (!FileUtil::createDirectory(file.parent_path())) {
        Log::error(kPasteboardTag, "cannot make the pasteboard folder");
        return false;
    }
    // The lock has a file of its own, general.txt.lock, because general.txt is replaced on each
    // write and a lock on the old file would not stop a writer opening the new one.
    WriteLock lock(fs::path(file) += ".lock");
    if (!lock.held() || !FileUtil::writeAtomically(file, text, 0600)) {
        Log::error(kPasteboardTag, "cannot write the pasteboard");
        return false;
    }
    return true;
}

}  // namespace fnd
