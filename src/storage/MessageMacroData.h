#pragma once

#include <memory>
#include <string>

class Asset;

// One message-parsing macro as a plain value: a row of a macro list (built-in
// list or feed), or a keyword a user typed for an account (then only
// `smsString` and `conAsset` are set). The message parser makes and reads
// them; it lives here because the shared cache holds a list of them.
struct MessageMacroData {
    std::string uid;
    std::string smsString;
    std::string macroType;
    std::string smsTel;
    std::string modiDate;
    std::string useYN;
    std::string appName;
    std::string appPackage;
    std::shared_ptr<Asset> conAsset;  // the linked account, or nullptr
};
