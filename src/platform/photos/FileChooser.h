#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace photos {

// The desktop's own dialog for choosing a picture file: a dialog program
// that prints the chosen path on its standard output and exits 0 (nothing
// and another status when the person cancels). It runs on a worker, so the
// window goes on drawing while the dialog is open.
class FileChooser {
  public:
    using Chosen = std::function<void(std::optional<std::string> path)>;

    FileChooser(std::string program, std::vector<std::string> arguments);

    // The chooser of the desktop session: zenity or kdialog, when the
    // session has a display and one of them is installed; else null (at the
    // console the path is typed).
    static std::shared_ptr<FileChooser> desktop(const std::string& title);

    // Opens the dialog; `chosen` comes back on the main loop with the path,
    // or with nothing when the person cancelled or the dialog failed.
    void choose(Chosen chosen) const;

  private:
    std::string program_;
    std::vector<std::string> arguments_;
};

}  // namespace photos
