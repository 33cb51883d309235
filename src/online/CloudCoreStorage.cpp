// The storage side of the cloud client: books, the server files of a book,
// signed upload addresses, photo addresses and storage downloads.
#include <nlohmann/json.hpp>

#include "online/CloudCore.h"
#include "online/CloudRequest.h"
#include "foundation/CurrentUser.h"
#include "platform/foundation/Log.h"
#include "platform/net/URLSession.h"
#include "platform/foundation/WorkerPool.h"

namespace {

// Wraps the server's book, data file and photo calls, and downloads files from storage. The list
// and single-file calls go through runFiles and runFile, which turn JSON replies into SyncDataFile
// values; the calls returning plain documents hand the reply on as it is. Some calls take a book
// id, while the backup, upload and photo calls use the current book at the time of the call, or 0
// when there is none. The two downloads return their result directly, so they block the calling
// thread until the transfer is over.
int currentBookId() {
    const auto book = CurrentUser::currentBook();
    return book ? book->bookId : 0;
}

std::string bookText(int bookId) { return std::to_string(bookId); }

// Both members are needed by the photo calls that send names: the book is read here, at call time,
// and the names become a JSON array, empty when the vector is.
nlohmann::json photoBody(const std::vector<std::string>& names) {
    return {{"bookId", currentBookId()}, {"filenames", names}};
}

}  // namespace

// ---- books

void CloudCore::listBook(ListCompletion completion) {
    cloudServerRequest().listTokenWithRequest(
        CloudRequest::makeRequest("api/book/list", "GET", nullptr, true),
        [completion = std::move(completion)](auto reply, auto error) {
            // A missing reply is passed on as no list, possibly with no error either, and the
            // stored books stay as they were.
            if (error || !reply) {
                if (completion) completion(std::nullopt, std::move(error));
                return;
            }
            // The current user's list is updated before the completion runs, so code called from
            // there already sees the new books.
            CurrentUser::setListBook(*reply);
            if (completion) completion(*reply, std::nullopt);
        });
}

void CloudCore::addBook(const std::string& name, int bookId, DocumentCompletion completion) {
    nlohmann::json body = {{"name", name}};
    // An id of 0 means a new book: the body holds the name alone and goes out by POST. For id 7
    // the body also has bookId 7 and goes out by PUT, which changes that book.
    if (bookId != 0) body["bookId"] = bookId;
    runDictionary("api/book", bookId == 0 ? "POST" : "PUT", &body, true, std::move(completion));
}

void CloudCore::deleteBook(int bookId, DocumentCompletion completion) {
    const nlohmann::json body = {{"bookId", bookId}};
    runDictionary("api/book", "DELETE", &body, true, std::move(completion));
}

void CloudCore::syncRequest(DoneCompletion completion) {
    // No request is made: the completion runs before this method returns.
    if (completion) completion(true, std::nullopt);
}

// ---- server files of a book

void CloudCore::runFiles(std::string_view path, std::string_view method,
                         const nlohmann::json* body, const Query& query,
                         FilesCompletion completion) {
    // The request goes out even without a completion, which matters for calls made for their
    // effect on the server.
    cloudServerRequest().listTokenWithRequest(
        CloudRequest::makeRequest(path, method, body, true, query),
        [completion = std::move(completion)](auto reply, auto error) {
            if (!completion) return;
            // Files and error can both be empty here, when the reply is missing but no error came
            // with it. Callers therefore have to test both, as checkBackupCloudAuto does.
            if (error || !reply) return completion(std::nullopt, std::move(error));
            completion(SyncDataFile::listDataFile(*reply), std::nullopt);
        });
}

void CloudCore::runFile(std::string_view path, const Query& query, FileCompletion completion) {
    cloudServerRequest().dictionaryTokenWithRequest(
        CloudRequest::makeRequest(path, "GET", nullptr, true, query),
        [completion = std::move(completion)](auto reply, auto error) {
            if (!completion) return;
            // Follows the same rule as runFiles: no reply gives no file, and the error may be
            // empty as well.
            if (error || !reply) return completion(std::nullopt, std::move(error));
            completion(SyncDataFile(*reply), std::nullopt);
        });
}

void CloudCore::urlDataFiles(int bookId, FilesCompletion completion) {
    runFiles("api/datafile/list/latest", "GET", nullptr, {{"bookId", bookText(bookId)}},
             std::move(completion));
}

void CloudCore::urlDBList(int bookId, FilesCompletion completion) {
    runFiles("api/datafile/list/db", "GET", nullptr, {{"bookId", bookText(bookId)}},
             std::move(completion));
}

// The version is sent as a query value, and choosing the deltas after it is left to the server;
// the reply is not filtered here.
void CloudCore::urlDeltaList(int bookId, int syncVersion, FilesCompletion completion) {
    runFiles("api/datafile/list/delta/after", "GET", nullptr,
             {{"bookId", bookText(bookId)}, {"syncVersion", std::to_string(syncVersion)}},
             std::move(completion));
}

// The daily automatic backup uses this list to see whether a file was already made today.
void CloudCore::urlBackupDataFiles(FilesCompletion completion) {
    runFiles("api/backupFile/list", "GET", nullptr, {{"bookId", bookText(currentBookId())}},
             std::move(completion));
}

// Asks for an address only; the delta itself is not sent here. The name comes from the current
// user's state at this moment, so that state must be settled before the call.
void CloudCore::newUploadDelta(FileCompletion completion) {
    runFile("api/datafile/upload/delta",
            {{"name", CurrentUser::deltaFileName()}, {"bookId", bookText(currentBookId())}},
            std::move(completion));
}

