#pragma once

#include "app/ui/route_names.h"

#include <QString>
#include <QVariantMap>
#include <optional>

namespace pelorin::routes {

// The fleet. No arguments.
inline constexpr char kMyBoats[] = "myBoats";
// BoatSetupRequest. Closes with the trimmed name in edit mode, else with the new boat's id
// (qint64) when returnBoatId was set.
inline constexpr char kBoatSetup[] = "boatSetup";
// DocumentsSetupArguments.
inline constexpr char kDocumentsSetup[] = "documentsSetup";

} // namespace pelorin::routes

namespace pelorin {

// How the set-up screen is opened.
struct BoatSetupRequest {
    QString language; // "el" for Greek, else English
    bool isEditing = false; // closes with the trimmed boat name after saving
    std::optional<qint64> boatId; // the boat to edit; none for a new boat
    bool returnBoatId = false; // outside edit mode: close with the boat's id

    QVariantMap toMap() const;
    // A null boatId reads as none.
    static BoatSetupRequest fromMap(const QVariantMap& map);
    bool operator==(const BoatSetupRequest&) const = default;
};

// categoryId: the category opened at once; documentKey: the document opened at once. An empty
// text is none.
struct DocumentsSetupArguments {
    BoatPageArguments boat;
    std::optional<QString> categoryId;
    std::optional<QString> documentKey;

    QVariantMap toMap() const;
    static DocumentsSetupArguments fromMap(const QVariantMap& map);
    bool operator==(const DocumentsSetupArguments&) const = default;
};

} // namespace pelorin
