#include "app/ProgramMain.h"

#include <poll.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <string>

#include "app/AppConsole.h"
#include "app/AppWiring.h"
#include "app/HandOffChannel.h"
#include "app/TerminationSignals.h"
#include "app/quentaAppDelegate.h"
#include "platform/foundation/DataHome.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/Window.h"
#include "platform/window/DesktopWindow.h"
#include "storage/StoreStack.h"

namespace mirabook {
namespace {

struct Arguments {
    std::optional<std::string> home;
    std::optional<std::string> script;
    std::optional<HandOffMessage> message;
    bool console = false;
};

void printUsage(std::FILE* to) {
    std::fprintf(to,
                 "usage: mirabook [--home DIR] [--script FILE|-] [--console] [--open URL]\n"
                 "                [--activity TYPE [TEXT]] [--version] [--help]\n"
                 "--activity without TEXT reads the text from standard input.\n"
                 "On a desktop mirabook opens its window. With --console, or without a\n"
                 "display, commands are read from the terminal (or from standard input\n"
                 "when it is not a terminal). Type 'help' for the commands.\n");
}

// The whole of standard input, one final line break dropped; false when it
// is longer than a hand-over may be.
bool readActivityText(std::string& text) {
    constexpr size_t kMaxText = 16 * 1024;
    text.clear();
    char buffer[4096];
    ssize_t n;
    while ((n = ::read(STDIN_FILENO, buffer, sizeof buffer)) > 0) {
        text.append(buffer, static_cast<size_t>(n));
        if (text.size() > kMaxText) return false;
    }
    if (!text.empty() && text.back() == '\n') text.pop_back();
    return true;
}

// 0 to go on, else the exit status (+1: 0, 2: usage error).
int parse(int argc, char** argv, Arguments& a) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        auto next = [&](const char* what) -> const char* {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "mirabook: %s needs %s\n", arg.c_str(), what);
                return nullptr;
            }
            return argv[++i];
        };
        if (arg == "--home") {
            const char* v = next("a folder");
            if (!v) return 2;
            a.home = v;
        } else if (arg == "--script") {
            const char* v = next("a file (or -)");
            if (!v) return 2;
            a.script = v;
        } else if (arg == "--console") {
            a.console = true;
        } else if (arg == "--open") {
            const char* v = next("an address");
            if (!v) return 2;
            HandOffMessage m;
            m.url = v;
            a.message = m;
        } else if (arg == "--activity") {
            const char* type = next("a type");
            if (!type) return 2;
            HandOffMessage m;
            m.kind = HandOffMessage::Kind::Activity;
            m.activityType = type;
            // Without a text argument the text comes on standard input, so a
            // message (perhaps a one-time code) never shows in the process list.
            if (i + 1 < argc && std::string_view(argv[i + 1]).substr(0, 2) != "--") {
                m.text = argv[++i];
            } else if (!readActivityText(m.text)) {
                std::fprintf(stderr, "mirabook: the text on standard input is too long\n");
                return 2;
            }
            a.message = m;
        } else if (arg == "--version") {
            std::printf("mirabook %s\n", MB_VERSION);
            return -1;
        } else if (arg == "--help" || arg == "-h") {
            printUsage(stdout);
            return -1;
        } else {
            std::fprintf(stderr, "mirabook: unknown argument '%s'\n", arg.c_str());
            printUsage(stderr);
            return 2;
        }
    }
    return 0;
}

void deliver(quentaAppDelegate& app, const HandOffMessage& m) {
    if (m.kind == HandOffMessage::Kind::OpenURL) {
        app.openURL(m.url);
    } else {
        app.continueUserActivity(m.activityType, {{"text", m.text}});
    }
}

void printScreen(AppConsole& console, const std::string& heading) {
    std::cout << "== " << heading << "\n" << console.screen() << std::flush;
}

// Runs the command line numbered lineNumber, reporting a failure (and
// setting `failed`) and showing the screen when it asks; true when it asks
// to quit.
bool executeLine(AppConsole& console, const std::string& line, int lineNumber, bool& failed) {
    const auto outcome = console.execute(line);
    if (!outcome.ok) {
        failed = true;
        std::cerr << "line " << lineNumber << ": " << outcome.error << "\n";
    }
    if (outcome.shows) printScreen(console, outcome.echo);
    return outcome.quit;
}

