/*
 * Sweeps two folders by different rules: beside the store only files whose names match a known
 * pattern go, while the temporary folder loses everything except real directories. Failures are
 * skipped, so the count covers successful removals only.
 */
#include "storage/StoreLeftovers.h"

#include <string>

#include "platform/foundation/Log.h"

namespace fs = std::filesystem;

namespace StoreLeftovers {

namespace {

constexpr const char* kStoreLeftoversTag = "store";

// For a store named "book", "book.import-journal" matches the prefix "book.import", while "book"
// and "book-journal" do not and stay.
bool startsWith(const std::string& text, const std::string& prefix) {
    return text.compare(0, prefix.size(), prefix) == 0;
}

// A store being built beside `storeName`, or a journal or marker of one.
bool isLeftover(const std::string& name, const std::string& storeName) {
    // The import's new store (see AndroidToMyDB::candidatePath) and the
    // restore's incoming copy (store::StoreFile::replace).
    return startsWith(name, storeName + ".import") ||
           startsWith(name, "." + storeName + ".incoming-") ||
           startsWith(name, "." + storeName + ".import");
}

}  // namespace

int remove(const fs::path& store, const fs::path& tempFolder) {
    int removed = 0;
    std::error_code ec;
    const std::string storeName = store.filename().string();
    for (const auto& entry : fs::directory_iterator(store.parent_path(), ec)) {
        const std::string name = entry.path().filename().string();
        if (!isLeftover(name, storeName) || entry.is_directory(ec)) continue;
        if (fs::remove(entry.path(), ec)) ++removed;
    }
    for (const auto& entry : fs::directory_iterator(tempFolder, ec)) {
        // is_directory follows links, so a link to a folder needs the second test; removing it
        // takes the link and leaves its target alone.
        if (entry.is_directory(ec) && !entry.is_symlink(ec)) continue;
        if (fs::remove(entry.path(), ec)) ++removed;
    }
    if (removed > 0)
        fnd::Log::info(kStoreLeftoversTag,
                       "removed " + std::to_string(removed) + " files left by an earlier run");
    return removed;
}

}  // namespace StoreLeftovers
