#pragma once

#include <QHash>
#include <QString>
#include <QtGlobal>

namespace pelorin {

// What the charter editor holds while it is open: its choices and the texts as typed. The save
// reads it; nothing of it outlives the dialog.
struct CharterEditorValues {
    QString language;
    QString uuid;
    // The charter's start_date as stored, empty for a new charter or none stored.
    QString storedStartDate;
    qint64 boatId = 0;
    QString usageType = QStringLiteral("charter"); // "charter", "private_use" or "empty_run"
    QString mode = QStringLiteral("crewed"); // "crewed" or "bareboat"
    double vatRate = 13;
    double taxablePercent = 100;
    bool vatReviewed = false;
    bool singleDay = false;
    bool secondSkipper = false;
    QString cleaningPaidBy = QStringLiteral("owner");
    QString depositMethod = QStringLiteral("bank");
    // Keyed by the editor's field and skipper keys, plus "platform_net_input".
    QHash<QString, QString> texts;
    QString directCashReceipt;

    QString text(const QString& key) const { return texts.value(key); }
    bool isBareboatCharter() const
    {
        return usageType == QLatin1String("charter") && mode == QLatin1String("bareboat");
    }
};

} // namespace pelorin
