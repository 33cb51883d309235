#pragma once

#include <string>
#include <unordered_map>

namespace fnd {

// The program's bundle. For now it holds the main strings table (key to
// localised text) in memory; whoever loads the resources fills it.
class Bundle {
  public:
    static Bundle& mainBundle();

    // The text for the key in the strings table. A missing key answers
    // `value` when it is not empty, else the key itself.
    std::string localizedString(const std::string& key, const std::string& value) const;
    // Replaces the strings table.
    void setStrings(std::unordered_map<std::string, std::string> strings);

  private:
    std::unordered_map<std::string, std::string> strings_;
};

}  // namespace fnd
