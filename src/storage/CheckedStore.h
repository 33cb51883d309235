#pragma once

#include <sys/types.h>

#include <ctime>
#include <filesystem>
#include <optional>

// A store file this program built beside the book, found whole by
// StoreStack::checkBuiltStore: the only thing StoreStack::moveStoreIntoPlace
// moves. It knows the file as it was when checked (device, inode, size,
// change and modification times), so a file written, replaced or given a
// journal since is refused at the move instead of trusted.
class CheckedStore {
  public:
    const std::filesystem::path& path() const { return path_; }
    // Whether the file at path() is still the one checked, with no journal
    // beside it.
    bool unchanged() const;

  private:
    friend class StoreStack;
    struct Identity {
        dev_t device = 0;
        ino_t inode = 0;
        off_t size = 0;
        timespec changed{};
        timespec modified{};
        bool operator==(const Identity& other) const;
    };
    static std::optional<Identity> identityOf(const std::filesystem::path& file);
    CheckedStore(std::filesystem::path path, Identity identity)
        : path_(std::move(path)), identity_(identity) {}

    std::filesystem::path path_;
    Identity identity_;
};