// Commands from a stream that may not have everything yet (a terminal or a
// pipe): waits for input while the run loop (and with it the hand-over
// channel) keeps going.
bool runStream(AppConsole& console, bool interactive) {
    bool failed = false;
    int lineNumber = 0;
    std::string pending;
    auto execute = [&](const std::string& line) {
        return executeLine(console, line, ++lineNumber, failed);
    };
    if (interactive) std::cout << "mirabook> " << std::flush;
    while (true) {
        pollfd fds[1] = {{STDIN_FILENO, POLLIN, 0}};
        const int ready = ::poll(fds, 1, 50);
        AppConsole::settle();
        if (TerminationSignals::requested()) return !failed;
        if (ready <= 0 || !(fds[0].revents & (POLLIN | POLLHUP))) continue;
        char buffer[4096];
        const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (n <= 0) break;
        pending.append(buffer, static_cast<size_t>(n));
        size_t at;
        bool quit = false;
        while ((at = pending.find('\n')) != std::string::npos) {
            const std::string line = pending.substr(0, at);
            pending.erase(0, at + 1);
            if (execute(line)) {
                quit = true;
                break;
            }
        }
        if (quit) return !failed;
        if (interactive) std::cout << "mirabook> " << std::flush;
    }
    if (!pending.empty()) execute(pending);
    return !failed;
}

// The window on the desktop: the main run loop serves it (and with it the
// hand-over channel) until the person closes it. False when no window could
// be opened.
bool runWindow(quentaAppDelegate& app) {
    std::string error;
    auto window = desktop::DesktopWindow::open(app.window(), {}, &error);
    if (!window) {
        std::fprintf(stderr, "mirabook: no window (%s); using the console\n", error.c_str());
        return false;
    }
    auto& loop = fnd::RunLoop::main();
    window->setCloseHandler([&loop] { loop.stop(); });
    TerminationSignals::onRequest([&loop] { loop.stop(); });
    if (!TerminationSignals::requested()) loop.run();
    TerminationSignals::onRequest(nullptr);
    return true;
}

// Each line ends by settling the run loop, so hand-overs are served
// between lines as well as during a wait.
bool runScriptFile(AppConsole& console, std::istream& in) {
    bool failed = false;
    int lineNumber = 0;
    std::string line;
    while (!TerminationSignals::requested() && std::getline(in, line)) {
        if (executeLine(console, line, ++lineNumber, failed)) break;
    }
    return !failed;
}

}  // namespace

int run(int argc, char** argv) {
    Arguments args;
    if (int status = parse(argc, argv, args)) return status < 0 ? 0 : status;
    if (args.home) fnd::DataHome::setRoot(*args.home);
    if (!fnd::DataHome::ensureLayout()) {
        std::fprintf(stderr, "mirabook: the data home could not be made\n");
        return 1;
    }

    HandOffChannel channel;
    switch (channel.listen(HandOffChannel::socketPath())) {
        case HandOffChannel::ListenResult::AlreadyRunning:
            if (!args.message) {
                std::fprintf(stderr, "mirabook: already running on this data home\n");
                return 1;
            }
            if (!HandOffChannel::send(HandOffChannel::socketPath(), *args.message)) {
                std::fprintf(stderr, "mirabook: the running mirabook refused the request\n");
                return 1;
            }
            std::printf("handed to the running mirabook\n");
            return 0;
        case HandOffChannel::ListenResult::Failed:
            std::fprintf(stderr, "mirabook: no hand-over channel; going on without\n");
            break;
        case HandOffChannel::ListenResult::Listening:
            break;
    }

    TerminationSignals::install();
    AppWiring::installServices();
    auto app = std::make_shared<quentaAppDelegate>();
    app->didFinishLaunchingWithOptions();
#ifndef NDEBUG
    AppWiring::logUnwiredHooks();
#endif
    if (!app->storeStack()->managedObjectContext()) {
        const auto& why = app->storeStack()->openError();
        std::fprintf(stderr, "mirabook: the book in %s could not be opened: %s\n",
                     app->storeStack()->dbFilePath().c_str(),
                     why ? why->message.c_str() : "no reason given");
        return 1;
    }
    if (args.message) deliver(*app, *args.message);
    channel.serve([weak = std::weak_ptr<quentaAppDelegate>(app)](const HandOffMessage& m) {
        if (auto live = weak.lock()) deliver(*live, m);
    });
    app->applicationDidBecomeActive();
    AppConsole::settle();

    AppConsole console(*app, std::cout);
    bool ok = true;
    const bool windowed = !args.script && !args.console &&
                          desktop::DesktopWindow::displayAvailable() && runWindow(*app);
    if (!windowed) printScreen(console, "start");
    if (windowed) {
        // Closed by the person (or a signal): left below as after quit.
    } else if (args.script && *args.script != "-") {
        std::ifstream in(*args.script);
        if (!in) {
            std::fprintf(stderr, "mirabook: cannot read the script '%s'\n", args.script->c_str());
            return 1;
        }
        ok = runScriptFile(console, in);
    } else {
        const bool interactive = !args.script && ::isatty(STDIN_FILENO);
        if (interactive) std::cout << "Type 'help' for the commands.\n";
        ok = runStream(console, interactive);
    }
    AppConsole::settle();
    // However the person left (quit, the script's end, a signal, the window
    // closed), the program goes through the phone's leaving steps.
    app->leave();
    return ok ? 0 : 1;
}

}  // namespace mirabook
