#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

// Where every file of the main program lives in its sandbox. No state: each
// answer is computed anew from the data home and, for the cloud layout, from
// the sign-in state (CurrentUser::isLogin), so it follows a sign-in or
// sign-out at once. While signed in the store lives in the user's folder
// beneath the cloud root; signed out it lives in Documents.
//
// Folder getters make their folder when it is missing (one level, the parents
// through their own getters) and return its path either way; a folder that
// cannot be made shows up when the caller's file operation fails. Getters
// marked "signed in only" answer nothing while nobody is signed in.
//
// Names that come from outside (server file names, ids) never leave their
// folder: a joiner answers nothing for a name that is not one safe component.
// Safe from any thread.
class PathUtil {
  public:
    using Path = std::filesystem::path;

    // --- Base directories -------------------------------------------------
    static Path document();  // app/Documents
    static Path support();   // app/Library/Application Support

    // --- Local folders (the same signed in or out) --------------------------
    static Path photoFolder();                 // Documents/Zentally
    static Path backupFolder();                // Documents/backup
    static Path backupFolderPath();            // Documents/backup
    static Path documentTempDirectory();       // Documents/temp
    static Path documentInternalDataFolder();  // Documents/InternalData
    static Path documentCrashFolder();         // Documents/crash
    static Path documentAdLogFolder();         // Documents/adlog

    // --- The store file (never created here) ------------------------------
    static Path dbFilePathOfDocument();  // Documents/quenta.sqlite
    // The signed-in user's store (Documents/quenta.sqlite when signed out).
    static Path dbFilePathOfCloud();
    // The active store: dbFilePathOfCloud when signed in, else Documents'.
    static Path dbFilePath();

    // --- Cloud layout -------------------------------------------------------
    // Support/ztCloud; signed in only.
    static std::optional<Path> cloudRootDirectoryPath();
    // Support/ztCloud/{userId}; Documents when signed out.
    static Path dbFileDirectoryPath();
    // dbFileDirectoryPath/temp, /deviceDelta, /serverDelta.
    static Path cloudTempDirectoryPath();
    static Path deviceDeltaDirectoryPath();
    static Path serverDeltaDirectoryPath();
    // The named file in that folder (the folder is made, never the file), or
    // nothing when the name is not a safe file name.
    static std::optional<Path> cloudTempFilePath(std::string_view name);
    static std::optional<Path> deviceDeltaFilePath(std::string_view name);
    static std::optional<Path> serverDeltaFilePath(std::string_view name);
    // dbFileDirectoryPath/photo; signed in only.
    static std::optional<Path> cloudPhotoDirectoryPath();
    // Documents/backup/{bookId} and its Zentally folder; signed in only. The
    // book is the current book (0 when there is none).
    static std::optional<Path> currentBookBackupFolderPath();
    static std::optional<Path> currentBookPhotoBackupFolderPath();

    // --- Name checks ----------------------------------------------------------
    // A server-issued id that may become a folder or file name: one or more
    // of A-Z a-z 0-9 _ -.
    static bool isSafeId(std::string_view id);
    // A file name from outside: one or more of A-Z a-z 0-9 _ - ., and neither
    // "." nor "..", so it names an entry of its own folder.
    static bool isSafeFileName(std::string_view name);
};
