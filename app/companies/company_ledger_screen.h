#pragma once

#include "app/companies/company_link_records.h"

#include <QWidget>
#include <functional>
#include <optional>

#include <qcoro/qcorotask.h>

namespace pelorin {

class ListPage;

// The boats and vehicles linked to one company: linking an existing boat or vehicle, unlinking
// one. Always on the signed-in account's own database; after every change the lists reload and
// then the verified drive backup is waited for.
class CompanyLedgerScreen : public QWidget {
    Q_OBJECT
public:
    CompanyLedgerScreen(qint64 companyId, QString companyName, QWidget* parent = nullptr);

    QCoro::Task<> load();
    QCoro::Task<> manageBoats();
    QCoro::Task<> unlinkBoat(qint64 boatId);
    QCoro::Task<> manageVehicles();
    QCoro::Task<> unlinkVehicle(qint64 vehicleId);

private:
    // The reload, then the verified backup, each waited for; a failed backup shows its bar.
    QCoro::Task<> reloadAndBackUp();
    // Asks, unlinks, then reloads and backs up; a refusal shows its text and changes nothing else.
    QCoro::Task<> unlink(QString question, QString detail, std::function<QCoro::Task<>()> unlinking);
    // Runs a link change, which answers whether it changed anything; a made change reloads and
    // backs up, the backup also when the screen closed meanwhile. A failure shows its text.
    QCoro::Task<> changeLinks(std::function<QCoro::Task<bool>()> change);
    QCoro::Task<bool> linkChosenBoat();
    QCoro::Task<bool> linkChosenVehicle();
    QCoro::Task<bool> confirmThenUnlink(QString question, QString detail, std::function<QCoro::Task<>()> unlinking);
    void build();
    QWidget* header(QWidget* parent);
    QWidget* sectionHeading(const QString& title, const QString& tooltip, const char* objectName, QWidget* parent);
    QWidget* linkCard(const QString& objectName, bool boat, const QString& label, qint64 id, QWidget* parent);
    QString text(const char* greek, const char* english) const;

    qint64 m_companyId;
    QString m_companyName;
    CompanyLinks m_links;
    QString m_language;
    ListPage* m_page = nullptr;
};

} // namespace pelorin
