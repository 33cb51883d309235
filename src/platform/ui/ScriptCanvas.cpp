/*
 * Runs the inline scripts of an HTML page in a Duktape heap and records what they draw as a list
 * of CanvasOp values, to be replayed onto a Graphics later. Loading scans the text for canvas ids
 * and scripts, creates the heap, runs the JavaScript bootstrap that builds the window, document
 * and context objects, then runs the scripts in order. A drawing call in JavaScript passes its
 * operation name, coordinates and style to one native function, which finds its page through the
 * heap's user data. The path, canvas size and recorded operations are shared by all canvases of a
 * page and persist between evaluations.
 */
#include "platform/ui/ScriptCanvas.h"

#include <duktape.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <cstddef>

#include "platform/foundation/Utf8.h"
#include "platform/ui/AttributedString.h"
#include "platform/ui/Font.h"
#include "platform/ui/TextMeasurer.h"

namespace ui {

// Declared ahead so that Heap can point back at its page.
struct ScriptPageImpl;

namespace {

// A page that allocates more than this is stopped by an out-of-memory error.
constexpr std::size_t kHeapCap = 32u << 20;

// The Canvas-2D subset over one native entry, `native(op, …)`, which the
// bootstrap keeps in its closure and takes off the global object. The
// drawing state lives here so that save() and restore() need no native help.
constexpr const char* kBootstrap = R"JS(
(function (native, ids) {
  var g = this;
  ['Duktape', 'print', 'alert', 'require'].forEach(function (k) { delete g[k]; });
  function Context() {
    this.fillStyle = '#000000'; this.strokeStyle = '#000000'; this.lineWidth = 1;
    this.font = '10px sans-serif'; this.textAlign = 'start'; this.textBaseline = 'alphabetic';
    this.globalAlpha = 1; this._stack = [];
  }
  var keys = ['fillStyle', 'strokeStyle', 'lineWidth', 'font', 'textAlign', 'textBaseline', 'globalAlpha'];
  Context.prototype = {
    save: function () { var s = {}, t = this; keys.forEach(function (k) { s[k] = t[k]; }); this._stack.push(s); },
    restore: function () { var s = this._stack.pop(), t = this; if (s) keys.forEach(function (k) { t[k] = s[k]; }); },
    beginPath: function () { native('beginPath'); },
    closePath: function () { native('closePath'); },
    moveTo: function (x, y) { native('moveTo', +x, +y); },
    lineTo: function (x, y) { native('lineTo', +x, +y); },
    arc: function (x, y, r, a0, a1, ccw) { native('arc', +x, +y, +r, +a0, +a1, !!ccw); },
    rect: function (x, y, w, h) { native('rect', +x, +y, +w, +h); },
    fill: function () { native('fill', String(this.fillStyle), +this.globalAlpha); },
    stroke: function () { native('stroke', String(this.strokeStyle), +this.globalAlpha, +this.lineWidth); },
    fillRect: function (x, y, w, h) { native('fillRect', +x, +y, +w, +h, String(this.fillStyle), +this.globalAlpha); },
    clearRect: function (x, y, w, h) { native('clearRect', +x, +y, +w, +h); },
    fillText: function (t, x, y) {
      native('fillText', String(t), +x, +y, String(this.fillStyle), +this.globalAlpha, String(this.font),
             String(this.textAlign), String(this.textBaseline));
    },
    measureText: function (t) { return { width: native('measure', String(t), String(this.font)) }; }
  };
  function Canvas(id) { this.id = id; this._ctx = null; this.style = {}; }
  Canvas.prototype = {
    getContext: function (kind) {
      if (kind !== '2d') return null;
      if (!this._ctx) this._ctx = new Context();
      return this._ctx;
    },
    getBoundingClientRect: function () {
      return { left: 0, top: 0, width: native('viewportWidth'), height: native('viewportHeight') };
    }
  };
  ['width', 'height'].forEach(function (k) {
    Object.defineProperty(Canvas.prototype, k, {
      get: function () { return native('canvasSize', k); },
      set: function (v) { native('setCanvasSize', k, +v); }
    });
  });
  var canvases = {};
  ids.forEach(function (id) { canvases[id] = new Canvas(id); });
  g.window = g;
  g.devicePixelRatio = 1;
  Object.defineProperty(g, 'innerWidth', { get: function () { return native('viewportWidth'); } });
  Object.defineProperty(g, 'innerHeight', { get: function () { return native('viewportHeight'); } });
  g.addEventListener = function () {};
  g.console = { log: function () {}, warn: function () {}, error: function () {} };
  g.document = {
    getElementById: function (id) { return canvases.hasOwnProperty(id) ? canvases[id] : null; },
    addEventListener: function () {},
    body: { style: {} }, documentElement: { style: {} }
  };
})
)JS";

// The engine's user data, with two uses: the allocator functions keep their byte count here, and
// native() gets the same pointer back from the engine to reach its page. It must stay at one
// address for as long as the engine heap lives.
struct Heap {
    // Sum of the sizes requested for live blocks; the headers are not counted.
    std::size_t used = 0;
    // Not owned. load() sets it before a script can run, since native() follows it without a
    // check.
    ScriptPageImpl* page = nullptr;
};

// Each block carries its size in front, so the cap counts what is live.
constexpr std::size_t kHeader = alignof(std::max_align_t);

// The engine's text at idx as UTF-8 (strings cross the boundary converted
// both ways: the engine keeps characters past the basic plane as surrogate
// pairs).
std::string fromEngine(duk_context* ctx, duk_idx_t idx) {
    duk_size_t size = 0;
    // The safe variant turns a conversion that throws into the text of that error. The explicit
    // length keeps embedded zero characters, and the text is copied out while the value is still
    // on the engine's stack.
    const char* text = duk_safe_to_lstring(ctx, idx, &size);
    return fnd::cesu8ToUtf8(std::string_view(text, size));
}

// Null is how a refusal is reported: Duktape then collects garbage and tries again before it
// raises an error in the script.
void* heapAlloc(void* udata, duk_size_t size) {
    auto* heap = static_cast<Heap*>(udata);
    // Duktape accepts null for a zero-size request, so no header is spent on it.
    if (size == 0) return nullptr;
    if (heap->used + size > kHeapCap) return nullptr;
    auto* block = static_cast<unsigned char*>(std::malloc(size + kHeader));
    if (!block) return nullptr;
    // The requested size is stored, without the header, so that heapFree subtracts exactly what
    // was added. With a 16-byte header, a request for 100 bytes takes 116 from malloc and adds 100
    // to used.
    std::memcpy(block, &size, sizeof size);
    heap->used += size;
    // The header is as wide as the strictest fundamental alignment, so the pointer handed out
    // stays as well aligned as malloc's own.
    return block + kHeader;
}

// Reads the size from just before ptr, so ptr must have come from heapAlloc or heapRealloc.
void heapFree(void* udata, void* ptr) {
    if (!ptr) return;
    auto* heap = static_cast<Heap*>(udata);
    auto* block = static_cast<unsigned char*>(ptr) - kHeader;
    std::size_t size = 0;
    std::memcpy(&size, block, sizeof size);
    heap->used -= size;
    std::free(block);
}

// Follows realloc's corner cases: a null pointer allocates and a zero size frees. When growth is
// refused or fails, the old block and the count stay untouched, because the engine still owns that
// block.
void* heapRealloc(void* udata, void* ptr, duk_size_t size) {
    if (!ptr) return heapAlloc(udata, size);
    if (size == 0) {
        heapFree(udata, ptr);
        return nullptr;
    }
    auto* heap = static_cast<Heap*>(udata);
    auto* block = static_cast<unsigned char*>(ptr) - kHeader;
    std::size_t old = 0;
    std::memcpy(&old, block, sizeof old);
    // Only growth is held against the cap, and testing size > old first keeps the unsigned
    // difference from wrapping. Going from 100 to 150 bytes, just the extra 50 must fit.
    if (size > old && heap->used + (size - old) > kHeapCap) return nullptr;
    auto* grown = static_cast<unsigned char*>(std::realloc(block, size + kHeader));
    if (!grown) return nullptr;
    // realloc carried the old size along in the header; left there, a later free would subtract
    // the wrong amount.
    std::memcpy(grown, &size, sizeof size);
    heap->used = heap->used - old + size;
    return grown + kHeader;
}

// Errors outside a protected call cannot be recovered from; every call here
// is protected, so reaching this is a fault of ours.
void heapFatal(void*, const char* message) {
    std::fprintf(stderr, "script engine: fatal: %s\n", message ? message : "");
    // Duktape requires that a fatal handler does not return.
    std::abort();
}

// Gives -1 for anything but a hex digit, which parseCssColor tests for.
int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Narrows the view without copying, so the result lives no longer than the text behind s. Text
// that is all whitespace comes back empty.
std::string_view trimmed(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
    return s;
}

// "bold 12px sans-serif" → 12 points, bold.
void parseFont(std::string_view css, double& size, bool& bold) {
    // Agrees with the bootstrap's initial "10px sans-serif". It stands when there is no "px", no
    // number in front of it, or a number outside the open range 0 to 1000.
    size = 10;
    // Only the word counts: "700 12px serif" gives the regular weight.
    bold = css.find("bold") != std::string_view::npos;
    const auto px = css.find("px");
    if (px == std::string_view::npos) return;
    // Walks back from "px" over digits and dots. In "bold 12px sans-serif" px is 7 and start stops
    // at 5, which leaves "12".
    std::size_t start = px;
    while (start > 0 && (std::isdigit(static_cast<unsigned char>(css[start - 1])) || css[start - 1] == '.'))
        --start;
    // atof needs terminated text, which a view into css is not. An empty number parses as 0 and is
    // rejected below.
    const std::string number(css.substr(start, px - start));
    const double parsed = std::atof(number.c_str());
    if (parsed > 0 && parsed < 1000) size = parsed;
}

// Family names are dropped in favour of the system font. Measuring in native() and drawing in
// draw() both come here, so that a text is drawn in the font it was measured with.
Font fontOf(double size, bool bold) {
    return Font::systemFont(size, bold ? FontWeight::Bold : FontWeight::Regular);
}

// Inline scripts and canvas ids of our own page. A script that names a
// source file is refused: pages load nothing.
bool scanPage(std::string_view html, std::vector<std::string>& scripts,
              std::vector<std::string>& canvasIds, std::string& error) {
    // A plain text search, not an HTML parse: tag names match in lower case only, and an id is
    // seen only when written with double quotes and no space around the equals sign.
    std::size_t at = 0;
    while ((at = html.find("<canvas", at)) != std::string_view::npos) {
        const auto end = html.find('>', at);
        // An unfinished canvas tag just ends this search, while a script without its closing tag
        // fails the page.
        if (end == std::string_view::npos) break;
        const std::string_view tag = html.substr(at, end - at);
        if (auto id = tag.find("id=\""); id != std::string_view::npos) {
            // The value starts four characters after the match. In <canvas id="c"> id is 8 and
            // close is 13, so one character is taken from position 12.
            const auto close = tag.find('"', id + 4);
            if (close != std::string_view::npos)
                canvasIds.emplace_back(tag.substr(id + 4, close - id - 4));
        }
        at = end;
    }
    at = 0;
    while ((at = html.find("<script", at)) != std::string_view::npos) {
        const auto open = html.find('>', at);
        if (open == std::string_view::npos) break;
        // The letters "src" anywhere in the opening tag are enough, so an attribute such as
        // data-src refuses the page too.
        if (html.substr(at, open - at).find("src") != std::string_view::npos) {
            error = "the page asks for an outside script";
            return false;
        }
        // The first closing tag ends the script, even inside a JavaScript string literal, as in
        // HTML.
        const auto close = html.find("</script>", open);
        if (close == std::string_view::npos) {
            error = "a script of the page is not closed";
            return false;
        }
        scripts.emplace_back(html.substr(open + 1, close - open - 1));
        // Resuming at the closing tag cannot find the same script again, because "</script>" does
        // not contain "<script".
        at = close;
    }
    if (scripts.empty()) {
        error = "the page has no script";
        return false;
    }
    return true;
}

}  // namespace

