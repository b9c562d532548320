#pragma once

#include "app/charters/charter_apa_entry.h"

#include <QByteArray>
#include <QString>
#include <vector>

namespace pelorin {

// What the APA statement shows: the client and captain it is signed by and the ledger's
// entries at the moment it was asked for.
struct CharterApaStatementContent {
    QString charterUuid;
    QString customerName;
    QString captainName; // empty leaves the captain's lines blank for handwriting
    std::vector<CharterApaEntry> entries;
};

// The APA statement as a PDF set in the bundled Noto Sans: title, client and captain, the
// entries' table, the figures (the refunded line always, also at 0.00), the settlement and the
// two signature blocks.
class CharterApaStatement {
public:
    CharterApaStatement() = delete;

    // Throws the font asset's error when a face is missing.
    static QByteArray build(const CharterApaStatementContent& content, const QString& language);
    // "APA_" + the charter's uuid + ".pdf".
    static QString jobName(const QString& charterUuid);
    // The line a signature is written on.
    static QString signatureLine() { return QStringLiteral("________________________"); }
};

} // namespace pelorin
