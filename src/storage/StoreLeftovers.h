#pragma once

#include <filesystem>

// What an earlier run left when it ended half-way (a kill, a crash): stores
// being built beside the book with their journals (an import's new store, a
// restore's incoming copy), which can be as large as the book, and the
// working copies of the temporary folder. None of them is in use before the
// store opens, and none is ever read again, so start-up removes them.
namespace StoreLeftovers {

// Removes the leftovers beside `store` (in its folder) and every file in
// `tempFolder`. Answers how many files went.
int remove(const std::filesystem::path& store, const std::filesystem::path& tempFolder);

}  // namespace StoreLeftovers
