#pragma once

#include "app/core/row.h"

#include <QString>

namespace pelorin {

// A boat's charter modes as its usage settings keep them: a flag counts when it reads as 1.
struct BoatCharterModes {
    bool commercial = false; // legal status "commercial"
    bool bareboatEnabled = false;
    bool crewedEnabled = false;

    static BoatCharterModes fromRow(const Row& row);
};

// A charter's VAT settings; a value that is not stored reads as 0.
struct CharterVatSetting {
    double vatRate = 0;
    double taxablePercent = 0;
    bool reviewed = false;

    static CharterVatSetting fromRow(const Row& row);
};

// A charter's direct cash receipt, in hundredths; an amount that does not read as a whole
// number is 0.
struct CharterExtraReceipt {
    QString charterUuid;
    qint64 amountCents = 0;

    static CharterExtraReceipt fromRow(const Row& row);
};

} // namespace pelorin
