/*
 * Lets the user pick a picture by running an external dialog program and reading the path it
 * prints. A factory picks the program and its arguments from what the session offers; choosing
 * then runs it on a worker and hands the parsed result to the caller's callback.
 */
#include "platform/photos/FileChooser.h"

#include <cstdlib>
#include <filesystem>

#include "platform/foundation/WorkerPool.h"
#include "platform/host/CommandRunner.h"

namespace photos {
namespace {

// A variable that is set but empty counts as no display.
bool hasDisplay() {
    const char* x = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x && *x) || (wayland && *wayland);
}

std::string installed(const char* name) {
    for (const char* folder : {"/usr/bin/", "/usr/local/bin/"}) {
        const std::string path = std::string(folder) + name;
        // The error code overload makes an unreadable or missing folder count as "not found"
        // instead of throwing.
        std::error_code ec;
        if (std::filesystem::is_regular_file(path, ec)) return path;
    }
    return {};
}

// The dialog prints one path and a line end.
std::optional<std::string> chosenPath(int status, const std::string& output) {
    // The status is checked first, so output from a failed or cancelled dialog is never taken as a
    // path.
    if (status != 0) return std::nullopt;
    std::string path = output;
    while (!path.empty() && (path.back() == '\n' || path.back() == '\r')) path.pop_back();
    // A line break left after trimming means more than one line was printed, which is not a single
    // path. "/a/b.png\n" gives "/a/b.png", while "/a\n/b\n" gives nothing.
    if (path.empty() || path.find('\n') != std::string::npos) return std::nullopt;
    return path;
}

}  // namespace

FileChooser::FileChooser(std::string program, std::vector<std::string> arguments)
    : program_(std::move(program)), arguments_(std::move(arguments)) {}

std::shared_ptr<FileChooser> FileChooser::desktop(const std::string& title) {
    if (!hasDisplay()) return nullptr;
    // zenity is preferred when both programs are installed.
    if (auto zenity = installed("zenity"); !zenity.empty()) {
        return std::make_shared<FileChooser>(
            zenity, std::vector<std::string>{"--file-selection", "--title=" + title,
                                             "--file-filter=*.jpg *.jpeg *.png *.JPG *.JPEG *.PNG"});
    }
    if (auto kdialog = installed("kdialog"); !kdialog.empty()) {
        return std::make_shared<FileChooser>(
            kdialog, std::vector<std::string>{"--title", title, "--getopenfilename", ".",
                                              "*.jpg *.jpeg *.png"});
    }
    return nullptr;
}

void FileChooser::choose(Chosen chosen) const {
    // The worker gets its own copy of the command, so this chooser may be destroyed while the
    // dialog is still open.
    host::Command command{program_, arguments_, {}};
    fnd::WorkerPool::global().dispatch(
        [command] {
            std::string output;
            const int status = host::CommandRunner::spawnAndWait(command, &output);
            return chosenPath(status, output);
        },
        [chosen = std::move(chosen)](std::optional<std::string> path) {
            if (chosen) chosen(std::move(path));
        });
}

}  // namespace photos
