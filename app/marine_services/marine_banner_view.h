#pragma once

#include <QImage>
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

namespace pelorin {

// A banner area: the picture scaled to fit on the theme's highest surface colour, a failure's
// text in the error colour, or a picture placeholder. Fetches https addresses itself.
class MarineBannerView : public QWidget {
    Q_OBJECT
public:
    explicit MarineBannerView(QWidget* parent = nullptr);

    // Shows the picture at address when it is https (else the placeholder); a failed fetch
    // shows failurePrefix and the failure.
    void showAddress(const QString& address, const QString& failurePrefix, const QString& language);
    void showImage(const QImage& image);
    // Rounds the top corners, for a banner heading a rounded card; 0 (the default) keeps it square.
    void setTopCornerRadius(qreal radius);

    bool hasPicture() const { return !m_image.isNull(); }
    const QString& failureText() const { return m_failure; }
    // True while a fetch is on its way.
    bool isFetching() const { return m_fetching; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QCoro::Task<> fetch(QString address, QString failurePrefix, QString language);

    QImage m_image;
    QString m_failure;
    bool m_fetching = false;
    int m_generation = 0;
    qreal m_topCornerRadius = 0;
};

} // namespace pelorin
