#pragma once

#include <filesystem>
#include <string>

namespace store {
class Connection;
}

// Writes a whole store into a new file of the cross-platform layout
// (CrossPlatformLayout) and hands back the file's bytes: the form in which
// a book is uploaded and backed up on the server. Reads the store file with
// SQL beside the open stack, inside one read transaction, so the file is one
// moment of the book. Holds no state between calls.
class MyDBCopyAndroid {
  public:
    // The output: "tempCloudDB.sqlite" in the documents' temporary folder.
    static std::filesystem::path outputPath();

    // Exports the store file to outputPath() and answers the file's bytes;
    // empty when nothing could be written or read back.
    std::string myDBCopyAndroid(const std::filesystem::path& storePath);
    // The same into a given file; false when the file is not whole.
    bool copy(const std::filesystem::path& storePath, const std::filesystem::path& output);
    // Deletes any file at the path and creates the empty layout there.
    bool createTable(const std::filesystem::path& output);

  private:
    bool copyTable(const store::Connection& out, const char* name);
    bool copyMessageMacro(const store::Connection& out);
    bool copyMetaData(const store::Connection& out);
    std::string mainCurrencyUid(const store::Connection& out);
    std::string mainCurrencyUid_;
};
