#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

// Helpers the fuzz targets share. A target stops the run with abort() when a
// property it checks does not hold, so libFuzzer keeps the input.
namespace mbfuzz {

inline std::string_view bytes(const uint8_t* data, size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

// The input cut into `count` parts at the first count - 1 occurrences of a
// byte that rarely occurs in texts (0x1F, unit separator); missing parts are
// empty.
inline std::vector<std::string> parts(std::string_view input, size_t count) {
    std::vector<std::string> out;
    while (out.size() + 1 < count) {
        const auto at = input.find('\x1F');
        if (at == std::string_view::npos) break;
        out.emplace_back(input.substr(0, at));
        input.remove_prefix(at + 1);
    }
    out.emplace_back(input);
    out.resize(count);
    return out;
}

// Calls `each` with every non-empty line of `input`, without its '\n'.
template <typename Each>
void forEachLine(std::string_view input, Each&& each) {
    std::size_t start = 0;
    while (start < input.size()) {
        auto end = input.find('\n', start);
        if (end == std::string_view::npos) end = input.size();
        if (end > start) each(input.substr(start, end - start));
        start = end + 1;
    }
}

inline void require(bool holds) {
    if (!holds) std::abort();
}

// Whether the file holds exactly `bytes`. Read in small pieces: a store-sized
// buffer per run costs more under the sanitizers than the refusal it checks.
bool fileHolds(const std::filesystem::path& file, std::string_view bytes);

// Sets up a throw-away data home with a pinned device for targets whose code
// reads settings or resources; the folder lives for the process (in memory
// where the system has a memory file system) and goes at its normal end.
void useThrowAwayHome();

}  // namespace mbfuzz
