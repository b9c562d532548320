#pragma once

#include "app/core/sql_value.h"

#include <QColor>
#include <QDateTime>
#include <QString>
#include <optional>

namespace pelorin {

// The one-glance box under a battery service card: the summary ("🔋 AGM • 12V • 95Ah"), the
// maker line and at most one warning, replacement before check.
struct BatteryPreview {
    enum class State { Calm, ReplaceOverdue, ReplaceSoon, CheckOverdue, CheckSoon };

    // Days ahead within which a replacement or a check is announced.
    static constexpr qint64 kReplaceWarningDays = 180;
    static constexpr qint64 kCheckWarningDays = 30;

    QString summary; // empty when there are no parts
    QString makerLine; // empty without a manufacturer
    QString warning; // empty without a warning
    State state = State::Calm;

    struct Colours {
        QColor background, border, text, maker;
    };

    // None when the stored sheet is missing, unreadable, empty or has nothing to summarise.
    static std::optional<BatteryPreview> of(const SqlValue& metadata, const QDateTime& now, const QString& language);
    // Whole days from now to the local midnight that starts day, cut toward zero.
    static qint64 daysUntil(const QDate& day, const QDateTime& now);
    static Colours colours(State state);
};

} // namespace pelorin
