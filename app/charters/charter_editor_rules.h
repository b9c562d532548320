#pragma once

#include "app/charters/charter_editor_values.h"

#include <QDate>
#include <QSize>
#include <QString>
#include <optional>
#include <QTime>

namespace pelorin {

// The small rules behind the charter editor's controls, apart from the widgets.
class CharterEditorRules {
public:
    CharterEditorRules() = delete;

    static constexpr int kStepCount = 7;

    // One step at a time for bareboat, and in a window narrower or lower than 700.
    static bool useStepNavigation(const QString& mode, const QSize& window);
    // The step's title, 0 first.
    static QString stepTitle(int step, const QString& language);
    // "Step 3 / 7  •  Payments".
    static QString stepLine(int step, const QString& language);
    // The step (from 0) that shows the field of that key; none for a key no step shows.
    static std::optional<int> stepOfField(const QString& key);
    // "Step 1 / 7  •  Charter › Customer name": where a refused save's problem lies; empty
    // for a problem in no field.
    static QString refusalPlace(const QString& key, const QString& language);

    // What VAT the agreed price would carry at the chosen rate and share, as the illustration
    // line; nothing of it is stored.
    static QString vatIllustration(const CharterEditorValues& values);

    // Switches between single-day and multi-day, starting the days and hours over; false when
    // it was already so.
    static bool setSingleDay(CharterEditorValues& values, bool singleDay);

    // The first pickable and the last date a date picker offers.
    static QDate firstPickableDate() { return QDate(2000, 1, 1); }
    static QDate lastPickableDate() { return QDate(2100, 1, 1); }
    // Where a date picker opens: the field's date, else today; today also for a date outside
    // 2000 to 2099.
    static QDate dateToPick(const QString& text, const QString& language, const QDate& today);
    // Writes the picked date into the field; a start after the end moves the end along.
    static void applyPickedDate(CharterEditorValues& values, const QString& key, const QDate& date);
    // Where a time picker opens: the field's time when it reads as H:M, else now.
    static QTime timeToPick(const QString& text, const QTime& now);
    // "HH:MM" on the 24-hour clock.
    static QString timeText(const QTime& time);
};

} // namespace pelorin