// Tries one form after another and gives nothing at the first mismatch. Surrounding whitespace is
// ignored, but the function names and "transparent" must be in lower case.
std::optional<Color> parseCssColor(std::string_view text) {
    text = trimmed(text);
    if (text == "transparent") return Color::clear();
    if (!text.empty() && text.front() == '#') {
        std::string_view hex = text.substr(1);
        if (hex.size() == 3) {
            int v[3];
            for (int i = 0; i < 3; ++i)
                if ((v[i] = hexDigit(hex[std::size_t(i)])) < 0) return std::nullopt;
            // Multiplying by 17 doubles the hex digit: 8 becomes 136, which is 0x88, and 15
            // becomes 255.
            return Color::rgba(v[0] * 17 / 255.0, v[1] * 17 / 255.0, v[2] * 17 / 255.0);
        }
        return Color::fromHex(hex);
    }
    // rfind with position 0 can match only at the start, so it serves as a prefix test.
    const bool rgba = text.rfind("rgba(", 0) == 0;
    if (!rgba && text.rfind("rgb(", 0) != 0) return std::nullopt;
    if (text.back() != ')') return std::nullopt;
    // Cuts off the name with its parenthesis and the closing one: "rgb(1,2,3)" has 10 characters,
    // and 5 of them from position 4 are "1,2,3".
    std::string_view inner = text.substr(rgba ? 5 : 4, text.size() - (rgba ? 6 : 5));
    double parts[4] = {0, 0, 0, 1};
    const int wanted = rgba ? 4 : 3;
    for (int i = 0; i < wanted; ++i) {
        const auto comma = inner.find(',');
        // A comma must follow each part except the last. "rgb(1,2)" fails at i = 1 for want of
        // one, and "rgb(1,2,3,4)" fails at i = 2 because one is left over.
        if ((comma == std::string_view::npos) != (i == wanted - 1)) return std::nullopt;
        const std::string part(trimmed(inner.substr(0, comma)));
        char* end = nullptr;
        parts[i] = std::strtod(part.c_str(), &end);
        // The whole part must be a number, so "50%" is refused at the percent sign. An empty part
        // needs its own test, since strtod then stops at the terminator as well.
        if (part.empty() || *end != '\0') return std::nullopt;
        inner = comma == std::string_view::npos ? std::string_view() : inner.substr(comma + 1);
    }
    // Out-of-range values are pulled in: 300 counts as 255 and -5 as 0. fmax returns its other
    // operand for NaN, so that becomes 0 too.
    auto channel = [](double v) { return std::fmin(255.0, std::fmax(0.0, v)) / 255.0; };
    return Color::rgba(channel(parts[0]), channel(parts[1]), channel(parts[2]),
                       std::fmin(1.0, std::fmax(0.0, parts[3])));
}

