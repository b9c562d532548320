#pragma once

#include <QPixmap>
#include <QStringList>
#include <QWidget>

#include <qcoro/qcorotask.h>

namespace pelorin {

// The signed-in account's photo in a circle with a thin light-blue border; it follows the
// signed-in user. A photo that cannot be loaded gives way to the next address, then to a
// person sign.
class GoogleAccountAvatar : public QWidget {
    Q_OBJECT
public:
    explicit GoogleAccountAvatar(int size, QWidget* parent = nullptr);

    // The addresses being tried, in order.
    const QStringList& photoUrls() const { return m_urls; }
    // Whether a photo is shown (else the person sign).
    bool hasPhoto() const { return !m_photo.isNull(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void followUser();
    QCoro::Task<> loadPhoto(QStringList urls, quint64 generation);

    int m_size;
    QStringList m_urls;
    QPixmap m_photo;
    quint64 m_generation = 0;
};

} // namespace pelorin
