/*
 * Measures styled text and breaks it into placed lines. prepare() decodes the UTF-8 into clusters,
 * grouped by paragraph, and gives each its advance; Builder then works on cluster indices alone,
 * first choosing line spans, then turning each span into pieces, cutting the last one with an
 * ellipsis if the mode asks for it, and merging the pieces into segments. Widths come from the
 * text faces, or from a fixed table when the font is an icon font. The public size functions are
 * thin wrappers over layout(), so measured sizes and laid out lines agree.
 */
#include "platform/ui/TextMeasurer.h"

#include "platform/ui/TextFaces.h"

#include <unicode/utf8.h>

#include <algorithm>
#include <cmath>
#include <optional>

namespace ui {
namespace {

// Advances of ASCII 0x20–0x7E in thousandths of the font size.
constexpr int kAsciiWidths[95] = {
    278,  278, 355, 556, 556, 889, 667, 191, 333, 333, 389, 584, 278, 333, 278, 278,  // ' '../
    556,  556, 556, 556, 556, 556, 556, 556, 556, 556, 278, 278, 584, 584, 584, 556,  // 0..?
    1015, 667, 667, 722, 722, 667, 611, 778, 722, 278, 500, 667, 556, 833, 722, 778,  // @..O
    667,  778, 722, 667, 611, 722, 667, 944, 667, 667, 611, 278, 278, 278, 469, 556,  // P.._
    333,  556, 556, 500, 556, 556, 278, 556, 556, 222, 222, 500, 222, 833, 556, 556,  // `..o
    556,  556, 333, 500, 278, 556, 500, 722, 500, 500, 500, 334, 260, 334, 584,       // p..~
};

enum class CharClass { Zero, Ascii, Other, Full, FullHangul, Emoji, Icon, Space, FullSpace };

bool in(char32_t c, char32_t lo, char32_t hi) {
    return c >= lo && c <= hi;
}

// The order of the tests matters where ranges overlap. The skin tones 0x1F3FB–0x1F3FF lie inside
// the emoji block and must be caught as Zero first, or they would start clusters of their own
// instead of joining the emoji before them.
CharClass classify(char32_t c) {
    if (c == ' ' || c == '\t') return CharClass::Space;
    if (c >= 0x21 && c <= 0x7E) return CharClass::Ascii;
    if (c < 0x20 || in(c, 0x7F, 0x9F)) return CharClass::Zero;
    if (in(c, 0x0300, 0x036F) || in(c, 0x0483, 0x0489) || in(c, 0x0591, 0x05BD) ||
        in(c, 0x0610, 0x061A) || in(c, 0x064B, 0x065F) || in(c, 0x1160, 0x11FF) ||
        in(c, 0x1AB0, 0x1AFF) || in(c, 0x1DC0, 0x1DFF) || in(c, 0x200B, 0x200F) ||
        in(c, 0x202A, 0x202E) || in(c, 0x2060, 0x2064) || in(c, 0x20D0, 0x20FF) ||
        in(c, 0xFE00, 0xFE0F) || in(c, 0xFE20, 0xFE2F) || c == 0xFEFF || in(c, 0x1F3FB, 0x1F3FF) ||
        in(c, 0xE0000, 0xE007F) || in(c, 0xE0100, 0xE01EF))
        return CharClass::Zero;
    // Must come before the Full test, whose range 0x2E80–0x303E also holds 0x3000; otherwise the
    // ideographic space would not count as a space when lines break.
    if (c == 0x3000) return CharClass::FullSpace;
    // Kept apart from Full so that breaksAround() can leave it out: syllables of one Hangul word
    // then stay together when wrapping.
    if (in(c, 0x1100, 0x115F) || in(c, 0xA960, 0xA97F) || in(c, 0xAC00, 0xD7A3) ||
        in(c, 0xD7B0, 0xD7FF) || in(c, 0x3130, 0x318F))
        return CharClass::FullHangul;
    if (in(c, 0x2E80, 0x303E) || in(c, 0x3041, 0x312F) || in(c, 0x3190, 0x33FF) ||
        in(c, 0x3400, 0x4DBF) || in(c, 0x4E00, 0x9FFF) || in(c, 0xA000, 0xA4CF) ||
        in(c, 0xF900, 0xFAFF) || in(c, 0xFE30, 0xFE4F) || in(c, 0xFF01, 0xFF60) ||
        in(c, 0xFFE0, 0xFFE6) || in(c, 0x20000, 0x3FFFD))
        return CharClass::Full;
    if (in(c, 0x1F000, 0x1FAFF) || in(c, 0x2600, 0x27BF) || in(c, 0x231A, 0x231B) ||
        in(c, 0x23E9, 0x23FA) || in(c, 0x2B50, 0x2B55))
        return CharClass::Emoji;
    if (in(c, 0xE000, 0xF8FF) || in(c, 0xF0000, 0x10FFFF)) return CharClass::Icon;
    return CharClass::Other;
}

double weightFactor(FontWeight w) {
    switch (w) {
        case FontWeight::Medium:
            return 1.02;
        case FontWeight::Semibold:
            return 1.04;
        case FontWeight::Bold:
            return 1.06;
        default:
            return 1.0;
    }
}

// The fixed rule, kept for icon fonts: they are drawn glyph by glyph at
// these advances.
double ruleAdvance(char32_t c, CharClass cls, const Font& font) {
    const double size = font.pointSize();
    switch (cls) {
        case CharClass::Zero:
            return 0;
        case CharClass::Ascii:
        case CharClass::Space:
            // The tab shares the Space class but lies below 0x20, so it has to be handled before
            // the table lookup, where it would give a negative index. At size 10 and regular
            // weight it is 4 × 278 × 10 / 1000 = 11.12.
            if (c == '\t') return 4 * kAsciiWidths[0] * size / 1000 * weightFactor(font.weight());
            // The index stays within the 95 entries because classify() gives these two classes
            // only to 0x20–0x7E and the tab. 'A' at size 10 is 6.67, and 7.0702 in bold.
            return kAsciiWidths[c - 0x20] * size / 1000 * weightFactor(font.weight());
        case CharClass::Full:
        case CharClass::FullHangul:
        case CharClass::FullSpace:
        case CharClass::Icon:
            return size;
        case CharClass::Emoji:
            return size * 1.2;
        case CharClass::Other:
            if (c == 0x2026) return size;
            return 0.6 * size * weightFactor(font.weight());
    }
    return 0;
}

// The advance of one cluster (a base code point and what joins it) as the
// text faces draw it.
double clusterAdvance(std::string_view text, char32_t base, CharClass cls, const Font& font) {
    if (font.isIconFont()) return ruleAdvance(base, cls, font);
    switch (cls) {
        case CharClass::Zero:
            return 0;
        case CharClass::Space:
            if (base == '\t') return 4 * measuredTextWidth(" ", font);
            return measuredTextWidth(text, font);
        default:
            return measuredTextWidth(text, font);
    }
}

// Measures a code point on its own by encoding it as UTF-8 first. Builder uses it for the
// ellipsis, which is in no prepared stretch.
double advanceOf(char32_t c, CharClass cls, const Font& font) {
    char buf[U8_MAX_LENGTH];
    int32_t n = 0;
    U8_APPEND_UNSAFE(buf, n, static_cast<UChar32>(c));
    return clusterAdvance(std::string_view(buf, static_cast<size_t>(n)), c, cls, font);
}

bool isParagraphEnd(char32_t c) {
    return c == '\n' || c == '\r' || c == 0x2028 || c == 0x2029;
}

bool breaksAround(CharClass cls) {
    return cls == CharClass::Full || cls == CharClass::Emoji || cls == CharClass::Icon;
}

bool isRegionalIndicator(char32_t c) {
    return in(c, 0x1F1E6, 0x1F1FF);
}

// One character as the layout places it: a base code point with the marks,
// selectors and joined code points that follow it.
struct Cluster {
    size_t byteStart = 0;
    size_t byteEnd = 0;
    size_t run = 0;
    double advance = 0;
    CharClass cls = CharClass::Other;
    char32_t base = 0;
    bool hyphen = false;
    bool loneFlag = false;  // one regional indicator, waiting for its pair
    bool space() const { return cls == CharClass::Space || cls == CharClass::FullSpace; }
};

struct Paragraph {
    size_t first = 0;  // cluster indices [first, last)
    size_t last = 0;
    size_t run = 0;  // run in force where the paragraph starts, for empty lines
};

// The parts refer to each other by index: paragraphs into clusters, clusters into runs. Paragraph
// separators belong to no cluster, which leaves a gap in the byte ranges between paragraphs.
struct Prepared {
    std::vector<Cluster> clusters;
    std::vector<Paragraph> paragraphs;
    std::vector<TextAttributes> runs;  // font always set
};

// Works in two passes, because a cluster's width is known only once everything that joins it has
// been read. The first pass splits the text into clusters and paragraphs, the second fills in the
// advances.
Prepared prepare(const AttributedString& text, const Font& base) {
    Prepared p;
    const std::string& s = text.string();
    const auto& runs = text.runs();
    // Runs are copied in order, so an index into the source runs is also valid in p.runs. Filling
    // in the font here lets later code dereference it without a check.
    for (const auto& run : runs) {
        TextAttributes a = run.attributes;
        if (!a.font) a.font = base;
        p.runs.push_back(std::move(a));
    }
    // With no runs in the source, one default run keeps index 0 valid for every cluster and
    // paragraph.
    if (p.runs.empty()) {
        TextAttributes a;
        a.font = base;
        p.runs.push_back(std::move(a));
    }

    const auto* bytes = reinterpret_cast<const uint8_t*>(s.data());
    const int32_t n = static_cast<int32_t>(s.size());
    int32_t i = 0;
    size_t run = 0;
    Paragraph para{0, 0, 0};
    bool joinNext = false;
    while (i < n) {
        const int32_t start = i;
        UChar32 c;
        U8_NEXT(bytes, i, n, c);
        // Malformed bytes become U+FFFD, which classifies as Other and so takes up room like a
        // visible character.
        if (c < 0) c = 0xFFFD;
        while (run + 1 < runs.size() && static_cast<size_t>(start) >= runs[run].byteEnd) ++run;
        const char32_t cp = static_cast<char32_t>(c);
        if (isParagraphEnd(cp)) {
            // The "\n" of a "\r\n" pair is swallowed here, or the pair would end two paragraphs
            // and leave an empty line between them.
            if (cp == '\r' && i < n && s[static_cast<size_t>(i)] == '\n') ++i;
            para.last = p.clusters.size();
            p.paragraphs.push_back(para);
            // The next paragraph starts with the run of the separator just read. A text such as
            // "a\n" thus ends with a second, empty paragraph, which still has a font to take its
            // line height from.
            para = Paragraph{p.clusters.size(), 0, run};
            joinNext = false;
            continue;
        }
        const CharClass cls = classify(cp);
        // Looks back only within the current paragraph, so a combining mark right after a line end
        // starts its own cluster rather than joining across the separator.
        Cluster* prev = p.clusters.size() > para.first ? &p.clusters.back() : nullptr;
        const bool pairFlag = prev && prev->loneFlag && isRegionalIndicator(cp);
        // Joining also needs the same run, since a cluster has a single set of attributes. After
        // U+200D the next code point joins whatever its class, so U+1F468 U+200D U+1F469 is one
        // cluster.
        if (prev && prev->run == run && (cls == CharClass::Zero || joinNext || pairFlag)) {
            prev->byteEnd = static_cast<size_t>(i);
            // Clearing the flag ends the pairing: of four regional indicators in a row, the first
            // two form one cluster and the next two another.
            prev->loneFlag = false;
            joinNext = cp == 0x200D;
            continue;
        }
        joinNext = false;
        Cluster cl;
        cl.byteStart = static_cast<size_t>(start);
        cl.byteEnd = static_cast<size_t>(i);
        cl.run = run;
        cl.cls = cls;
        cl.base = cp;
        cl.hyphen = cp == '-' || cp == 0x2010 || cp == 0x2013;
        cl.loneFlag = isRegionalIndicator(cp);
        p.clusters.push_back(cl);
    }
    para.last = p.clusters.size();
    p.paragraphs.push_back(para);
    // Advances once clusters are whole, shaped a stretch at a time (one run
    // within one paragraph), as the drawing shapes a segment: an emoji
    // sequence or a letter with its marks is the one glyph it draws as, and
    // kerning between letters counts.
    const std::string_view all(s);
    for (size_t k = 0; k < p.clusters.size();) {
        const size_t run = p.clusters[k].run;
        const Font& font = *p.runs[run].font;
        const double kern = p.runs[run].kern.value_or(0);
        size_t end = k + 1;
        // The byte test stops the stretch at a paragraph end, because the separator's bytes lie
        // between the two clusters. Without it, text of two lines would be shaped as one.
        while (end < p.clusters.size() && p.clusters[end].run == run &&
               p.clusters[end].byteStart == p.clusters[end - 1].byteEnd)
            ++end;
        if (font.isIconFont()) {
            for (size_t j = k; j < end; ++j) {
                Cluster& cl = p.clusters[j];
                cl.advance = ruleAdvance(cl.base, cl.cls, font) + kern;
            }
        } else {
            // Shaped as pango will draw it: malformed bytes as U+FFFD.
            std::string stretch;
            // Byte offsets into the rebuilt stretch, not the source, since textForPango() may
            // change a cluster's length. There is one per cluster, so widths[j - k] below belongs
            // to cluster j.
            std::vector<size_t> starts;
            for (size_t j = k; j < end; ++j) {
                starts.push_back(stretch.size());
                const Cluster& cl = p.clusters[j];
                stretch += textForPango(all.substr(cl.byteStart, cl.byteEnd - cl.byteStart));
            }
            const std::vector<double> widths = measuredAdvances(stretch, starts, font);
            for (size_t j = k; j < end; ++j) {
                Cluster& cl = p.clusters[j];
                double w = widths[j - k];
                // A mark or control character that had nothing to join stands as its own cluster
                // and takes no room, whatever shaping reported; the run's kern is still added.
                if (cl.cls == CharClass::Zero) w = 0;
                if (cl.base == '\t') w = 4 * measuredTextWidth(" ", font);
                cl.advance = w + kern;
            }
        }
        k = end;
    }
    return p;
}

// Whether a line may end between clusters k-1 and k.
bool canBreakBefore(const std::vector<Cluster>& cs, size_t k) {
    const Cluster& a = cs[k - 1];
    const Cluster& b = cs[k];
    if (b.space()) return false;  // spaces stay with the line before them
    if (a.space()) return true;
    if (a.hyphen && !b.hyphen) return true;
    return breaksAround(a.cls) || breaksAround(b.cls);
}

// A piece of a line before it is grouped into segments.
struct Piece {
    std::string text;
    size_t run = 0;
    double advance = 0;
};

// Slack for comparing summed advances with the width, so that rounding in the sums does not push
// out a character that fits exactly.
constexpr double kEpsilon = 1e-9;

// Turns prepared clusters into lines for one layout. It keeps references to the text and the
// Prepared data, so both must outlive it.
class Builder {
  public:
    Builder(const AttributedString& text, const Prepared& p, double maxWidth, int maxLines,
            LineBreakMode mode)
        : text_(text.string()), p_(p), maxWidth_(maxWidth), maxLines_(maxLines), mode_(mode) {}