// The state of one page. The engine holds a pointer to the heap member, which points back here, so
// the object must not move once the engine exists.
struct ScriptPageImpl {
    Heap heap;
    duk_context* ctx = nullptr;
    Size viewport;
    // The HTML default size, which a script reads as width and height until it assigns them.
    Size canvas{300, 150};
    bool canvasSized = false;
    // Filling and stroking copy this path and leave it in place, so a script can fill a shape and
    // then stroke it, and later lineTo calls do not alter what was recorded.
    Path path;
    std::vector<CanvasOp> drawing;

    ~ScriptPageImpl() {
        // Releases the remaining blocks through heapFree, which still writes to heap. Members are
        // destroyed after this body, so heap is alive here.
        if (ctx) duk_destroy_heap(ctx);
    }

    static CanvasOp op(CanvasOp::Kind kind, Path path, Color color) {
        CanvasOp out;
        out.kind = kind;
        out.path = std::move(path);
        out.color = color;
        return out;
    }

    // Text that is no known colour draws in black. The global alpha multiplies the colour's own:
    // "rgba(255,0,0,0.5)" at 0.5 ends up at 0.25.
    Color colorOf(const std::string& css, double alpha) const {
        const auto c = parseCssColor(css);
        Color color = c ? *c : Color::black();
        color.alpha *= std::fmin(1.0, std::fmax(0.0, alpha));
        return color;
    }

