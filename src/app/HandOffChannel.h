#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

// One request from another program for the running mirabook of the same
// data home: open an address, or take over a user activity.
struct HandOffMessage {
    enum class Kind { OpenURL, Activity };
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
class HandOffChannel {
  public:
    static constexpr size_t kMaxMessageBytes = 64 * 1024;
    static constexpr size_t kMaxURLBytes = 8 * 1024;

    // <home>/run/mirabook.sock
    static std::filesystem::path socketPath();

    HandOffChannel() = default;
    ~HandOffChannel();
    HandOffChannel(const HandOffChannel&) = delete;
    HandOffChannel& operator=(const HandOffChannel&) = delete;

    enum class ListenResult { Listening, AlreadyRunning, Failed };
    // Takes the socket; a stale one (nobody answering) is replaced.
    ListenResult listen(const std::filesystem::path& path);
    // The listening descriptor, -1 when not listening.
    int fd() const { return fd_; }
    // Accepts the waiting connections without blocking and hands each valid
    // message to the handler. Answers how many were taken.
    int acceptPending(const std::function<void(const HandOffMessage&)>& handler);

    // Sends the message to the program listening at the path. False when
    // nobody listens there (or it refused the message).
    static bool send(const std::filesystem::path& path, const HandOffMessage& message);

  private:
    void close();
    int fd_ = -1;
    std::filesystem::path path_;
};
