// Frames of the desktop window: a full redraw of the root screen and of the
// largest control of the gallery (the action sheet over a screen) at scale
// 1 and 2, beside the least a frame costs (clearing the same pixels with
// cairo); then the frames an idle window draws in 2 seconds (goal: none).
#include <benchmark/benchmark.h>
#include <cairo.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "BenchSupport.h"
#include "app/AppConsole.h"
#include "app/AppContext.h"
#include "app/AppWiring.h"
#include "app/quentaAppDelegate.h"
#include "screenkit/controls/HActionSheet.h"
#include "platform/foundation/DataHome.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/Render.h"
#include "platform/ui/Window.h"
#include "platform/window/DesktopWindow.h"

namespace {

// Made before the app and gone after it.
std::unique_ptr<AppContext> gContext;
std::shared_ptr<quentaAppDelegate> gApp;
std::shared_ptr<ui::Window> gSheetWindow;

struct Frame {
    int width, height;
    std::vector<unsigned char> pixels;
    Frame(ui::View& view, double scale)
        : width(int(view.frame().width() * scale)),
          height(int(view.frame().height() * scale)),
          pixels(size_t(width) * size_t(height) * 4) {}
};

void redraw(benchmark::State& state, ui::View& view) {
    const double scale = double(state.range(0));
    Frame frame(view, scale);
    for (auto _ : state) {
        ui::renderToPixels(view, frame.pixels.data(), frame.width, frame.height, frame.width * 4,
                           scale);
        benchmark::DoNotOptimize(frame.pixels.data());
    }
}

void BM_RedrawRootScreen(benchmark::State& state) {
    redraw(state, *gApp->window());
}
void BM_RedrawActionSheet(benchmark::State& state) {
    redraw(state, *gSheetWindow);
}
// The floor: every pixel of the frame written once by cairo.
void BM_ClearFrame(benchmark::State& state) {
    const double scale = double(state.range(0));
    Frame frame(*gApp->window(), scale);
    for (auto _ : state) {
        cairo_surface_t* s = cairo_image_surface_create_for_data(
            frame.pixels.data(), CAIRO_FORMAT_ARGB32, frame.width, frame.height, frame.width * 4);
        cairo_t* cr = cairo_create(s);
        cairo_set_source_rgb(cr, 0.97, 0.97, 0.98);
        cairo_paint(cr);
        cairo_destroy(cr);
        cairo_surface_destroy(s);
        benchmark::DoNotOptimize(frame.pixels.data());
    }
}
BENCHMARK(BM_ClearFrame)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RedrawRootScreen)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ClearFrame)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RedrawActionSheet)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

void setup() {
    mb::bench::throwAwayHome("window-bench");
    gContext = std::make_unique<AppContext>();
    AppWiring::installServices();
    gApp = std::make_shared<quentaAppDelegate>(*gContext);
    gApp->didFinishLaunchingWithOptions();
    gApp->applicationDidBecomeActive();
    AppConsole::settle();

    gSheetWindow = std::make_shared<ui::Window>();
    auto root = std::make_shared<ui::ViewController>();
    gSheetWindow->setRootViewController(root);
    auto sheet = std::make_shared<HActionSheet>([](int) {});
    sheet->textTitle = "Repeat";
    sheet->firstHelpText = "Version 3.1.x repeats records. See https://example.com/help.";
    sheet->arrayNames = {"No repeat", "Every month", "Every week", "Every day"};
    root->presentViewController(sheet, false);
    AppConsole::wait(0.5);
    gSheetWindow->layoutIfNeeded();
}

// Frames an idle window draws: the root screen in a window of the dummy
// video driver, the run loop serving it (and the app's timers) for 2 s.
void countIdleFrames() {
    ::setenv("SDL_VIDEODRIVER", "dummy", 1);
    auto window = desktop::DesktopWindow::open(gApp->window(), {"idle", 1.0});
    if (!window) {
        std::printf("idle frames: no window\n");
        return;
    }
    AppConsole::wait(0.3);  // the first frame
    const uint64_t first = window->frameCount();
    auto& loop = fnd::RunLoop::main();
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (std::chrono::steady_clock::now() < end) loop.runOnce(0.05);
    std::printf("idle frames over 2 s: %llu (after %llu at opening)\n",
                static_cast<unsigned long long>(window->frameCount() - first),
                static_cast<unsigned long long>(first));
}

}  // namespace

int main(int argc, char** argv) {
    mb::bench::RatioReporter reporter(mb::bench::RatioReporter::Time::Cpu);
    return mb::bench::runBenchmarks(argc, argv, reporter, [] { setup(); },
                                    [] { countIdleFrames(); });
}
