#pragma once

#include <cstdint>
#include <iterator>
#include <random>
#include <string>
#include <vector>

namespace mbtest {

// Appends `count` texts of 1 to `maxPieces` pieces drawn at random (the same
// texts for the same seed): inputs for holding a reader on bytes to the
// pattern it stands in for.
template <class Pieces>
void appendRandomTexts(std::vector<std::string>& texts, std::uint32_t seed, const Pieces& pieces,
                       int count, int maxPieces) {
    std::mt19937 rng(seed);
    for (int i = 0; i < count; ++i) {
        std::string t;
        for (int k = 1 + static_cast<int>(rng() % static_cast<unsigned>(maxPieces)); k > 0; --k)
            t += pieces[rng() % std::size(pieces)];
        texts.push_back(t);
    }
}

}  // namespace mbtest
