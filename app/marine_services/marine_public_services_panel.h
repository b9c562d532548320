#pragma once

#include "app/core/json_value.h"
#include "app/marine_services/marine_public_services_service.h"

#include <QFrame>
#include <optional>
#include <vector>

#include <qcoro/qcorotask.h>

class QVBoxLayout;

namespace pelorin {

// The shared list of public marine services from the cloud. Everyone reads the published
// entries; administrators also see unpublished ones and create, edit and delete them. Nothing
// is kept locally: every save or deletion loads the whole list again.
class MarinePublicServicesPanel : public QFrame {
    Q_OBJECT
public:
    explicit MarinePublicServicesPanel(QWidget* parent = nullptr);

    // Loads the list and the administrator flag; a failure keeps the earlier list and shows its
    // text under the header.
    QCoro::Task<> refresh();

    bool isLoading() const { return m_loading; }
    bool isAdministrator() const { return m_administrator; }
    const QString& errorText() const { return m_error; }
    std::vector<JsonValue> visibleEntries() const;

private:
    // refresh(), telling whether it worked.
    QCoro::Task<bool> load();
    void build();
    QWidget* card(const JsonValue& entry, const QString& language, QWidget* parent);
    QCoro::Task<> edit(std::optional<JsonValue> entry);
    QCoro::Task<> remove(JsonValue entry);
    // Awaits an administrator's change: its failure in the transient bar, else the list read again.
    QCoro::Task<> applyChange(QCoro::Task<> change, QString language);

    MarinePublicServicesService m_service;
    std::vector<JsonValue> m_entries;
    bool m_administrator = false;
    bool m_loading = true;
    QString m_error;
    QWidget* m_body = nullptr;
};

} // namespace pelorin
