/*
 * Every command goes through run(), which expands it, executes it on the console and then lets
 * half a second pass; after a failure later commands do nothing, though wait() still moves the
 * clock.
 */
#include "ScreensGallery.h"

#include <sstream>

#include "GalleryClock.h"
#include "app/AppConsole.h"
#include "foundation/NSStringLocalized.h"

GalleryDriver::GalleryDriver(quentaAppDelegate& app, AppConsole& console)
    : app_(app), console_(console) {}

void GalleryDriver::run(const std::string& line) {
    if (failed()) return;
    std::istringstream words(line);
    std::string word, expanded;
    while (words >> word) {
        if (!expanded.empty()) expanded += ' ';
        // Text given to tap() and type() is expanded here too, so a word of it starting with "@"
        // is looked up as a key; a lone "@" stays.
        expanded += word.size() > 1 && word[0] == '@' ? text(word.substr(1)) : word;
    }
    const auto outcome = console_.execute(expanded);
    if (!outcome.ok) error_ = expanded + ": " + outcome.error;
    wait(0.5);
}

void GalleryDriver::tap(const std::string& text) {
    run("tap " + text);
}

void GalleryDriver::type(const std::string& text) {
    run("type " + text);
}

void GalleryDriver::wait(double seconds) {
    GalleryClock::pump(seconds);
}

std::string GalleryDriver::text(const std::string& key) {
    return NSStringLocalized::localizedXml(key);
}

void ScreensGallery::add(std::string folder, std::string name,
                         std::function<void(GalleryDriver&)> reach) {
    screens_.push_back({std::move(folder), std::move(name), std::move(reach)});
}
