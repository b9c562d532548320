#pragma once

#include <QColor>
#include <QString>
#include <QStringList>
#include <vector>

namespace pelorin {

// One kind of emergency of the muster list, with its built-in guidance in both languages.
struct MusterKind {
    QString key;
    QString titleEl;
    QString titleEn;
    QColor accent;
    QColor tint;
    QString alarmEl;
    QString alarmEn;
    QStringList stepsEl;
    QStringList stepsEn;

    QString title(const QString& language) const;
    QString alarm(const QString& language) const;
    const QStringList& steps(const QString& language) const;
};

// Fire, abandon ship, man overboard and medical emergency, in that order.
const std::vector<MusterKind>& musterKinds();

} // namespace pelorin
