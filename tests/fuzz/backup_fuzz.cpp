// A restore of any bytes as a compressed or a plain backup: the file either
// becomes the store (which then opens and passes its integrity check) or is
// refused, and a refused file leaves the store byte for byte as it was.
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "FuzzSupport.h"
#include "backup/BackupUtil.h"
#include "foundation/PathUtil.h"
#include "platform/foundation/FileUtil.h"
#include "storage/StoreStack.h"

namespace {

// The book's bytes as the last input that replaced it left them (read once,
// then again only after an input is taken): a refused input leaves them so.
std::string book;

StoreStack& stack() {
    static StoreStack* instance = [] {
        mbfuzz::useThrowAwayHome();
        auto* s = new StoreStack([] { return PathUtil::dbFilePath(); });
        StoreStack::setShared(s);
        s->managedObjectContext();
        book = fnd::FileUtil::readAll(s->dbFilePath()).value();
        return s;
    }();
    return *instance;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    StoreStack& s = stack();
    // The first byte picks the form, the rest is the file.
    const bool packed = size > 0 && (data[0] & 1);
    const auto file = PathUtil::documentTempDirectory() / (packed ? "fuzz.ztbak.gz" : "fuzz.ztbak");
    {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        if (size > 1) out.write(reinterpret_cast<const char*>(data + 1), static_cast<std::streamsize>(size - 1));
    }
    bool restored = false;
    BackupUtil().restoreDB(file, [&](bool ok) { restored = ok; });
    if (restored) {
        store::Statement st = s.myDB().prepare("PRAGMA integrity_check");
        if (!st.next() || st.columnText(0) != "ok") std::abort();
        book = fnd::FileUtil::readAll(s.dbFilePath()).value();
    } else if (!mbfuzz::fileHolds(s.dbFilePath(), book)) {
        std::abort();
    }
    return 0;
}
