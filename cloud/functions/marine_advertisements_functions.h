#pragma once

#include "cloud/call_context.h"
#include "cloud/cloud_store.h"
#include "cloud/function_registry.h"
#include "cloud/host_registry.h"

#include <QString>

namespace pelorin::cloud {

// marineAdvertisements: the advertisements of marine businesses and their banners.
// - list: {"items": [...]}, highest "priority" first, then the oldest; each {"id", "title",
//   "description", "category", "region", "phone", "website", "imageUrl", "driveFileId",
//   "startsAt", "endsAt", "priority", "inServices", "inCommunity", "featured", "active"}. An
//   administrator gets every advertisement; anyone else the active ones whose dates (UTC days,
//   either end open when empty) hold today.
// - save {"item": {...}} (administrators): a new advertisement without "id", else the stored one
//   replaced (NOT_FOUND when there is none). Texts are capped, "priority" is clamped to 0..100,
//   a date is "" or YYYY-MM-DD, an "imageUrl" is "" or https. Answers {"id"}.
// - delete {"id"} (administrators): NOT_FOUND when there is none. Answers {}.
// - uploadBanner {"bytes": Base64 of a JPEG of at most kMaxBannerBytes} (administrators): stores
//   it and answers {"imageUrl": its public https address, "driveFileId": its id}.
// Banners are served to anyone at https://storage.googleapis.com/<project>.appspot.com/
// marine-banners/<id>.jpg.
class MarineAdvertisementsFunctions {
public:
    MarineAdvertisementsFunctions(CloudStore& store, QString project);

    void registerIn(FunctionRegistry& functions);
    // Serves the stored banners on the storage host.
    void mountBannersOn(HostRegistry& hosts);

    static constexpr qsizetype kMaxBannerBytes = 1048576;
    static constexpr const char* bannerHost = "storage.googleapis.com";

private:
    Json dispatch(const CallContext& call);
    Json list(const VerifiedCaller& caller);
    Json save(const Json& data);
    Json remove(const Json& data);
    Json uploadBanner(const Json& data);
    bool serveBanner(const HostRequest& request, httplib::Response& response);

    CloudStore& m_store;
    QString m_bucket;
};

} // namespace pelorin::cloud
