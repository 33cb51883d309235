#pragma once

#include <filesystem>
#include <functional>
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
// Runs before a full sync: with the mark set and a user signed in, uploads
// the restored store first and calls `sync` only once the server has it
// (a sync before that would bring the server's older book back); without
// the mark calls `sync` at once.
void retryPendingUpload(std::function<void()> sync);

inline constexpr const char* kRestoreUploadPending = "RestoreUploadPending";

}  // namespace BackupRestore
