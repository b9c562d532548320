#pragma once

#include "cloud/cloud_json.h"

#include <QString>
#include <httplib.h>
#include <string>

namespace pelorin::test {

struct CloudReply {
    int status = 0; // 0: no answer at all
    std::string text;
    cloud::Json body; // discarded when the answer is not JSON
};

// One plain HTTP exchange with a server on 127.0.0.1.
inline CloudReply sendCloudRequest(int port, const std::string& method, const std::string& path,
                                   const std::string& body = {}, httplib::Headers headers = {})
{
    httplib::Client client("127.0.0.1", port);
    // The library waits 5 s by default; a loaded machine takes longer over a 5 MiB upload.
    client.set_read_timeout(std::chrono::seconds(60));
    client.set_write_timeout(std::chrono::seconds(60));
    httplib::Request request;
    request.method = method;
    request.path = path;
    request.headers = std::move(headers);
    request.body = body;
    const httplib::Result result = client.send(request);
    CloudReply reply;
    if (!result)
        return reply;
    reply.status = result->status;
    reply.text = result->body;
    reply.body = cloud::Json::parse(result->body, nullptr, false);
    return reply;
}

// A callable-function call: POST {"data": data} as JSON, with the token as a bearer token.
inline CloudReply callCloudFunction(int port, const std::string& path, const cloud::Json& data,
                                    const QString& token = {})
{
    httplib::Headers headers{{"Content-Type", "application/json"}};
    if (!token.isEmpty())
        headers.emplace("Authorization", "Bearer " + token.toStdString());
    return sendCloudRequest(port, "POST", path, cloud::Json{{"data", data}}.dump(), std::move(headers));
}

} // namespace pelorin::test
