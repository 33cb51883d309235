#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>

#include "platform/foundation/Date.h"

// The three pages of a period pager (previous, shown, next) turned by one
// period: the page falling off the far end leaves its superview and a
// fresh page comes in on the near end.
namespace PageTrio {

enum class Move { None, Back, Forward };

// The periods the outer pages show.
struct Neighbours {
    std::optional<fnd::Date> leftStart, leftEnd, rightStart, rightEnd;
};

// The turn that shows the period starting at `start` with the pages in
// hand: back or forward when `start` lies in a neighbour's period and the
// stamp under `stampKey` is at most `freshMinutes` old. Otherwise none, and
// a stale stamp is removed so that every page is read again.
Move detectMove(bool threePage, fnd::Date start, const Neighbours& neighbours,
                const char* stampKey, std::int64_t freshMinutes);

// Stamps a read of every page, now.
void setStamp(const char* stampKey);

template <typename Page, typename Make>
void turnBack(std::array<std::shared_ptr<Page>, 3>& pages, Make make) {
    pages[2]->removeFromSuperview();
    pages[2] = pages[1];
    pages[1] = pages[0];
    pages[0] = make();
}

template <typename Page, typename Make>
void turnForward(std::array<std::shared_ptr<Page>, 3>& pages, Make make) {
    pages[0]->removeFromSuperview();
    pages[0] = pages[1];
    pages[1] = pages[2];
    pages[2] = make();
}

template <typename Page, typename Make>
void turn(std::array<std::shared_ptr<Page>, 3>& pages, Move move, Make make) {
    if (move == Move::Back) turnBack(pages, make);
    if (move == Move::Forward) turnForward(pages, make);
}

}  // namespace PageTrio
