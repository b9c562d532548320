#pragma once

#include "app/medical_kit/medical_kit_list_rules.h"
#include "app/medical_kit/medical_kit_list_screen.h"

#include <QDate>
#include <QHash>
#include <QPointer>
#include <QVariant>
#include <optional>

namespace pelorin {

class MedicalExpiryBox;

// One medicine category of a boat's kit: per medicine the count, the product name (written as
// it is typed) and the expiry, which is set from here with its reminders, calendar event and
// backup.
class MedicinesScreen : public MedicalKitListScreen {
    Q_OBJECT
public:
    // The route's factory (MedicalKitListArguments).
    static QWidget* fromRoute(const QVariant& arguments);

    MedicinesScreen(QString language, qint64 boatId, int categoryIndex, QWidget* parent = nullptr);

protected:
    void takeRows(const Rows& rows) override;
    QWidget* card(const MedicalKitItem& item, QWidget* parent) override;

private:
    QCoro::Task<> pickExpiryDate(QString code);
    // Outside a shared boat, after the expiry is stored: each step writes only its line.
    QCoro::Task<> afterExpirySaved(QString code, QDate day, QString name, std::optional<QString> product);
    QCoro::Task<> syncExpiryCalendar(QString code, QDate day, QString eventName);
    void showExpiry(const QString& code);

    QHash<QString, QString> m_productNames;
    QHash<QString, std::optional<QDate>> m_expiries;
    QHash<QString, QPointer<MedicalExpiryBox>> m_expiryBoxes;
};

} // namespace pelorin
