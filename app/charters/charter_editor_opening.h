#pragma once

#include "app/charters/charter_editor_values.h"
#include "app/charters/charter_side_records.h"
#include "app/core/row.h"

#include <QDate>
#include <QString>
#include <optional>

#include <qcoro/qcorotask.h>

namespace pelorin {

class AccountDatabase;

// What the charter editor reads before it shows: the operating modes the boat allows, the mode
// an existing charter was kept in, and the values its fields start from.
class CharterEditorOpening {
public:
    CharterEditorOpening() = delete;

    // The modes the boat's usage settings allow: none without settings and on a shared boat.
    struct Modes {
        bool bareboat = false;
        bool crewed = false;

        bool both() const { return bareboat && crewed; }
        // Bareboat only when it alone is allowed.
        QString defaultMode() const;
    };

    static QCoro::Task<Modes> allowedModes(AccountDatabase& records, qint64 boatId);
    // The mode an existing charter keeps whatever the settings say now: its stored mode, else
    // bareboat when it has bareboat details; none otherwise and on a shared boat.
    static QCoro::Task<std::optional<QString>> storedMode(AccountDatabase& records, QString charterUuid);
    // The editor's values for the charter (none: a new one on the boat) in the mode, with its
    // VAT settings, direct cash receipt and, for a bareboat charter, its skipper details.
    static QCoro::Task<CharterEditorValues> values(AccountDatabase& records, std::optional<Row> charter, qint64 boatId,
                                                   QString mode, QString language, QDate today);

    // The side records the values start from; none on a shared boat.
    struct SideRows {
        std::optional<CharterVatSetting> vatSetting;
        std::optional<CharterExtraReceipt> extraReceipt;
        std::optional<Row> bareboatDetails; // read by the skipper fields' keys
    };
    // The values without reading: a new charter gets newUuid. FormatError for a stored amount
    // that cannot be read.
    static CharterEditorValues valuesFrom(const std::optional<Row>& charter, qint64 boatId, const QString& mode,
                                          const QString& language, const QDate& today, const SideRows& side,
                                          const QString& newUuid);
};

} // namespace pelorin
