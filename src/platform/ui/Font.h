#pragma once

#include <string>
#include <string_view>

namespace ui {

enum class FontWeight { Light, Regular, Medium, Semibold, Bold };

// A font as layout sees it: a name, a point size and a weight. The system
// font has the name "System". Any other name is kept as given (for dumps and
// for choosing the face when drawing); its weight is read from a suffix such
// as "-Bold" or "-Light". Names that begin with "FontAwesome" are icon fonts:
// their texts are glyph code points.
class Font {
  public:
    static constexpr std::string_view kSystemName = "System";

    // The system font at 17 points, the phone's default for labels.
    Font() = default;

    static Font systemFont(double size, FontWeight weight = FontWeight::Regular);
    static Font boldSystemFont(double size) { return systemFont(size, FontWeight::Bold); }
    static Font fontWithName(std::string_view name, double size);

    const std::string& name() const { return name_; }
    double pointSize() const { return size_; }
    FontWeight weight() const { return weight_; }
    bool isSystem() const { return name_ == kSystemName; }
    bool isIconFont() const;

    Font withSize(double size) const;
    // Height of one line of text, from the text measurer's rule.
    double lineHeight() const;
    // "System 15", "System-Bold 15", "Helvetica-Bold 13.5" for dumps.
    std::string description() const;

    bool operator==(const Font&) const = default;

  private:
    Font(std::string name, double size, FontWeight weight)
        : name_(std::move(name)), size_(size), weight_(weight) {}

    std::string name_{kSystemName};
    double size_ = 17;
    FontWeight weight_ = FontWeight::Regular;
};

}  // namespace ui