    TextLayout build() {
        const bool truncating = mode_ == LineBreakMode::TruncatingHead ||
                                mode_ == LineBreakMode::TruncatingTail ||
                                mode_ == LineBreakMode::TruncatingMiddle;
        // A single line that will be cut or clipped takes its whole paragraph; wrapping it first
        // would lose the text that head and middle truncation need from the end.
        const bool wraps = !(maxLines_ == 1 && (truncating || mode_ == LineBreakMode::Clipping));
        // Lines as cluster ranges, with the paragraph they belong to.
        struct Span {
            size_t first, last, para;
            bool wrapped;  // ended by a wrap, not by the paragraph's end
        };
        std::vector<Span> spans;
        for (size_t pi = 0; pi < p_.paragraphs.size(); ++pi) {
            const Paragraph& para = p_.paragraphs[pi];
            // An empty paragraph still gets a span, as the loop below would add none and the blank
            // line would vanish.
            if (para.first == para.last) {
                spans.push_back({para.first, para.last, pi, false});
                continue;
            }
            size_t start = para.first;
            while (start < para.last) {
                const size_t end = wraps ? lineEnd(start, para.last) : para.last;
                spans.push_back({start, end, pi, end < para.last});
                start = end;
            }
        }

        TextLayout out;
        size_t count = spans.size();
        // Dropping lines marks the layout as truncated in every mode, though only the truncating
        // modes also draw an ellipsis.
        if (maxLines_ > 0 && count > static_cast<size_t>(maxLines_)) {
            count = static_cast<size_t>(maxLines_);
            out.truncated = true;
        }
        double y = 0;
        for (size_t li = 0; li < count; ++li) {
            const Span& sp = spans[li];
            std::vector<Piece> pieces;
            bool last = li + 1 == count;
            if (last && truncating &&
                (out.truncated || lineWidth(sp.first, sp.last, false) > maxWidth_ + kEpsilon)) {
                // The cut starts from the rest of the paragraph, not just the wrapped span, so the
                // last line can be filled up to the ellipsis and head or middle cuts can show the
                // paragraph's real end.
                const size_t paraEnd = p_.paragraphs[sp.para].last;
                pieces = truncate(sp.first, paraEnd);
                out.truncated = true;
            } else {
                for (size_t k = sp.first; k < sp.last; ++k) pieces.push_back(pieceOf(k));
                // Only a wrapped line loses its trailing spaces. At a paragraph's end they stay
                // and count towards the line's width.
                if (sp.wrapped) {
                    while (!pieces.empty() && isSpaceText(pieces.back().text)) pieces.pop_back();
                }
                if (mode_ == LineBreakMode::Clipping &&
                    lineWidth(sp.first, sp.last, sp.wrapped) > maxWidth_ + kEpsilon)
                    out.truncated = true;
            }
            TextLayout::Line line = makeLine(pieces, p_.paragraphs[sp.para].run);
            line.y = y;
            y += line.height;
            // Spacing follows each line but the last, so the total height has none below the text.
            if (!last) y += lineSpacing(pieces);
            out.size.width = std::max(out.size.width, line.width);
            out.lines.push_back(std::move(line));
        }
        out.size.height = y;
        // A cluster wider than the limit, or trailing spaces, can make a line wider than asked;
        // the reported size is capped while the line keeps its own width.
        if (std::isfinite(maxWidth_)) out.size.width = std::min(out.size.width, maxWidth_);
        return out;
    }

