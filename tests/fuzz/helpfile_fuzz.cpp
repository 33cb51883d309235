// The help topics file from the maker's server, through both of its
// readers: neither may fail on any bytes, and every address a row gives
// opens over https without blanks.
#include "FuzzSupport.h"
#include "settings/HelpFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes = mbfuzz::bytes(data, size);
    for (const auto& sections : {HelpFile::parseJson(bytes), HelpFile::parseText(bytes)})
        for (const auto& section : sections)
            for (const auto& row : section.rows) {
                const std::string address = HelpFile::openableAddress(row.url);
                mbfuzz::require(address.find("http://") == std::string::npos);
                mbfuzz::require(address.find(' ') == std::string::npos);
            }
    return 0;
}
