/*
 * Drives the marine public services and advertisements functions through a server that each test
 * starts for itself. A request leaves through callFunction() and comes back as a CloudReply;
 * result() unwraps those that must succeed, and outcome() reduces those that may be refused to one
 * status word. The tests save entries as the administrator and then compare what each kind of
 * reader is shown, which depends on the active flag, the dates and the priority. The paging test
 * writes its rows straight into the server's store, because it needs a list longer than two pages.
 */
#include "app/store/database.h"
#include "cloud/functions/marine_advertisements_functions.h"
#include "tests/cloud/cloud_test_client.h"
#include "tests/cloud/standin_test_client.h"
#include "tests/support/cloud_server.h"
#include "tests/support/test_environment.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace pelorin::test {

using cloud::Json;

// The public services and advertisements functions on pelorin-cloud, with a user, an
// administrator (by the stand-in's administrator e-mails) and a suspended user, all signed in
// through the OAuth stand-in.
class MarineDirectoryFunctionsTest : public TestEnvironment {
protected:
    // The steps build on one another: the administrator's address must be in the settings before
    // the server is made, and the third account must be signed in before its uid can be suspended.
    // That account therefore holds a token from before its suspension, and its calls end in
    // PERMISSION_DENIED, not UNAUTHENTICATED. A failed ASSERT here keeps the test body from
    // running.
    void SetUp() override
    {
        TestEnvironment::SetUp();
        cloud::StandinSettings settings;
        settings.adminEmails = {QStringLiteral("admiral@example.com")};
        server = std::make_unique<CloudServer>(QStringLiteral("pelorin-local"), QByteArray(), settings);
        user = identitySession(server->port(), "sailor@example.com");
        admiral = identitySession(server->port(), "admiral@example.com");
        suspended = identitySession(server->port(), "suspended@example.com");
        ASSERT_EQ(callFunction("adminUpdateAccount", {{"uid", suspended.uid}, {"action", "suspend"}}, &admiral).status,
                  200);
    }
    void TearDown() override
    {
        // Reverses SetUp(): the server goes while the environment it was started in still stands.
        server.reset();
        TestEnvironment::TearDown();
    }

    // The host that would serve the function becomes the first segment of the path, so one local
    // port can answer for several hosts. A null caller sends an empty token, which the server
    // treats as not signed in.
    CloudReply callFunction(const std::string& function, const Json& data, const IdentitySession* caller)
    {
        return callCloudFunction(server->port(),
                                 (QLatin1Char('/') + server->functionsHost()).toStdString() + "/" + function, data,
                                 caller ? QString::fromStdString(caller->idToken) : QString());
    }
    // EXPECT is used because a gtest ASSERT cannot stand in a function that returns a value. The
    // test runs on after a failure, so the message names the function and the op to tell the calls
    // apart.
    Json result(const std::string& function, const Json& data, const IdentitySession& caller)
    {
        const CloudReply reply = callFunction(function, data, &caller);
        EXPECT_EQ(reply.status, 200) << function << " " << data.value("op", "") << " " << reply.text;
        return reply.body["result"];
    }
    // A 200 alone is not enough for "OK": the body must hold a result as well. An error without a
    // status gives "?", which matches no expected word and so fails the comparison.
    static std::string outcome(const CloudReply& reply)
    {
        if (reply.status == 200 && reply.body.contains("result"))
            return "OK";
        return reply.body["error"].value("status", "?");
    }
    // Carries no id, so saving it creates a new entry; with an id, save looks for an existing
    // entry and answers NOT_FOUND if there is none.
    static Json service(const std::string& name, bool active)
    {
        return {{"name", name},
                {"category", "marina"},
                {"region", "Attica"},
                {"city", "Piraeus"},
                {"address", "Akti 1"},
                {"phone", "+30 210 000"},
                {"email", "info@example.com"},
                {"website", "https://example.com"},
                {"vhf", "12"},
                {"description", "Berths"},
                {"active", active}};
    }
    // The empty startsAt and endsAt leave the entry without date limits, and the empty imageUrl is
    // accepted although a filled one must be https. Tests change single members of this valid
    // item, so a refusal can be put down to that one member.
    static Json advert(const std::string& title, bool active, int priority = 0)
    {
        return {{"title", title},       {"description", "Engines"}, {"category", "mechanic"},
                {"region", "Attica"},   {"phone", "+30 210 111"},   {"website", "https://example.com"},
                {"imageUrl", ""},       {"driveFileId", ""},        {"startsAt", ""},
                {"endsAt", ""},         {"priority", priority},     {"inServices", true},
                {"inCommunity", false}, {"featured", false},        {"active", active}};
    }
    // The size is that of the decoded image, header included: 64 gives 4 header bytes and 60 of
    // filler. Sizes below 4 still give the 4 header bytes. The explicit length keeps the array
    // from depending on a terminator.
    static std::string jpegBase64(qsizetype size)
    {
        QByteArray bytes("\xFF\xD8\xFF\xE0", 4);
        bytes.append(QByteArray(size - bytes.size(), 'j'));
        return bytes.toBase64().toStdString();
    }
    // Keeps the order of the answer, so comparing the vector checks sorting as well as content.
    // The key is "name" for services and "title" for advertisements. No page token is followed, so
    // only the first page of a long list is returned.
    std::vector<std::string> titles(const std::string& function, const IdentitySession& caller, const char* key)
    {
        std::vector<std::string> out;
        const Json listed = result(function, {{"op", "list"}}, caller);
        for (const Json& item : listed["items"])
            out.push_back(item.value(key, ""));
        return out;
    }