    // Also drops the unfinished path, whereas a clearRect over the whole canvas keeps it.
    void startPicture() {
        drawing.clear();
        path = Path();
    }

    // The native entry: the first argument names the operation.
    static duk_ret_t native(duk_context* ctx) {
        // Duktape calls a plain function without an object, so the page is found through the user
        // data given to duk_create_heap.
        duk_memory_functions funcs;
        duk_get_memory_functions(ctx, &funcs);
        ScriptPageImpl& self = *static_cast<Heap*>(funcs.udata)->page;
        const std::string name = duk_safe_to_string(ctx, 0);
        // Index 0 holds the operation name, so the operands count from 1 in the order the
        // bootstrap passes them.
        auto num = [ctx](int i) { return duk_to_number(ctx, i); };
        auto str = [ctx](int i) { return fromEngine(ctx, i); };
        // For clearRect: until a script assigns a size, the whole canvas means the viewport.
        const Size canvasSize = self.canvasSized ? self.canvas : self.viewport;
        if (name == "beginPath") {
            self.path = Path();
        } else if (name == "closePath") {
            self.path.closePath();
        } else if (name == "moveTo") {
            self.path.moveTo({num(1), num(2)});
        } else if (name == "lineTo") {
            self.path.lineTo({num(1), num(2)});
        } else if (name == "arc") {
            const double r = num(3);
            // The negated comparison refuses NaN along with negative values.
            if (!(r >= 0)) return duk_error(ctx, DUK_ERR_RANGE_ERROR, "negative radius");
            self.path.arc({num(1), num(2)}, r, num(4), num(5), duk_to_boolean(ctx, 6));
        } else if (name == "rect") {
            const double x = num(1), y = num(2), w = num(3), h = num(4);
            self.path.moveTo({x, y});
            self.path.lineTo({x + w, y});
            self.path.lineTo({x + w, y + h});
            self.path.lineTo({x, y + h});
            self.path.closePath();
        } else if (name == "fill") {
            // An empty path records nothing, so each Fill or Stroke that comes from here has
            // something to paint.
            if (!self.path.isEmpty())
                self.drawing.push_back(op(CanvasOp::Kind::Fill, self.path, self.colorOf(str(1), num(2))));
        } else if (name == "stroke") {
            if (!self.path.isEmpty()) {
                CanvasOp s = op(CanvasOp::Kind::Stroke, self.path, self.colorOf(str(1), num(2)));
                s.lineWidth = num(3);
                self.drawing.push_back(std::move(s));
            }
        } else if (name == "fillRect") {
            // A path of its own, because fillRect must not disturb the one the script is building;
            // rect, by contrast, adds to that path.
            Path rect;
            const double x = num(1), y = num(2), w = num(3), h = num(4);
            rect.moveTo({x, y});
            rect.lineTo({x + w, y});
            rect.lineTo({x + w, y + h});
            rect.lineTo({x, y + h});
            rect.closePath();
            self.drawing.push_back(op(CanvasOp::Kind::Fill, rect, self.colorOf(str(5), num(6))));
        } else if (name == "clearRect") {
            // Only clearing the whole canvas is kept: it starts a new picture.
            if (num(1) <= 0 && num(2) <= 0 && num(1) + num(3) >= canvasSize.width &&
                num(2) + num(4) >= canvasSize.height)
                self.drawing.clear();
        } else if (name == "fillText") {
            CanvasOp t = op(CanvasOp::Kind::Text, {}, self.colorOf(str(4), num(5)));
            t.text = str(1);
            // Written straight into the operation, so that draw() can rebuild the same font from
            // fontSize and bold.
            parseFont(str(6), t.fontSize, t.bold);
            const Font font = fontOf(t.fontSize, t.bold);
            const Size size = TextMeasurer::sizeWithFont(t.text, font);
            const std::string align = str(7), baseline = str(8);
            double x = num(2), y = num(3);
            // Turns the anchor into the left edge. A text 40 wide at x = 100 starts at 80 when
            // centred and at 60 when right-aligned; "left" and "start" keep 100, and "end" is
            // treated as right.
            if (align == "center") x -= size.width / 2;
            else if (align == "right" || align == "end") x -= size.width;
            // Turns the anchor into the top edge. For a height of 20 at y = 100, middle gives 90
            // and bottom 80. The final case, which includes "alphabetic", gives 84, with the
            // baseline taken at 0.8 of the height.
            if (baseline == "middle") y -= size.height / 2;
            else if (baseline == "bottom" || baseline == "ideographic") y -= size.height;
            else if (baseline != "top" && baseline != "hanging") y -= size.height * 0.8;
            t.textFrame = {x, y, size.width, size.height};
            self.drawing.push_back(std::move(t));
        } else if (name == "measure") {
            double size = 10;
            bool bold = false;
            parseFont(str(2), size, bold);
            // Uses the same parsing and font as fillText, so the measured width equals the one the
            // text's frame gets.
            duk_push_number(ctx, TextMeasurer::sizeWithFont(str(1), fontOf(size, bold)).width);
            return 1;
        } else if (name == "viewportWidth" || name == "viewportHeight") {
            duk_push_number(ctx, name == "viewportWidth" ? self.viewport.width : self.viewport.height);
            return 1;
        } else if (name == "canvasSize") {
            duk_push_number(ctx, std::string(str(1)) == "width" ? self.canvas.width : self.canvas.height);
            return 1;
        } else if (name == "setCanvasSize") {
            const double v = num(2);
            // NaN fails the range test and is refused as well. Accepted values lose their
            // fraction: 99.7 is stored as 99.
            if (!(v >= 0 && v < 1e5)) return duk_error(ctx, DUK_ERR_RANGE_ERROR, "canvas size");
            (std::string(str(1)) == "width" ? self.canvas.width : self.canvas.height) = std::floor(v);
            // One flag covers both sides: after only the width is assigned, clearRect compares the
            // height with the default 150.
            self.canvasSized = true;
            // Happens on every accepted assignment, even of the size already set, as with an HTML
            // canvas.
            self.startPicture();
        } else {
            return duk_error(ctx, DUK_ERR_TYPE_ERROR, "not supported: %s", name.c_str());
        }
        // Tells Duktape that the call yields undefined; the branches returning 1 leave their
        // result on top of the stack.
        return 0;
    }

