#pragma once

#include "app/core/json_value.h"
#include "app/maritime_cv/listing_options.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <set>
#include <vector>

namespace pelorin {

// The maritime CV as the editor holds it: every key of the CV map, in the map's own order.
struct MaritimeCvForm {
    QString role;
    QString years;
    QString vessels;
    QString certificates;
    QString languages;
    QString skills;
    QString areas;
    QString summary;
    QString contact;
    QString rate;
    QString experienceHistory;
    QString basePort;
    QString crewTitle = QStringLiteral("other");
    QString area;
    QString vesselType;
    QString vesselSize;
    QString rateUnit = QStringLiteral("day");
    // std::set keeps its keys sorted by UTF-16 code unit, the order the map stores.
    std::set<QString> certificateKeys;
    std::set<QString> languageKeys;
    std::set<QString> skillKeys;
    std::set<QString> traitKeys;
    QStringList customCertificates;
    QStringList customLanguages;
    QStringList customSkills;
    QStringList customTraits;
    std::optional<QString> pdfDriveId;
    std::optional<QString> pdfName;
    std::optional<QString> pdfDriveEmail;
    bool freelance = false;
    bool employee = false;
    bool shortTerm = false;
    bool seasonal = false;
    bool permanent = false;
    bool visible = false;
    bool available = false;
    bool syncBookedToGoogle = false;
    JsonValue dates = JsonValue::object();
    JsonValue bookingDetails = JsonValue::object();

    // A stored CV map read leniently: a crew title also from a role that spells a listed title,
    // option keys no table knows dropped, at most 50 custom entries a group, flags only from a
    // boolean true, day states kept as stored.
    static MaritimeCvForm fromMap(const JsonValue& data);
    // All 35 keys in their fixed order: texts trimmed, key lists sorted, so the same content
    // always gives the same JSON text.
    JsonValue toMap() const;
};

// The twelve free texts, in the map's order, with the form member each is kept in.
struct MaritimeCvTextKey {
    const char* key;
    QString MaritimeCvForm::*member;
};
const std::vector<MaritimeCvTextKey>& maritimeCvTextKeys();

// One of the four multi-selects: its `customSelections` name, its title, its option table, and
// where the form keeps its keys and its own entries.
struct MaritimeCvGroup {
    const char* name;
    const char* greekTitle;
    const char* englishTitle;
    const ListingOptions& (*options)();
    std::set<QString> MaritimeCvForm::*keys;
    QStringList MaritimeCvForm::*custom;
};
// certificates, languages, skills, traits.
const std::vector<MaritimeCvGroup>& maritimeCvGroups();
const MaritimeCvGroup& maritimeCvGroup(const QString& name);

inline constexpr int kMaritimeCvCustomEntries = 50;
inline constexpr int kMaritimeCvCustomEntryLength = 100;
inline constexpr int kMaritimeCvHistoryLength = 250;

enum class MaritimeCvEntryChange {
    None, // nothing typed, the edited entry gone, or the list full
    Duplicate, // another entry equals it ignoring case
    Added,
    Replaced,
};

// Adds typed (trimmed, at most 100 characters) to entries, or puts it in place of `editing`.
// An entry differing only in case is refused unless it is the one being edited.
MaritimeCvEntryChange changeMaritimeCvEntry(QStringList& entries, const std::optional<QString>& editing,
                                            const QString& typed);

// The workspaces of a "listBoats" answer that the user belongs to without owning (none when it
// names no list); throws FormatError for an answer of another shape.
std::vector<JsonValue> maritimeCvAssignments(const JsonValue& listBoatsAnswer);
// What a locked title row shows under the workspace's name: its custom title for `other`, the
// title of its id, else "Crew member".
QString maritimeCvAssignmentTitle(const JsonValue& workspace, const QString& language);

} // namespace pelorin