    std::unique_ptr<CloudServer> server;
    IdentitySession user, admiral, suspended;
};

// Calls every operation as each of four callers and compares the answers by position: expected[i]
// belongs to operations[i], so a new operation needs a new column in every caller's row.
TEST_F(MarineDirectoryFunctionsTest, EachOperationAnswersOnlyTheCallersItShould)
{
    // The entries to delete really exist, so a refused delete is refused for the caller's rights
    // and not for a missing id.
    const std::string serviceId = result("marinePublicServices", {{"op", "save"}, {"item", service("Kept", true)}},
                                         admiral)["id"];
    const std::string advertId = result("marineAdvertisements", {{"op", "save"}, {"item", advert("Kept", true)}},
                                        admiral)["id"];
    const struct {
        const char* function;
        const char* op;
        Json data;
    } operations[] = {
        {"marinePublicServices", "list", {{"op", "list"}}},
        {"marinePublicServices", "save", {{"op", "save"}, {"item", service("New", true)}}},
        {"marinePublicServices", "delete", {{"op", "delete"}, {"id", serviceId}}},
        {"marinePublicServices", "uploadBanner", {{"op", "uploadBanner"}, {"bytes", jpegBase64(64)}}},
        {"marineAdvertisements", "list", {{"op", "list"}}},
        {"marineAdvertisements", "save", {{"op", "save"}, {"item", advert("New", true)}}},
        {"marineAdvertisements", "delete", {{"op", "delete"}, {"id", advertId}}},
        {"marineAdvertisements", "uploadBanner", {{"op", "uploadBanner"}, {"bytes", jpegBase64(64)}}},
    };
    // The public services have no banners: that op is unknown there, for everyone signed in.
    const struct {
        const char* label;
        const IdentitySession* caller;
        std::array<const char*, 8> expected;
    } callers[] = {
        {"no token",
         nullptr,
         {"UNAUTHENTICATED", "UNAUTHENTICATED", "UNAUTHENTICATED", "UNAUTHENTICATED", "UNAUTHENTICATED",
          "UNAUTHENTICATED", "UNAUTHENTICATED", "UNAUTHENTICATED"}},
        {"user",
         &user,
         {"OK", "PERMISSION_DENIED", "PERMISSION_DENIED", "INVALID_ARGUMENT", "OK", "PERMISSION_DENIED",
          "PERMISSION_DENIED", "PERMISSION_DENIED"}},
        {"suspended",
         &suspended,
         {"PERMISSION_DENIED", "PERMISSION_DENIED", "PERMISSION_DENIED", "PERMISSION_DENIED", "PERMISSION_DENIED",
          "PERMISSION_DENIED", "PERMISSION_DENIED", "PERMISSION_DENIED"}},
        {"administrator", &admiral, {"OK", "OK", "OK", "INVALID_ARGUMENT", "OK", "OK", "OK", "OK"}},
    };
    // The administrator has to come last. His deletes remove the two kept entries, and his saves
    // are the only ones that may add "New"; had a refused save gone through, the lists below would
    // hold "New" more than once.
    for (const auto& who : callers) {
        for (size_t i = 0; i < std::size(operations); ++i)
            EXPECT_EQ(outcome(callFunction(operations[i].function, operations[i].data, who.caller)), who.expected[i])
                << who.label << " " << operations[i].function << " " << operations[i].op;
    }
    // Only the administrator's calls changed anything: the deletions took the kept entries.
    EXPECT_EQ(titles("marinePublicServices", admiral, "name"), std::vector<std::string>{"New"});
    EXPECT_EQ(titles("marineAdvertisements", admiral, "title"), std::vector<std::string>{"New"});
}

