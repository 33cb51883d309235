#pragma once

#include <filesystem>
#include <string>

// Copies of the store file taken before a step that rewrites the book, kept
// in the internal data folder with the backup extension, where the local
// backup list finds them.
namespace StoreSafetyCopy {

// The time stamp of a copy's name: now as "yyyyMMdd_HHmmss".
std::string stamp();
// Copies `store` into the internal data folder as `name`, which must be one
// plain file name; false (and logged) when the copy could not be made.
bool make(const std::filesystem::path& store, const std::string& name);
// The copy before duplicate uids are repaired: "beforeUidFix_<stamp>.ztbak".
bool beforeUidFix(const std::filesystem::path& store);

}  // namespace StoreSafetyCopy
