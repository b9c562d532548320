#pragma once

#include "app/core/json_value.h"

#include <QFrame>
#include <QUrl>

#include <qcoro/qcorotask.h>

class QLabel;
class QPushButton;

namespace pelorin {

class ScrollColumn;

// The card of one urgent assistance incident: who asks, what they wrote, their position and
// phone when usable, and the acknowledgement that clears it. Everything shown came from another
// user, so texts are plain and links are built from checked values only. The card belongs to
// one incident id; a newer copy of the same incident keeps its busy state and its error.
class UrgentMarivoDialog : public QFrame {
    Q_OBJECT
public:
    enum class Failure { None, Acknowledge, Dialer, Map };

    UrgentMarivoDialog(JsonValue incident, QString language, QWidget* parent = nullptr);

    QString incidentId() const { return m_id; }
    // A newer copy of the same incident.
    void setIncident(JsonValue incident);
    void setLanguage(const QString& language);

    bool isBusy() const { return m_busy; }
    Failure failure() const { return m_failure; }
    QPushButton* acknowledgeButton() const { return m_acknowledge; }
    // The height that shows the whole content at this width; a smaller card scrolls it.
    int preferredHeight(int width) const;

private:
    void build();
    void refresh();
    void restyle();
    QCoro::Task<> acknowledge();
    QCoro::Task<> openExternally(QUrl url, Failure failure);
    void setFailure(Failure failure);

    JsonValue m_incident;
    QString m_id;
    QString m_language;
    bool m_busy = false;
    Failure m_failure = Failure::None;
    QUrl m_mapUrl;
    QUrl m_dialUrl;

    QLabel* m_sign = nullptr;
    QLabel* m_title = nullptr;
    ScrollColumn* m_scroll = nullptr;
    QLabel* m_boatName = nullptr;
    QLabel* m_details = nullptr;
    QPushButton* m_map = nullptr;
    QPushButton* m_call = nullptr;
    QLabel* m_error = nullptr;
    QPushButton* m_acknowledge = nullptr;
};

} // namespace pelorin