// The same saved entries are listed for both readers, so the difference between the two answers is
// exactly what is withheld from ordinary users.
TEST_F(MarineDirectoryFunctionsTest, InactiveEntriesReachAdministratorsOnly)
{
    // Saved in the reverse of name order, so the listings below cannot pass by simply keeping the
    // order of saving.
    result("marinePublicServices", {{"op", "save"}, {"item", service("zeta marina", true)}}, admiral);
    result("marinePublicServices", {{"op", "save"}, {"item", service("Hidden yard", false)}}, admiral);
    result("marinePublicServices", {{"op", "save"}, {"item", service("Alpha port", true)}}, admiral);
    EXPECT_EQ(titles("marinePublicServices", user, "name"), (std::vector<std::string>{"Alpha port", "zeta marina"}));
    EXPECT_EQ(titles("marinePublicServices", admiral, "name"),
              (std::vector<std::string>{"Alpha port", "Hidden yard", "zeta marina"}));

    // Advertisements: highest priority first; inactive ones and those outside their dates
    // (today is the fake clock's day) go to administrators only.
    const std::string today = time().now().toUTC().date().toString(Qt::ISODate).toStdString();
    // Dates are taken in UTC from the fake clock, as plain ISO days, so the test gives the same
    // result at any hour and in any time zone.
    const std::string tomorrow = time().now().toUTC().date().addDays(1).toString(Qt::ISODate).toStdString();
    const std::string yesterday = time().now().toUTC().date().addDays(-1).toString(Qt::ISODate).toStdString();
    // The end date is inclusive: an advertisement that ends today is still shown to users, while
    // one that ended yesterday is not. The two entries outside their dates get priority 90, so
    // they would appear near the top if the date check let them through.
    Json ending = advert("Ends today", true, 5);
    ending["endsAt"] = today;
    Json future = advert("Starts tomorrow", true, 90);
    future["startsAt"] = tomorrow;
    Json past = advert("Ended yesterday", true, 90);
    past["endsAt"] = yesterday;
    for (const Json& item :
         {advert("Low", true, 1), advert("Off", false, 100), ending, future, past, advert("Top", true, 250)})
        result("marineAdvertisements", {{"op", "save"}, {"item", item}}, admiral);
    EXPECT_EQ(titles("marineAdvertisements", user, "title"), (std::vector<std::string>{"Top", "Ends today", "Low"}));
    // Shows that the priority is capped before sorting. "Top" was sent with 250 and "Off" with
    // 100; capped to 100 they tie, and "Off" comes first as the one saved earlier. Sorted by the
    // raw 250, "Top" would lead. The two entries at 90 keep their order of saving in the same way.
    EXPECT_EQ(titles("marineAdvertisements", admiral, "title"),
              (std::vector<std::string>{"Off", "Top", "Starts tomorrow", "Ended yesterday", "Ends today", "Low"}));
    // "Top" was saved with 250 and is kept as 100.
    EXPECT_EQ(result("marineAdvertisements", {{"op", "list"}}, user)["items"][0]["priority"], 100);
}

