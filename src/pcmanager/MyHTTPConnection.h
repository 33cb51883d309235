#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "pcmanager/WebRequestText.h"
#include "platform/http/FileFolder.h"
#include "platform/http/HttpMessage.h"

class PcManagerAccess;
class PcManagerHost;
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
        PcManagerHost& host;
        // Our own web pages, resolved when the server starts; none while
        // there are none.
        http::FileFolder webFolder;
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
    // The log-in with the form's `pwd` from the peer (its dotted address);
    // the reply text, and the session id in `newSession` when it succeeded.
    std::string checkPassword(const std::string& peer, std::optional<std::string>& newSession);

    // The account tree (every group but the credit-card groups) with the
    // balances, and the credit cards by group with their bills.
    std::string getAssetData();
    std::string getCardData();
    // The balance line of the months around today and the shares of assets
    // and debts; totals of a currency without decimals are 64-bit.
    std::string getDashBoardData();
    // Twenty weeks of one account's balance (the form's `assetId`); empty
    // for an unknown account.
    std::string getEachAssetChartData();

    // The writes. Each reads the form in postDataDic (parsingData) and
    // answers the reply text; a write the store refused, or an amount beyond
    // what the book can store, answers "{success:false}" with nothing of it
    // written.
    std::string createRecord();
    // Fails for an id that names no record.
    std::string updateRecord();
    // The field `ids`: ":" and the ids joined by ":"; a transfer leg goes
    // with its pair.
    std::string deleteRecord();
    // A new transfer, or (modify) the transfer of `id`, named by either
    // leg; both legs (and the fee of `moveFee`, when one is given) are
    // written in one transaction.
    std::string moveAsset(bool modify);
    std::string assetAdd(bool modify);
    std::string addAssetCard(bool modify);
    std::string removeAsset();
    // The spreadsheet of the form's period (`startDate`, `endDate`; every
    // account), written beside the store; its download name in
    // `downloadName`. Nothing when it could not be written.
    std::optional<std::filesystem::path> getExcelData(std::string& downloadName);
    // postDataDic from the request's url-encoded fields.
    void parsingData();
    // The configuration script of the pages: their language and amount form.
    static std::string initVarScript();

    WebRequestText::Pairs dataDic;      // the query's arguments
    WebRequestText::Pairs postDataDic;  // the form's fields (parsingData)
    http::Headers formFields;           // the form's fields as the server read them

    // Whether the request carries the current session (always, while no
    // log-in is asked).
    static bool sessionValid(PcManagerAccess& access, const http::Request& request);

  private:
    std::optional<http::Reply> readRoute(const std::string& path);
    std::optional<http::Reply> transferRoute(const http::Request& request);
    std::optional<http::Reply> writeRoute(const http::Request& request);
    std::string formText(const char* key) const;
    void afterWrite(bool accountsChanged);
    bool sessionValid(const http::Request& request) const;
    Services services_;
};
