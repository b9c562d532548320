#pragma once

#include "app/core/json_value.h"

#include <QString>

namespace pelorin {

// The values of the access editor: who, which position and which permissions, for a new
// invitation, a pending invitation or a member, and the save call they make.
class CrewAccessForm {
public:
    enum class Kind { NewInvite, Invite, Member };

    // A new invitation: role crew with its defaults, title `other`.
    static CrewAccessForm newInvite();
    // A roster member, or an invitation when the record carries `pendingInvite` true. A title
    // the table does not know becomes `other`; the map holds the 35 keys, each true only when
    // the record's value is exactly true, or is the role's defaults when the record has none.
    static CrewAccessForm fromRecord(const JsonValue& record);

    Kind kind() const { return m_kind; }
    const JsonValue& permissions() const { return m_permissions; }
    bool granted(const QString& key) const { return m_permissions.value(key) == JsonValue(true); }

    // Takes the title; a new invitation takes its defaults too; any title but `other` empties
    // the custom title.
    void chooseTitle(const QString& titleId);
    // One switch, with its couplings: an action on turns its module's read on, read off turns
    // the module (and for documents the download) off, download on turns documents read on.
    void setPermission(const QString& key, bool on);
    void applyRoleDefaults();

    // "invite", "updateInvite" or "updateMember".
    QString operation() const;
    // The save's arguments in the function's order, with the texts trimmed.
    JsonValue saveArguments(const JsonValue& boatId) const;

    // The field a refused save is about, for the editor to mark: "email", "firstName",
    // "lastName", "phone", "crewTitle" or "customCrewTitle" when the refusal names one the user
    // can change, else empty.
    QString faultField(const QString& failure) const;
    // An invitation the crew function no longer knows: it was accepted, declined, cancelled or
    // has expired meanwhile.
    bool inviteGone(const QString& failure) const;

    QString email;
    QString firstName;
    QString lastName;
    QString phone;
    QString role = QStringLiteral("crew");
    QString crewTitle = QStringLiteral("other");
    QString customCrewTitle;

private:
    Kind m_kind = Kind::NewInvite;
    JsonValue m_id;
    JsonValue m_revision;
    JsonValue m_permissions;
};

} // namespace pelorin
