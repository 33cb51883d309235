#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

// One request from another program for the running mirabook of the same
// data home: open an address, take over a user activity, or come to the
// front (a second plain start).
struct HandOffMessage {
    enum class Kind { OpenURL, Activity, Front };
    Kind kind = Kind::OpenURL;
    std::string url;           // OpenURL
    std::string activityType;  // Activity
    std::string text;          // Activity: the user info's "text"

    // The wire form (one JSON object) and its checked reading: nothing for
    // anything but a well-formed message within the size caps.
    std::string encode() const;
    static std::optional<HandOffMessage> decode(const std::string& bytes);
};

// A local (Unix) socket in the data home through which a second start of
// mirabook hands its request to the running one. The socket lies in a 0700
// folder with mode 0600, and a peer whose user differs from ours is turned
// away; one message per connection, at most kMaxMessageBytes.
//
// A thread of the channel accepts and reads the connections, so a slow or
// silent peer never holds up the main loop; each connection has a deadline
// for its whole message, and complete, valid messages reach the handler on
// the main run loop (console waits and script lines serve them).
class HandOffChannel {
  public:
    static constexpr size_t kMaxMessageBytes = 64 * 1024;
    static constexpr size_t kMaxURLBytes = 8 * 1024;
    // How long one peer may take, in all, to send its message.
    static constexpr int kDeadlineMillis = 2000;
    // Connections read at the same time; later ones wait in the backlog.
    static constexpr size_t kMaxOpenConnections = 64;
    static constexpr int kBacklog = 512;

    using Handler = std::function<void(const HandOffMessage&)>;

    // <home>/run/mirabook.sock
    static std::filesystem::path socketPath();

    HandOffChannel();
    // Stops the thread; messages it posted and the main loop has not run yet
    // are dropped.
    ~HandOffChannel();
    HandOffChannel(const HandOffChannel&) = delete;
    HandOffChannel& operator=(const HandOffChannel&) = delete;

    enum class ListenResult { Listening, AlreadyRunning, Failed };
    // Takes the socket; a stale one (nobody answering) is replaced.
    ListenResult listen(const std::filesystem::path& path);
    // Starts serving the socket (once; call on the main thread after
    // listen): each valid message is handed to `handler` on the main run
    // loop. Connections wait in the backlog until then.
    void serve(Handler handler, int deadlineMillis = kDeadlineMillis);

    // Sends the message to the program listening at the path. False when
    // nobody listens there (or it refused the message).
    static bool send(const std::filesystem::path& path, const HandOffMessage& message);

  private:
    struct Reader;
    void close();
    int fd_ = -1;
    std::filesystem::path path_;
    std::unique_ptr<Reader> reader_;
};
