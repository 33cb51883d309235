// local-cloud --dir DIR [--port N]: the fake cloud on 127.0.0.1 with its
// state kept in DIR, for trying sign-in and sync on one machine. Not part of
// the product. Prints its base address first, then each mail it would send;
// stops on SIGTERM or SIGINT.

#include <csignal>
#include <cstdlib>
#include <exception>
#include <iostream>
#include <mutex>
#include <string>

#include "cloudfake/FakeCloud.h"
#include "cloudfake/LocalCloudSamples.h"

namespace {

int usage() {
    std::cerr << "usage: local-cloud --dir DIR [--port N]   (port 0, the default, picks a free one)\n";
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    std::string dir;
    long port = 0;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--dir" && i + 1 < argc) {
            dir = argv[++i];
        } else if (arg == "--port" && i + 1 < argc) {
            char* end = nullptr;
            port = std::strtol(argv[++i], &end, 10);
            if (!end || *end || port < 0 || port > 65535) return usage();
        } else {
            return usage();
        }
    }
    if (dir.empty()) return usage();

    // The signals are taken by sigwait below, never by a handler.
    sigset_t stop;
    sigemptyset(&stop);
    sigaddset(&stop, SIGTERM);
    sigaddset(&stop, SIGINT);
    pthread_sigmask(SIG_BLOCK, &stop, nullptr);

    std::mutex out;  // outlives the cloud, whose threads print mails
    try {
        mbtest::FakeCloud cloud(dir, static_cast<uint16_t>(port));
        mbtest::LocalCloudSamples::install(cloud);
        cloud.onMail([&out](const std::string& line) {
            std::lock_guard lock(out);
            std::cout << line << std::endl;
        });
        {
            std::lock_guard lock(out);
            std::cout << cloud.base() << "/" << std::endl;
        }
        int signal = 0;
        sigwait(&stop, &signal);
        std::lock_guard lock(out);
        std::cout << "stopped" << std::endl;
    } catch (const std::exception& error) {
        std::cerr << "local-cloud: " << error.what() << "\n";
        return 1;
    }
    return 0;
}
