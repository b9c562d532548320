#pragma once

#include "app/equipment_services/planned_service.h"
#include "app/equipment_services/service_grouping.h"

#include <QString>
#include <functional>
#include <map>
#include <vector>

class QPixmap;
class QVBoxLayout;
class QWidget;

namespace pelorin {

class ServiceFoldCard;

// The fold cards of a services tab: one per unit on the engines tab, nested section, unit and
// group cards on the other. Each is filled the first time it opens and is opened or closed as
// it was last left, across the tab's reloads; what goes inside a group is the tab's.
class ServiceFoldTree {
public:
    struct Content {
        // The identity lines of a unit; none: the cards have none.
        std::function<QWidget*(const QString& key, QWidget* parent)> equipmentSummary;
        // The card over an engine or generator.
        std::function<QWidget*(const QString& key, std::vector<PlannedService> services, QWidget* parent)> engineHeader;
        // A group's service cards.
        std::function<void(const ServiceGroup& group, QVBoxLayout* column, QWidget* parent)> serviceCards;
    };

    ServiceFoldTree(QString language, Content content);

    void addEngineCards(const std::vector<ServiceGroup>& groups, QVBoxLayout* column, QWidget* parent);
    void addSectionCards(const std::vector<ServiceGroup>& groups, QVBoxLayout* column, QWidget* parent);

private:
    QWidget* buildGroupCard(const ServiceGroup& group, QWidget* parent);
    // A card opened or closed as it was last left under remembered.
    ServiceFoldCard* foldCard(const QString& objectName, const QString& remembered, const QPixmap& sign,
                              const QString& title, const QString& subtitle, QWidget* parent);
    QString taskCount(qsizetype count) const;

    QString m_language;
    Content m_content;
    std::map<QString, bool> m_open;
};

} // namespace pelorin