    // Runs in the engine's global scope, so globals left by earlier scripts are visible to later
    // ones.
    ScriptPage::Outcome run(std::string_view script) {
        ScriptPage::Outcome out;
        const std::string source = fnd::utf8ToCesu8(script);
        // Leaves exactly one value on the stack, the result or the error, which the single pop
        // below removes.
        if (duk_peval_lstring(ctx, source.data(), source.size()) != 0) {
            // An undefined or function result fills neither field, which callers must read as
            // success without a value.
            out.error = fromEngine(ctx, -1);
        } else if (!duk_is_undefined(ctx, -1) && !duk_is_function(ctx, -1)) {
            // Encoding replaces the value in place, so the stack depth does not change.
            if (const char* json = duk_json_encode(ctx, -1)) out.value = fnd::cesu8ToUtf8(json);
        }
        duk_pop(ctx);
        return out;
    }
};

// Inherits everything so that the file-local Heap can name ScriptPageImpl, which it could not do
// with the private nested type.
struct ScriptPage::Impl : ScriptPageImpl {};

ScriptPage::ScriptPage(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
// Defined here because unique_ptr needs the complete Impl to delete it.
ScriptPage::~ScriptPage() = default;

// Every failure returns null with the reason in error; a page built halfway is torn down by the
// local unique_ptr, engine included.
std::unique_ptr<ScriptPage> ScriptPage::load(std::string_view html, Size viewport,
                                             std::string& error) {
    std::vector<std::string> scripts, ids;
    if (!scanPage(html, scripts, ids, error)) return nullptr;
    auto impl = std::make_unique<Impl>();
    impl->heap.page = impl.get();
    impl->viewport = viewport;
    // The engine allocates through impl->heap from this call on, so the Impl must already be at
    // its final address.
    impl->ctx = duk_create_heap(heapAlloc, heapRealloc, heapFree, &impl->heap, heapFatal);
    if (!impl->ctx) {
        error = "the script engine could not start";
        return nullptr;
    }
    duk_context* ctx = impl->ctx;
    // The bootstrap is a function taking the native entry and the ids.
    if (duk_peval_string(ctx, kBootstrap) != 0) {
        error = fromEngine(ctx, -1);
        return nullptr;
    }
    // duk_pcall_method expects the function, the this value and the arguments in that order. The
    // global object becomes the bootstrap's g, and the count of 2 below covers the native entry
    // and the id list.
    duk_push_global_object(ctx);
    // DUK_VARARGS keeps the argument count as passed, since the operations take different numbers
    // of operands.
    duk_push_c_function(ctx, &ScriptPageImpl::native, DUK_VARARGS);
    duk_idx_t list = duk_push_array(ctx);
    for (std::size_t i = 0; i < ids.size(); ++i) {
        const std::string id = fnd::utf8ToCesu8(ids[i]);
        duk_push_lstring(ctx, id.data(), id.size());
        // Takes the string off the stack, so the list is on top again for the next id and for the
        // call.
        duk_put_prop_index(ctx, list, duk_uarridx_t(i));
    }
    if (duk_pcall_method(ctx, 2) != 0) {
        error = fromEngine(ctx, -1);
        return nullptr;
    }
    duk_pop(ctx);
    // Stops at the first script that fails; the ones after it do not run.
    for (const auto& script : scripts) {
        auto outcome = impl->run(script);
        if (outcome.error) {
            error = *outcome.error;
            return nullptr;
        }
    }
    // The constructor is private, so make_unique could not call it.
    return std::unique_ptr<ScriptPage>(new ScriptPage(std::move(impl)));
}

// What the script draws is added to the current picture unless it starts a new one. Operations
// recorded before an error stay.
ScriptPage::Outcome ScriptPage::evaluate(std::string_view script) {
    return impl_->run(script);
}

// Changes only the size that scripts read. No script runs and the recorded picture stays, so a
// redraw for the new size has to be evaluated by the caller.
void ScriptPage::setViewport(Size viewport) {
    impl_->viewport = viewport;
}

Size ScriptPage::viewport() const {
    return impl_->viewport;
}

// Refers to the live list, which a later evaluate() can extend or clear.
const std::vector<CanvasOp>& ScriptPage::drawing() const {
    return impl_->drawing;
}

// Replays in recorded order, so later operations paint over earlier ones.
void ScriptPage::draw(Graphics& g) const {
    for (const auto& op : impl_->drawing) {
        switch (op.kind) {
            case CanvasOp::Kind::Fill:
                g.fillPath(op.path, op.color);
                break;
            case CanvasOp::Kind::Stroke:
                g.strokePath(op.path, op.color, op.lineWidth);
                break;
            case CanvasOp::Kind::Text: {
                const Font font = fontOf(op.fontSize, op.bold);
                const TextLayout layout =
                    TextMeasurer::layout(AttributedString(op.text), font, TextMeasurer::kUnlimited, 1);
                // The frame already includes the shifts for textAlign and textBaseline, hence Left
                // whatever the script chose.
                g.drawText(layout, op.textFrame.origin, op.textFrame.width(), TextAlignment::Left,
                           op.color);
                break;
            }
        }
    }
}

}  // namespace ui
