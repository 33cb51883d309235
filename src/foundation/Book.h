#pragma once

#include <nlohmann/json_fwd.hpp>
#include <string>

// One cloud book of the signed-in user, as the server describes it. The
// sign-in state keeps the server's dictionaries and hands out this value.
struct Book {
    std::string pkId;  // the server's text key of the book ("id")
    int bookId = 0;    // the book number ("bookId"); names its backup folder
    std::string name;
    bool isDefault = false;

    // Filled from a server book dictionary ("id", "bookId", "name",
    // "isDefault"); missing or unreadable members give "", 0 or false, and
    // numbers or numeric texts are read leniently.
    static Book initWithDictionary(const nlohmann::json& dictionary);
};
