#pragma once

#include <QMetaType>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <optional>

#include <qcoro/qcorotask.h>

class QComboBox;
class QLineEdit;
class QPlainTextEdit;

namespace pelorin {

// What the add and edit dialogs collect, untrimmed.
struct CrewTaskForm {
    QString name;
    QString role; // a Greek crew title
    QString frequency; // daily, weekly, monthly or yearly
    QString description;
};

// The form of a new custom task ("NEW TASK": ADD closes it whatever it holds) or of an edited
// task ("Edit task": Save needs a name). It only collects; the caller checks and saves.
class CrewTaskDialog : public QWidget {
    Q_OBJECT
public:
    enum class Kind { Add, Edit };

    // The form's values when confirmed, nothing when cancelled or dismissed.
    static QCoro::Task<std::optional<CrewTaskForm>> ask(QWidget* over, Kind kind, CrewTaskForm start,
                                                        QStringList roleChoices, QString language);

    CrewTaskDialog(Kind kind, const CrewTaskForm& start, const QStringList& roleChoices, const QString& language);

    CrewTaskForm values() const;

private:
    void confirm();

    Kind m_kind;
    QLineEdit* m_name = nullptr;
    QComboBox* m_role = nullptr;
    QComboBox* m_frequency = nullptr;
    QPlainTextEdit* m_description = nullptr;
};

} // namespace pelorin

Q_DECLARE_METATYPE(pelorin::CrewTaskForm)
