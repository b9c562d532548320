#pragma once

#include "app/charters/charter_log_gps.h"
#include "app/charters/charter_log_rules.h"

#include <QMetaType>
#include <QWidget>
#include <optional>

#include <qcoro/qcorotask.h>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace pelorin {

// One log entry: its time, place, GPS position and wind force. A new time clears the position,
// which belonged to the old one. It only collects; the caller stores what it returns.
class CharterLogEntryDialog : public QWidget {
    Q_OBJECT
public:
    // The entry's values after Save, nothing after Cancel or a dismissal.
    static QCoro::Task<std::optional<CharterLogValues>> ask(QWidget* over, QString language, QString kind,
                                                            std::optional<CharterLogEntry> stored);

    CharterLogEntryDialog(const QString& language, const QString& kind, const std::optional<CharterLogEntry>& stored);
    QSize sizeHint() const override;

    const CharterLogValues& values() const { return m_values; }
    bool locating() const { return m_locating; }
    // The time as the two pickers would set it.
    void setTime(const QDateTime& local);
    // Starts the position request of the GPS button.
    void locate();

private:
    QCoro::Task<> pickTime();
    void placeFix(std::optional<CharterLogFix> fix);
    void showState();
    void save();

    const QString m_language;
    CharterLogValues m_values;
    QDateTime m_time; // local
    std::optional<QString> m_positionLine;
    bool m_locating = false;

    QPushButton* m_timeButton = nullptr;
    QLineEdit* m_place = nullptr;
    QPushButton* m_gps = nullptr;
    QLabel* m_position = nullptr;
    QComboBox* m_beaufort = nullptr;
    QPushButton* m_save = nullptr;
};

} // namespace pelorin

Q_DECLARE_METATYPE(pelorin::CharterLogValues)