TEST_F(MarineDirectoryFunctionsTest, ThePublicServicesListIsOneCompactDocumentHoweverLong)
{
    // Returns the whole reply and not the parsed result, since this test compares the text byte
    // for byte.
    const auto list = [&] { return callFunction("marinePublicServices", {{"op", "list"}}, &user); };
    EXPECT_EQ(list().text, R"({"result":{"items":[]}})");

    // More entries than go out in one piece of the answer, one of them with text to escape.
    const std::string special = "\xce\x9b\xce\xb9\xce\xbc\xce\xac\xce\xbd\xce\xb9 \"\\\x01";
    // The name holds Greek letters, a quote, a backslash and a control character, so the writer
    // has to leave the first as they are and escape the rest. It also sorts after every "Port"
    // name, which puts it at the end of the list.
    const std::string specialId = result("marinePublicServices", {{"op", "save"}, {"item", service(special, true)}},
                                         admiral)["id"];
    // Every third entry is inactive: i = 0, 3, ... 147, which is 50 of the 150. The user therefore
    // gets 100 ports and the special entry, 101 in all, and the administrator 151.
    for (int i = 0; i < 150; ++i)
        result("marinePublicServices",
               {{"op", "save"}, {"item", service("Port " + std::to_string(1000 + i), i % 3 != 0)}}, admiral);

    const CloudReply reply = list();
    ASSERT_EQ(reply.status, 200) << reply.text;
    // The text is the document as the server writes any other: compact, members in their order.
    EXPECT_EQ(reply.text, reply.body.dump(-1, ' ', false));
    const Json& items = reply.body["result"]["items"];
    ASSERT_EQ(items.size(), 101u);
    EXPECT_EQ(items.back().dump(),
              Json({{"id", specialId},
                    {"name", special},
                    {"category", "marina"},
                    {"region", "Attica"},
                    {"city", "Piraeus"},
                    {"address", "Akti 1"},
                    {"phone", "+30 210 000"},
                    {"email", "info@example.com"},
                    {"website", "https://example.com"},
                    {"vhf", "12"},
                    {"description", "Berths"},
                    {"active", true}})
                  .dump());
    // "Port 1000" (i = 0) is inactive, so the user's list starts at 1001. The last port, i = 149,
    // leaves a remainder of 2 and is shown, just before the special entry.
    EXPECT_EQ(items.front()["name"], "Port 1001");
    EXPECT_EQ(items[99]["name"], "Port 1149");
    EXPECT_EQ(titles("marinePublicServices", admiral, "name").size(), 151u);
}

