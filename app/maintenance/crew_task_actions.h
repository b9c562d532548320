#pragma once

#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

namespace pelorin {

class AccountDatabase;

// What the checklist's task actions write and offer, apart from their dialogs.
class CrewTaskActions {
public:
    // Logs one completion now, then asks for the automatic backup like every other change of
    // the checklist (nothing on a shared boat).
    static QCoro::Task<> complete(AccountDatabase& records, qint64 boatId, QString taskKey);

    // The add dialog's specialties: the active ones, each once, by plain text.
    static QStringList addChoices(const QStringList& activeRoles);
    // The edit dialog's specialties: every crew title's Greek title and the task's own, each
    // once, none empty, by plain text.
    static QStringList editChoices(const QString& taskRole);
    // The four frequencies; an edited task of any other category starts as "daily".
    static const QStringList& frequencies();
    static QString editFrequency(const QString& category);
    // The English title stored beside a Greek specialty.
    static QString englishRole(const QString& greekRole);
};

} // namespace pelorin
