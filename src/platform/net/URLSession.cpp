#include "platform/net/URLSession.h"

#include <curl/curl.h>

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

#include "platform/foundation/RunLoop.h"
#include "platform/net/Reachability.h"

namespace net {
namespace {

constexpr long kMaxRedirects = 16;

void globalInit() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

bool isLoopbackHost(const std::string& host) {
    return host == "localhost" || host.rfind("127.", 0) == 0 || host == "[::1]" || host == "::1";
}

// Loopback never goes through a proxy; the environment's own exceptions stay.
std::string noProxyList() {
    std::string list = "localhost,127.0.0.1,::1";
    for (const char* name : {"no_proxy", "NO_PROXY"}) {
        if (const char* v = std::getenv(name); v && *v) {
            list += ',';
            list += v;
            break;
        }
    }
    return list;
}

// A header line never carries a line break of its own: that would let a
// value smuggle in further headers.
std::string headerSafe(std::string text) {
    for (char& c : text) {
        if (c == '\r' || c == '\n' || c == '\0') c = ' ';
    }
    return text;
}

std::string trim(std::string_view s) {
    size_t b = 0, e = s.size();
    while (b < e && (s[b] == ' ' || s[b] == '\t')) ++b;
    while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t' || s[e - 1] == '\r' || s[e - 1] == '\n'))
        --e;
    return std::string(s.substr(b, e - b));
}

Error::Code codeFor(CURLcode code) {
    switch (code) {
        case CURLE_UNSUPPORTED_PROTOCOL:
            return Error::UnsupportedURL;
        case CURLE_URL_MALFORMAT:
            return Error::BadURL;
        case CURLE_COULDNT_RESOLVE_HOST:
        case CURLE_COULDNT_RESOLVE_PROXY:
            return Error::CannotFindHost;
        case CURLE_COULDNT_CONNECT:
            return Error::CannotConnectToHost;
        case CURLE_OPERATION_TIMEDOUT:
            return Error::TimedOut;
        case CURLE_GOT_NOTHING:
        case CURLE_SEND_ERROR:
        case CURLE_RECV_ERROR:
        case CURLE_PARTIAL_FILE:
        case CURLE_HTTP2:
        case CURLE_HTTP2_STREAM:
            return Error::NetworkConnectionLost;
        case CURLE_TOO_MANY_REDIRECTS:
            return Error::HTTPTooManyRedirects;
        case CURLE_FILESIZE_EXCEEDED:
            return Error::DataLengthExceedsMaximum;
        case CURLE_ABORTED_BY_CALLBACK:
            return Error::Cancelled;
        case CURLE_PEER_FAILED_VERIFICATION:
            return Error::ServerCertificateUntrusted;
        case CURLE_SSL_CONNECT_ERROR:
        case CURLE_SSL_CERTPROBLEM:
        case CURLE_SSL_CIPHER:
        case CURLE_SSL_CACERT_BADFILE:
        case CURLE_SSL_ISSUER_ERROR:
            return Error::SecureConnectionFailed;
        default:
            return Error::Unknown;
    }
}

constexpr std::size_t kFileBufferBytes = std::size_t{512} * 1024;

// One request's libcurl handle and what it has received so far.
class Transfer {
  public:
    explicit Transfer(URLRequest request) : request_(std::move(request)) {}
    ~Transfer() {
        if (easy_) curl_easy_cleanup(easy_);
        if (sink_) std::fclose(sink_);
        if (source_) std::fclose(source_);
        curl_slist_free_all(headerList_);
    }
    Transfer(const Transfer&) = delete;
    Transfer& operator=(const Transfer&) = delete;

    // Sets the handle up; an error means the request cannot be sent at all.
    std::optional<Error> prepare();
    CURL* easy() const { return easy_; }
    URLSession::Result finish(CURLcode code);

