// A local HTTPS update endpoint for the flow tests: a test certificate authority and a server
// certificate for 127.0.0.1 made with openssl, and update_server.py serving a directory on a
// free port. Stopped by process id when the object goes away.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include <sys/types.h>

namespace orvex::update::testing {

class HttpsEndpoint {
public:
    explicit HttpsEndpoint(const std::filesystem::path& work_dir);
    ~HttpsEndpoint();
    HttpsEndpoint(const HttpsEndpoint&) = delete;
    HttpsEndpoint& operator=(const HttpsEndpoint&) = delete;

    std::string url(const std::string& path) const;             // "https://127.0.0.1:<port>/<path>"
    const std::filesystem::path& root() const { return root_; } // the served files
    const std::filesystem::path& ca_file() const { return ca_file_; } // trust this one
    std::vector<std::string> requests() const; // "GET <path> <accept> <user-agent>"

private:
    std::filesystem::path root_;
    std::filesystem::path ca_file_;
    std::filesystem::path log_;
    pid_t pid_ = -1;
    int port_ = 0;
};

// A loopback port on which nothing listens (bound, then released).
int unused_port();

} // namespace orvex::update::testing
