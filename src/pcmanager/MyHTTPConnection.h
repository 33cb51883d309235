#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "pcmanager/WebRequestText.h"
#include "platform/http/HttpMessage.h"

class PcManagerAccess;
class StoreStack;

// Answers the PC manager's requests: reads the query and body, asks for the
// session where the log-in is on, and routes the path to its handler. Each
// route is a function from the request's values to the reply text, so it
// can be called directly as well as over the server. One object answers one
// request; the session and the code live in PcManagerAccess. Main thread.
class MyHTTPConnection {
  public:
    struct Services {
        PcManagerAccess& access;
        StoreStack& stack;
        // Recomputes every account's balance (the start data ask for it).
        std::function<void()> sumAssetAll;
        // Our own web pages; empty while there are none.
        std::filesystem::path webFolder;
    };

    explicit MyHTTPConnection(Services services) : services_(std::move(services)) {}

    // The per-request response hook: the reply of the route, file or page.
    http::Reply reply(const http::Request& request);

    // The record list of the period as XML (query `startDate`, `endDate`,
    // optional `assetId`).
    std::string getDataByPeriod(const WebRequestText::Pairs& query);
    // The start data of the pages' pick lists, as an object literal.
    std::string getInitData();
    // The income and expense summary of the period in dataDic, with the
    // category sums and their budgets, as an object literal.
    std::string getSummaryDataByPeriod();
    // The log-in with the body in postDataStr; the reply text, and the
    // session id in `newSession` when it succeeded.
    std::string checkPassword(std::optional<std::string>& newSession);

    WebRequestText::Pairs dataDic;  // the query pairs of the request
    std::string postDataStr;        // the body, percent-decoded as a whole

  private:
    bool sessionValid(const http::Request& request) const;
    Services services_;
};
