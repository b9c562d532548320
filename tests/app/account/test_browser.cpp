/*
 * Plays the user's browser in sign-in tests: a launch request on the URL-launcher channel becomes
 * an HTTP form post, followed by a visit to the address in the answer's Location header. Control
 * runs from the channel handler through browse and afterSignInPage to visit, and the later steps
 * start from the finished signal of the reply before them, so an event loop has to turn. The
 * public fields are both the settings read along the way and the record of what happened.
 */
#include "tests/app/account/test_browser.h"

#include "app/core/http_client.h"
#include "platform/engine/channel_names.h"

#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrlQuery>

namespace pelorin::test {

void TestBrowser::install(engine::ChannelRegistry& channels)
{
    // The handler keeps a bare this, so the browser has to outlive its use by the channel.
    channels.setHandler(channels::kUrlLauncher,
                        [this](const QString& method, const QVariant& arguments, engine::ChannelReply reply) {
        if (method != channels::url_launcher::kLaunch)
            return reply(engine::ChannelFailure{QStringLiteral("unimplemented"), method});
        ++launches;
        authorizationUrl = QUrl(arguments.toMap().value(QStringLiteral("url")).toString(), QUrl::StrictMode);
        if (behaviour == Behaviour::DoesNotOpen)
            return reply(false);
        reply(true);
        if (behaviour != Behaviour::StaysIdle)
            browse(authorizationUrl);
    });
}

// Call this when no request is under way: a reply that ends later would write into the cleared
// fields.
void TestBrowser::reset()
{
    behaviour = Behaviour::SignIn;
    email = QStringLiteral("ann@example.com");
    withoutEmailScope = false;
    sendStrayRequestsFirst = false;
    authorizationUrl = QUrl();
    redirect = QUrl();
    strayPages.clear();
    finalPage = Page();
    finished = false;
    launches = 0;
}

quint16 TestBrowser::redirectPort() const
{
    // The redirect address is itself a percent-encoded value inside the query, so it is decoded
    // before its port can be read.
    const QUrl redirectUri(
        QUrlQuery(authorizationUrl).queryItemValue(QStringLiteral("redirect_uri"), QUrl::FullyDecoded));
    return quint16(redirectUri.port());
}

void TestBrowser::browse(QUrl url)
{
    // The page's form posts the request's own parameters back with the user's choice.
    std::vector<std::pair<QString, QString>> fields;
    for (const auto& [key, value] : QUrlQuery(url).queryItems(QUrl::FullyDecoded)) {
        QString given = value;
        // With the flag set, a scope of "openid email profile" is posted as "openid profile".
        if (key == QLatin1String("scope") && withoutEmailScope) {
            QStringList scopes = value.split(QLatin1Char(' '));
            scopes.removeAll(QStringLiteral("email"));
            given = scopes.join(QLatin1Char(' '));
        }
        fields.emplace_back(key, given);
    }
    if (behaviour == Behaviour::Deny)
        fields.emplace_back(QStringLiteral("decision"), QStringLiteral("deny"));
    else
        fields.emplace_back(QStringLiteral("email"), email);
    QUrl page = url;
    // A null query removes the "?" as well; the parameters now travel in the body.
    page.setQuery(QString());
    QNetworkRequest request(page);
    // Without the manual policy Qt could follow the redirect itself, and its address could not be
    // read from the Location header.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArray("application/x-www-form-urlencoded"));
    QNetworkReply* reply = m_network.post(request, formEncode(fields));
    QObject::connect(reply, &QNetworkReply::finished, reply, [this, reply] { afterSignInPage(reply); });
}

void TestBrowser::afterSignInPage(QNetworkReply* reply)
{
    reply->deleteLater();
    redirect = QUrl(QString::fromLatin1(reply->rawHeader("Location")), QUrl::StrictMode);
    std::vector<std::pair<QByteArray, QUrl>> queue;
    if (sendStrayRequestsFirst) {
        // The stray requests reuse the real state and code, so each one is wrong only in its path,
        // its state or its method.
        const QString state = QUrlQuery(redirect).queryItemValue(QStringLiteral("state"));
        const QString code = QUrlQuery(redirect).queryItemValue(QStringLiteral("code"));
        QUrl root = redirect;
        auto at = [&](const QString& path, const QString& query) {
            QUrl url = root;
            url.setPath(path);
            url.setQuery(query);
            return url;
        };
        queue.emplace_back("GET", at(QStringLiteral("/favicon.ico"), QString()));
        queue.emplace_back("GET", at(QStringLiteral("/"), QStringLiteral("state=wrong&code=") + code));
        queue.emplace_back("GET", at(QStringLiteral("/"), QStringLiteral("code=") + code));
        queue.emplace_back("POST",
                           at(QStringLiteral("/"), QStringLiteral("state=") + state + QStringLiteral("&code=") + code));
        queue.emplace_back(
            "GET", at(QStringLiteral("/callback"), QStringLiteral("state=") + state + QStringLiteral("&code=") + code));
    }
    // The real redirect goes last, because visit takes the answer to the last entry as the final
    // page.
    queue.emplace_back("GET", redirect);
    visit(std::move(queue));
}

void TestBrowser::visit(std::vector<std::pair<QByteArray, QUrl>> queue)
{
    // The pair is copied, since the erase below destroys the entry.
    const auto [method, url] = queue.front();
    queue.erase(queue.begin());
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    if (method == "POST")
        request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArray("text/plain"));
    QNetworkReply* reply = method == "POST" ? m_network.post(request, QByteArray()) : m_network.get(request);
    // The next request starts only when this one has ended, which keeps strayPages in queue order.
    QObject::connect(reply, &QNetworkReply::finished, reply, [this, reply, queue = std::move(queue)]() mutable {
        reply->deleteLater();
        Page page{reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), reply->readAll()};
        if (queue.empty()) {
            finalPage = page;
            finished = true;
            return;
        }
        strayPages.push_back(page);
        visit(std::move(queue));
    });
}

} // namespace pelorin::test