  private:
    // End (exclusive) of the line that starts at `start`.
    size_t lineEnd(size_t start, size_t last) const {
        const auto& cs = p_.clusters;
        double width = 0;
        size_t lastBreak = start;
        for (size_t k = start; k < last; ++k) {
            if (k > start && canBreakBefore(cs, k)) lastBreak = k;
            // Spaces add to the width but never end the line themselves, which lets them hang past
            // the edge; the next visible cluster then overflows.
            if (cs[k].space()) {
                width += cs[k].advance;
                continue;
            }
            // The k > start test puts at least one cluster on each line, even one wider than the
            // limit. Without it the result could equal start, and build() would loop forever.
            if (k > start && width + cs[k].advance > maxWidth_ + kEpsilon) {
                const bool byWord = mode_ != LineBreakMode::CharWrapping;
                return byWord && lastBreak > start ? lastBreak : k;
            }
            width += cs[k].advance;
        }
        return last;
    }

    double lineWidth(size_t first, size_t last, bool trimSpaces) const {
        if (trimSpaces) {
            while (last > first && p_.clusters[last - 1].space()) --last;
        }
        double w = 0;
        for (size_t k = first; k < last; ++k) w += p_.clusters[k].advance;
        return w;
    }

    Piece pieceOf(size_t k) const {
        const Cluster& c = p_.clusters[k];
        return {text_.substr(c.byteStart, c.byteEnd - c.byteStart), c.run, c.advance};
    }

