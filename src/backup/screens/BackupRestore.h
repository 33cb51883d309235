#pragma once

#include <filesystem>
#include <memory>

namespace ui {
class ViewController;
}

// The restore-and-reload sequence every restoring screen runs: the file
// takes the store's place (checked first; a failure leaves everything as
// it was and shows "popup_message40"), the cache reloads, old data are
// migrated, the process is marked to restart, and a signed-in book uploads
// the restored store. A failed upload leaves the "restore upload pending"
// mark, so the next sync sends it again.
namespace BackupRestore {

// `screen` is popped after a failure; the caller showed the loading overlay.
void restoreFilePath(const std::shared_ptr<ui::ViewController>& screen, const std::filesystem::path& path);
// Uploads the store as the book's server store; clears the pending mark on
// success, keeps it and shows the error toast otherwise.
void uploadSqliteRestore();
// True while a restored store still waits for its upload.
bool isRestoreUploadPending();
// The next sync's retry: uploads when the mark is set and a user is in.
void retryPendingUpload();

inline constexpr const char* kRestoreUploadPending = "RestoreUploadPending";

}  // namespace BackupRestore
