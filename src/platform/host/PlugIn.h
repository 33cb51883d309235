#pragma once

#include <iosfwd>
#include <string>
#include <string_view>

#include "platform/foundation/Bundle.h"

namespace host {

// What a plug-in program (the widget and the two intake programs) sets up
// at start, as the platform does for an app extension: its own bundle
// identifier, the main program's with a suffix (so the edition check sees
// the edition it ships with), and its own bundle of texts and images,
// `PlugIns/<name>` inside the resources folder.
class PlugIn {
  public:
    // Sets the main bundle's identifier to "<build setting>.<suffix>".
    static void start(std::string_view suffix);
    // The plug-in's bundle (made once per name); the main bundle when the
    // resources folder has no such plug-in folder.
    static fnd::Bundle& bundle(std::string_view name);
    // The text a plug-in program is handed on its input: the whole stream,
    // less the one line break a shell puts after a line.
    static std::string inputText(std::istream& in);

  private:
    PlugIn() = delete;
};

}  // namespace host
