#pragma once

#include <memory>
#include <string>

#include "platform/ui/Button.h"
#include "platform/ui/Color.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"

// Frame shortcuts and find-or-make lookups on views. Main thread only.
namespace UIViewEasy {

// The view's frame edges and size.
double minX(const ui::View& view);
double maxX(const ui::View& view);
double minY(const ui::View& view);
double maxY(const ui::View& view);
double width(const ui::View& view);
double height(const ui::View& view);

// Takes every subview out of the view.
void mySubViewRemoveAll(ui::View& view);

// The view with the tag (the view itself or any view below it, as
// View::viewWithTag finds it) when it is of the kind asked for; otherwise a
// new view of that kind carrying the tag, not added anywhere, which the
// caller adds. So a layout that runs again reuses what it made before.
std::shared_ptr<ui::View> viewFindWithTag(ui::View& view, int tag);
std::shared_ptr<ui::Label> labelFindWithTag(ui::View& view, int tag);
// A new button is of the custom type.
std::shared_ptr<ui::Button> buttonFindWithTag(ui::View& view, int tag);
// A new image view shows the named image (ui::Image::named) at its size; a
// found one keeps its image.
std::shared_ptr<ui::ImageView> imagViewFindWithTag(ui::View& view, int tag,
                                                   const std::string& imageName);

// Draws a line of the colour 0.5 point high across the view's current width
// at its top, and turns clipping to bounds on. The line is a subview that
// takes no touches; it does not follow later changes of the width.
void showTopBorder(ui::View& view, const ui::Color& color);

}  // namespace UIViewEasy
