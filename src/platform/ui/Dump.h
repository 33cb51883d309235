#pragma once

#include <string>

#include "platform/ui/View.h"

namespace ui {

// The tree under `view` as text, one line per view, indented two spaces per
// level, after a layout pass:
//   ClassName (x,y,w,h) field field …
// Fields are what the view shows (text="…", title="…", image=name, on/off,
// selected, disabled …) then tag=N, label="…" and id="…" when set. Subviews
// that are hidden or have alpha below 0.01 are left out with their subtrees;
// the view asked for is always shown. The same tree gives the same text.
std::string dumpTree(View& view);

}  // namespace ui
