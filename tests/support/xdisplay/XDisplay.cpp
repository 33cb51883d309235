/*
 * Gives a test program its own X display and the means to drive and photograph windows on it. The
 * constructor starts Xvfb and points DISPLAY at it; the programs run later find the display
 * through that variable, while capture() and askToClose() open a short connection of their own by
 * name. Captures and PNG files end up in the same 0xRRGGBB form, so the Picture methods can
 * compare one with the other. The destructor stops the server and puts DISPLAY back.
 */
#include "support/xdisplay/XDisplay.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <cairo.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

extern char** environ;

namespace mbtest {
namespace {

using Clock = std::chrono::steady_clock;

// Looks through PATH by hand, so nothing is started just to learn whether a program exists. Empty
// entries, as in "/usr/bin::/bin" or after a trailing colon, are skipped.
bool onPath(const std::string& program) {
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "/usr/bin:/bin";
    size_t start = 0;
    while (start <= dirs.size()) {
        const size_t end = dirs.find(':', start);
        const std::string dir = dirs.substr(start, end == std::string::npos ? end : end - start);
        if (!dir.empty() && ::access((dir + "/" + program).c_str(), X_OK) == 0) return true;
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return false;
}

// Starts the program with its output silenced; the child's pid, or -1.
pid_t spawnQuiet(const std::vector<std::string>& argv) {
    std::vector<char*> args;
    // The pointers borrow the strings of argv, which must stay unchanged until the spawn returns.
    // The null added after them ends the list.
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    // posix_spawnp reports failure by its return value and may leave pid undefined, hence the
    // reset to -1.
    if (posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

// Starts the X server so that it ends with this program, however it ends.
pid_t spawnServer(const std::string& name) {
    // Taken before the fork so the child can tell whether its parent died before the death signal
    // was set up; in that case no signal would come and the server would stay behind. The signal
    // follows the thread that forked, so the server must be started from a thread that lives as
    // long as it is needed.
    const pid_t parent = ::getpid();
    const pid_t pid = ::fork();
    // The parent leaves here, with -1 if the fork failed. The child goes on and ends only by exec
    // or _exit, which skips the exit handlers it inherited from the test program.
    if (pid != 0) return pid;
    ::prctl(PR_SET_PDEATHSIG, SIGTERM);
    if (::getppid() != parent) ::_exit(1);
    const int quiet = ::open("/dev/null", O_WRONLY);
    ::dup2(quiet, STDOUT_FILENO);
    ::dup2(quiet, STDERR_FILENO);
    ::execlp("Xvfb", "Xvfb", name.c_str(), "-screen", "0", "1280x1024x24", "-nolisten", "tcp",
             "-noreset", static_cast<char*>(nullptr));
    ::_exit(127);
}

// Does not block: waitpid gives 0 while the child runs. A true answer has also reaped the child,
// so it comes at most once per process.
bool exitedNow(pid_t pid) {
    int status = 0;
    return ::waitpid(pid, &status, WNOHANG) == pid;
}

}  // namespace

size_t Picture::differences(const Picture& other) const {
    // Counts the pixels of both pictures when the sizes differ: 2x2 against 3x1 gives 4 + 3 = 7.
    if (width != other.width || height != other.height) return pixels.size() + other.pixels.size();
    size_t n = 0;
    for (size_t i = 0; i < pixels.size(); ++i) n += pixels[i] != other.pixels[i];
    return n;
}

// Row y here is compared with row y + dy there: top 10, rows 3, dy -2 compares rows 10 to 12 with
// 8 to 10. A row outside either picture makes the answer false, while zero rows of equal width
// give true. Heights may differ.
bool Picture::rowsEqualShifted(const Picture& other, int top, int rows, int dy) const {
    if (width != other.width) return false;
    for (int y = top; y < top + rows; ++y) {
        const int oy = y + dy;
        if (y < 0 || y >= height || oy < 0 || oy >= other.height) return false;
        for (int x = 0; x < width; ++x)
            if (at(x, y) != other.at(x, oy)) return false;
    }
    return true;
}

std::optional<Picture> readPng(const std::filesystem::path& path) {
    // Cairo returns a surface object even on failure, with the error in its status, so it is
    // destroyed on both paths.
    cairo_surface_t* s = cairo_image_surface_create_from_png(path.c_str());
    std::optional<Picture> picture;
    if (cairo_surface_status(s) == CAIRO_STATUS_SUCCESS) {
        cairo_surface_flush(s);
        Picture p;
        p.width = cairo_image_surface_get_width(s);
        p.height = cairo_image_surface_get_height(s);
        const unsigned char* data = cairo_image_surface_get_data(s);
        const int stride = cairo_image_surface_get_stride(s);
        p.pixels.reserve(size_t(p.width) * size_t(p.height));
        for (int y = 0; y < p.height; ++y) {
            // Rows are found by stride, which may be wider than the pixels. The mask drops alpha:
            // half-transparent white, stored as 0x80808080, becomes 0x808080.
            const auto* row = reinterpret_cast<const uint32_t*>(data + size_t(y) * size_t(stride));
            // Premultiplied colour is the colour over black.
            for (int x = 0; x < p.width; ++x) p.pixels.push_back(row[x] & 0xFFFFFFu);
        }
        picture = std::move(p);
    }
    cairo_surface_destroy(s);
    return picture;
}

XvfbServer::XvfbServer() {
    // Recorded before any early return, because the destructor restores DISPLAY even when no
    // server was started.
    if (const char* d = std::getenv("DISPLAY")) {
        hadDisplay_ = true;
        previousDisplay_ = d;
    }
    if (!onPath("Xvfb")) {
        why_ = "Xvfb is not installed (scripts/install-deps installs it)";
        return;
    }
    if (!onPath("xdotool")) {
        why_ = "xdotool is not installed (scripts/install-deps installs it)";
        return;
    }
    // The process id spreads programs running at once over different numbers: id 1234 starts at 90
    // + 34 = 124 and tries up to 128. A number with a lock file uses up one of the five tries.
    for (int number = 90 + int(::getpid() % 50), tries = 0; tries < 5; ++number, ++tries) {
        if (::access(("/tmp/.X" + std::to_string(number) + "-lock").c_str(), F_OK) == 0) continue;
        const std::string name = ":" + std::to_string(number);
        const pid_t pid = spawnServer(name);
        if (pid < 0) break;
        const auto giveUp = Clock::now() + std::chrono::seconds(5);
        // The server is ready once it accepts a connection, so that is what is polled, for up to
        // five seconds. If the child exits early the wait ends and the next number is tried.
        while (Clock::now() < giveUp && !exitedNow(pid)) {
            if (Display* d = XOpenDisplay(name.c_str())) {
                XCloseDisplay(d);
                // Set only after a connection succeeded, which keeps available() false on every
                // failing path.
                pid_ = pid;
                display_ = name;
                ::setenv("DISPLAY", name.c_str(), 1);
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
    }
    why_ = "Xvfb could not start a display";
}

XvfbServer::~XvfbServer() {
    if (pid_ > 0) {
        ::kill(pid_, SIGTERM);
        ::waitpid(pid_, nullptr, 0);
    }
    if (hadDisplay_) {
        ::setenv("DISPLAY", previousDisplay_.c_str(), 1);
    } else {
        ::unsetenv("DISPLAY");
    }
}

// Waits for the program without a time limit. An end by a signal counts as failure, like a nonzero
// status.
bool XvfbServer::xdotool(const std::vector<std::string>& args) const {
    std::vector<std::string> argv{"xdotool"};
    argv.insert(argv.end(), args.begin(), args.end());
    const pid_t pid = spawnQuiet(argv);
    if (pid < 0) return false;
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

std::optional<uint64_t> XvfbServer::findWindow(const std::string& name, double seconds) const {
    const auto giveUp = Clock::now() + std::chrono::milliseconds(int64_t(seconds * 1000));
    // The name becomes part of a regular expression inside a quoted shell word, so characters
    // special to either keep that meaning; a dot matches any character.
    const std::string command = "xdotool search --name '^" + name + "$' 2>/dev/null";
    // Searches at least once, even with zero seconds. No output leaves fscanf without a number,
    // and the search is repeated.
    do {
        if (FILE* out = ::popen(command.c_str(), "r")) {
            unsigned long long id = 0;
            const bool found = std::fscanf(out, "%llu", &id) == 1;
            ::pclose(out);
            if (found) return id;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    } while (Clock::now() < giveUp);
    return std::nullopt;
}

// True means only that the event was sent; the program may still take time to close the window or
// refuse to.
bool XvfbServer::askToClose(uint64_t window) const {
    Display* d = XOpenDisplay(display_.c_str());
    if (!d) return false;
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
    // Format 32 makes the data count as longs, the first naming the protocol and the second the
    // time. With NoEventMask the event goes to the client that created the window.
    event.xclient.format = 32;
    event.xclient.data.l[0] = long(XInternAtom(d, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    const bool sent = XSendEvent(d, window, False, NoEventMask, &event) != 0;
    XCloseDisplay(d);
    return sent;
}

// The error handler set here replaces Xlib's default, which ends the process. It applies to the
// whole process and stays in place after the call.
std::optional<Picture> XvfbServer::capture(uint64_t window) const {
    Display* d = XOpenDisplay(display_.c_str());
    if (!d) return std::nullopt;
    // A window that went away is a failed capture, not the end of the tests.
    XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    std::optional<Picture> picture;
    XWindowAttributes attributes;
    if (XGetWindowAttributes(d, window, &attributes)) {
        XImage* image =
            XGetImage(d, window, 0, 0, attributes.width, attributes.height, AllPlanes, ZPixmap);
        // Null when the window vanished after its attributes were read, or when it is unmapped or
        // partly off the screen.
        if (image) {
            Picture p;
            p.width = attributes.width;
            p.height = attributes.height;
            p.pixels.reserve(size_t(p.width) * size_t(p.height));
            for (int y = 0; y < p.height; ++y)
                for (int x = 0; x < p.width; ++x)
                    p.pixels.push_back(uint32_t(XGetPixel(image, x, y)) & 0xFFFFFFu);
            XDestroyImage(image);
            picture = std::move(p);
        }
    }
    XCloseDisplay(d);
    return picture;
}

// With an expected picture only a match or the deadline ends the wait; stillness does not. The
// last capture is returned at the deadline even if it differs or failed, so the caller must still
// check it.
std::optional<Picture> XvfbServer::captureWhenSettled(uint64_t window, const Picture* expected,
                                                      double seconds) const {
    const auto giveUp = Clock::now() + std::chrono::milliseconds(int64_t(seconds * 1000));
    std::optional<Picture> last;
    int unchanged = 0;
    while (true) {
        auto now = capture(window);
        if (now && expected && *now == *expected) return now;
        // Must run before last is overwritten. Four repeats mean five equal captures in a row, at
        // least 200 ms of stillness, and a failed capture starts the count again.
        unchanged = (now && last && *now == *last) ? unchanged + 1 : 0;
        last = std::move(now);
        if (!expected && unchanged >= 4) return last;
        if (Clock::now() >= giveUp) return last;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}

}  // namespace mbtest
