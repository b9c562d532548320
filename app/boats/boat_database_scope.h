#pragma once

#include "app/core/crew_permission.h"
#include "app/core/json_value.h"

#include <QObject>
#include <QString>
#include <functional>
#include <memory>

#include <qcoro/qcorotask.h>

class QWidget;

namespace pelorin {

class AccountDatabase;

// What a shared boat's screen hands the screens below it: that boat's database gateway, the
// member's shared-boat record as the crew function returned it (`owner`, `permissions` keyed
// "module.action", `previewMemberId`, `localBoatUuid`, ...) and the boat's callbacks.
//
// The scope is a plain object placed on a host (the widget that holds the shared boat's
// pages); every object below that host, widget or not, finds the nearest scope by walking its
// parents. Looking a scope up never subscribes the asker: screens see a new scope or a new
// permission map when they are built again.
class BoatDatabaseScope : public QObject {
    Q_OBJECT
public:
    // The notice a shared boat's gateway gives once the member's rights changed and its scope
    // was placed again with them: pages whose controls follow the rights build them again.
    static constexpr const char* kRightsNotice = "shared_boat_rights";

    // Whether the cached shared records of a table hold one whose field equals the value.
    using RowExists = std::function<bool(const QString& table, const QString& field, const JsonValue& value)>;
    // Offers the attachment actions of one shared document, on behalf of the asking screen.
    using Attachments = std::function<QCoro::Task<>(QWidget* screen, const QString& documentKey)>;

    struct Fields {
        // Not owned; its owner keeps it for as long as this scope is placed. Null: screens use
        // the account instance.
        AccountDatabase* database = nullptr;
        // Must be a JSON object. Compared by identity when a scope replaces another.
        std::shared_ptr<const JsonValue> boat;
        std::function<QCoro::Task<>()> reload;
        RowExists rowExists;
        Attachments attachments;
    };

    // Places a scope built from fields on host, replacing the scope already placed there.
    // Returns whether the screens under host must be built again to see the change: true for a
    // first placement, else updateShouldNotify of the previous scope. ArgumentError for a null
    // host, a missing or non-object record, or a missing callback.
    static bool place(QObject* host, Fields fields);

    // The nearest scope on context or one of its parents; nullptr outside a shared boat.
    static BoatDatabaseScope* maybeOf(const QObject* context);

    AccountDatabase* database() const { return m_fields.database; }
    const JsonValue& boat() const { return *m_fields.boat; }
    const std::shared_ptr<const JsonValue>& boatRecord() const { return m_fields.boat; }

    // True for the owner; else only when `permissions` holds exactly boolean true under the
    // permission's key. FormatError when `permissions` is present but not a map.
    bool can(CrewPermission permission) const;
    // The record's `owner` is boolean true.
    bool isOwner() const;

    // Another record or another service than previous's (identity, not content); changed
    // callbacks alone tell nobody.
    bool updateShouldNotify(const BoatDatabaseScope& previous) const;

    // The callbacks. Each runs from its own copy, so replacing this scope while one is still
    // running is safe.
    QCoro::Task<> reload() const;
    bool rowExists(const QString& table, const QString& field, const JsonValue& value) const;
    QCoro::Task<> attachments(QWidget* screen, const QString& documentKey) const;

private:
    explicit BoatDatabaseScope(Fields fields);

    Fields m_fields;
};

} // namespace pelorin
