#pragma once

#include <string>

namespace mbtest {

// Every test program fails a test during which an error line reaches the
// log that the test did not announce: an error the program writes is a
// fault unless the test provoked it on purpose. A test that provokes one
// says so for a scope; lines whose tag is `tag` and whose message contains
// `part` (empty: any) pass while it lives. A test that installs its own log
// sink sees the lines itself and is not checked.
class ExpectedErrorLog {
  public:
    explicit ExpectedErrorLog(std::string tag, std::string part = {});
    ~ExpectedErrorLog();
    ExpectedErrorLog(const ExpectedErrorLog&) = delete;
    ExpectedErrorLog& operator=(const ExpectedErrorLog&) = delete;

  private:
    std::string tag_, part_;
};

// Counts, while it lives, the log lines of any thread whose message holds
// `part`, from the info level on (which it lets through meanwhile); the
// lines are written and checked as every line is.
class LogLineCount {
  public:
    explicit LogLineCount(std::string part);
    ~LogLineCount();
    LogLineCount(const LogLineCount&) = delete;
    LogLineCount& operator=(const LogLineCount&) = delete;
    int count() const;

  private:
    std::string part_;
    int level_;
};

// Installs the check for every test of the program (the test main does).
void installErrorLogCheck();

}  // namespace mbtest
