/*
 * Downloads a picture from an https address, decodes it under a memory limit and crops it to a
 * square, keeping one result per address. CommunityAvatars::request() enters the address as empty
 * before fetch() starts, and fetch() awaits fetchCommunityAvatar(). A picture replaces the empty
 * entry and is announced by loaded(); a failure leaves the entry empty, so the same object does
 * not try that address again.
 */
#include "app/community/community_avatars.h"

#include "app/core/clock.h"
#include "app/core/cloud_endpoints.h"
#include "app/core/diagnostics.h"
#include "app/core/errors.h"
#include "app/core/http_client.h"

#include <QBuffer>
#include <QImageReader>
#include <QPointer>
#include <QUrl>

namespace pelorin {

namespace {

bool avatarIsHttps(const QUrl& address)
{
    return address.isValid() && address.scheme() == QLatin1String("https") && !address.host().isEmpty();
}

// Decoding stops at a picture whose pixels would take more than this, whatever the file says.
constexpr int kAvatarAllocationLimitMb = 32;

std::optional<QImage> avatarDecoded(QByteArray bytes)
{
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAllocationLimit(kAvatarAllocationLimitMb);
    const QImage picture = reader.read();
    if (picture.isNull())
        return std::nullopt;
    const int side = CommunityAvatarRule::kSide;
    const QImage filled = picture.scaled(side, side, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
    // The shorter side was scaled to 68, so only the longer one is cut, evenly at both ends: 200 x
    // 100 becomes 136 x 68 and is copied from x = 34.
    return filled.copy((filled.width() - side) / 2, (filled.height() - side) / 2, side, side);
}

} // namespace

QCoro::Task<std::optional<QImage>> fetchCommunityAvatar(QString address)
{
    QUrl current(address, QUrl::StrictMode);
    if (!address.startsWith(QLatin1String("https://")) || !avatarIsHttps(current))
        co_return std::nullopt;
    const QDateTime started = Clock::instance().nowUtc();
    const qint64 budget = std::chrono::milliseconds(CommunityAvatarRule::kTimeout).count();
    try {
        // Three redirects allow four requests; a fourth redirect ends the loop with no picture.
        for (int hop = 0; hop <= CommunityAvatarRule::kMaxRedirects; ++hop) {
            // All hops share one budget: after 4 seconds spent on the first, the next gets 6.
            const qint64 left = budget - started.msecsTo(Clock::instance().nowUtc());
            if (left <= 0)
                co_return std::nullopt;
            HttpRequest request;
            // Only the request takes the routed address; current stays unrouted, as relative
            // redirects resolve against it.
            request.url = CloudEndpoints::route(current);
            request.timeout = std::chrono::milliseconds(left);
            request.maxBodyBytes = CommunityAvatarRule::kMaxBytes;
            request.anonymous = true;
            QCoro::Task<HttpResponse> sending = HttpClient::instance().send(std::move(request));
            const HttpResponse response = co_await std::move(sending);
            if (response.tooLarge)
                co_return std::nullopt;
            if (response.status >= 300 && response.status < 400 && !response.location.isEmpty()) {
                // A relative target stays on the address it came from; any other must be https too.
                current = current.resolved(QUrl(response.location, QUrl::StrictMode));
                if (!avatarIsHttps(current))
                    co_return std::nullopt;
                continue;
            }
            if (!response.ok())
                co_return std::nullopt;
            co_return avatarDecoded(response.body);
        }
    } catch (const std::exception& error) {
        debugLine(QStringLiteral("Avatar not loaded: ") + errorText(error));
    }
    co_return std::nullopt;
}

void CommunityAvatars::request(const QString& address)
{
    if (m_images.contains(address))
        return;
    m_images.insert(address, std::nullopt);
    fetch(address);
}

std::optional<QImage> CommunityAvatars::image(const QString& address) const
{
    return m_images.value(address);
}

QCoro::Task<> CommunityAvatars::fetch(QString address)
{
    QPointer<CommunityAvatars> self(this);
    QCoro::Task<std::optional<QImage>> fetching = fetchCommunityAvatar(address);
    std::optional<QImage> picture = co_await std::move(fetching);
    // The board may have closed during the await, so self is tested before any member is touched.
    if (!self || !picture)
        co_return;
    m_images.insert(address, std::move(picture));
    emit loaded(address);
}

} // namespace pelorin
