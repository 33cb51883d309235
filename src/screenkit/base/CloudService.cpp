/*
 * Chooses the cloud service callers get and supplies the fallback's answers for when none is
 * installed. These NoCloud methods first report the use, then run the callback before returning,
 * so a caller must be ready for its answer inside the call itself.
 */
#include "screenkit/base/CloudService.h"

#include "foundation/NSStringLocalized.h"
#include "platform/foundation/Installed.h"
#include "platform/foundation/NotificationCenter.h"

void NoCloud::syncDetal(std::function<void(bool)> done) {
    used();
    if (done) done(false);
}

void NoCloud::syncAllThen(std::function<void()> done) {
    used();
    if (done) done();
}

void NoCloud::startSync(bool, std::function<void(bool)> done) {
    used();
    if (done) done(false);
}

void NoCloud::listPhotoWithBookId(int) {
    used();
    // Posted although nothing was downloaded, so that an observer waiting for the end of the run
    // is released.
    fnd::NotificationCenter::defaultCenter().post("PhotoDownloadComplete");
}

void NoCloud::downloadPhoto(const std::string&, std::function<void(bool)> done) {
    used();
    if (done) done(false);
}

void NoCloud::changeBook(int, std::function<void(bool)> done) {
    used();
    if (done) done(false);
}

void NoCloud::currencyRate(const std::string&, bool,
                           std::function<void(std::map<std::string, double>, std::string)> done) {
    used();
    // The rates stay empty and the localized failure text tells this apart from a skipped update
    // check, which has no error.
    if (done) done({}, NSStringLocalized::localizedXml("cloud_fail"));
}

CloudService& CloudService::current() {
    return fnd::Installed<CloudService>::currentOr<NoCloud>();
}

void NoCloud::used() const {
    fnd::reportUninstalled("CloudService");
}