    static bool isSpaceText(const std::string& s) {
        return s == " " || s == "\t" || s == "\xE3\x80\x80";
    }

    // Carries the run's font and kern, so the ellipsis is measured and drawn like the text it
    // stands beside.
    Piece ellipsis(size_t run) const {
        const TextAttributes& a = p_.runs[run];
        return {"\xE2\x80\xA6", run,
                advanceOf(0x2026, CharClass::Other, *a.font) + a.kern.value_or(0)};
    }

    // The clusters [first, last) cut to the width with "…".
    std::vector<Piece> truncate(size_t first, size_t last) const {
        std::vector<Piece> out;
        if (first == last) return out;
        // Reached when the rest of the paragraph fits but later paragraphs were dropped by the
        // line limit.
        if (lineWidth(first, last, false) <= maxWidth_ + kEpsilon) {
            // Fits, but text after it is hidden: mark the cut at the end.
            for (size_t k = first; k < last; ++k) out.push_back(pieceOf(k));
            out.push_back(ellipsis(p_.clusters[last - 1].run));
            return out;
        }
        if (mode_ == LineBreakMode::TruncatingHead) {
            const Piece dots = ellipsis(p_.clusters[first].run);
            // The ellipsis is paid for first, then clusters are taken from the end while they fit.
            // With a width of 50 and everything 10 wide, "abcdefgh" becomes "…efgh".
            double w = dots.advance;
            size_t k = last;
            while (k > first && w + p_.clusters[k - 1].advance <= maxWidth_ + kEpsilon) {
                w += p_.clusters[k - 1].advance;
                --k;
            }
            out.push_back(dots);
            for (; k < last; ++k) out.push_back(pieceOf(k));
            return out;
        }
        if (mode_ == LineBreakMode::TruncatingMiddle) {
            const Piece dots = ellipsis(p_.clusters[first].run);
            const double room = maxWidth_ - dots.advance;
            size_t head = first;
            double w = 0;
            // The head may use half of the room left by the ellipsis. In the same example the room
            // is 40, so the head takes "ab" and the tail "gh", giving "ab…gh".
            while (head < last && w + p_.clusters[head].advance <= room / 2 + kEpsilon) {
                w += p_.clusters[head].advance;
                ++head;
            }
            size_t tail = last;
            // w carries on from the head, so room the head could not use goes to the tail.
            // Stopping at head keeps a cluster from appearing on both sides.
            while (tail > head && w + p_.clusters[tail - 1].advance <= room + kEpsilon) {
                w += p_.clusters[tail - 1].advance;
                --tail;
            }
            for (size_t k = first; k < head; ++k) out.push_back(pieceOf(k));
            out.push_back(dots);
            for (size_t k = tail; k < last; ++k) out.push_back(pieceOf(k));
            return out;
        }
        // Tail: as much as fits before "…", without trailing spaces.
        size_t k = first;
        double w = 0;
        while (k < last) {
            // Measured anew for each cluster, because the ellipsis takes the run of the text it
            // follows and its width changes with the font. With the same widths, "abcdefgh" gives
            // "abcd…".
            const Piece dots = ellipsis(p_.clusters[k].run);
            if (w + p_.clusters[k].advance + dots.advance > maxWidth_ + kEpsilon) break;
            w += p_.clusters[k].advance;
            ++k;
        }
        while (k > first && p_.clusters[k - 1].space()) --k;
        for (size_t j = first; j < k; ++j) out.push_back(pieceOf(j));
        // If not even one cluster fits, the ellipsis stands alone in the first cluster's run.
        out.push_back(ellipsis(k > first ? p_.clusters[k - 1].run : p_.clusters[first].run));
        return out;
    }

