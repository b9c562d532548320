/*
 * Builds the nested cards of services, either one flat card for each engine group or a tree of
 * section, unit and group. Each level is created by foldCard, which restores the open state
 * remembered in m_open and records later changes there. Contents are built lazily by fillers that
 * call back into m_content, so a section not yet opened has no unit cards. The fillers and
 * connections hold a pointer to this tree, so it must outlive the cards it made.
 */
#include "app/equipment_services/service_fold_tree.h"

#include "app/core/texts.h"
#include "app/equipment_services/equipment_labels.h"
#include "app/equipment_services/service_fold_card.h"
#include "app/equipment_services/service_icons.h"
#include "app/ui/app_theme.h"
#include "app/ui/plain_label.h"

#include <QLabel>
#include <QVBoxLayout>

namespace pelorin {

namespace {

// A section key not listed here gets the wrench.
ServiceSign sectionsSign(const QString& section)
{
    if (section == QLatin1String("main_engines"))
        return ServiceSign::InputComponent;
    if (section == QLatin1String("generators"))
        return ServiceSign::ElectricalService;
    if (section == QLatin1String("tenders"))
        return ServiceSign::Sailing;
    return ServiceSign::Wrench;
}

QString sectionsGroupTitle(const QString& key, const QString& language)
{
    // Battery and hydraulic keys are tried first; a key that neither test claims is labelled as an
    // engine.
    if (ServiceGrouping::isBatterySubKey(key))
        return ServiceGrouping::batterySubLabel(key, language);
    if (ServiceGrouping::isHydraulicSubKey(key))
        return ServiceGrouping::hydraulicSubLabel(key, language);
    return EquipmentLabels::engineLabel(key, language);
}

QString sectionsParentTitle(const QString& section, const QString& key, const QString& language)
{
    // A tender key other than tender_1 reads as the secondary one, tender_2 for example.
    if (section == QLatin1String("tenders") && key.startsWith(QLatin1String("tender_")))
        return key == QLatin1String("tender_1") ? pickText(language, "Κύριο Tender", "Primary Tender")
                                                : pickText(language, "Βοηθητικό Tender", "Secondary Tender");
    // In other_systems a key with the cat_ prefix takes the engineLabel wording; without it the
    // key is titled like a group card, so battery and hydraulic keys get their own labels.
    if (section == QLatin1String("other_systems") && !key.startsWith(QLatin1String("cat_")))
        return sectionsGroupTitle(key, language);
    return EquipmentLabels::engineLabel(key, language);
}

// Units whose group shows their maker, model and serial under the count line.
bool sectionsShowsIdentity(const QString& key)
{
    static const QStringList units{"port", "starboard", "center", "engine_4", "engine_5", "gen1", "gen2", "gen3"};
    // Hydraulic sub-keys that begin with tender_ are left out, so their cards do not show the
    // identity lines of a tender.
    return units.contains(key) || key.startsWith(QLatin1String("outboard_"))
        || (key.startsWith(QLatin1String("tender_")) && !ServiceGrouping::isHydraulicSubKey(key));
}

} // namespace

// engineHeader and serviceCards are called without a test and must be set; equipmentSummary may be
// empty.
ServiceFoldTree::ServiceFoldTree(QString language, Content content)
    : m_language(std::move(language)), m_content(std::move(content))
{
}

void ServiceFoldTree::addEngineCards(const std::vector<ServiceGroup>& groups, QVBoxLayout* column, QWidget* parent)
{
    const AppTheme theme = AppTheme::current();
    for (const ServiceGroup& group : groups) {
        // The open state is remembered under a different text from the object name here, while the
        // section, unit and group cards use one text for both.
        ServiceFoldCard* card = foldCard(
            QStringLiteral("engine_service_") + group.key, QStringLiteral("engine_service_dropdown_") + group.key,
            servicePixmap(ServiceSign::Wrench, 24, theme.scheme.primary, parent->devicePixelRatioF()),
            EquipmentLabels::engineLabel(group.key, m_language), taskCount(qsizetype(group.services.size())), parent);
        if (m_content.equipmentSummary)
            card->addHeaderLine(m_content.equipmentSummary(group.key, card));
        // group is captured by copy because the filler may run long after groups is gone.
        card->fillOnFirstOpen([this, group](QVBoxLayout* body, QWidget* holder) {
            body->addWidget(m_content.engineHeader(group.key, group.services, holder));
            m_content.serviceCards(group, body, holder);
        });
        column->addWidget(card);
    }
}

void ServiceFoldTree::addSectionCards(const std::vector<ServiceGroup>& groups, QVBoxLayout* column, QWidget* parent)
{
    const AppTheme theme = AppTheme::current();
    const qreal ratio = parent->devicePixelRatioF();
    for (const ServiceSection& section : ServiceGrouping::sections(groups)) {
        const QString sectionId = QStringLiteral("service_section_") + section.key;
        ServiceFoldCard* sectionCard = foldCard(
            sectionId, sectionId, servicePixmap(sectionsSign(section.key), 26, theme.scheme.primary, ratio),
            ServiceGrouping::sectionLabel(section.key, m_language), taskCount(section.serviceCount), parent);
        sectionCard->fillOnFirstOpen([this, section, ratio](QVBoxLayout* sectionBody, QWidget* sectionHolder) {
            // Read again here because the filler may run after the theme has changed.
            const AppTheme theme = AppTheme::current();
            const ServiceSign parentSign = section.key == QLatin1String("generators") ? ServiceSign::Bolt
                : section.key == QLatin1String("main_engines")                        ? ServiceSign::Wrench
                                                                                      : ServiceSign::Settings;
            for (const ServiceParent& unit : section.parents) {
                // The unit's count sums its groups: groups of 4 and 3 services show 7 tasks.
                qsizetype count = 0;
                for (const ServiceGroup& group : unit.groups)
                    count += qsizetype(group.services.size());
                // The section key is part of the id, so a unit key found under two sections would
                // keep two separate open states.
                const QString parentId = QStringLiteral("service_parent_") + section.key + QLatin1Char('_') + unit.key;
                ServiceFoldCard* parentCard = foldCard(
                    parentId, parentId, servicePixmap(parentSign, 24, theme.scheme.secondary, ratio),
                    sectionsParentTitle(section.key, unit.key, m_language), taskCount(count), sectionHolder);
                // If this unit was left open, the filler runs at once, so opening a section brings
                // the branch back as it was left.
                parentCard->fillOnFirstOpen([this, unit](QVBoxLayout* parentBody, QWidget* parentHolder) {
                    for (const ServiceGroup& group : unit.groups)
                        parentBody->addWidget(buildGroupCard(group, parentHolder));
                });
                sectionBody->addWidget(parentCard);
            }
        });
        column->addWidget(sectionCard);
    }
}

QWidget* ServiceFoldTree::buildGroupCard(const ServiceGroup& group, QWidget* parent)
{
    const AppTheme theme = AppTheme::current();
    const ServiceSign sign = ServiceGrouping::isBatterySubKey(group.key) ? ServiceSign::BatteryCharging
        : ServiceGrouping::isHydraulicSubKey(group.key)                  ? ServiceSign::Settings
                                                                         : ServiceSign::Wrench;
    const QString groupId = QStringLiteral("service_group_") + group.key;
    ServiceFoldCard* card = foldCard(
        groupId, groupId, servicePixmap(sign, 22, theme.scheme.tertiary, parent->devicePixelRatioF()),
        sectionsGroupTitle(group.key, m_language), taskCount(qsizetype(group.services.size())), parent);
    // Unlike the flat engine cards, the summary is added only for the keys sectionsShowsIdentity
    // accepts.
    if (m_content.equipmentSummary && sectionsShowsIdentity(group.key))
        card->addHeaderLine(m_content.equipmentSummary(group.key, card));
    card->fillOnFirstOpen([this, group](QVBoxLayout* body, QWidget* holder) {
        if (EquipmentLabels::isRealEngine(group.key))
            body->addWidget(m_content.engineHeader(group.key, group.services, holder));
        if (group.services.empty()) {
            QLabel* none = plainLabel(
                pickText(m_language, "Δεν έχουν καταχωριστεί εργασίες Service.", "No service tasks recorded yet."), 13,
                400, AppTheme::current().scheme.onSurfaceVariant, holder);
            none->setObjectName(QStringLiteral("noServiceTasks"));
            body->addWidget(none);
        }
        // Called for an empty group too, after the placeholder, so the callback must accept a
        // group without services.
        m_content.serviceCards(group, body, holder);
    });
    return card;
}

ServiceFoldCard* ServiceFoldTree::foldCard(const QString& objectName, const QString& remembered, const QPixmap& sign,
                                           const QString& title, const QString& subtitle, QWidget* parent)
{
    auto* card = new ServiceFoldCard(objectName, sign, title, subtitle, parent);
    // Looked up with find, so a card that was never toggled leaves no entry and starts closed.
    const auto found = m_open.find(remembered);
    card->setOpen(found != m_open.end() && found->second);
    // Connected after the restoring setOpen, so that call does not write back to the map. With
    // card as the context, the connection ends when the card is destroyed.
    QObject::connect(card, &ServiceFoldCard::openChanged, card,
                     [this, remembered](bool open) { m_open[remembered] = open; });
    return card;
}

QString ServiceFoldTree::taskCount(qsizetype count) const
{
    return QString::number(count) + pickText(m_language, " εργασίες", " tasks");
}

} // namespace pelorin
