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

// Installs the check for every test of the program (the test main does).
void installErrorLogCheck();

}  // namespace mbtest
