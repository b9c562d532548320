/*
 * Keeps the editor's values free of widgets: they start in newInvite() or fromRecord(), change
 * through the public fields and the setters, and leave as the arguments of one call. The kind set
 * at the start decides which operation that is, which identifiers go with it and whether a title
 * brings its own permissions. setPermission() keeps read and the other actions of a module
 * consistent, but a stored map is taken over as it is, without those couplings.
 */
#include "app/crew/crew_access_form.h"

#include "app/crew/crew_boat_rules.h"
#include "app/crew/crew_roles.h"
#include "app/crew/crew_title_labels.h"

#include <string_view>

namespace pelorin {

namespace {

// "documents.read" gives "documents"; a key without a dot comes back whole.
QString crewAccessModuleOf(const QString& key)
{
    return key.section(QLatin1Char('.'), 0, 0);
}

} // namespace

CrewAccessForm CrewAccessForm::newInvite()
{
    CrewAccessForm form;
    form.m_permissions = crewRoleDefaults(form.role);
    return form;
}

CrewAccessForm CrewAccessForm::fromRecord(const JsonValue& record)
{
    CrewAccessForm form;
    // Anything but the boolean true, a missing value included, makes the record a member.
    form.m_kind = record.value(QStringLiteral("pendingInvite")) == JsonValue(true) ? Kind::Invite : Kind::Member;
    // The id and revision stay in the JSON form they came in, so the save returns them unchanged.
    form.m_id = record.value(QStringLiteral("id"));
    form.m_revision = record.value(QStringLiteral("revision"));
    form.email = crewFieldText(record, QStringLiteral("email"));
    form.firstName = crewFieldText(record, QStringLiteral("firstName"));
    form.lastName = crewFieldText(record, QStringLiteral("lastName"));
    form.phone = crewFieldText(record, QStringLiteral("phone"));
    const QString role = crewFieldText(record, QStringLiteral("role"));
    // The role has to be settled before the permissions, whose keys or values are taken from its
    // defaults.
    form.role = role.isEmpty() ? QStringLiteral("crew") : role;
    const QString title = crewFieldText(record, QStringLiteral("crewTitle"));
    form.crewTitle = findCrewTitleLabel(title) ? title : QStringLiteral("other");
    form.customCrewTitle = crewFieldText(record, QStringLiteral("customCrewTitle"));
    const JsonValue permissions = record.value(QStringLiteral("permissions"));
    if (permissions.isObject()) {
        // All 35 keys in map order, as the function takes them, whatever the stored map lacks
        // or holds beside them.
        form.m_permissions = crewRoleDefaults(form.role);
        // The defaults lend only their keys here, and each value is overwritten. A permission
        // missing from the record ends up false even where the role would grant it.
        for (const QString& key : form.m_permissions.keys())
            form.m_permissions.insert(key, permissions.value(key) == JsonValue(true));
    } else {
        form.m_permissions = crewRoleDefaults(form.role);
    }
    return form;
}

void CrewAccessForm::chooseTitle(const QString& titleId)
{
    crewTitle = titleId;
    // For an invitation already sent or a member, the granted permissions stay as they are when
    // the title changes.
    if (m_kind == Kind::NewInvite)
        m_permissions = crewTitleDefaults(titleId);
    if (titleId != QLatin1String("other"))
        customCrewTitle.clear();
}

void CrewAccessForm::setPermission(const QString& key, bool on)
{
    m_permissions.insert(key, on);
    const QString module = crewAccessModuleOf(key);
    const bool read = key.endsWith(QLatin1String(".read"));
    if (key == QLatin1String("documents.download")) {
        // The coupling runs one way: turning the download off leaves "documents.read" on.
        if (on)
            m_permissions.insert(QStringLiteral("documents.read"), true);
        return;
    }
    // Returns before the general rule, which would otherwise add a key "data.read" when the export
    // is turned on.
    if (key == QLatin1String("data.export"))
        return;
    // With "maintenance.read" off, turning another maintenance action on sets read as well.
    // Turning read off clears the module's other actions, while turning one of those off leaves
    // read alone.
    if (on && !read) {
        m_permissions.insert(module + QStringLiteral(".read"), true);
    } else if (!on && read) {
        for (const CrewPermissionPart& action : crewPermissionActions()) {
            const QString actionKey = module + QLatin1Char('.') + action.key;
            // Only keys already in the map are cleared, so no action is added that the module does
            // not have.
            if (m_permissions.contains(actionKey))
                m_permissions.insert(actionKey, false);
        }
        if (module == QLatin1String("documents"))
            m_permissions.insert(QStringLiteral("documents.download"), false);
    }
}

void CrewAccessForm::applyRoleDefaults()
{
    m_permissions = crewRoleDefaults(role);
}

QString CrewAccessForm::operation() const
{
    switch (m_kind) {
    case Kind::NewInvite:
        return QStringLiteral("invite");
    case Kind::Invite:
        return QStringLiteral("updateInvite");
    case Kind::Member:
        break;
    }
    return QStringLiteral("updateMember");
}

JsonValue CrewAccessForm::saveArguments(const JsonValue& boatId) const
{
    JsonValue arguments = JsonValue::object();
    arguments.insert(QStringLiteral("boatId"), boatId);
    // Each kind is identified in its own way: a new invitation by its address, a sent one by its
    // id, a member by id and revision.
    if (m_kind == Kind::NewInvite)
        arguments.insert(QStringLiteral("email"), email.trimmed());
    if (m_kind == Kind::Invite)
        arguments.insert(QStringLiteral("inviteId"), m_id);
    if (m_kind == Kind::Member) {
        arguments.insert(QStringLiteral("memberId"), m_id);
        arguments.insert(QStringLiteral("revision"), m_revision);
    }
    arguments.insert(QStringLiteral("role"), role);
    arguments.insert(QStringLiteral("firstName"), firstName.trimmed());
    arguments.insert(QStringLiteral("lastName"), lastName.trimmed());
    arguments.insert(QStringLiteral("phone"), phone.trimmed());
    arguments.insert(QStringLiteral("crewTitle"), crewTitle);
    // A custom title left in the form under another title is sent as empty text, so the two cannot
    // contradict each other.
    arguments.insert(QStringLiteral("customCrewTitle"),
                     crewTitle == QLatin1String("other") ? customCrewTitle.trimmed() : QString());
    arguments.insert(QStringLiteral("permissions"), m_permissions);
    return arguments;
}

QString CrewAccessForm::faultField(const QString& failure) const
{
    QString message = failure;
    // The prefix is exactly 11 characters long; without it the message begins with the argument's
    // name.
    if (message.startsWith(QLatin1String("Bad state: ")))
        message.remove(0, 11);
    // The crew function names the argument it refuses first ("phone is too long.").
    for (const char* key : {"email", "firstName", "lastName", "phone", "customCrewTitle", "crewTitle"}) {
        // The space makes the name match as a whole word: "Bad state: phone is too long." gives
        // "phone". An address refused on an existing invitation or member gives nothing, as it
        // cannot be edited there.
        if (message.startsWith(QLatin1String(key) + QLatin1Char(' ')))
            return m_kind == Kind::NewInvite || key != std::string_view("email") ? QLatin1String(key) : QString();
    }
    // Catches refusals that speak of the e-mail without starting with the argument's name, except
    // those that begin with "Verify".
    if (m_kind == Kind::NewInvite && message.contains(QLatin1String("e-mail"))
        && !message.startsWith(QLatin1String("Verify")))
        return QStringLiteral("email");
    return {};
}

bool CrewAccessForm::inviteGone(const QString& failure) const
{
    // Compares the end of the text, so a prefix such as "Bad state: " does not matter.
    return m_kind == Kind::Invite && failure.endsWith(QLatin1String("Invitation not found."));
}

} // namespace pelorin
