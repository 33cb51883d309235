#pragma once

#include <string>

// The program's configuration: language of the running localisation.
class Config {
  public:
    // The running localisation's code ("ko", "ja", "zh_TW"): the main
    // bundle's text for the key "en", so "en" where a localisation lacks it.
    static std::string LanguageName();
    static bool IsJapanese();
};