void CloudCore::newUploadSqlite(const std::string& name, FileCompletion completion) {
    runFile("api/datafile/upload/db", {{"name", name}, {"bookId", bookText(currentBookId())}},
            std::move(completion));
}

// ---- photos

void CloudCore::urlPhotoRead(const std::vector<std::string>& names, FilesCompletion completion) {
    const nlohmann::json body = photoBody(names);
    runFiles("api/photo/url/read", "POST", &body, {}, std::move(completion));
}

void CloudCore::urlPhotoReadWithPage(const std::string& pageToken,
                                     DocumentCompletion completion) {
    Query query = {{"bookId", bookText(currentBookId())}};
    // The first page is asked for without a token, so the key is left out and not sent empty. A
    // later page needs the token the caller got before.
    if (!pageToken.empty()) query.emplace_back("pageToken", pageToken);
    cloudServerRequest().dictionaryTokenWithRequest(
        CloudRequest::makeRequest("api/photo/url/read", "GET", nullptr, true, query),
        std::move(completion));
}

void CloudCore::urlPhotoDelete(const std::optional<std::vector<std::string>>& names,
                               FilesCompletion completion) {
    // No list at all is an error and is answered before this method returns. A list with no names
    // is different: it goes to the server as an empty array.
    if (!names) {
        if (completion)
            completion(std::nullopt, net::Error{"UrlPhotoDelete_Null_PhotoFiles",
                                                kPhotoDeleteNoFiles,
                                                "UrlPhotoDelete_Null_PhotoFiles"});
        return;
    }
    const nlohmann::json body = photoBody(*names);
    runFiles("api/photo/url/delete", "POST", &body, {}, std::move(completion));
}

void CloudCore::urlPhotoWrite(const std::optional<std::vector<std::string>>& names,
                              FilesCompletion completion) {
    // The same rule as in urlPhotoDelete, with a code of its own so the caller can tell which of
    // the two calls lacked its names.
    if (!names) {
        if (completion)
            completion(std::nullopt, net::Error{"UrlPhotoWrite_Null_PhotoFiles",
                                                kPhotoWriteNoFiles,
                                                "UrlPhotoWrite_Null_PhotoFiles"});
        return;
    }
    const nlohmann::json body = photoBody(*names);
    // The photo uploader waits on its own thread; the entries are made and
    // handed over off the main loop so a long list does not hold it.
    cloudServerRequest().listTokenWithRequest(
        CloudRequest::makeRequest("api/photo/url/write", "POST", &body, true),
        [completion = std::move(completion)](std::shared_ptr<const nlohmann::json> reply,
                                             std::optional<net::Error> error) {
            if (!completion) return;
            // The reply is a shared pointer, so moving it into the task keeps the document alive
            // until the worker has built the entries. The completion is copied, as the outer
            // lambda is const, and it runs on the worker thread, where callers must not expect the
            // main loop.
            fnd::dispatchGlobal([completion, reply = std::move(reply), error = std::move(error)] {
                if (error || !reply) return completion(std::nullopt, error);
                completion(SyncDataFile::listDataFile(*reply), std::nullopt);
            });
        });
}

// ---- storage downloads

CloudResponse CloudCore::downloadGCP(const std::string& address, const std::string& contentType) {
    const auto request = CloudRequest::makeRequestGCP(address, "GET", std::nullopt, contentType,
                                                      CurrentUser::userId().value_or(""));
    // A request that could not be made is reported as BadURL in the response, so callers check one
    // error field for refused addresses and failed transfers alike.
    if (!request) {
        CloudResponse refused;
        refused.error = net::Error::url(net::Error::BadURL);
        return refused;
    }
    return cloudServerRequest().responseWithRequestSync(*request);
}

CloudResponse CloudCore::downloadSqliteGCP(const std::string& address,
                                           const std::string& contentType,
                                           const std::filesystem::path& file) {
    auto request = CloudRequest::makeRequestGCP(address, "GET", std::nullopt, contentType,
                                                CurrentUser::userId().value_or(""));
    if (!request) {
        CloudResponse refused;
        refused.error = net::Error::url(net::Error::BadURL);
        return refused;
    }
    // The body is written to this file and not kept in memory, with kMaxStoreBytes as its limit.
    // Both fields have to be set before the task starts.
    request->responseFile = file;
    request->maxResponseBytes = kMaxStoreBytes;
    const auto result = net::URLSession::shared().dataTask(*request);
    CloudResponse response;
    if (result.error) {
        fnd::Log::warning("CloudCore", "Download failed: " + result.error->description);
        response = cloudServerRequest().cloudResponseWith(std::nullopt, std::nullopt, result.error,
                                                          *request);
    } else {
        std::error_code ec;
        // On failure file_size returns the largest possible value, so the log line shows 0 when ec
        // is set.
        const auto bytes = std::filesystem::file_size(file, ec);
        const int status = result.response ? result.response->statusCode : 0;
        fnd::Log::info("CloudCore", "Status: " + std::to_string(status) +
                                        ", Bytes: " + std::to_string(ec ? 0 : bytes));
        // The bytes are already in the file, so a 200 passes an empty Data to mark that a body
        // arrived. For another status, such as 404, nothing is passed on, neither data nor
        // response.
        response = status == 200
                       ? cloudServerRequest().cloudResponseWith(net::Data{}, result.response,
                                                                std::nullopt, *request)
                       : cloudServerRequest().cloudResponseWith(std::nullopt, std::nullopt,
                                                                std::nullopt, *request);
    }
    // A failed download may leave part of a store or a server's error text in the file. It is
    // removed so that the file is not taken for a store; a failure to remove it is ignored.
    if (response.error) {
        std::error_code ec;
        std::filesystem::remove(file, ec);
    }
    return response;
}