  private:
    static size_t onBody(char* ptr, size_t size, size_t count, void* self);
    static size_t onHeader(char* ptr, size_t size, size_t count, void* self);
    static size_t onRead(char* ptr, size_t size, size_t count, void* self);
    std::optional<Error> checkAddress();
    std::optional<Error> openFiles();
    void setMethodAndBody();
    void setHeaders();

    URLRequest request_;
    CURL* easy_ = nullptr;
    curl_slist* headerList_ = nullptr;
    std::string noProxy_;
    Data received_;
    HeaderList responseHeaders_;
    bool tooLarge_ = false;
    std::unique_ptr<char[]> sinkBuffer_;  // outlives sink_, which is closed first
    std::FILE* sink_ = nullptr;    // the response file, when streaming to one
    std::FILE* source_ = nullptr;  // the body file, when streaming from one
    curl_off_t sourceSize_ = 0;
    size_t written_ = 0;
    bool sinkFailed_ = false;
};

std::optional<Error> Transfer::openFiles() {
    if (!request_.responseFile.empty()) {
        const int fd = ::open(request_.responseFile.c_str(),
                              O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (fd < 0 || !(sink_ = ::fdopen(fd, "wb"))) {
            if (fd >= 0) ::close(fd);
            return Error::url(Error::Unknown);
        }
        // libcurl hands the body over 16 KiB at a time; it reaches the file
        // in writes of the buffer's size (glibc takes no size without one).
        sinkBuffer_ = std::make_unique<char[]>(kFileBufferBytes);
        std::setvbuf(sink_, sinkBuffer_.get(), _IOFBF, kFileBufferBytes);
    }
    if (!request_.bodyFile.empty()) {
        std::error_code ec;
        const auto size = std::filesystem::file_size(request_.bodyFile, ec);
        if (ec || !(source_ = std::fopen(request_.bodyFile.c_str(), "rbe")))
            return Error::url(Error::Unknown);
        sourceSize_ = static_cast<curl_off_t>(size);
    }
    return std::nullopt;
}

size_t Transfer::onRead(char* ptr, size_t size, size_t count, void* self) {
    auto* t = static_cast<Transfer*>(self);
    const size_t n = std::fread(ptr, 1, size * count, t->source_);
    if (n == 0 && std::ferror(t->source_)) return CURL_READFUNC_ABORT;
    return n;
}

std::optional<Error> Transfer::checkAddress() {
    CURLU* url = curl_url();
    if (!url) return Error::url(Error::Unknown);
    std::optional<Error> error;
    char* scheme = nullptr;
    char* host = nullptr;
    if (curl_url_set(url, CURLUPART_URL, request_.url.c_str(), 0) != CURLUE_OK ||
        curl_url_get(url, CURLUPART_SCHEME, &scheme, 0) != CURLUE_OK) {
        error = Error::url(Error::BadURL);
    } else if (std::string s = scheme; s != "http" && s != "https") {
        error = Error::url(Error::UnsupportedURL);
    } else if (curl_url_get(url, CURLUPART_HOST, &host, 0) != CURLUE_OK) {
        error = Error::url(Error::BadURL);
    } else if (!isLoopbackHost(host) &&
               Reachability::currentStatus() == Reachability::NotReachable) {
        // As the platform does: no network, no attempt.
        error = Error::url(Error::NotConnectedToInternet);
    }
    curl_free(scheme);
    curl_free(host);
    curl_url_cleanup(url);
    return error;
}

void Transfer::setMethodAndBody() {
    const std::string method = request_.method.empty() ? "GET" : request_.method;
    if (method == "GET") {
        curl_easy_setopt(easy_, CURLOPT_HTTPGET, 1L);
    } else if (method == "HEAD") {
        curl_easy_setopt(easy_, CURLOPT_NOBODY, 1L);
    } else {
        if (method != "POST") curl_easy_setopt(easy_, CURLOPT_CUSTOMREQUEST, method.c_str());
        if (source_) {
            // Read from the file as it goes out, with its length declared.
            curl_easy_setopt(easy_, CURLOPT_UPLOAD, 1L);
            curl_easy_setopt(easy_, CURLOPT_READFUNCTION, &Transfer::onRead);
            curl_easy_setopt(easy_, CURLOPT_READDATA, this);
            curl_easy_setopt(easy_, CURLOPT_INFILESIZE_LARGE, sourceSize_);
            curl_easy_setopt(easy_, CURLOPT_FOLLOWLOCATION, 0L);
            return;
        }
        // A body (even an empty one for PUT and POST) is sent with its length.
        if (!request_.body.empty() || method == "POST" || method == "PUT" || method == "PATCH") {
            curl_easy_setopt(easy_, CURLOPT_POST, 1L);
            curl_easy_setopt(easy_, CURLOPT_POSTFIELDSIZE_LARGE,
                             static_cast<curl_off_t>(request_.body.size()));
            curl_easy_setopt(easy_, CURLOPT_POSTFIELDS, request_.body.data());
        }
    }
    const bool follows = method == "GET" || method == "HEAD";
    curl_easy_setopt(easy_, CURLOPT_FOLLOWLOCATION, follows ? 1L : 0L);
    curl_easy_setopt(easy_, CURLOPT_MAXREDIRS, kMaxRedirects);
}

void Transfer::setHeaders() {
    const bool hasExpect = request_.value("Expect") != nullptr;
    for (const auto& [name, value] : request_.headers) {
        std::string n = headerSafe(name);
        if (n.empty() || n.find(':') != std::string::npos) continue;
        // "Name;" is how libcurl is told to send a header with an empty value.
        std::string line = value.empty() ? n + ";" : n + ": " + headerSafe(value);
        headerList_ = curl_slist_append(headerList_, line.c_str());
    }
    // The platform sends bodies at once; a 100-continue round trip would only
    // add a delay.
    if (!hasExpect) headerList_ = curl_slist_append(headerList_, "Expect:");
    curl_easy_setopt(easy_, CURLOPT_HTTPHEADER, headerList_);
}

std::optional<Error> Transfer::prepare() {
    globalInit();
    if (auto error = checkAddress()) return error;
    easy_ = curl_easy_init();
    if (!easy_) return Error::url(Error::Unknown);
    if (auto error = openFiles()) return error;

    curl_easy_setopt(easy_, CURLOPT_URL, request_.url.c_str());
    curl_easy_setopt(easy_, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy_, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy_, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy_, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(easy_, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(easy_, CURLOPT_ACCEPT_ENCODING, "");
    noProxy_ = noProxyList();
    curl_easy_setopt(easy_, CURLOPT_NOPROXY, noProxy_.c_str());
    curl_easy_setopt(easy_, CURLOPT_PRIVATE, this);

    // The platform's time-out is an idle time-out, not a limit on the whole
    // exchange: a long download that keeps moving must not be cut off.
    double seconds =
        request_.timeoutSeconds > 0 ? request_.timeoutSeconds : URLRequest::kDefaultTimeoutSeconds;
    curl_easy_setopt(easy_, CURLOPT_CONNECTTIMEOUT_MS,
                     static_cast<long>(std::ceil(seconds * 1000)));
    curl_easy_setopt(easy_, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(easy_, CURLOPT_LOW_SPEED_TIME, static_cast<long>(std::ceil(seconds)));

    curl_easy_setopt(easy_, CURLOPT_MAXFILESIZE_LARGE,
                     static_cast<curl_off_t>(request_.maxResponseBytes));
    // A file travels in large pieces: at libcurl's 16 KiB (64 KiB up) a
    // large book costs tens of thousands of system calls each way.
    constexpr long kFileBufferLong = static_cast<long>(kFileBufferBytes);
    if (sink_) curl_easy_setopt(easy_, CURLOPT_BUFFERSIZE, kFileBufferLong);
    if (source_) curl_easy_setopt(easy_, CURLOPT_UPLOAD_BUFFERSIZE, kFileBufferLong);
    curl_easy_setopt(easy_, CURLOPT_WRITEFUNCTION, &Transfer::onBody);
    curl_easy_setopt(easy_, CURLOPT_WRITEDATA, this);
    curl_easy_setopt(easy_, CURLOPT_HEADERFUNCTION, &Transfer::onHeader);
    curl_easy_setopt(easy_, CURLOPT_HEADERDATA, this);

    setMethodAndBody();
    setHeaders();
    return std::nullopt;
}

size_t Transfer::onBody(char* ptr, size_t size, size_t count, void* self) {
    auto* t = static_cast<Transfer*>(self);
    const size_t n = size * count;
    // The declared length was checked before; this catches answers that do
    // not declare one or lie about it.
    const size_t held = t->sink_ ? t->written_ : t->received_.size();
    if (n > t->request_.maxResponseBytes - held) {
        t->tooLarge_ = true;
        return 0;  // stops the transfer
    }
    if (t->sink_) {
        if (std::fwrite(ptr, 1, n, t->sink_) != n) {
            t->sinkFailed_ = true;
            return 0;
        }
        t->written_ += n;
        return n;
    }
    t->received_.append(ptr, n);
    return n;
}

size_t Transfer::onHeader(char* ptr, size_t size, size_t count, void* self) {
    auto* t = static_cast<Transfer*>(self);
    const size_t n = size * count;
    std::string_view line(ptr, n);
    if (line.rfind("HTTP/", 0) == 0) {
        // A new answer begins (after a redirect or an interim 1xx answer):
        // only the final answer's headers count.
        t->responseHeaders_.clear();
    } else if (!line.empty() && (line[0] == ' ' || line[0] == '\t')) {
        if (!t->responseHeaders_.empty()) {
            auto& value = t->responseHeaders_.back().second;
            value += ' ';
            value += trim(line);
        }
    } else if (auto colon = line.find(':'); colon != std::string_view::npos) {
        t->responseHeaders_.emplace_back(trim(line.substr(0, colon)), trim(line.substr(colon + 1)));
    }
    return n;
}

URLSession::Result Transfer::finish(CURLcode code) {
    URLSession::Result result;
    if (sink_) {
        const bool closed = std::fclose(sink_) == 0;
        sink_ = nullptr;
        if (code == CURLE_OK && !closed) sinkFailed_ = true;
    }
    if (sinkFailed_) {
        result.error = Error::url(Error::Unknown);
        return result;
    }
    if (code != CURLE_OK) {
        result.error = Error::url(tooLarge_ ? Error::DataLengthExceedsMaximum : codeFor(code));
        return result;
    }
    HTTPURLResponse response;
    long status = 0;
    curl_easy_getinfo(easy_, CURLINFO_RESPONSE_CODE, &status);
    response.statusCode = static_cast<int>(status);
    char* effective = nullptr;
    curl_easy_getinfo(easy_, CURLINFO_EFFECTIVE_URL, &effective);
    response.url = effective ? effective : request_.url;
    response.headers = std::move(responseHeaders_);
    result.response = std::move(response);
    result.data = std::move(received_);
    return result;
}

// Hands a finished exchange to the main run loop.
void deliverOnMain(std::function<void()> work) {
    fnd::RunLoop::main().async(std::move(work));
}

URLSession::Result failure(Error error) {
    URLSession::Result result;
    result.error = std::move(error);
    return result;
}

}  // namespace

// Runs the background transfers of one session on one thread through a
// libcurl multi handle, so any number of them share that thread.
struct URLSession::Impl {
    struct Task {
        std::unique_ptr<Transfer> transfer;
        Completion completion;
    };

    std::mutex mutex;
    std::deque<Task> incoming;
    bool stopping = false;
    CURLM* multi = nullptr;
    std::thread worker;
    std::map<CURL*, Task> running;  // the worker's own
    // Shared with the completions queued on the main loop, which may run
    // after the session is gone.
    std::shared_ptr<std::atomic<int>> unfinished = std::make_shared<std::atomic<int>>(0);

    ~Impl() {
        if (!worker.joinable()) return;
        {
            std::lock_guard lock(mutex);
            stopping = true;
        }
        curl_multi_wakeup(multi);
        worker.join();
        for (auto& [easy, task] : running) curl_multi_remove_handle(multi, easy);
        running.clear();
        incoming.clear();
        curl_multi_cleanup(multi);
    }

    void submit(Task task) {
        {
            std::lock_guard lock(mutex);
            if (!worker.joinable()) {
                multi = curl_multi_init();
                if (!multi) {
                    deliver(std::move(task.completion), failure(Error::url(Error::Unknown)));
                    return;
                }
                worker = std::thread([this] { run(); });
            }
            incoming.push_back(std::move(task));
        }
        curl_multi_wakeup(multi);
    }

    static void deliver(Completion completion, Result result) {
        deliverOnMain([completion = std::move(completion), result = std::move(result)]() mutable {
            completion(std::move(result));
        });
    }

    // False once the session is stopping.
    bool takeIncoming() {
        std::deque<Task> tasks;
        {
            std::lock_guard lock(mutex);
            if (stopping) return false;
            tasks.swap(incoming);
        }
        for (auto& task : tasks) {
            CURL* easy = task.transfer->easy();
            if (curl_multi_add_handle(multi, easy) != CURLM_OK) {
                deliver(std::move(task.completion), failure(Error::url(Error::Unknown)));
                continue;
            }
            running.emplace(easy, std::move(task));
        }
        return true;
    }

    void run() {
        while (takeIncoming()) {
            int active = 0;
            curl_multi_perform(multi, &active);
            int left = 0;
            while (CURLMsg* message = curl_multi_info_read(multi, &left)) {
                if (message->msg != CURLMSG_DONE) continue;
                CURL* easy = message->easy_handle;
                const CURLcode code = message->data.result;
                curl_multi_remove_handle(multi, easy);
                auto node = running.extract(easy);
                if (node.empty()) continue;
                Task& task = node.mapped();
                deliver(std::move(task.completion), task.transfer->finish(code));
            }
            curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
        }
    }
};

URLSession::URLSession() : impl_(std::make_unique<Impl>()) {
    globalInit();
}

URLSession::~URLSession() = default;

URLSession& URLSession::shared() {
    static URLSession session;
    return session;
}

URLSession::Result URLSession::dataTask(const URLRequest& request) {
    Transfer transfer(request);
    if (auto error = transfer.prepare()) return failure(std::move(*error));
    return transfer.finish(curl_easy_perform(transfer.easy()));
}

void URLSession::dataTask(URLRequest request, Completion completion) {
    // Counted until the completion has run or was dropped with the loop's
    // queue: the count goes down as its last copy goes.
    struct Unfinished {
        std::shared_ptr<std::atomic<int>> count;
        explicit Unfinished(std::shared_ptr<std::atomic<int>> c) : count(std::move(c)) { ++*count; }
        ~Unfinished() { --*count; }
    };
    completion = [mark = std::make_shared<Unfinished>(impl_->unfinished),
                  completion = std::move(completion)](Result result) {
        if (completion) completion(std::move(result));
    };
    auto transfer = std::make_unique<Transfer>(std::move(request));
    if (auto error = transfer->prepare()) {
        Impl::deliver(std::move(completion), failure(std::move(*error)));
        return;
    }
    impl_->submit(Impl::Task{std::move(transfer), std::move(completion)});
}

int URLSession::unfinishedTasks() const {
    return impl_->unfinished->load();
}

}  // namespace net
