// The import of a cross-platform database on any bytes: a file is either
// taken whole (the store then holds its data version 2194) or refused with a
// reason, and a refused file leaves the book byte for byte as it was.
#include <filesystem>
#include <fstream>

#include "FuzzSupport.h"
#include "foundation/PathUtil.h"
#include "interchange/AndroidToMyDB.h"
#include "platform/foundation/FileUtil.h"
#include "platform/store/Connection.h"
#include "platform/store/UntrustedFile.h"
#include "storage/StoreStack.h"

namespace {

// Small caps, so that no input holds a run up for long: a file past them is
// refused like any other.
store::ReadLimits limits() {
    store::ReadLimits l;
    l.rowsPerTable = 20000;
    l.bytesPerValue = 1 << 20;
    l.seconds = 5;
    return l;
}

// No record amount beyond what a double holds exactly reached the book.
bool amountsWithinBound(StoreStack& s) {
    store::Statement st = s.myDB().prepare(
        "SELECT COUNT(*) FROM ZINOUTCOME WHERE abs(ZAMOUNT) > 9007199254740992.0 OR "
        "abs(ZAMOUNTSUB) > 9007199254740992.0 OR abs(ZAMOUNTACCOUNT) > 9007199254740992.0");
    return st.next() && st.columnInt64(0) == 0;
}

// The book's bytes as the last input that replaced it left them (read once,
// then again only after an input is taken): a refused input leaves them so.
std::string book;
// Where the book lies: the throw-away home has no signed-in user, so the
// path the stack asks for is the same at every run.
std::filesystem::path bookPath;

StoreStack& stack() {
    static StoreStack* instance = [] {
        mbfuzz::useThrowAwayHome();
        auto* s = new StoreStack([] { return PathUtil::dbFilePath(); });
        StoreStack::setShared(s);
        s->managedObjectContext();
        bookPath = s->dbFilePath();
        book = fnd::FileUtil::readAll(bookPath).value();
        return s;
    }();
    return *instance;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    StoreStack& s = stack();
    const auto file = PathUtil::documentTempDirectory() / "fuzz.sqlite";
    {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    AndroidToMyDB import(s);
    import.setLimits(limits());
    const auto outcome = import.androidToMyDB(file);
    if (outcome.ok) {
        store::Statement st =
            s.myDB().prepare("SELECT ZDATA FROM ZETC WHERE ZDATATYPE = 273");
        mbfuzz::require(st.next() && st.columnText(0) == "2194");
        mbfuzz::require(amountsWithinBound(s));
        book = fnd::FileUtil::readAll(bookPath).value();
    } else {
        mbfuzz::require(!outcome.error.empty());
        mbfuzz::require(mbfuzz::fileHolds(bookPath, book));
    }
    mbfuzz::require(!std::filesystem::exists(AndroidToMyDB::candidatePath(bookPath)));
    return 0;
}
