#include <charconv>
#include <ostream>

#include "app/AppConsole.h"
#include "app/quentaAppDelegate.h"
#include "pcmanager/PcManagerService.h"

// `pcmanager start [PORT] [loopback]` starts the server as the PC manager
// screen does and shows the address and the one pairing code, the same an
// open PC manager screen shows (with "loopback" on 127.0.0.1 only, for
// scripts that reach it from this machine); `pcmanager stop` stops it.
// Under the passcode lock nothing starts.
AppConsole::Outcome AppConsole::pcManager(const std::string& arg) {
    Outcome outcome;
    PcManagerService& service = app_.pcManager();
    const std::string verb = arg.substr(0, arg.find(' '));
    if (verb == "stop") {
        service.stop();
        out_ << "PC manager stopped\n";
        return outcome;
    }
    if (verb != "start") {
        outcome.ok = false;
        outcome.error = "pcmanager start [PORT] | stop";
        return outcome;
    }
    if (!app_.isPassWordPass()) {
        outcome.ok = false;
        outcome.error = "the book is locked";
        return outcome;
    }
    uint16_t port = PcManagerService::kPorts[0];
    std::string rest =
        arg.find(' ') == std::string::npos ? std::string() : arg.substr(arg.find(' ') + 1);
    std::string address;
    if (const size_t at = rest.find("loopback"); at != std::string::npos && at + 8 == rest.size()) {
        address = "127.0.0.1";
        rest.resize(at);
        while (!rest.empty() && rest.back() == ' ') rest.pop_back();
    }
    if (!rest.empty()) {
        const std::string& text = rest;
        auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), port);
        if (ec != std::errc() || end != text.data() + text.size()) {
            outcome.ok = false;
            outcome.error = "pcmanager start needs a port from 0 (any free one) to 65535";
            return outcome;
        }
    }
    // The code the screen shows, if it shows one; a log-in is always asked
    // from here.
    PcManagerAccess& access = service.access();
    if (!access.passwordRequired()) access.getPassword();
    switch (service.start(port, address)) {
        case http::HttpServer::StartError::None:
            out_ << "PC manager: " << service.url() << "  code " << access.code() << "\n";
            return outcome;
        case http::HttpServer::StartError::PortInUse:
            outcome.error = "port " + std::to_string(port) + " is in use";
            break;
        default:
            outcome.error = "the server could not start";
    }
    outcome.ok = false;
    return outcome;
}