TEST_F(MarineDirectoryFunctionsTest, EveryFieldIsHeldToItsLimits)
{
    // Takes the item by value and returns the changed copy, so each case differs from a valid item
    // in one member only.
    const auto with = [](Json item, const char* key, Json value) {
        item[key] = std::move(value);
        return item;
    };
    // Limits are tested on both sides where it matters: 160 characters pass as a service name and
    // 161 do not; 1048576 decoded bytes pass as a banner and 1048577 do not. A website may be
    // plain http, but an image address must be https. Flags must be JSON booleans, so 1 and "yes"
    // are refused. Base64 is read strictly, so a single space in it is enough for a refusal.
    const struct {
        const char* label;
        const char* function;
        Json data;
        const char* expected;
    } cases[] = {
        {"service name at its cap",
         "marinePublicServices",
         {{"op", "save"}, {"item", with(service("", true), "name", std::string(160, 'n'))}},
         "OK"},
        {"service name over",
         "marinePublicServices",
         {{"op", "save"}, {"item", with(service("", true), "name", std::string(161, 'n'))}},
         "INVALID_ARGUMENT"},
        {"service description over",
         "marinePublicServices",
         {{"op", "save"}, {"item", with(service("x", true), "description", std::string(2001, 'd'))}},
         "INVALID_ARGUMENT"},
        {"service http website kept",
         "marinePublicServices",
         {{"op", "save"}, {"item", with(service("x", true), "website", "http://plain.example.com")}},
         "OK"},
        {"service active not a flag",
         "marinePublicServices",
         {{"op", "save"}, {"item", with(service("x", true), "active", "yes")}},
         "INVALID_ARGUMENT"},
        {"service unknown id",
         "marinePublicServices",
         {{"op", "save"}, {"item", with(service("x", true), "id", "missing")}},
         "NOT_FOUND"},
        {"service delete unknown", "marinePublicServices", {{"op", "delete"}, {"id", "missing"}}, "NOT_FOUND"},
        {"service delete without id", "marinePublicServices", {{"op", "delete"}}, "INVALID_ARGUMENT"},
        {"service unknown op", "marinePublicServices", {{"op", "rename"}}, "INVALID_ARGUMENT"},
        {"advert title over",
         "marineAdvertisements",
         {{"op", "save"}, {"item", with(advert("", true), "title", std::string(161, 't'))}},
         "INVALID_ARGUMENT"},
        {"advert http image",
         "marineAdvertisements",
         {{"op", "save"}, {"item", with(advert("x", true), "imageUrl", "http://example.com/a.jpg")}},
         "INVALID_ARGUMENT"},
        {"advert data image",
         "marineAdvertisements",
         {{"op", "save"}, {"item", with(advert("x", true), "imageUrl", "data:image/png;base64,AA==")}},
         "INVALID_ARGUMENT"},
        {"advert https image",
         "marineAdvertisements",
         {{"op", "save"}, {"item", with(advert("x", true), "imageUrl", "https://example.com/a.jpg")}},
         "OK"},
        {"advert negative priority",
         "marineAdvertisements",
         {{"op", "save"}, {"item", with(advert("x", true), "priority", -4)}},
         "OK"},
        {"advert text priority",
         "marineAdvertisements",
         {{"op", "save"}, {"item", with(advert("x", true), "priority", "high")}},
         "INVALID_ARGUMENT"},
        {"advert impossible date",
         "marineAdvertisements",
         {{"op", "save"}, {"item", with(advert("x", true), "startsAt", "2025-02-30")}},
         "INVALID_ARGUMENT"},
        {"advert short date",
         "marineAdvertisements",
         {{"op", "save"}, {"item", with(advert("x", true), "endsAt", "2025-7-01")}},
         "INVALID_ARGUMENT"},
        {"advert flag not boolean",
         "marineAdvertisements",
         {{"op", "save"}, {"item", with(advert("x", true), "featured", 1)}},
         "INVALID_ARGUMENT"},
        {"banner at its cap", "marineAdvertisements", {{"op", "uploadBanner"}, {"bytes", jpegBase64(1048576)}}, "OK"},
        {"banner one byte over",
         "marineAdvertisements",
         {{"op", "uploadBanner"}, {"bytes", jpegBase64(1048577)}},
         "INVALID_ARGUMENT"},
        {"banner not a JPEG",
         "marineAdvertisements",
         {{"op", "uploadBanner"}, {"bytes", QByteArray("\x89PNG\r\n\x1a\n").toBase64().toStdString()}},
         "INVALID_ARGUMENT"},
        {"banner not Base64",
         "marineAdvertisements",
         {{"op", "uploadBanner"}, {"bytes", "/9j/ 4AAQ"}},
         "INVALID_ARGUMENT"},
        {"banner missing", "marineAdvertisements", {{"op", "uploadBanner"}}, "INVALID_ARGUMENT"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(outcome(callFunction(c.function, c.data, &admiral)), c.expected) << c.label;
    // Only two cases save an advertisement, the https image and the negative priority; an upload
    // alone creates none. A count other than 2 means that a refused item was stored after all.
    // Both have priority 0, so they stand in the order saved and the second is the one sent with
    // -4.
    const Json listed = result("marineAdvertisements", {{"op", "list"}}, admiral)["items"];
    ASSERT_EQ(listed.size(), 2u);
    EXPECT_EQ(listed[1]["priority"], 0); // -4 clamped
}

TEST_F(MarineDirectoryFunctionsTest, AnUploadedBannerIsServedToAnyoneAtItsAddress)
{
    // The fourth byte differs from the one jpegBase64() writes; both headers are accepted as JPEG.
    QByteArray jpeg("\xFF\xD8\xFF\xDB", 4);
    jpeg.append("banner-bytes");
    const Json answer = result("marineAdvertisements",
                               {{"op", "uploadBanner"}, {"bytes", jpeg.toBase64().toStdString()}}, admiral);
    const std::string url = answer.value("imageUrl", "");
    const std::string prefix = "https://storage.googleapis.com/pelorin-local.appspot.com/marine-banners/";
    // rfind() with position 0 tests for a prefix. It is an ASSERT because the path below is cut
    // from this address.
    ASSERT_EQ(url.rfind(prefix, 0), 0u) << url;
    EXPECT_EQ(url, prefix + answer.value("driveFileId", "") + ".jpg");

    const std::string path = "/" + url.substr(std::string("https://").size());
    const CloudReply served = sendCloudRequest(server->port(), "GET", path);
    EXPECT_EQ(served.status, 200);
    EXPECT_EQ(served.text, jpeg.toStdString());
    // Another id: the last character of this one changed (to "1" where it is a "0").
    const char last = path[path.size() - 5];
    const std::string other = path.substr(0, path.size() - 5) + (last == '0' ? "1" : "0") + ".jpg";
    EXPECT_EQ(sendCloudRequest(server->port(), "GET", other).status, 404);
    EXPECT_EQ(sendCloudRequest(server->port(), "GET", "/storage.googleapis.com/other.appspot.com/marine-banners/x.jpg")
                  .status,
              404);
    // The saved advertisement carries the address and the id as they were answered.
    Json item = advert("With banner", true);
    item["imageUrl"] = url;
    item["driveFileId"] = answer["driveFileId"];
    result("marineAdvertisements", {{"op", "save"}, {"item", item}}, admiral);
    const Json listed = result("marineAdvertisements", {{"op", "list"}}, user)["items"];
    EXPECT_EQ(listed[0]["imageUrl"], url);
}

} // namespace pelorin::test

namespace pelorin::test {

// 1,100 entries, every third unpublished, many of one name in two cases: pages of 500 in
// case-folded name order, then the order they were made, whose tokens walk the list whole for
// each reader, and a token of one reader's listing is no token of another's.
TEST_F(MarineDirectoryFunctionsTest, ThePublicServicesComeInPagesThatWalkTheListWhole)
{
    // Saved through the function so that the SQL below has one complete row to copy its columns
    // from; it is deleted again, leaving exactly 1,100.
    result("marinePublicServices", {{"op", "save"}, {"item", service("seed", true)}}, admiral);
    server->service().store().inTransaction([](Database& db) {
        // n runs from 0 to 1099. Below 400 the name alternates between "port" and "Port"; from 400
        // on it counts down, so n = 400 is "Quay 0699" and n = 1099 is "Quay 0000". A comparison
        // by bytes would put every "Quay" between "Port" and "port". Adding n to created_ms gives
        // the equal names a definite order, which sorting by id would miss, as "copy10" comes
        // before "copy2" in text.
        db.execute(QStringLiteral(
            "WITH RECURSIVE copies(n) AS (SELECT 0 UNION ALL SELECT n + 1 FROM copies WHERE n < 1099)"
            " INSERT INTO marine_public_services (id, name, category, region, city, address, phone, email, website,"
            " vhf, description, active, created_ms, updated_ms)"
            " SELECT 'copy' || n, CASE WHEN n < 400 THEN (CASE n % 2 WHEN 0 THEN 'port' ELSE 'Port' END)"
            " ELSE printf('Quay %04d', 1099 - n) END, category, region, city, address, phone, email, website, vhf,"
            " description, n % 3 <> 0, created_ms + n, updated_ms FROM marine_public_services, copies"
            " WHERE name = 'seed'"));
        db.execute(QStringLiteral("DELETE FROM marine_public_services WHERE name = 'seed'"));
    });
    // The entries as each reader should see them: names case-folded, ties in the order made.
    std::vector<std::string> every;
    std::vector<std::string> published;
    for (int n = 0; n < 400; ++n) {
        every.push_back("copy" + std::to_string(n));
        if (n % 3 != 0)
            published.push_back("copy" + std::to_string(n));
    }
    // Counts down because the quay names rise as n falls.
    for (int n = 1099; n >= 400; --n) {
        every.push_back("copy" + std::to_string(n));
        if (n % 3 != 0)
            published.push_back("copy" + std::to_string(n));
    }
    // Returns the ids in the order received together with the size of each page. The last page is
    // the one without nextPageToken; the limit of 100 pages ends the loop if the tokens should
    // ever run in a circle.
    const auto walk = [&](const IdentitySession& reader) {
        std::pair<std::vector<std::string>, std::vector<size_t>> walked;
        Json request{{"op", "list"}};
        for (int page = 0; page < 100; ++page) {
            const Json answer = result("marinePublicServices", request, reader);
            for (const Json& item : answer.at("items"))
                walked.first.push_back(item.value("id", ""));
            walked.second.push_back(answer.at("items").size());
            if (!answer.contains("nextPageToken"))
                break;
            request["pageToken"] = answer.at("nextPageToken");
        }
        return walked;
    };
    // Of the 1,100 entries 367 have n divisible by 3, so the user sees 733: a page of 500 and one
    // of 233. Pages are filled after the unpublished entries are left out; otherwise the user's
    // first page would be shorter than 500.
    EXPECT_EQ(walk(admiral), std::pair(every, std::vector<size_t>{500, 500, 100}));
    EXPECT_EQ(walk(user), std::pair(published, std::vector<size_t>{500, 233}));

    const std::string adminToken = result("marinePublicServices", {{"op", "list"}}, admiral).at("nextPageToken");
    // A genuine token of the administrator's listing, a text that is no token and a number all get
    // the same refusal, so the answer does not tell the user which of these he sent.
    for (const Json& token : {Json(adminToken), Json("bm9ib2R5"), Json(7)}) {
        SCOPED_TRACE(token.dump());
        const CloudReply refused = callFunction("marinePublicServices", {{"op", "list"}, {"pageToken", token}}, &user);
        EXPECT_EQ(outcome(refused), "INVALID_ARGUMENT");
        EXPECT_EQ(refused.body["error"].value("message", ""), "pageToken is not a token of this listing.");
    }
}

} // namespace pelorin::test
