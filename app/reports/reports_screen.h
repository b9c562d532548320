#pragma once

#include "app/reports/expiry_report_item.h"

#include <QPointer>
#include <QString>
#include <QVariant>
#include <QWidget>
#include <optional>

#include <qcoro/qcorotask.h>

class QToolButton;
class QVBoxLayout;

namespace pelorin {

class NauticalAppBar;

// The expiry report of one boat: summary chips, status filters and the items grouped by
// category; the shown list goes as a PDF to the signed-in account's mailbox through the share
// sheet. Nothing is written to the database.
class ReportsScreen : public QWidget {
    Q_OBJECT
public:
    ReportsScreen(qint64 boatId, QString boatName, QString language, QWidget* parent = nullptr);

    // The route's factory (BoatPageArguments).
    static QWidget* fromRoute(const QVariant& arguments);

    bool loading() const { return m_loading; }
    bool sending() const { return m_sending; }
    QString filterId() const { return m_filterId; }
    const std::vector<ExpiryReportItem>& items() const { return m_items; }
    void setFilter(const QString& filterId);

    // Loads the report again after a failed load.
    QCoro::Task<> loadReport();
    // Renders the shown report and opens the share sheet addressed to the signed-in e-mail.
    QCoro::Task<> sendEmail();

private:
    void build();
    QWidget* buildContent(QWidget* parent);
    QWidget* buildLoadError(QWidget* parent);
    bool mayExport() const;
    void startSend();

    const qint64 m_boatId;
    const QString m_boatName;
    const QString m_language;
    bool m_loading = true;
    bool m_sending = false;
    std::optional<QString> m_loadError;
    QString m_filterId = QStringLiteral("all");
    std::vector<ExpiryReportItem> m_items;

    NauticalAppBar* m_bar = nullptr;
    QToolButton* m_envelope = nullptr;
    QVBoxLayout* m_column = nullptr;
    QPointer<QWidget> m_body;
};

} // namespace pelorin
