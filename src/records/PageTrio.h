#pragma once

#include <array>
#include <memory>

// The three pages of a period pager (previous, shown, next) turned by one
// period: the page falling off the far end leaves its superview and a
// fresh page comes in on the near end.
namespace PageTrio {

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

}  // namespace PageTrio
