#pragma once

#include "app/equipment_services/service_history_entry.h"

#include <QString>
#include <QWidget>
#include <optional>
#include <vector>

class QVBoxLayout;

namespace pelorin {

// "HISTORY: <service>": the performed services of one planned service, newest first, each with
// its edit and delete buttons as the rights allow, and CLOSE. It only shows and announces; its
// flow loads, corrects and deletes.
class ServiceHistoryDialog : public QWidget {
    Q_OBJECT
public:
    ServiceHistoryDialog(const QString& serviceName, const QString& language, bool canEdit, bool canDelete);

    void showLoading();
    void showFailure(const QString& text);
    void showEntries(std::vector<ServiceHistoryRecord> entries);

    // The entries shown, nothing while loading or after a failure.
    const std::optional<std::vector<ServiceHistoryRecord>>& entries() const { return m_entries; }

signals:
    void editRequested(const ServiceHistoryRecord& entry);
    void deleteRequested(const ServiceHistoryRecord& entry);

private:
    void clearList();
    QWidget* entryRow(const ServiceHistoryRecord& entry);

    const QString m_language;
    const bool m_canEdit;
    const bool m_canDelete;
    std::optional<std::vector<ServiceHistoryRecord>> m_entries;
    QWidget* m_canvas = nullptr;
    QVBoxLayout* m_list = nullptr;
};

} // namespace pelorin
