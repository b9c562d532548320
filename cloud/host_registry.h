#pragma once

#include <httplib.h>

#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>

namespace pelorin::cloud {

class UploadSpool;

// One request to a vendor host, as it arrived at http://127.0.0.1:PORT/<host>/<path>.
struct HostRequest {
    const httplib::Request& http; // method, headers, query parameters, body
    std::string host; // lower case, e.g. "www.googleapis.com"
    std::string path; // the vendor's own path, from its "/", e.g. "/drive/v3/files"
    // A drive upload's body, written to a file as it arrived; http.body is empty then.
    const UploadSpool* upload = nullptr;
};

// Answers a request to its host; returns false when the path is not one it serves (the
// server then answers 404). Handlers run on the server's worker threads, several at a time.
using HostHandler = std::function<bool(const HostRequest&, httplib::Response&)>;

// The stand-ins of vendor services by host name (not case sensitive). Safe to use from any thread.
class HostRegistry {
public:
    // Throws ArgumentError for an empty host, a host with "/", or a host already mounted.
    void mount(const std::string& host, HostHandler handler);
    std::optional<HostHandler> find(const std::string& host) const;

private:
    mutable std::mutex m_mutex;
    std::map<std::string, HostHandler> m_hosts;
};

} // namespace pelorin::cloud
