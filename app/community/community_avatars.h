#pragma once

#include <QHash>
#include <QImage>
#include <QObject>
#include <QString>
#include <chrono>
#include <optional>

#include <qcoro/qcorotask.h>

namespace pelorin {

// The avatar a post names, fetched as a stranger would: only "https://" (redirects too), at most
// kMaxBytes, within kTimeout in all, no cookie or saved login. None when any of that fails or the
// bytes are no image; else the picture cropped square to kSide pixels.
struct CommunityAvatarRule {
    static constexpr qint64 kMaxBytes = 1024 * 1024;
    static constexpr std::chrono::seconds kTimeout{10};
    static constexpr int kMaxRedirects = 3;
    static constexpr int kSide = 68; // the card's 34-pixel circle at twice the pixels
};

QCoro::Task<std::optional<QImage>> fetchCommunityAvatar(QString address);

// The avatars of one open board: each address is fetched once, whatever the number of cards
// naming it, and kept (or known to have failed) until the board closes.
class CommunityAvatars : public QObject {
    Q_OBJECT
public:
    explicit CommunityAvatars(QObject* parent = nullptr) : QObject(parent) { }

    // Starts the address's one fetch unless it was asked before.
    void request(const QString& address);
    // The loaded picture; none while it loads and after it failed.
    std::optional<QImage> image(const QString& address) const;
    int fetchesStarted() const { return int(m_images.size()); }

signals:
    void loaded(const QString& address);

private:
    QCoro::Task<> fetch(QString address);

    QHash<QString, std::optional<QImage>> m_images;
};

} // namespace pelorin
