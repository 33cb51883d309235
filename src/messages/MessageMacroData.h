#pragma once

#include <memory>
#include <string>

class Asset;

// One macro as a list row carries it (built-in list or feed), or one user
// keyword macro (only smsString and conAsset set).
struct MessageMacroData {
    std::string uid;
    std::string smsString;
    std::string macroType;
    std::string smsTel;
    std::string modiDate;
    std::string useYN;
    std::string appName;
    std::string appPackage;
    std::shared_ptr<Asset> conAsset;
};
