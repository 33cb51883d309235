#pragma once

#include <string>
#include <string_view>

#include "platform/foundation/Digest.h"

// MD5 digests as 32 lower-case hexadecimal characters, used as names (photo
// files, identifiers), never as protection. Safe from any thread.
class MD5Util {
  public:
    // The digest of the text's UTF-8 bytes as they are.
    static std::string hashMakeWithString(std::string_view text);
    // The digest of all bytes of the data, in order.
    static std::string hashMakeWithData(std::string_view data);
    // The 16 digest bytes as two lower-case hexadecimal digits each, in
    // order, leading zeros kept: always 32 characters.
    static std::string md5DigestHexString(const fnd::Digest::Md5& digest);

  private:
    MD5Util() = delete;
};
