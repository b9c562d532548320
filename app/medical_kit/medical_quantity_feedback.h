#pragma once

#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

namespace pelorin {

// What a page of the medical kit says after a count change outside a shared boat.

// Whether the page may store the boat's row of this catalogue code (creating or updating it); a
// damaged permission map grants nothing.
bool medicalItemWritable(const QWidget* page, const QString& code);
// The count was not stored (the page has put the shown count back).
void showMedicalQuantityNotSaved(QWidget* page, const QString& language);
// The count was stored: the drive backup, awaited; its failure is shown while the page is there.
QCoro::Task<> backUpMedicalQuantity(QWidget* page, QString language);

} // namespace pelorin
