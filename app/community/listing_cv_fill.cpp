/*
 * Turns a stored maritime CV, a JSON map, into the texts and keys of a seeking-work listing.
 * readSavedCv loads the map and falls back to an empty object, which fillFromCv takes as nothing
 * to fill. fillFromCv reads the CV through the small helpers, checks keys against the option
 * tables and writes straight into the caller's ListingComposerValues. Labels follow the language
 * passed in, but the employment type and the names of the detail fields stay Greek.
 */
#include "app/community/listing_cv_fill.h"

#include "app/core/texts.h"
#include "app/crew/crew_title_labels.h"
#include "app/maritime_cv/maritime_cv_storage.h"

#include <QRegularExpression>

namespace pelorin {

namespace {

// Counted in code points and applied to the label alone; the "Seeking work as " prefix comes on
// top.
constexpr qsizetype kCvFillTitleLength = 100;
constexpr qsizetype kCvFillExperienceLength = 250;

// The CV's value as text, trimmed; empty when absent.
QString cvFillValue(const JsonValue& cv, const QString& key)
{
    const JsonValue* value = cv.find(key);
    if (!value || value->isNull())
        return {};
    if (value->isString())
        return value->toString().trimmed();
    // Anything that is not a text is written as its JSON, so a number 5 under "years" reads as
    // "5".
    return QString::fromUtf8(value->serialize()).trimmed();
}

// Only a JSON true counts: the text "true" or the number 1 gives false.
bool cvFillFlag(const JsonValue& cv, const QString& key)
{
    const JsonValue* value = cv.find(key);
    return value && value->isBool() && value->toBool();
}

// The key when the table holds it, else empty.
QString cvFillKey(const JsonValue& cv, const QString& key, const ListingOptions& options)
{
    const QString value = cvFillValue(cv, key);
    // An unknown key becomes empty, so later lookups with it find no label.
    return findListingOption(options, value) ? value : QString();
}

// Counts a surrogate pair as one, where size() counts two; an unpaired surrogate counts as one as
// well.
qsizetype cvFillCodePoints(const QString& text)
{
    qsizetype count = 0;
    for (qsizetype i = 0; i < text.size(); ++i, ++count) {
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            ++i;
    }
    return count;
}

// The first `count` code points: a surrogate pair is never split.
QString cvFillLeft(const QString& text, qsizetype count)
{
    // i steps through UTF-16 units while taken counts code points. For a letter, an emoji stored
    // as a pair and another letter, a count of 2 ends with i at 3, just after the pair.
    qsizetype i = 0;
    for (qsizetype taken = 0; i < text.size() && taken < count; ++i, ++taken) {
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            ++i;
    }
    return text.left(i);
}

// The first occurrence keeps its place. The comparison is exact, so texts that differ only in case
// both stay.
void cvFillAdd(QStringList& texts, const QString& text)
{
    if (!texts.contains(text))
        texts << text;
}

// Finds the crew title id: a known "crewTitle" wins, otherwise the role is compared with the Greek
// and English labels, ignoring case, and the first match gives its id. Empty when neither fits.
QString cvFillTitleWord(const JsonValue& cv, const QString& role)
{
    const QString crewTitle = cvFillValue(cv, QStringLiteral("crewTitle"));
    if (findCrewTitleLabel(crewTitle))
        return crewTitle;
    if (role.isEmpty())
        return {};
    for (const CrewTitleLabel& title : crewTitleLabels()) {
        if (role.compare(title.greek, Qt::CaseInsensitive) == 0
            || role.compare(title.english, Qt::CaseInsensitive) == 0)
            return title.id;
    }
    return {};
}

// With years "5" and a history of two lines, "Deckhand" and "Bosun", the English result is "5
// years of experience · Deckhand; Bosun".
QString cvFillExperience(const JsonValue& cv, const QString& language)
{
    QStringList parts;
    const QString years = cvFillValue(cv, QStringLiteral("years"));
    if (!years.isEmpty())
        parts << years + pickText(language, " έτη εμπειρίας", " years of experience");
    const QString history = ListingCvFill::oneLine(cvFillValue(cv, QStringLiteral("experienceHistory")));
    if (!history.isEmpty())
        parts << history;
    QString experience = parts.join(QStringLiteral(" · "));
    if (cvFillCodePoints(experience) > kCvFillExperienceLength) {
        // One code point is left for the ellipsis, so a cut text has at most 250. Trailing spaces
        // go first, so that the ellipsis follows a word.
        experience = cvFillLeft(experience, kCvFillExperienceLength - 1);
        while (!experience.isEmpty() && experience.back().isSpace())
            experience.chop(1);
        experience += QStringLiteral("…");
    }
    return experience;
}

} // namespace

QCoro::Task<JsonValue> ListingCvFill::readSavedCv()
{
    // Set before the read, so that a read that throws leaves the empty object in place.
    JsonValue cv = JsonValue::object();
    try {
        cv = (co_await MaritimeCvStorage::read()).data;
    } catch (const std::exception&) {
        // No CV then: the composer offers to write one.
    }
    co_return cv;
}

QString ListingCvFill::oneLine(const QString& text)
{
    // A run of breaks is one separator, so "\r\n" makes no empty piece. Lines of spaces alone
    // still come through the split and are dropped in the loop.
    static const QRegularExpression breaks(QStringLiteral("[\r\n]+"));
    QStringList pieces;
    for (const QString& piece : text.split(breaks)) {
        if (!piece.trimmed().isEmpty())
            pieces << piece.trimmed();
    }
    return pieces.join(QStringLiteral("; "));
}

// Gathers option labels first, then custom entries, then the free text. Duplicates are judged on
// whole texts: free text "English" after the label "English" is dropped, but the two lines
// "English" and "Greek" become "English; Greek" and are added in full.
QString ListingCvFill::selectedDetails(const JsonValue& cv, const QString& freeTextKey, const QString& keysKey,
                                       const ListingOptions& options, const QString& language)
{
    QStringList texts;
    if (const JsonValue* keys = cv.find(keysKey); keys && keys->isArray()) {
        for (const JsonValue& key : keys->items()) {
            if (!key.isString())
                continue;
            if (const ListingOption* option = findListingOption(options, key.toString()))
                cvFillAdd(texts, option->label(language));
        }
    }
    const JsonValue* custom = cv.find(QStringLiteral("customSelections"));
    // Custom entries are filed under the free text's key, not under the key of the option list.
    const JsonValue* entries = custom && custom->isObject() ? custom->find(freeTextKey) : nullptr;
    if (entries && entries->isArray()) {
        for (const JsonValue& entry : entries->items()) {
            if (entry.isString() && !entry.toString().trimmed().isEmpty())
                cvFillAdd(texts, oneLine(entry.toString()));
        }
    }
    const QString free = oneLine(cvFillValue(cv, freeTextKey));
    if (!free.isEmpty())
        cvFillAdd(texts, free);
    return texts.join(QStringLiteral("; "));
}

void ListingCvFill::fillFromCv(const JsonValue& cv, ListingComposerValues& values, const QString& language)
{
    // Past this check the area, vessel, location and detail values are overwritten even when the
    // CV has nothing for them. Specialty, title, employment, pay and description change only when
    // the CV yields a value.
    if (!cv.isObject() || cv.members().empty())
        return;
    const QString role = oneLine(cvFillValue(cv, QStringLiteral("role")));
    const QString titleWord = cvFillTitleWord(cv, role);
    if (!titleWord.isEmpty())
        values.specialty = titleWord;
    // "other" says nothing about the trade, so the title then uses the member's own role text,
    // while specialty still becomes "other".
    const QString label = !titleWord.isEmpty() && titleWord != QLatin1String("other")
        ? listingSpecialtyName(titleWord, language)
        : role;
    if (!label.isEmpty() && values.title.trimmed().isEmpty())
        values.title = pickText(language, "Αναζητώ εργασία ως ", "Seeking work as ")
            + cvFillLeft(label, kCvFillTitleLength);

    values.areaKey = cvFillKey(cv, QStringLiteral("area"), areaOptions());
    values.vesselTypeKey = cvFillKey(cv, QStringLiteral("vesselType"), vesselTypeOptions());
    values.vesselSizeKey = cvFillKey(cv, QStringLiteral("vesselSize"), vesselSizeOptions());
    values.location = oneLine(cvFillValue(cv, QStringLiteral("basePort")));
    QStringList vessel;
    if (const ListingOption* type = findListingOption(vesselTypeOptions(), values.vesselTypeKey))
        vessel << type->label(language);
    if (const ListingOption* size = findListingOption(vesselSizeOptions(), values.vesselSizeKey))
        vessel << size->label(language);
    values.vessel = vessel.join(QStringLiteral(" / "));

    // The composer holds one employment type, so it is set only when the flags give exactly one
    // key. "shortTerm" adds two and therefore leaves the earlier value, as do two flags together.
    QStringList employment;
    if (cvFillFlag(cv, QStringLiteral("freelance")))
        employment << QStringLiteral("freelance");
    if (cvFillFlag(cv, QStringLiteral("shortTerm")))
        employment << QStringLiteral("daily") << QStringLiteral("short");
    if (cvFillFlag(cv, QStringLiteral("seasonal")))
        employment << QStringLiteral("seasonal");
    if (cvFillFlag(cv, QStringLiteral("permanent")))
        employment << QStringLiteral("permanent");
    // employmentTypeOptions() must hold "freelance", "seasonal" and "permanent", the keys that can
    // arrive here alone, because the lookup result is dereferenced directly.
    if (employment.size() == 1)
        values.employment = findListingOption(employmentTypeOptions(), employment.front())->greek;

    values.details[QStringLiteral("Εμπειρία")] = cvFillExperience(cv, language);
    values.details[QStringLiteral("Πιστοποιητικά / διπλώματα")] = selectedDetails(
        cv, QStringLiteral("certificates"), QStringLiteral("certificateKeys"), certificateOptions(), language);
    values.details[QStringLiteral("Γλώσσες")] = selectedDetails(
        cv, QStringLiteral("languages"), QStringLiteral("languageKeys"), languageOptions(), language);
    values.details[QStringLiteral("Δεξιότητες")] = selectedDetails(
        cv, QStringLiteral("skills"), QStringLiteral("skillKeys"), skillOptions(), language);
    values.details[QStringLiteral("Επαγγελματικά χαρακτηριστικά")] = selectedDetails(
        cv, QStringLiteral("traits"), QStringLiteral("traitKeys"), qualityOptions(), language);
    values.details[QStringLiteral("Εμπειρία σε σκάφη")] = oneLine(cvFillValue(cv, QStringLiteral("vessels")));
    values.details[QStringLiteral("Επιπλέον περιοχές")] = oneLine(cvFillValue(cv, QStringLiteral("areas")));

    // A rate of "150" with a unit labelled "Day" gives "150 € / day". Without a known unit the
    // rate stands alone, with no euro sign.
    if (!cvFillValue(cv, QStringLiteral("rate")).isEmpty()) {
        values.pay = oneLine(cvFillValue(cv, QStringLiteral("rate")));
        if (const ListingOption* unit = findListingOption(rateUnitOptions(),
                                                          cvFillValue(cv, QStringLiteral("rateUnit"))))
            values.pay += QStringLiteral(" € / ") + unit->label(language).toLower();
    }
    // Not passed through oneLine, so the description keeps the summary's line breaks.
    const QString summary = cvFillValue(cv, QStringLiteral("summary"));
    if (!summary.isEmpty())
        values.description = summary;
}

} // namespace pelorin
