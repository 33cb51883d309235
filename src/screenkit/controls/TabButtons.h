#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

#include "platform/ui/Button.h"

// The buttons of a tab strip, kept while their number stays, so that a layout
// pass that builds the tabs again adds no views.
namespace TabButtons {

// Removes buttons from the end or adds centred, shrink-to-fit ones into
// `host` until there are `count`; a new button calls `onTap` when tapped.
void keepCount(ui::View& host, std::vector<std::shared_ptr<ui::Button>>& buttons,
               std::size_t count, const std::function<void(ui::Control&)>& onTap);

}  // namespace TabButtons
