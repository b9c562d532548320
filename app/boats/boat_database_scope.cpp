#include "app/boats/boat_database_scope.h"

#include "app/core/construction_parent.h"
#include "app/core/errors.h"
#include "app/store/account_database.h"
#include "app/store/account_database_context.h"

namespace pelorin {

namespace {

BoatDatabaseScope* scopePlacedOn(const QObject* host)
{
    return host->findChild<BoatDatabaseScope*>(QString(), Qt::FindDirectChildrenOnly);
}

// The callbacks run from copies held by these frames: a scope replaced while one of them is
// still awaiting would otherwise free the closure under it.
QCoro::Task<> scopeRunReload(std::function<QCoro::Task<>()> reload)
{
    co_await reload();
}

QCoro::Task<> scopeRunAttachments(BoatDatabaseScope::Attachments attachments, QWidget* screen, QString documentKey)
{
    co_await attachments(screen, documentKey);
}

AccountDatabase* scopeDatabaseOf(const QObject* context)
{
    const BoatDatabaseScope* scope = BoatDatabaseScope::maybeOf(context);
    return scope ? scope->database() : nullptr;
}

} // namespace

BoatDatabaseScope::BoatDatabaseScope(Fields fields) : m_fields(std::move(fields))
{
    if (!m_fields.boat || !m_fields.boat->isObject())
        throw ArgumentError(QStringLiteral("A shared boat scope needs the member's boat record."));
    if (!m_fields.reload || !m_fields.rowExists || !m_fields.attachments)
        throw ArgumentError(QStringLiteral("A shared boat scope needs its reload, row and attachment callbacks."));
}

bool BoatDatabaseScope::place(QObject* host, Fields fields)
{
    if (!host)
        throw ArgumentError(QStringLiteral("A shared boat scope needs a host."));
    BoatDatabaseScope* previous = scopePlacedOn(host);
    auto* scope = new BoatDatabaseScope(std::move(fields));
    const bool notify = !previous || scope->updateShouldNotify(*previous);
    if (previous) {
        // Out of every look-up at once; freed once whatever is using it has returned.
        previous->setParent(nullptr);
        previous->deleteLater();
    }
    scope->setParent(host);
    // Until a first scope is placed every screen uses the account's gateway.
    AccountDatabaseContext::setResolver(&scopeDatabaseOf);
    return notify;
}

namespace {

// The scope on context or one of its ancestors; top is the last ancestor looked at.
BoatDatabaseScope* scopeAbove(const QObject* context, const QObject*& top)
{
    for (const QObject* object = context; object; object = object->parent()) {
        if (auto* scope = qobject_cast<const BoatDatabaseScope*>(object))
            return const_cast<BoatDatabaseScope*>(scope);
        if (BoatDatabaseScope* scope = scopePlacedOn(object))
            return scope;
        top = object;
    }
    return nullptr;
}

} // namespace

BoatDatabaseScope* BoatDatabaseScope::maybeOf(const QObject* context)
{
    const QObject* top = nullptr;
    if (BoatDatabaseScope* scope = scopeAbove(context, top))
        return scope;
    // A page still being made has no parent yet: it belongs where it is being made for. One
    // walk up from there, which has parents of its own and is no page being made.
    const QObject* placing = ConstructionParent::current();
    if (top && placing && top != placing && top->isWidgetType()) {
        const QObject* placingTop = nullptr;
        return scopeAbove(placing, placingTop);
    }
    return nullptr;
}

bool BoatDatabaseScope::isOwner() const
{
    const JsonValue* owner = m_fields.boat->find(QStringLiteral("owner"));
    return owner && owner->isBool() && owner->toBool();
}

bool BoatDatabaseScope::can(CrewPermission permission) const
{
    if (isOwner())
        return true;
    // A null entry is what a missing one looks like in the crew function's answer.
    const JsonValue* permissions = m_fields.boat->find(QStringLiteral("permissions"));
    if (!permissions || permissions->isNull())
        return false;
    if (!permissions->isObject())
        throw FormatError(QStringLiteral("Invalid shared boat permissions."),
                          QStringLiteral("Μη έγκυρα δικαιώματα κοινόχρηστου σκάφους."));
    const JsonValue* granted = permissions->find(crewPermissionKey(permission));
    return granted && granted->isBool() && granted->toBool();
}

bool BoatDatabaseScope::updateShouldNotify(const BoatDatabaseScope& previous) const
{
    return m_fields.boat != previous.m_fields.boat || m_fields.database != previous.m_fields.database;
}

QCoro::Task<> BoatDatabaseScope::reload() const
{
    return scopeRunReload(m_fields.reload);
}

bool BoatDatabaseScope::rowExists(const QString& table, const QString& field, const JsonValue& value) const
{
    return m_fields.rowExists(table, field, value);
}

QCoro::Task<> BoatDatabaseScope::attachments(QWidget* screen, const QString& documentKey) const
{
    return scopeRunAttachments(m_fields.attachments, screen, documentKey);
}

} // namespace pelorin