    double lineSpacing(const std::vector<Piece>& pieces) const {
        double s = 0;
        for (const Piece& piece : pieces)
            s = std::max(s, p_.runs[piece.run].lineSpacing.value_or(0));
        return s;
    }

    // Merges neighbouring pieces with equal attributes into one segment and places segments from
    // left to right. The tallest font on the line sets its height.
    TextLayout::Line makeLine(const std::vector<Piece>& pieces, size_t emptyRun) const {
        TextLayout::Line line;
        double x = 0;
        for (const Piece& piece : pieces) {
            const TextAttributes& a = p_.runs[piece.run];
            // An ellipsis opens a new segment even when the attributes match. Pieces after it with
            // the same attributes join that segment, as in a head cut.
            if (line.segments.empty() || line.segments.back().attributes != a ||
                piece.text == "\xE2\x80\xA6") {
                line.segments.push_back({"", a, x, 0});
            }
            auto& seg = line.segments.back();
            seg.text += piece.text;
            seg.width += piece.advance;
            x += piece.advance;
            line.height = std::max(line.height, TextMeasurer::lineHeight(*a.font));
            line.maxFontSize = std::max(line.maxFontSize, a.font->pointSize());
        }
        line.width = x;
        // A line with no pieces has no font of its own, so its height comes from the paragraph's
        // run, with the index held within the runs.
        if (pieces.empty()) {
            const Font& f = *p_.runs[std::min(emptyRun, p_.runs.size() - 1)].font;
            line.height = TextMeasurer::lineHeight(f);
            line.maxFontSize = f.pointSize();
        }
        return line;
    }

