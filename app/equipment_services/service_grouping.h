#pragma once

#include "app/core/json_value.h"
#include "app/equipment_services/planned_service.h"

#include <QString>
#include <QStringList>
#include <vector>

namespace pelorin {

// A unit's services as one card shows them, in the loaded order.
struct ServiceGroup {
    QString key;
    std::vector<PlannedService> services;
};

// The unit a Service-tab card nests its groups under.
struct ServiceParent {
    QString key;
    std::vector<ServiceGroup> groups;
};

struct ServiceSection {
    QString key; // main_engines, generators, tenders or other_systems
    std::vector<ServiceParent> parents;
    qsizetype serviceCount = 0;
};

// How the Engines and Service tabs sort a boat's planned services into cards.
class ServiceGrouping {
public:
    // Whether a loaded service belongs on a tab of these categories, given the boat's identities.
    static bool isVisible(const PlannedService& service, const QStringList& categories, const JsonValue& identities);

    static QString groupKey(const PlannedService& service);
    // The fixed group order; keys outside it after all of it, in text order.
    static bool groupBefore(const QString& a, const QString& b);

    // The hydraulic systems are tested first: three of them begin with "tender_" but are no
    // tenders.
    static QString sectionFor(const QString& groupKey);
    // The engine or generator a starter, alternator or battery group belongs to, or the key.
    static QString parentFor(const QString& groupKey);
    static QString sectionLabel(const QString& section, const QString& language);

    static bool isHydraulicSubKey(const QString& key);
    static QString hydraulicSubLabel(const QString& key, const QString& language);
    // Outboard batteries count as battery keys too, titled after their outboard.
    static bool isBatterySubKey(const QString& key);
    static QString batterySubLabel(const QString& key, const QString& language);

    // The visible services' groups in group order; with placeholders (the Service tab) every
    // configured tender and outboard, clamped to 0..2, has a group even without services.
    static std::vector<ServiceGroup> groups(const std::vector<PlannedService>& visible, const JsonValue& identities,
                                            bool withPlaceholders);

    // The Service tab's non-empty sections in their fixed order.
    static std::vector<ServiceSection> sections(const std::vector<ServiceGroup>& groups);
};

} // namespace pelorin
