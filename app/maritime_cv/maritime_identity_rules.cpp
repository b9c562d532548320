/*
 * Holds the rules for the identity part of a CV: reading a form out of a JSON profile, checking
 * it, writing it back and supplying the choices for its pickers. Stored text enters the form as it
 * is. Trimming and upper-casing are done alike by the check and by the writer, so what was checked
 * is what gets stored. The writer does not run the check itself, so a caller that wants only valid
 * profiles has to call maritimeIdentityProblem first. The functions share no changing state, and
 * the current time is passed in.
 */
#include "app/maritime_cv/maritime_identity_rules.h"

#include <QRegularExpression>
#include <algorithm>

namespace pelorin {

namespace {

// Never fails on odd data: a value that is not a string, such as the number 5, reads as empty
// text, and so does every key of a profile that is not an object.
QString maritimeProfileText(const JsonValue& profile, const char* key)
{
    const JsonValue value = profile.isObject() ? profile.value(QString::fromLatin1(key)) : JsonValue();
    return value.isString() ? value.toString() : QString();
}

// A real date written "YYYY-MM-DD"; QDate refuses the 30th of February where other parsers
// carry it over into March.
QDate maritimeIsoDate(const QString& text)
{
    // Fixes the shape before QDate sees the text: "1990-1-5" stops here, while "1990-02-30" passes
    // the pattern and is refused by fromString. Both end as an invalid QDate, so callers need only
    // isValid().
    static const QRegularExpression pattern(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}$"));
    if (!pattern.match(text).hasMatch())
        return {};
    return QDate::fromString(text, QStringLiteral("yyyy-MM-dd"));
}

// Keeps a stored value selectable when the list does not know it. With the document choices, a
// current value of "permit" becomes a fifth entry that shows "permit" in both languages, while
// "passport" leaves the four as they are. The comparison is exact, so "m" is added beside "M". An
// empty value matches the placeholder entry that both callers put first.
std::vector<MaritimeIdentityChoice> maritimeChoicesWith(std::vector<MaritimeIdentityChoice> entries,
                                                        const QString& current)
{
    const bool known = std::any_of(entries.begin(), entries.end(),
                                   [&](const auto& entry) { return entry.value == current; });
    if (!known)
        entries.push_back({current, current, current});
    return entries;
}

} // namespace

MaritimeIdentityForm MaritimeIdentityForm::fromProfile(const JsonValue& profile)
{
    // Filled by position, so this order must follow the member order of MaritimeIdentityForm.
    // Every value is a QString, and the compiler would not notice two that were swapped.
    return {maritimeProfileText(profile, "firstName"),   maritimeProfileText(profile, "lastName"),
            maritimeProfileText(profile, "birthDate"),   maritimeProfileText(profile, "birthPlace"),
            maritimeProfileText(profile, "nationality"), maritimeProfileText(profile, "documentNumber"),
            maritimeProfileText(profile, "sex"),         maritimeProfileText(profile, "documentType")};
}

// Reports one problem at a time, the birth date before the nationality: with "1990-02-30" and "GR"
// the result is BirthDate, and Nationality appears only once the date is corrected. Both fields
// may be left blank, and spaces alone count as blank. The other fields are not checked.
MaritimeIdentityProblem maritimeIdentityProblem(const MaritimeIdentityForm& form)
{
    const QString birthDate = form.birthDate.trimmed();
    if (!birthDate.isEmpty() && !maritimeIsoDate(birthDate).isValid())
        return MaritimeIdentityProblem::BirthDate;
    // Tests the shape only, not membership in maritimeNationalities(): "grc" passes after
    // upper-casing and "GR" fails, but "ZZZ" passes as well.
    static const QRegularExpression code(QStringLiteral("^[A-Z]{3}$"));
    // The same normalization as in maritimeIdentityProfile. If the two drifted apart, a value
    // could pass here and be stored in another form.
    const QString nationality = form.nationality.trimmed().toUpper();
    if (!nationality.isEmpty() && !code.match(nationality).hasMatch())
        return MaritimeIdentityProblem::Nationality;
    return MaritimeIdentityProblem::None;
}

// Writes all eight keys even when a field is blank, so a cleared field is stored as an empty
// string. The key names must match those in fromProfile, or a saved field would come back empty.
JsonValue maritimeIdentityProfile(const MaritimeIdentityForm& form)
{
    return JsonValue(JsonValue::Members{
        {QStringLiteral("firstName"), form.firstName.trimmed()},
        {QStringLiteral("lastName"), form.lastName.trimmed()},
        {QStringLiteral("birthDate"), form.birthDate.trimmed()},
        {QStringLiteral("birthPlace"), form.birthPlace.trimmed()},
        {QStringLiteral("nationality"), form.nationality.trimmed().toUpper()},
        {QStringLiteral("documentNumber"), form.documentNumber.trimmed()},
        {QStringLiteral("sex"), form.sex},
        {QStringLiteral("documentType"), form.documentType},
    });
}

// Works on the stored profile, not on the form, and wants both names: "Anna" with a last name of
// spaces gives false. The trimming matters for profiles that were not written by
// maritimeIdentityProfile.
bool maritimeIdentityNamed(const JsonValue& profile)
{
    return !maritimeProfileText(profile, "firstName").trimmed().isEmpty()
        && !maritimeProfileText(profile, "lastName").trimmed().isEmpty();
}

// Chooses the date at which a birth date picker opens. Blank, malformed, impossible and future
// dates all fall back to the fixed start below; today's date is still accepted, tomorrow's is not.
QDate maritimeBirthPickerStart(const QString& birthDate, const QDateTime& now)
{
    const QDate date = maritimeIsoDate(birthDate.trimmed());
    // Today is the calendar day of the time passed in, in that value's own time zone.
    if (date.isValid() && date <= now.date())
        return date;
    return QDate(1990, 1, 1);
}

// Only the exact code "el" selects Greek; every other language, "el_GR" included, gets the English
// text.
QString MaritimeIdentityChoice::text(const QString& language) const
{
    return language == QLatin1String("el") ? greek : english;
}

// The first entry has an empty value and stands for "not chosen". fromProfile gives the same empty
// text when the profile has no sex, so such a form lands on this entry.
std::vector<MaritimeIdentityChoice> maritimeSexChoices(const QString& current)
{
    return maritimeChoicesWith({{QString(), QStringLiteral("Επιλογή"), QStringLiteral("Select")},
                                {QStringLiteral("M"), QStringLiteral("M"), QStringLiteral("M")},
                                {QStringLiteral("F"), QStringLiteral("F"), QStringLiteral("F")},
                                {QStringLiteral("X"), QStringLiteral("X"), QStringLiteral("X")}},
                               current);
}

// The first string of each entry is what the profile stores, the other two are labels. Labels can
// change freely, but with a renamed value, profiles that already hold the old one would show it as
// an extra raw entry.
std::vector<MaritimeIdentityChoice> maritimeDocumentChoices(const QString& current)
{
    return maritimeChoicesWith({{QString(), QStringLiteral("Επιλογή"), QStringLiteral("Select")},
                                {QStringLiteral("id"), QStringLiteral("Ταυτότητα"), QStringLiteral("ID card")},
                                {QStringLiteral("passport"), QStringLiteral("Διαβατήριο"), QStringLiteral("Passport")},
                                {QStringLiteral("other"), QStringLiteral("Άλλο"), QStringLiteral("Other")}},
                               current);
}

// Built on the first call and kept until the program ends, so the returned reference stays valid.
// The rows are in no alphabetical order; searchMaritimeNationalities sorts its own copies. The
// list serves the picker and does not limit which codes a profile may hold.
const std::vector<MaritimeNationality>& maritimeNationalities()
{
    // Each row is the code, the Greek name and the English name, by position. Codes are three
    // capital letters, the shape maritimeIdentityProblem accepts, so a new row must keep to that.
    static const std::vector<MaritimeNationality> table{
        {QStringLiteral("GRC"), QStringLiteral("Ελλάδα"), QStringLiteral("Greece")},
        {QStringLiteral("CYP"), QStringLiteral("Κύπρος"), QStringLiteral("Cyprus")},
        {QStringLiteral("GBR"), QStringLiteral("Ηνωμένο Βασίλειο"), QStringLiteral("United Kingdom")},
        {QStringLiteral("USA"), QStringLiteral("Ηνωμένες Πολιτείες"), QStringLiteral("United States")},
        {QStringLiteral("DEU"), QStringLiteral("Γερμανία"), QStringLiteral("Germany")},
        {QStringLiteral("FRA"), QStringLiteral("Γαλλία"), QStringLiteral("France")},
        {QStringLiteral("ITA"), QStringLiteral("Ιταλία"), QStringLiteral("Italy")},
        {QStringLiteral("ESP"), QStringLiteral("Ισπανία"), QStringLiteral("Spain")},
        {QStringLiteral("PRT"), QStringLiteral("Πορτογαλία"), QStringLiteral("Portugal")},
        {QStringLiteral("NLD"), QStringLiteral("Ολλανδία"), QStringLiteral("Netherlands")},
        {QStringLiteral("BEL"), QStringLiteral("Βέλγιο"), QStringLiteral("Belgium")},
        {QStringLiteral("CHE"), QStringLiteral("Ελβετία"), QStringLiteral("Switzerland")},
        {QStringLiteral("AUT"), QStringLiteral("Αυστρία"), QStringLiteral("Austria")},
        {QStringLiteral("SWE"), QStringLiteral("Σουηδία"), QStringLiteral("Sweden")},
        {QStringLiteral("NOR"), QStringLiteral("Νορβηγία"), QStringLiteral("Norway")},
        {QStringLiteral("DNK"), QStringLiteral("Δανία"), QStringLiteral("Denmark")},
        {QStringLiteral("FIN"), QStringLiteral("Φινλανδία"), QStringLiteral("Finland")},
        {QStringLiteral("ISL"), QStringLiteral("Ισλανδία"), QStringLiteral("Iceland")},
        {QStringLiteral("IRL"), QStringLiteral("Ιρλανδία"), QStringLiteral("Ireland")},
        {QStringLiteral("POL"), QStringLiteral("Πολωνία"), QStringLiteral("Poland")},
        {QStringLiteral("CZE"), QStringLiteral("Τσεχία"), QStringLiteral("Czechia")},
        {QStringLiteral("SVK"), QStringLiteral("Σλοβακία"), QStringLiteral("Slovakia")},
        {QStringLiteral("HUN"), QStringLiteral("Ουγγαρία"), QStringLiteral("Hungary")},
        {QStringLiteral("ROU"), QStringLiteral("Ρουμανία"), QStringLiteral("Romania")},
        {QStringLiteral("BGR"), QStringLiteral("Βουλγαρία"), QStringLiteral("Bulgaria")},
        {QStringLiteral("HRV"), QStringLiteral("Κροατία"), QStringLiteral("Croatia")},
        {QStringLiteral("SVN"), QStringLiteral("Σλοβενία"), QStringLiteral("Slovenia")},
        {QStringLiteral("SRB"), QStringLiteral("Σερβία"), QStringLiteral("Serbia")},
        {QStringLiteral("ALB"), QStringLiteral("Αλβανία"), QStringLiteral("Albania")},
        {QStringLiteral("MKD"), QStringLiteral("Βόρεια Μακεδονία"), QStringLiteral("North Macedonia")},
        {QStringLiteral("MNE"), QStringLiteral("Μαυροβούνιο"), QStringLiteral("Montenegro")},
        {QStringLiteral("BIH"), QStringLiteral("Βοσνία και Ερζεγοβίνη"), QStringLiteral("Bosnia and Herzegovina")},
        {QStringLiteral("TUR"), QStringLiteral("Τουρκία"), QStringLiteral("Turkey")},
        {QStringLiteral("UKR"), QStringLiteral("Ουκρανία"), QStringLiteral("Ukraine")},
        {QStringLiteral("RUS"), QStringLiteral("Ρωσία"), QStringLiteral("Russia")},
        {QStringLiteral("BLR"), QStringLiteral("Λευκορωσία"), QStringLiteral("Belarus")},
        {QStringLiteral("MDA"), QStringLiteral("Μολδαβία"), QStringLiteral("Moldova")},
        {QStringLiteral("GEO"), QStringLiteral("Γεωργία"), QStringLiteral("Georgia")},
        {QStringLiteral("ARM"), QStringLiteral("Αρμενία"), QStringLiteral("Armenia")},
        {QStringLiteral("AZE"), QStringLiteral("Αζερμπαϊτζάν"), QStringLiteral("Azerbaijan")},
        {QStringLiteral("ISR"), QStringLiteral("Ισραήλ"), QStringLiteral("Israel")},
        {QStringLiteral("LBN"), QStringLiteral("Λίβανος"), QStringLiteral("Lebanon")},
        {QStringLiteral("EGY"), QStringLiteral("Αίγυπτος"), QStringLiteral("Egypt")},
        {QStringLiteral("MAR"), QStringLiteral("Μαρόκο"), QStringLiteral("Morocco")},
        {QStringLiteral("TUN"), QStringLiteral("Τυνησία"), QStringLiteral("Tunisia")},
        {QStringLiteral("DZA"), QStringLiteral("Αλγερία"), QStringLiteral("Algeria")},
        {QStringLiteral("ZAF"), QStringLiteral("Νότια Αφρική"), QStringLiteral("South Africa")},
        {QStringLiteral("NGA"), QStringLiteral("Νιγηρία"), QStringLiteral("Nigeria")},
        {QStringLiteral("KEN"), QStringLiteral("Κένυα"), QStringLiteral("Kenya")},
        {QStringLiteral("IND"), QStringLiteral("Ινδία"), QStringLiteral("India")},
        {QStringLiteral("PAK"), QStringLiteral("Πακιστάν"), QStringLiteral("Pakistan")},
        {QStringLiteral("BGD"), QStringLiteral("Μπανγκλαντές"), QStringLiteral("Bangladesh")},
        {QStringLiteral("CHN"), QStringLiteral("Κίνα"), QStringLiteral("China")},
        {QStringLiteral("JPN"), QStringLiteral("Ιαπωνία"), QStringLiteral("Japan")},
        {QStringLiteral("KOR"), QStringLiteral("Νότια Κορέα"), QStringLiteral("South Korea")},
        {QStringLiteral("PHL"), QStringLiteral("Φιλιππίνες"), QStringLiteral("Philippines")},
        {QStringLiteral("THA"), QStringLiteral("Ταϊλάνδη"), QStringLiteral("Thailand")},
        {QStringLiteral("VNM"), QStringLiteral("Βιετνάμ"), QStringLiteral("Vietnam")},
        {QStringLiteral("IDN"), QStringLiteral("Ινδονησία"), QStringLiteral("Indonesia")},
        {QStringLiteral("MYS"), QStringLiteral("Μαλαισία"), QStringLiteral("Malaysia")},
        {QStringLiteral("SGP"), QStringLiteral("Σιγκαπούρη"), QStringLiteral("Singapore")},
        {QStringLiteral("AUS"), QStringLiteral("Αυστραλία"), QStringLiteral("Australia")},
        {QStringLiteral("NZL"), QStringLiteral("Νέα Ζηλανδία"), QStringLiteral("New Zealand")},
        {QStringLiteral("CAN"), QStringLiteral("Καναδάς"), QStringLiteral("Canada")},
        {QStringLiteral("MEX"), QStringLiteral("Μεξικό"), QStringLiteral("Mexico")},
        {QStringLiteral("BRA"), QStringLiteral("Βραζιλία"), QStringLiteral("Brazil")},
        {QStringLiteral("ARG"), QStringLiteral("Αργεντινή"), QStringLiteral("Argentina")},
        {QStringLiteral("CHL"), QStringLiteral("Χιλή"), QStringLiteral("Chile")},
        {QStringLiteral("COL"), QStringLiteral("Κολομβία"), QStringLiteral("Colombia")},
        {QStringLiteral("PER"), QStringLiteral("Περού"), QStringLiteral("Peru")},
        {QStringLiteral("ARE"), QStringLiteral("Ηνωμένα Αραβικά Εμιράτα"), QStringLiteral("United Arab Emirates")},
        {QStringLiteral("SAU"), QStringLiteral("Σαουδική Αραβία"), QStringLiteral("Saudi Arabia")},
        {QStringLiteral("QAT"), QStringLiteral("Κατάρ"), QStringLiteral("Qatar")},
        {QStringLiteral("KWT"), QStringLiteral("Κουβέιτ"), QStringLiteral("Kuwait")},
        {QStringLiteral("IRN"), QStringLiteral("Ιράν"), QStringLiteral("Iran")},
        {QStringLiteral("IRQ"), QStringLiteral("Ιράκ"), QStringLiteral("Iraq")},
        {QStringLiteral("JOR"), QStringLiteral("Ιορδανία"), QStringLiteral("Jordan")},
        {QStringLiteral("MLT"), QStringLiteral("Μάλτα"), QStringLiteral("Malta")},
        {QStringLiteral("LUX"), QStringLiteral("Λουξεμβούργο"), QStringLiteral("Luxembourg")},
        {QStringLiteral("EST"), QStringLiteral("Εσθονία"), QStringLiteral("Estonia")},
        {QStringLiteral("LVA"), QStringLiteral("Λετονία"), QStringLiteral("Latvia")},
        {QStringLiteral("LTU"), QStringLiteral("Λιθουανία"), QStringLiteral("Lithuania")},
    };
    return table;
}

// Finds rows by code or by either name, whatever the language; the language only decides the sort
// order. The match may lie anywhere in the text: "ger" finds Germany, but also Algeria and
// Nigeria.
std::vector<MaritimeNationality> searchMaritimeNationalities(const QString& search, const QString& language)
{
    const QString needle = search.trimmed().toLower();
    std::vector<MaritimeNationality> found;
    for (const MaritimeNationality& row : maritimeNationalities()) {
        // A blank search returns the whole table. Lower-casing removes case but not accents, so
        // "ελλαδα" does not find "Ελλάδα", while "ελλάδα" does.
        if (needle.isEmpty() || row.code.toLower().contains(needle) || row.greek.toLower().contains(needle)
            || row.english.toLower().contains(needle))
            found.push_back(row);
    }
    // Tested once, with the same rule as MaritimeIdentityChoice::text, so the list is ordered by
    // the Greek names for "el" and by the English ones otherwise.
    const bool byGreekName = language == QLatin1String("el");
    // By character code, without collation: accented vowels do not sort with their plain letters.
    std::sort(found.begin(), found.end(), [byGreekName](const MaritimeNationality& a, const MaritimeNationality& b) {
        // For example, "Μάλτα" comes before "Μαλαισία", because "ά" has a lower code than "α",
        // although by plain letters it would come after.
        return byGreekName ? a.greek < b.greek : a.english < b.english;
    });
    return found;
}

} // namespace pelorin
