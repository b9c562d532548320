#pragma once

#include "app/core/json_value.h"

#include <QFrame>
#include <QSet>
#include <QUrl>

#include <qcoro/qcorotask.h>

class QVBoxLayout;

namespace pelorin {

// The centre's card of assistance requests received by the user's vessels, in the order the
// receiver keeps them: urgent ones in the error colours with their acknowledgement, each with
// its position on a map and its caller's number when those are usable. It follows the receiver.
class MarivoInboxSection : public QFrame {
    Q_OBJECT
public:
    MarivoInboxSection(const QString& language, QWidget* parent = nullptr);

    // Once per incident at a time; a failure is told and leaves the incident urgent.
    QCoro::Task<> acknowledge(JsonValue incident);
    bool isAcknowledging(const QString& incidentId) const { return m_acknowledging.contains(incidentId); }

private:
    void rebuild();
    QWidget* incidentCard(const JsonValue& incident);
    QCoro::Task<> openExternally(QUrl url, QString failure);

    QString m_language;
    QVBoxLayout* m_column = nullptr;
    QWidget* m_content = nullptr;
    QSet<QString> m_acknowledging;
};

} // namespace pelorin
