#pragma once

#include "app/core/json_value.h"

#include <QDate>
#include <QString>

namespace pelorin {

// The values of the shared task editor and the operation they make.
class SharedTaskForm {
public:
    // A new task (no record) or a listed one; a missing status is `open`, other fields empty.
    static SharedTaskForm fromTask(const JsonValue* task);

    bool isNew() const { return m_new; }
    // "YYYY-MM-DD" of a picked date.
    void pickDueDate(const QDate& date);
    // Where the picker opens: the due date when it parses, else today.
    QDate pickerStart(const QDate& today) const;

    // Exactly title (trimmed), notes (as typed), status, dueDate and assigneeUid, all texts.
    JsonValue task() const;
    // "createTask" or "updateTask".
    QString operation() const;
    // The operation's arguments after boatId: task, or taskId, revision and task.
    JsonValue arguments() const;
    // The field a refused save is about, for the editor to mark: "title" when the title is blank
    // or the refusal names it, else empty.
    QString faultField(const QString& failure) const;

    QString title;
    QString notes;
    QString status = QStringLiteral("open");
    QString dueDate;
    QString assigneeUid;

private:
    bool m_new = true;
    JsonValue m_id;
    JsonValue m_revision;
};

} // namespace pelorin
