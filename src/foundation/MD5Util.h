#pragma once

#include <string>
#include <string_view>

// MD5 digests as 32 lower-case hexadecimal characters, used as names (photo
// files, identifiers), never as protection. Safe from any thread.
class MD5Util {
  public:
    // The digest of the text's UTF-8 bytes as they are.
    static std::string hashMakeWithString(std::string_view text);
    // The digest of all bytes of the data, in order.
    static std::string hashMakeWithData(std::string_view data);

  private:
    MD5Util() = delete;
};
