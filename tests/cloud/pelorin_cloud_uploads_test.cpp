#include "cloud/cloud_json.h"
#include "tests/cloud/hostile_program.h"
#include "tests/cloud/raw_http_exchange.h"
#include "tests/cloud/standin_test_client.h"

#include <QCryptographicHash>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

// A drive upload goes to the store's file as it arrives: the server's memory grows by a piece
// of the body and a constant, never by the body.
namespace pelorin::test {

namespace {

using namespace std::chrono_literals;

constexpr size_t kUploadedBytes = size_t(200) * 1024 * 1024;

// The content: every byte told apart from its neighbours, so that a piece out of place shows.
std::string uploadFiller()
{
    std::string filler(64 * 1024 + 7, '\0');
    for (size_t i = 0; i < filler.size(); ++i)
        filler[i] = char((i * 131 + i / 251) & 0xff);
    return filler;
}

char uploadByteAt(const std::string& filler, size_t offset)
{
    return filler[offset % filler.size()];
}

std::string uploadMd5(const std::string& filler, size_t size)
{
    QCryptographicHash md5(QCryptographicHash::Md5);
    for (size_t at = 0; at < size; at += filler.size())
        md5.addData(QByteArrayView(filler.data(), qsizetype(std::min(filler.size(), size - at))));
    return md5.result().toHex().toStdString();
}

} // namespace

// As the program uploads its backup: multipart, the metadata first, then the media raw.
TEST(PelorinCloudUploads, A200MiBUploadIsStoredAsItArrivesWithinAPieceOfMemory)
{
    HostileProgram program;
    ASSERT_GT(program.port, 0) << program.process.readAllStandardError().toStdString();
    const std::string accessToken = googleTokens(program.port, "owner@example.com").accessToken;
    ASSERT_FALSE(accessToken.empty());
    const std::string filler = uploadFiller();
    const std::string boundary = "pelorin_upload_boundary";
    const std::string head = "--" + boundary + "\r\nContent-Type: application/json; charset=UTF-8\r\n\r\n"
        + cloud::Json{{"name", "Pelorin_Backup.json"}, {"mimeType", "application/octet-stream"}}.dump() + "\r\n--"
        + boundary + "\r\nContent-Type: application/octet-stream\r\n\r\n";
    const std::string tail = "\r\n--" + boundary + "--\r\n";
    const size_t total = head.size() + kUploadedBytes + tail.size();
    const RawBodySource body = [&](size_t offset, char* out, size_t room) {
        size_t written = 0;
        while (written < room && offset + written < total) {
            const size_t at = offset + written;
            size_t count = 0;
            if (at < head.size()) {
                count = std::min(room - written, head.size() - at);
                std::memcpy(out + written, head.data() + at, count);
            } else if (at < head.size() + kUploadedBytes) {
                const size_t from = (at - head.size()) % filler.size();
                count = std::min({room - written, filler.size() - from, head.size() + kUploadedBytes - at});
                std::memcpy(out + written, filler.data() + from, count);
            } else {
                count = std::min(room - written, total - at);
                std::memcpy(out + written, tail.data() + (at - head.size() - kUploadedBytes), count);
            }
            written += count;
        }
        return written;
    };
    const std::string request
        = "POST /www.googleapis.com/upload/drive/v3/files?uploadType=multipart&fields=id,size,md5Checksum"
          " HTTP/1.1\r\nHost: 127.0.0.1\r\nAuthorization: Bearer "
        + accessToken + "\r\nContent-Type: multipart/related; boundary=" + boundary
        + "\r\nContent-Length: " + std::to_string(total) + "\r\n\r\n";

    ASSERT_TRUE(program.answersOrdinaryCall());
    const qint64 before = program.resident();
    ASSERT_TRUE(program.resetResidentPeak());
    const RawExchange exchange = exchangeRaw(program.port, request, body, false, 120s);
    const qint64 peak = program.residentPeak();
    ASSERT_EQ(exchange.status, 200) << exchange.answer.substr(0, 400);
    EXPECT_EQ(exchange.bodySent, total);
    const cloud::Json stored = cloud::Json::parse(exchange.answer.substr(exchange.answer.find("\r\n\r\n") + 4));
    EXPECT_EQ(stored.value("size", ""), std::to_string(kUploadedBytes));
    EXPECT_EQ(stored.value("md5Checksum", ""), uploadMd5(filler, kUploadedBytes));
    // A piece of the body on its way to the spool or the store, the store's page cache (2 MiB)
    // and the allocator's slack: about 3 MiB is measured.
    if (kLimitsHold) {
        EXPECT_LT(peak - before, 8 * 1024) << "KiB above the resident memory before the upload";
    }

    // The content is in place: a range from its middle and its last bytes.
    const std::string path = "/www.googleapis.com/drive/v3/files/" + stored.value("id", "") + "?alt=media";
    for (const size_t from : {kUploadedBytes / 2 - 3, kUploadedBytes - 16}) {
        SCOPED_TRACE(from);
        httplib::Client client("127.0.0.1", program.port);
        const httplib::Result range = client.Get(
            path,
            {{"Authorization", "Bearer " + accessToken},
             {"Range", "bytes=" + std::to_string(from) + "-" + std::to_string(from + 15)}});
        ASSERT_TRUE(range);
        EXPECT_EQ(range->status, 206);
        std::string expected;
        for (size_t i = from; i < from + 16; ++i)
            expected += uploadByteAt(filler, i);
        EXPECT_EQ(range->body, expected);
    }
    httplib::Client client("127.0.0.1", program.port);
    const httplib::Result beyond = client.Get(
        path, {{"Authorization", "Bearer " + accessToken}, {"Range", "bytes=" + std::to_string(kUploadedBytes) + "-"}});
    ASSERT_TRUE(beyond);
    EXPECT_EQ(beyond->status, 416);
    EXPECT_TRUE(program.answersOrdinaryCall());
}

} // namespace pelorin::test
