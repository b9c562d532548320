#pragma once

#include "platform/engine/engine_api.h"

#include <QByteArray>
#include <QNetworkAccessManager>
#include <QString>
#include <QUrl>
#include <vector>

namespace pelorin::test {

// The system browser of the tests, on the URL-launcher channel. It completes the stand-in's
// sign-in page the way its form does (a form post with the chosen e-mail, or the refusal) and
// goes where the stand-in redirects, the loopback listener of the sign-in.
class TestBrowser {
public:
    enum class Behaviour {
        SignIn, // posts the e-mail and follows the redirect
        Deny, // refuses on the page and follows the redirect
        StaysIdle, // opens, then nobody does anything
        DoesNotOpen, // the desktop reports failure
    };

    struct Page {
        int status = 0; // 0: the connection was refused or broke
        QByteArray body;
    };

    void install(engine::ChannelRegistry& channels);
    // Back to a browser that signs in ann@example.com and has seen nothing.
    void reset();

    Behaviour behaviour = Behaviour::SignIn;
    QString email = QStringLiteral("ann@example.com");
    // The page's form leaves the "email" scope out (the provider then gives no e-mail).
    bool withoutEmailScope = false;
    // Requests that reach the listener before the real redirect: a wrong path, a wrong or
    // missing state, another method.
    bool sendStrayRequestsFirst = false;

    // What happened, in order.
    QUrl authorizationUrl; // as the sign-in opened it
    QUrl redirect; // where the stand-in sent the browser
    std::vector<Page> strayPages;
    Page finalPage;
    bool finished = false;
    int launches = 0;

    // The listener's port, from the opened address.
    quint16 redirectPort() const;

private:
    void browse(QUrl url);
    void afterSignInPage(QNetworkReply* reply);
    void visit(std::vector<std::pair<QByteArray, QUrl>> queue);

    QNetworkAccessManager m_network;
};

} // namespace pelorin::test
