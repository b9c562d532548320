/*
 * Turns the model's summary into a grid of counter cards, choosing the cards by the boat's
 * permissions and marking the one whose key equals the model's filter. The model is read once
 * during the build and not watched, so new figures or another filter need a new grid. A press
 * leaves the model alone and goes to the caller's function with the card's key.
 */
#include "app/dashboard/dashboard_counter_section.h"

#include "app/boats/boat_access.h"
#include "app/core/language_controller.h"
#include "app/core/texts.h"
#include "app/dashboard/dashboard_counters.h"
#include "app/dashboard/dashboard_model.h"

namespace pelorin {

QWidget* DashboardCounterSection::build(const DashboardModel& model, const QObject* rights,
                                        std::function<void(const QString&)> chosen, QWidget* parent)
{
    const QString lang = LanguageController::instance().language();
    const AttentionSummary& summary = model.summary();
    const std::optional<QString>& filter = model.attentionFilter();
    auto* grid = new DashboardCounterGrid(parent);
    grid->setObjectName(QStringLiteral("counters"));
    // A boat with none of these rights gets a grid without cards, which asks for a height of 0.
    const bool documents = BoatAccess::allows(rights, CrewPermission::DocumentsRead);
    const bool medical = BoatAccess::allows(rights, CrewPermission::MedicalRead);
    const bool maintenance = BoatAccess::allows(rights, CrewPermission::MaintenanceRead);
    const QString window = QString::number(model.expiryWindowDays());
    // This helper borrows the local variables by reference and may be used only during the build.
    // The click handler inside it outlives the build, so it copies both the key and the function.
    const auto add =
        [&](const QString& key, const QString& value, const QString& title, const QString& caption, NauticalIcon icon) {
        // An empty filter is unequal to every key, so no card is marked then. One key decides the
        // mark, forms the object name and is reported on a press, so renaming it affects all
        // three.
        auto* card = new DashboardCounterCard(value, title, caption, icon, filter == key, grid);
        card->setObjectName(QStringLiteral("counter_") + key);
        QObject::connect(card, &QAbstractButton::clicked, card, [chosen, key] { chosen(key); });
        grid->addCard(card);
    };
    // Either right is enough for these two cards. The model leaves records without their right out
    // of the summary, so with one right the counts cover that kind alone, though the caption names
    // both.
    if (documents || medical) {
        add(QStringLiteral("expired"), QString::number(summary.expired), pickText(lang, "Ληγμένα", "Expired"),
            pickText(lang, "Έγγραφα & ιατρικό υλικό", "Documents & medical items"), NauticalIcon::Description);
        add(QStringLiteral("expiring"), QString::number(summary.expiring),
            pickText(lang, "Λήγουν σύντομα", "Expiring soon"),
            pickText(lang, QStringLiteral("Έγγραφα & ιατρικά · ") + window + QStringLiteral(" ημέρες"),
                     QStringLiteral("Documents & medical · ") + window + QStringLiteral(" days")),
            NauticalIcon::NotificationsActive);
    }
    // A dash stands in for the number while the quantities are incomplete, so that a partial count
    // is not read as the full one.
    if (medical)
        add(QStringLiteral("shortage"),
            summary.quantitiesComplete ? QString::number(summary.shortage) : QStringLiteral("—"),
            pickText(lang, "Ελλείψεις", "Shortages"),
            pickText(lang, "Ποσότητες ιατρικού υλικού", "Medical kit quantities"), NauticalIcon::ErrorCircle);
    if (maintenance)
        add(QStringLiteral("service"), QString::number(summary.service), QStringLiteral("Service"),
            pickText(lang, "Συντήρηση & εργασίες σκάφους", "Boat maintenance & tasks"), NauticalIcon::Build);
    return grid;
}

} // namespace pelorin
