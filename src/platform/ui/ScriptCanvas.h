#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/Color.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/Graphics.h"

namespace ui {

// One thing a page's script drew on its canvas, in canvas points.
struct CanvasOp {
    enum class Kind { Fill, Stroke, Text };
    Kind kind = Kind::Fill;
    Path path;  // Fill, Stroke
    Color color;
    double lineWidth = 1;  // Stroke
    std::string text;      // Text: drawn as plain text, never as markup
    Rect textFrame;        // Text: where the line goes, as measured
    double fontSize = 10;
    bool bold = false;
};

// The script of one of our own pages, run in an embedded JavaScript engine
// with a small Canvas-2D subset: a canvas element per <canvas id> of the
// page, `getContext("2d")` with paths (moveTo, lineTo, arc, closePath),
// fill, stroke, fillRect, clearRect, fillText, measureText, save and
// restore of the drawing state. Setting the canvas's width or height, or
// clearing all of it, starts a new picture. The engine has no file,
// network, timer or module API and its memory is capped. Main thread only.
class ScriptPage {
  public:
    struct Outcome {
        std::optional<std::string> value;  // JSON text of the result; none for undefined
        std::optional<std::string> error;  // the script's error message
    };

    // Runs the page's inline scripts for a window of `viewport`; nothing and
    // the reason in `error` when the page has none or one fails.
    static std::unique_ptr<ScriptPage> load(std::string_view html, Size viewport,
                                            std::string& error);
    ~ScriptPage();
    ScriptPage(const ScriptPage&) = delete;
    ScriptPage& operator=(const ScriptPage&) = delete;

    Outcome evaluate(std::string_view script);
    void setViewport(Size viewport);
    Size viewport() const;

    // The current picture, oldest first.
    const std::vector<CanvasOp>& drawing() const;
    void draw(Graphics& g) const;

  private:
    struct Impl;
    explicit ScriptPage(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

// A CSS colour of the forms pages use: "#rgb", "#rrggbb", "rgb(r,g,b)",
// "rgba(r,g,b,a)", "transparent"; nothing for anything else.
std::optional<Color> parseCssColor(std::string_view text);

}  // namespace ui
