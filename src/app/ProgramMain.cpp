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
#include "app/AppContext.h"
#include "app/AppWiring.h"
#include "app/HandOffChannel.h"
#include "app/TerminationSignals.h"
#include "app/quentaAppDelegate.h"
#include "foundation/Util.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/DataHome.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/Image.h"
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
    bool textOnInput = false;  // the activity's text came on standard input
};

void printUsage(std::FILE* to) {
    std::fprintf(to,
                 "usage: mirabook [--home DIR] [--script FILE|-] [--console] [--open URL]\n"
                 "                [--activity TYPE [TEXT]] [--version] [--help]\n"
                 "--activity without TEXT reads the text from standard input; when no\n"
                 "window can show it, it waits for Paste at the next start.\n"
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
            } else {
                a.textOnInput = true;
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

// Brings the open window to the front; empty while no window is open.
using Raise = std::shared_ptr<std::function<void()>>;

void deliver(quentaAppDelegate& app, const HandOffMessage& m, const Raise& raise) {
    if (m.kind == HandOffMessage::Kind::OpenURL) {
        app.openURL(m.url);
    } else if (m.kind == HandOffMessage::Kind::Front) {
        if (raise && *raise) (*raise)();
    } else {
        app.continueUserActivity(m.activityType, {{"text", m.text}});
    }
}

// A handed-over message whose text came on standard input has nothing left
// to show it unless a window opens or a script file drives the run: the
// console would meet the input's end at once and the text would be gone.
bool handedOverTextNeedsKeeping(const Arguments& a) {
    return a.message && a.message->kind == HandOffMessage::Kind::Activity &&
           a.message->activityType == quentaAppDelegate::kIntentsActivityType &&
           a.textOnInput && !a.message->text.empty() && !(a.script && *a.script != "-");
}

// Such a text waits in the app group's saved-text list (as the Intents
// program's type 1 keeps it, under the group's lock), where the paste
// screen offers it at the next start. False when it could not be written.
bool keepHandedOverText(const std::string& text) {
    if (Util::keepSmsPaste(text) == Util::SmsPasteKept::WriteFailed) {
        std::fprintf(stderr, "mirabook: the handed-over message could not be kept\n");
        return false;
    }
    std::printf("no window to show the handed-over message; it waits for Paste at the next start\n");
    return true;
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
bool runWindow(quentaAppDelegate& app, const Raise& raise) {
    std::string error;
    auto window = desktop::DesktopWindow::open(app.window(), {}, &error);
    if (!window) {
        std::fprintf(stderr, "mirabook: no window (%s); using the console\n", error.c_str());
        return false;
    }
    *raise = [shown = window.get()] { shown->raise(); };
    auto& loop = fnd::RunLoop::main();
    window->setCloseHandler([&loop] { loop.stop(); });
    TerminationSignals::onRequest([&loop] { loop.stop(); });
    if (!TerminationSignals::requested()) loop.run();
    TerminationSignals::onRequest(nullptr);
    *raise = nullptr;
    return true;
}

std::string localized(const char* text) {
    return fnd::Bundle::mainBundle().localizedString(text, text);
}

// A failure at start: on standard error always, and in a message box of the
// desktop when the program would have opened a window there, since nobody
// reads standard error of a program started from a desktop menu.
void tellPerson(bool onDesktop, const std::string& what, const std::string& todo) {
    std::fprintf(stderr, "mirabook: %s\n", what.c_str());
    if (onDesktop)
        desktop::DesktopWindow::showError(localized("mirabook could not start"),
                                          what + "\n\n" + todo, localized("OK"),
                                          [] { return TerminationSignals::requested(); });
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
    const bool mayOpenWindow =
        !args.script && !args.console && desktop::DesktopWindow::displayAvailable();
    if (!fnd::DataHome::ensureLayout()) {
        tellPerson(mayOpenWindow,
                   localized("The data home could not be made or written:") + "\n" +
                       fnd::DataHome::root().string(),
                   localized("Check that the folder is yours and writable, or start mirabook "
                             "with --home and another folder."));
        return 1;
    }

    HandOffChannel channel;
    switch (channel.listen(HandOffChannel::socketPath())) {
        case HandOffChannel::ListenResult::AlreadyRunning: {
            if (!args.message && !mayOpenWindow) {
                std::fprintf(stderr, "mirabook: already running on this data home\n");
                return 1;
            }
            // A second start from the desktop brings the running window up.
            HandOffMessage request;
            request.kind = HandOffMessage::Kind::Front;
            if (!HandOffChannel::send(HandOffChannel::socketPath(),
                                      args.message ? *args.message : request)) {
                tellPerson(mayOpenWindow,
                           localized("mirabook is already running on this data home, but it does "
                                     "not answer."),
                           localized("Close the other mirabook, or start with --home and another "
                                     "folder."));
                return 1;
            }
            std::printf(args.message ? "handed to the running mirabook\n"
                                     : "mirabook already runs on this data home; its window was "
                                       "brought to the front\n");
            return 0;
        }
        case HandOffChannel::ListenResult::Failed:
            std::fprintf(stderr, "mirabook: no hand-over channel; going on without\n");
            break;
        case HandOffChannel::ListenResult::Listening:
            break;
    }

    if (handedOverTextNeedsKeeping(args) && !mayOpenWindow)
        return keepHandedOverText(args.message->text) ? 0 : 1;

    TerminationSignals::install();
    AppContext context;
    ui::Image::setImageDirectory(fnd::Bundle::mainBundle().bundlePath() / "images");
    AppWiring::installServices();
    auto app = std::make_shared<quentaAppDelegate>(context);
    app->didFinishLaunchingWithOptions();
    if (!app->storeStack()->managedObjectContext()) {
        const auto& why = app->storeStack()->openError();
        tellPerson(mayOpenWindow,
                   localized("The book could not be opened:") + " " +
                       (why ? why->message : std::string("no reason given")) + "\n" +
                       app->storeStack()->dbFilePath().string(),
                   localized("Move the file elsewhere to start a new book, or start mirabook "
                             "with --home and another folder."));
        return 1;
    }
    auto raise = std::make_shared<std::function<void()>>();
    if (args.message) deliver(*app, *args.message, raise);
    channel.serve([weak = std::weak_ptr<quentaAppDelegate>(app), raise](const HandOffMessage& m) {
        if (auto live = weak.lock()) deliver(*live, m, raise);
    });
    app->applicationDidBecomeActive();
    AppConsole::settle();

    AppConsole console(*app, std::cout);
    bool ok = true;
    const bool windowed = mayOpenWindow && runWindow(*app, raise);
    if (!windowed && handedOverTextNeedsKeeping(args) && !keepHandedOverText(args.message->text))
        ok = false;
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
