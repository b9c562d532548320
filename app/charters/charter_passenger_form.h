#pragma once

#include "app/core/row.h"

#include <QString>
#include <optional>

namespace pelorin {

// The passenger dialog's eight texts and the chosen sex, as typed.
struct CharterPassengerForm {
    QString fullName;
    QString documentNumber;
    QString sex = QStringLiteral("M");
    QString nationality;
    QString birthDate;
    QString embarkationDate;
    QString embarkationTime;
    QString embarkationPort;
    QString notes;

    // The dialog's opening texts: the stored row's values, else the charter's start date and
    // departure port, notes "Guest", and for a new passenger the time "11:00".
    static CharterPassengerForm start(const std::optional<Row>& passenger, const QString& startDate,
                                      const QString& departurePort);

    // The first failed check in the dialog's order, in the language given; nothing when the
    // form may be stored.
    std::optional<QString> problem(const QString& language) const;

    // The row to store: trimmed texts, the nationality upper-cased, the stored row's uuid and
    // created_at kept, else newUuid.
    Row toRow(const std::optional<Row>& passenger, const QString& charterUuid, const QString& newUuid) const;
};

} // namespace pelorin
