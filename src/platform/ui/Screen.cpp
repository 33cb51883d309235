/*
 * Answers questions about the screen from values cached from the device settings. Each getter
 * calls refresh first, which rereads the settings only when the device's generation number has
 * changed.
 */
#include "platform/ui/Screen.h"

#include <cmath>

#include "platform/foundation/Device.h"

namespace ui {
namespace {

double positiveOr(double v, double fallback) {
    // NaN and infinity fall back as well as zero and negatives, so a screen width of 0 becomes
    // 390.
    return std::isfinite(v) && v > 0 ? v : fallback;
}
double nonNegative(double v) {
    return std::isfinite(v) && v > 0 ? v : 0;
}

}  // namespace

Screen& Screen::mainScreen() {
    static Screen screen;
    return screen;
}

void Screen::refresh() const {
    const uint64_t generation = fnd::Device::generation();
    if (generation == generation_) return;
    const auto device = fnd::Device::current();
    // This number was read before the settings, so a change in between would cause another reread
    // on the next call.
    generation_ = generation;
    bounds_ = {0, 0, positiveOr(device->screenWidth, 390), positiveOr(device->screenHeight, 844)};
    scale_ = positiveOr(device->screenScale, 1);
    safeArea_ = {nonNegative(device->safeAreaTop), 0, nonNegative(device->safeAreaBottom), 0};
    // Any value other than "pad" counts as a phone, and below any other than "dark" as light.
    idiom_ = device->idiom == "pad" ? UserInterfaceIdiom::Pad : UserInterfaceIdiom::Phone;
    style_ = device->appearance == "dark" ? UserInterfaceStyle::Dark : UserInterfaceStyle::Light;
}

Rect Screen::bounds() const {
    refresh();
    return bounds_;
}

double Screen::scale() const {
    refresh();
    return scale_;
}

EdgeInsets Screen::safeAreaInsets() const {
    refresh();
    return safeArea_;
}

UserInterfaceIdiom Screen::idiom() const {
    refresh();
    return idiom_;
}

UserInterfaceStyle Screen::userInterfaceStyle() const {
    refresh();
    return style_;
}

}  // namespace ui
