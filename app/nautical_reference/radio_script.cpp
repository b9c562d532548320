/*
 * Builds the text of a distress or urgency call and reads the position that goes into it.
 * radioScript puts the lines together from the vessel name and radioLocationText, which writes
 * coordinates when radioScriptFixCounts accepts the fix and a bracketed placeholder otherwise. The
 * current time and the language come in as arguments. readRadioScriptFix is the part that asks the
 * location service; it is a coroutine and reports a refusal by throwing.
 */
#include "app/nautical_reference/radio_script.h"

#include "app/core/errors.h"
#include "app/core/geolocation.h"
#include "app/core/texts.h"

#include <QStringList>
#include <cmath>

namespace pelorin {

namespace {

constexpr qint64 kRadioFixMaxWholeMinutes = 6;
constexpr double kRadioFixMaxAccuracyMeters = 500;
constexpr std::chrono::seconds kRadioFixTimeLimit{15};

QString radioVesselName(const QString& boatName, const QString& language)
{
    const QString name = boatName.trimmed().toUpper();
    return name.isEmpty() ? pickText(language, "[ΟΝΟΜΑ ΣΚΑΦΟΥΣ]", "[VESSEL NAME]") : name;
}

} // namespace

bool radioScriptFixCounts(const RadioScriptFix& fix, const QDateTime& now)
{
    // Whole minutes, rounded toward zero as a division of milliseconds is.
    const qint64 wholeMinutes = fix.time.msecsTo(now) / 60000;
    // A fix aged 359,999 ms gives 5 whole minutes and passes; at 360,000 ms it gives 6 and fails.
    // The accuracy test is a negated "greater than" because comparisons with NaN are false: turned
    // into "<=", it would reject a fix without an accuracy.
    return wholeMinutes < kRadioFixMaxWholeMinutes && !(fix.accuracyMeters > kRadioFixMaxAccuracyMeters);
}

QString radioCoordinate(double value, bool isLatitude, const QString& language)
{
    // The sign is dropped here and comes back only as the hemisphere word, with zero read as north
    // or east.
    const double a = std::abs(value);
    double degrees = std::floor(a);
    // The minutes are counted as whole thousandths: 37.9838 leaves 0.9838 * 60,000 = 59,028,
    // printed as 59.028. A value such as 37.999999 rounds to 60,000, and without the carry below
    // it would read as 37° 60.000 instead of 38° 0.000.
    double thousandths = std::round((a - degrees) * 60 * 1000);
    if (thousandths >= 60 * 1000) {
        degrees += 1;
        thousandths = 0;
    }
    const QString hemisphere = isLatitude
        ? (value >= 0 ? pickText(language, "ΒΟΡΕΙΑ", "NORTH") : pickText(language, "ΝΟΤΙΑ", "SOUTH"))
        : (value >= 0 ? pickText(language, "ΑΝΑΤΟΛΙΚΑ", "EAST") : pickText(language, "ΔΥΤΙΚΑ", "WEST"));
    return QString::number(qint64(degrees)) + QStringLiteral("° ") + QString::number(thousandths / 1000, 'f', 3)
        + QStringLiteral("\u0384 ") + hemisphere;
}

QString radioLocationText(const RadioScriptFix* fix, const QDateTime& now, const QString& language)
{
    // No fix and a fix that is too old or too coarse end in the same placeholder; the null test
    // has to come first, as the fix is dereferenced after it.
    if (fix && radioScriptFixCounts(*fix, now))
        return radioCoordinate(fix->latitude, true, language) + QStringLiteral(", ")
            + radioCoordinate(fix->longitude, false, language);
    return pickText(language, "[ΑΝΑΦΕΡΕ ΤΗΝ ΕΠΙΒΕΒΑΙΩΜΕΝΗ ΘΕΣΗ]", "[STATE YOUR VERIFIED POSITION]");
}

QString radioScript(bool mayday, const QString& boatName, const RadioScriptFix* fix, const QDateTime& now,
                    const QString& language)
{
    const QString n = radioVesselName(boatName, language);
    const QString p = radioLocationText(fix, now, language);
    const QString thisIs = pickText(language, "ΕΔΩ ", "THIS IS ") + n + QStringLiteral(", ") + n + QStringLiteral(", ")
        + n + QStringLiteral(".");
    const QString position = pickText(language, "Η ΘΕΣΗ ΜΑΣ ΕΙΝΑΙ ", "MY POSITION IS ") + p + QStringLiteral(".");
    const QString over = pickText(language, "ΟΒΕΡ.", "OVER.");
    // Both calls share the identification, position and closing lines; the distress call repeats
    // the name after its signal word, while the urgency call addresses all stations before
    // identifying itself.
    QStringList lines;
    if (mayday) {
        lines << pickText(language, "ΜΕΪΝΤΕΪ, ΜΕΪΝΤΕΪ, ΜΕΪΝΤΕΪ.", "MAYDAY, MAYDAY, MAYDAY.") << thisIs
              << pickText(language, "ΜΕΪΝΤΕΪ ", "MAYDAY ") + n + QStringLiteral(".") << position
              << pickText(language, "[ΠΕΣ ΤΙ ΣΥΜΒΑΙΝΕΙ].", "[STATE THE NATURE OF DISTRESS].")
              << pickText(language, "ΧΡΕΙΑΖΟΜΑΣΤΕ ΑΜΕΣΗ ΒΟΗΘΕΙΑ.", "WE REQUIRE IMMEDIATE ASSISTANCE.")
              << pickText(language, "[ΠΕΣ ΠΟΣΑ ΑΤΟΜΑ ΕΙΝΑΙ ΣΤΟ ΣΚΑΦΟΣ ΚΑΙ ΑΛΛΕΣ ΚΡΙΣΙΜΕΣ ΠΛΗΡΟΦΟΡΙΕΣ].",
                          "[STATE PERSONS ON BOARD AND OTHER VITAL INFORMATION].")
              << over;
    } else {
        lines << pickText(language, "ΠΑΝ ΠΑΝ, ΠΑΝ ΠΑΝ, ΠΑΝ ΠΑΝ.", "PAN PAN, PAN PAN, PAN PAN.")
              << pickText(language, "ΠΡΟΣ ΟΛΟΥΣ ΤΟΥΣ ΣΤΑΘΜΟΥΣ, ΠΡΟΣ ΟΛΟΥΣ ΤΟΥΣ ΣΤΑΘΜΟΥΣ, ΠΡΟΣ ΟΛΟΥΣ ΤΟΥΣ ΣΤΑΘΜΟΥΣ.",
                          "ALL STATIONS, ALL STATIONS, ALL STATIONS.")
              << thisIs << position << pickText(language, "[ΠΕΣ ΤΟ ΕΠΕΙΓΟΝ ΠΡΟΒΛΗΜΑ].", "[STATE THE URGENT PROBLEM].")
              << pickText(language, "[ΠΕΣ ΤΙ ΒΟΗΘΕΙΑ ΧΡΕΙΑΖΕΣΑΙ].", "[STATE ASSISTANCE REQUIRED].") << over;
    }
    return lines.join(QLatin1Char('\n'));
}

QCoro::Task<RadioScriptFix> readRadioScriptFix()
{
    auto enabledTask = Geolocation::isLocationServiceEnabled();
    if (!co_await std::move(enabledTask))
        throw StateError(QStringLiteral("GPS disabled"));
    auto permissionTask = Geolocation::checkPermission();
    QString permission = co_await std::move(permissionTask);
    // Only "denied" leads to a prompt; "deniedForever" goes straight to the error. The answer
    // replaces the old value, so the check below judges the final state.
    if (permission == QLatin1String("denied")) {
        auto askTask = Geolocation::requestPermission();
        permission = co_await std::move(askTask);
    }
    if (permission == QLatin1String("denied") || permission == QLatin1String("deniedForever"))
        throw StateError(QStringLiteral("GPS permission denied"));
    auto positionTask = Geolocation::currentPosition(kRadioFixTimeLimit);
    const QVariantMap answer = co_await std::move(positionTask);
    RadioScriptFix fix;
    fix.latitude = answer.value(QStringLiteral("latitude")).toDouble();
    fix.longitude = answer.value(QStringLiteral("longitude")).toDouble();
    bool isNumber = false;
    const double accuracy = answer.value(QStringLiteral("accuracy")).toDouble(&isNumber);
    // A missing, non-numeric or infinite accuracy becomes NaN, the one form the rest of the code
    // treats as unknown.
    fix.accuracyMeters = isNumber && std::isfinite(accuracy) ? accuracy : std::nan("");
    // The timestamp is taken as milliseconds since the epoch, less any fraction. If it is missing
    // it reads as 0, a date in 1970, which the age test turns down.
    fix.time = QDateTime::fromMSecsSinceEpoch(qint64(std::floor(answer.value(QStringLiteral("timestamp")).toDouble())),
                                              Qt::UTC);
    co_return fix;
}

} // namespace pelorin
