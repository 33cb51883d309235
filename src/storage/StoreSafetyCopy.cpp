/*
 * Builds a file name, makes sure the internal data folder exists and copies the store there; every
 * failure is logged and answered with false, leaving the caller to decide whether to go on.
 */
#include "storage/StoreSafetyCopy.h"

#include "foundation/DateHelper.h"
#include "foundation/PathUtil.h"
#include "foundation/Util.h"
#include "platform/foundation/FileUtil.h"
#include "platform/foundation/Log.h"

namespace StoreSafetyCopy {

namespace {
constexpr const char* kStoreSafetyCopyTag = "store";
}

std::string stamp() {
    return DateHelper::stringWithFormat(fnd::Date::now(), "yyyyMMdd_HHmmss");
}

bool make(const std::filesystem::path& store, const std::string& name) {
    // The name is joined to the folder below, so one with path parts could put the copy elsewhere.
    if (!PathUtil::isSafeFileName(name)) {
        fnd::Log::error(kStoreSafetyCopyTag, "a safety copy needs a plain file name");
        return false;
    }
    const auto folder = PathUtil::documentInternalDataFolder();
    const bool ok =
        fnd::FileUtil::createDirectory(folder) && Util::copyItemAtPath(store, folder / name);
    if (!ok) fnd::Log::error(kStoreSafetyCopyTag, "the safety copy " + name + " could not be made");
    return ok;
}

bool beforeUidFix(const std::filesystem::path& store) {
    // The stamp counts whole seconds, so two calls within one second ask for the same name.
    return make(store, "beforeUidFix_" + stamp() + ".ztbak");
}

}  // namespace StoreSafetyCopy
