/*
 * Reads frame edges, empties a view, finds or makes tagged subviews and adds a top line. The four
 * lookups share findOrMake and differ only in the type they accept and in how a new view is built.
 * None of them adds the new view to the hierarchy, so a later lookup finds it only after the
 * caller has done so.
 */
#include "screenkit/theme/UIViewEasy.h"

#include "platform/ui/Image.h"

namespace UIViewEasy {
namespace {

// The tagged view when it is a T, else a fresh T with the tag.
template <class T, class Make>
std::shared_ptr<T> findOrMake(ui::View& view, int tag, Make make) {
    // A tagged view of another type fails the cast, and a new view is made although the tag is in
    // use. For viewFindWithTag a label or button passes too, since they are views.
    if (auto found = std::dynamic_pointer_cast<T>(view.viewWithTag(tag))) return found;
    std::shared_ptr<T> made = make();
    made->setTag(tag);
    return made;
}

}  // namespace

double minX(const ui::View& view) {
    return view.frame().minX();
}
double maxX(const ui::View& view) {
    return view.frame().maxX();
}
double minY(const ui::View& view) {
    return view.frame().minY();
}
double maxY(const ui::View& view) {
    return view.frame().maxY();
}
double width(const ui::View& view) {
    return view.frame().width();
}
double height(const ui::View& view) {
    return view.frame().height();
}

void mySubViewRemoveAll(ui::View& view) {
    for (const auto& sub : view.subviews()) sub->removeFromSuperview();
}

std::shared_ptr<ui::View> viewFindWithTag(ui::View& view, int tag) {
    return findOrMake<ui::View>(view, tag, [] { return std::make_shared<ui::View>(); });
}

std::shared_ptr<ui::Label> labelFindWithTag(ui::View& view, int tag) {
    return findOrMake<ui::Label>(view, tag, [] { return std::make_shared<ui::Label>(); });
}

std::shared_ptr<ui::Button> buttonFindWithTag(ui::View& view, int tag) {
    return findOrMake<ui::Button>(
        view, tag, [] { return std::make_shared<ui::Button>(ui::ButtonType::Custom); });
}

std::shared_ptr<ui::ImageView> imagViewFindWithTag(ui::View& view, int tag,
                                                   const std::string& imageName) {
    // The maker runs inside this call and only when nothing was found, so capturing the name by
    // reference holds and the image is looked up only for a new view.
    return findOrMake<ui::ImageView>(
        view, tag, [&] { return std::make_shared<ui::ImageView>(ui::Image::named(imageName)); });
}

void showTopBorder(ui::View& view, const ui::Color& color) {
    // The width is read at this moment, so the view needs its final frame before the call. Each
    // call adds another line.
    auto line = std::make_shared<ui::View>(ui::Rect{0, 0, view.frame().width(), 0.5});
    line->setBackgroundColor(color);
    line->setUserInteractionEnabled(false);
    view.addSubview(line);
    view.setClipsToBounds(true);
}

}  // namespace UIViewEasy