    const std::string& text_;
    const Prepared& p_;
    double maxWidth_;
    int maxLines_;
    LineBreakMode mode_;
};

}  // namespace

double TextMeasurer::advance(char32_t codePoint, const Font& font) {
    return advanceOf(codePoint, classify(codePoint), font);
}

double TextMeasurer::lineHeight(const Font& font) {
    // Size 13 gives 15.6, rounded to 16, so heights are whole points.
    return std::round(font.pointSize() * 1.2);
}

Size TextMeasurer::sizeWithFont(std::string_view text, const Font& font) {
    return layout(AttributedString(std::string(text)), font, kUnlimited).size;
}

Size TextMeasurer::boundingSize(std::string_view text, const Font& font, double maxWidth,
                                int maxLines, LineBreakMode mode) {
    return layout(AttributedString(std::string(text)), font, maxWidth, maxLines, mode).size;
}

TextLayout TextMeasurer::layout(const AttributedString& text, const Font& font, double maxWidth,
                                int maxLines, LineBreakMode mode) {
    // Empty text gives no lines at all, unlike a lone "\n", which gives two empty ones.
    if (text.empty()) return {};
    // Written as a negation so that NaN, too, counts as no limit.
    if (!(maxWidth > 0)) maxWidth = kUnlimited;
    const Prepared prepared = prepare(text, font);
    // A negative line count becomes 0, meaning no limit. prepared is a local that lives until
    // build() has returned, as Builder's reference needs.
    return Builder(text, prepared, maxWidth, std::max(maxLines, 0), mode).build();
}

}  // namespace ui
