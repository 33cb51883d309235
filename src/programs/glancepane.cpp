// The widget: prints the current entry's view, renders it to PNG, or opens
// one button's deep link in the main program.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/foundation/DataHome.h"
#include "platform/host/MainProgram.h"
#include "platform/host/PlugIn.h"
#include "platform/ui/Dump.h"
#include "platform/ui/Render.h"
#include "widget/QuentaWidget.h"

namespace {

void printUsage() {
    std::printf(
        "usage: glancepane [--home DIR] [--png FILE [--scale N]] [--accented] [--tap NAME]\n"
        "  prints the widget; --png renders it; --tap opens a button's link in mirabook\n"
        "  (buttons: Search, Bookmark, In, Out, or with the paste buttons on:\n"
        "   Search, Bookmark, \"New Entry\", Paste, SavePaste)\n");
}

}  // namespace

// Exits with 0 on success or after the help text, 2 for an argument it cannot use or a button the
// widget does not show, and 1 when rendering or opening the link fails.
int main(int argc, char** argv) {
    std::string png, tap;
    double scale = 2;
    WidgetRenderingMode mode = WidgetRenderingMode::FullColor;
    for (int i = 1; i < argc; ++i) {
        // A flag that needs a value but comes last matches no branch below, so a trailing "--png"
        // is reported as an unknown argument.
        const bool hasValue = i + 1 < argc;
        if (!std::strcmp(argv[i], "--home") && hasValue) {
            fnd::DataHome::setRoot(argv[++i]);
        } else if (!std::strcmp(argv[i], "--png") && hasValue) {
            png = argv[++i];
        } else if (!std::strcmp(argv[i], "--scale") && hasValue) {
            // atof turns text that is not a number into 0, which the check before rendering
            // rejects; without --png the scale is never looked at.
            scale = std::atof(argv[++i]);
        } else if (!std::strcmp(argv[i], "--tap") && hasValue) {
            tap = argv[++i];
        } else if (!std::strcmp(argv[i], "--accented")) {
            mode = WidgetRenderingMode::Accented;
        } else if (!std::strcmp(argv[i], "--help") || !std::strcmp(argv[i], "-h")) {
            printUsage();
            return 0;
        } else {
            std::fprintf(stderr, "glancepane: unknown argument '%s'\n", argv[i]);
            printUsage();
            return 2;
        }
    }
    host::PlugIn::start("Glancepane");

    Timeline timeline;
    // The callback copies the timeline out. It must have run by the time getTimeline returns, with
    // at least one entry, because front() is called on the entries next.
    Provider().getTimeline([&](const Timeline& t) { timeline = t; });
    int opened = 0;
    auto view = std::make_shared<QuentaWidgetEntryView>(
        timeline.entries.front(), mode,
        [&](const std::string& url) { opened = host::MainProgram::openURL(url); });

    const QuentaWidget::StaticConfiguration config = QuentaWidget::body();
    // The temporary strings live until printf returns, so their c_str() pointers stay valid for
    // the call.
    std::printf("%s (%s): %s\n", std::string(config.kind).c_str(),
                std::string(config.supportedFamilies.front()).c_str(),
                config.configurationDisplayName.c_str());
    std::printf("%s", ui::dumpTree(*view).c_str());

    if (!png.empty()) {
        // Written as !(scale > 0) so that NaN is refused along with 0 and negative values;
        // renderToPng is then not called at all.
        if (!(scale > 0) || !ui::renderToPng(*view, png, scale)) {
            std::fprintf(stderr, "glancepane: cannot render %s\n", png.c_str());
            return 1;
        }
        std::printf("rendered %s\n", png.c_str());
    }
    if (!tap.empty()) {
        std::shared_ptr<WidgetLink> link = view->linkNamed(tap);
        if (!link) {
            std::fprintf(stderr, "glancepane: the widget shows no button '%s'\n", tap.c_str());
            return 2;
        }
        std::printf("opening %s\n", link->url().c_str());
        // opened is read straight after this, so the link's callback has to finish inside tap().
        link->tap();
        if (opened != 0) {
            std::fprintf(stderr, "glancepane: mirabook did not open the link\n");
            return 1;
        }
    }
    return 0;
}
