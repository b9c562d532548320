/*
 * Turns loosely typed JSON into crew members, decides who of them may be chosen and checks the
 * embarkation details, all without a window or a request. The members from crewManifestMembers()
 * feed CrewManifestSelection, which fixes the eligible ids once and lets ids in only through
 * set(). The two embarkation functions share their date and time checks and test the port alike,
 * so they agree on what passes.
 */
#include "app/charters/crew_manifest_rules.h"

#include "app/core/texts.h"

#include <QDate>
#include <QRegularExpression>
#include <algorithm>

namespace pelorin {

QString crewManifestText(const JsonValue& value)
{
    switch (value.kind()) {
    case JsonValue::Kind::Null:
        return QString();
    case JsonValue::Kind::String:
        return value.toString();
    case JsonValue::Kind::Bool:
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case JsonValue::Kind::Integer:
        return QString::number(value.toInt());
    default:
        // Kinds not listed above, such as a list or an object, come out as their JSON text instead
        // of being refused.
        return QString::fromUtf8(value.serialize());
    }
}

std::vector<CrewManifestMember> crewManifestMembers(const JsonValue& members)
{
    std::vector<CrewManifestMember> list;
    if (!members.isArray())
        return list;
    // The text "true" or the number 1 leaves the flag false, so a loosely typed answer cannot make
    // a member eligible.
    const auto isTrue = [](const JsonValue& value) { return value.isBool() && value.toBool(); };
    for (const JsonValue& entry : members.items()) {
        if (!entry.isObject())
            continue;
        list.push_back({crewManifestText(entry.value(QStringLiteral("uid"))),
                        crewManifestText(entry.value(QStringLiteral("name"))),
                        crewManifestText(entry.value(QStringLiteral("role"))),
                        isTrue(entry.value(QStringLiteral("consent"))), isTrue(entry.value(QStringLiteral("ready")))});
    }
    // Stable, so members with the same name keep the order of the answer.
    std::stable_sort(list.begin(), list.end(),
                     [](const CrewManifestMember& a, const CrewManifestMember& b) { return a.name < b.name; });
    return list;
}

QString crewManifestSubtitle(const CrewManifestMember& member, const QString& language)
{
    if (member.eligible())
        return member.role.isEmpty() ? QStringLiteral("Crew") : member.role;
    // An eligible member has already returned, so consent here means that only the identity is
    // lacking. A member who lacks both is told about the consent first.
    if (member.consent)
        return pickText(language, "Ελλιπή προσωπικά στοιχεία", "Incomplete identity");
    return pickText(language, "Δεν έχει δώσει άδεια", "Consent required");
}

CrewManifestSelection::CrewManifestSelection(const std::vector<CrewManifestMember>& members, const QStringList& stored)
{
    // The roster may list a uid twice; it is kept once, and one eligible entry is enough.
    for (const CrewManifestMember& member : members) {
        if (member.eligible() && !m_eligible.contains(member.uid))
            m_eligible.append(member.uid);
    }
    // Has to come after the eligible ids are filled, because set() drops every id not among them.
    // With a and c eligible, stored ids a, b, a leave just a.
    for (const QString& uid : stored)
        set(uid, true);
}

bool CrewManifestSelection::allEligibleSelected() const
{
    // Also true when nobody is eligible, since there is no id left to miss; toggleAll() then
    // changes nothing.
    return std::all_of(m_eligible.begin(), m_eligible.end(),
                       [this](const QString& uid) { return m_ids.contains(uid); });
}

void CrewManifestSelection::set(const QString& uid, bool selected)
{
    // Keeps the rule that m_ids holds eligible ids only, each once.
    if (!m_eligible.contains(uid))
        return;
    if (!selected)
        m_ids.removeAll(uid);
    else if (!m_ids.contains(uid))
        m_ids.append(uid);
}

void CrewManifestSelection::toggleAll()
{
    // Decided once before the loop, as set() changes what the answer depends on. With a, b, c
    // eligible and b chosen, the first toggle gives b, a, c and the next one clears all three.
    const bool select = !allEligibleSelected();
    for (const QString& uid : std::as_const(m_eligible))
        set(uid, select);
}

namespace {

bool crewManifestDateValid(const QString& date)
{
    static const QRegularExpression datePattern(QStringLiteral("^[0-9]{4}-[0-9]{2}-[0-9]{2}$"));
    const QString day = date.trimmed();
    // The pattern alone would let an impossible day such as 2024-02-30 into an official document.
    return datePattern.match(day).hasMatch() && QDate::fromString(day, QStringLiteral("yyyy-MM-dd")).isValid();
}

bool crewManifestTimeValid(const QString& time)
{
    // The hour needs both digits: 07:30 and 23:59 pass, 7:30 and 24:00 do not.
    static const QRegularExpression timePattern(QStringLiteral("^([01][0-9]|2[0-3]):[0-5][0-9]$"));
    return timePattern.match(time.trimmed()).hasMatch();
}

} // namespace

bool crewManifestEmbarkationValid(const QString& date, const QString& time, const QString& port)
{
    return crewManifestDateValid(date) && crewManifestTimeValid(time) && !port.trimmed().isEmpty();
}

FieldProblems crewManifestEmbarkationProblems(const QString& date, const QString& time, const QString& port,
                                              const QString& language)
{
    // No early return, so three blank fields give three problems at once, in the order date, time,
    // port. The list is empty exactly when crewManifestEmbarkationValid() is true.
    FieldProblems problems;
    if (!crewManifestDateValid(date))
        problems.push_back({QStringLiteral("date"),
                            pickText(language, "Συμπλήρωσε έγκυρη ημερομηνία επιβίβασης (YYYY-MM-DD).",
                                     "Enter a valid embarkation date (YYYY-MM-DD).")});
    if (!crewManifestTimeValid(time))
        problems.push_back({QStringLiteral("time"),
                            pickText(language, "Συμπλήρωσε έγκυρη ώρα επιβίβασης (HH:MM).",
                                     "Enter a valid embarkation time (HH:MM).")});
    if (port.trimmed().isEmpty())
        problems.push_back({QStringLiteral("port"),
                            pickText(language, "Συμπλήρωσε το λιμάνι επιβίβασης.", "Enter the embarkation port.")});
    return problems;
}

} // namespace pelorin
