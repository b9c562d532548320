#pragma once

#include "app/core/row.h"

#include <QString>
#include <QWidget>
#include <optional>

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
    void showEntries(const Rows& entries);

    // The entries shown, nothing while loading or after a failure.
    const std::optional<Rows>& entries() const { return m_entries; }

signals:
    void editRequested(const Row& entry);
    void deleteRequested(const Row& entry);

private:
    void clearList();
    QWidget* entryRow(const Row& entry);

    const QString m_language;
    const bool m_canEdit;
    const bool m_canDelete;
    std::optional<Rows> m_entries;
    QWidget* m_canvas = nullptr;
    QVBoxLayout* m_list = nullptr;
};

} // namespace pelorin
