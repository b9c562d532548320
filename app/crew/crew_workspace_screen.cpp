/*
 * Shows a boat's workspace as a banner and three cards, and opens another page for each card. The
 * constructor sets up the page frame once; rebuild then refills its list from the held workspace,
 * at the start and again after each change of theme or language. A click passes through
 * openCrewBoat or openSharedData, which pack the arguments, to openPage, which pushes the route.
 * The workspace and boat id are not altered after construction.
 */
#include "app/crew/crew_workspace_screen.h"

#include "app/core/diagnostics.h"
#include "app/core/errors.h"
#include "app/core/language_controller.h"
#include "app/core/texts.h"
#include "app/crew/crew_boat_rules.h"
#include "app/crew/crew_record_card.h"
#include "app/crew/crew_route_names.h"
#include "app/crew/crew_signs.h"
#include "app/ui/app_theme.h"
#include "app/ui/centred_list.h"
#include "app/ui/fleet_icons.h"
#include "app/ui/nautical_app_bar.h"
#include "app/ui/nautical_icons.h"
#include "app/ui/page_frame.h"
#include "app/ui/plain_label.h"
#include "app/ui/root_navigator.h"
#include "app/ui/theme_controller.h"

#include <QFrame>
#include <QLabel>
#include <QVBoxLayout>
#include <functional>

namespace pelorin {

QWidget* CrewWorkspaceScreen::fromRoute(const QVariant& arguments)
{
    // A local that is not const, so that the workspace can be moved out of it into the screen.
    // Reading boatId in the same call is fine, since the move touches only the workspace member.
    CrewWorkspaceArguments page = CrewWorkspaceArguments::fromMap(arguments.toMap());
    return new CrewWorkspaceScreen(std::move(page.workspace), page.boatId);
}

CrewWorkspaceScreen::CrewWorkspaceScreen(JsonValue workspace, qint64 boatId, QWidget* parent)
    : QWidget(parent), m_workspace(std::move(workspace)), m_boatId(boatId)
{
    setObjectName(QStringLiteral("crewWorkspaceScreen"));
    // Colours, pixmaps and texts are fixed when the cards are made, so a change of theme or
    // language needs the whole content made anew. Both connections end with this widget.
    connect(&ThemeController::instance(), &ThemeController::changed, this, &CrewWorkspaceScreen::rebuild);
    connect(&LanguageController::instance(), &LanguageController::changed, this, &CrewWorkspaceScreen::rebuild);
    // The frame must come before the first rebuild, which looks up the app bar and the list among
    // this widget's children and uses them without a null test.
    addPageFrame(this, 900, QMargins(16, 16, 16, 32));
    rebuild();
}

void CrewWorkspaceScreen::openCrewBoat(bool members)
{
    // One flag sets two opposite ones: the members card passes true and sends true, false; the
    // tasks card passes false and sends false, true. Both cards therefore share a route and can
    // never ask for both parts or for neither.
    openPage(QLatin1String(routes::kCrewBoat), CrewBoatArguments{m_workspace, members, !members}.toMap());
}

void CrewWorkspaceScreen::openSharedData()
{
    openPage(QLatin1String(routes::kSharedBoatManagement), CrewWorkspaceArguments{m_workspace, m_boatId}.toMap());
}

void CrewWorkspaceScreen::openPage(const QString& route, const QVariantMap& arguments)
{
    // A page whose area is not registered must not take the click handler down with it.
    try {
        RootNavigator::of(this).pushNamed(route, arguments);
    } catch (const std::exception& error) {
        // A failed push leaves the user on this page with only a diagnostic line. The catch covers
        // std::exception and what derives from it; anything else thrown would still leave the
        // click handler.
        debugLine(QStringLiteral("Crew workspace page not opened: ") + errorText(error));
    }
}

void CrewWorkspaceScreen::rebuild()
{
    const QString language = LanguageController::instance().language();
    const AppTheme theme = AppTheme::current();
    auto* bar = findChild<NauticalAppBar*>();
    auto* list = findChild<CentredList*>();
    bar->setTitle(pickText(language, "Πλήρωμα & Κοινή χρήση", "Crew & Sharing"));
    // The old content goes first, since everything below is added anew; without this each change
    // of language or theme would append a second banner and set of cards.
    list->clear();
    QWidget* canvas = list->widget();
    QVBoxLayout* column = list->column();
    column->setSpacing(12);
    // The signs are drawn for the screen's pixel ratio as it is now, so that they stay sharp on a
    // dense display.
    const qreal ratio = canvas->devicePixelRatioF();

    auto* banner = new QFrame(canvas);
    banner->setObjectName(QStringLiteral("crewWorkspaceBanner"));
    // The selector names the object because a label is a QFrame too: a bare QFrame rule would also
    // give the labels inside the banner its background and rounded corners.
    banner->setStyleSheet(QStringLiteral("QFrame#crewWorkspaceBanner { background: %1; border-radius: 16px; }")
                              .arg(theme.scheme.primaryContainer.name()));
    auto* bannerColumn = new QVBoxLayout(banner);
    bannerColumn->setContentsMargins(20, 18, 20, 18);
    bannerColumn->setSpacing(4);
    // The name comes from the cloud: plain text.
    QLabel* name = plainLabel(crewFieldText(m_workspace, QStringLiteral("name")), 22, 700,
                              theme.scheme.onPrimaryContainer, banner);
    name->setObjectName(QStringLiteral("crewWorkspaceName"));
    bannerColumn->addWidget(name);
    QLabel* tagline = plainLabel(
        pickText(language, "Ομάδα, εργασίες και κοινά δεδομένα", "Team, tasks and shared data"), 14, 400,
        theme.scheme.onPrimaryContainer, banner);
    tagline->setObjectName(QStringLiteral("crewWorkspaceTagline"));
    bannerColumn->addWidget(tagline);
    column->addWidget(banner);

    column->addSpacing(8);
    QLabel* heading = plainLabel(pickText(language, "Διαχείριση σκάφους", "Boat management"), 18, 700,
                                 theme.scheme.onSurface, canvas);
    heading->setObjectName(QStringLiteral("crewWorkspaceHeading"));
    column->addWidget(heading);

    // A local table keeps the three cards alike: the loop below gives them the same layout, arrow
    // and click handling, and the order here is the order on the page.
    const struct {
        const char* objectName;
        QPixmap sign;
        QString title;
        QString description;
        std::function<void()> open;
    } entries[] = {
        {"crewWorkspaceMembers", fleetPixmap(FleetIcon::Group, 28, theme.scheme.primary, ratio),
         pickText(language, "Μέλη & δικαιώματα", "Members & permissions"),
         pickText(language, "Προσκλήσεις, ρόλοι και πρόσβαση πληρώματος", "Invitations, roles and crew access"),
         [this] { openCrewBoat(true); }},
        {"crewWorkspaceTasks", crewTaskPixmap(28, theme.scheme.primary, ratio),
         pickText(language, "Κοινές εργασίες", "Shared tasks"),
         pickText(language, "Δημιουργία και παρακολούθηση εργασιών πληρώματος", "Create and track crew tasks"),
         [this] { openCrewBoat(false); }},
        {"crewWorkspaceSharedData", nauticalPixmap(NauticalIcon::CloudUpload, 28, theme.scheme.primary, ratio),
         pickText(language, "Κοινή χρήση δεδομένων", "Shared boat data"),
         pickText(language, "Στοιχεία σκάφους και ρυθμίσεις κοινοποίησης", "Boat data and sharing settings"),
         [this] { openSharedData(); }},
    };
    for (const auto& entry : entries) {
        auto* card = new CrewRecordCard(entry.sign, entry.title, entry.description, canvas);
        card->setObjectName(QLatin1String(entry.objectName));
        card->setTrailing(nauticalPixmap(NauticalIcon::ChevronRight, 24, theme.scheme.onSurfaceVariant, ratio));
        // The connection takes its own copy of the function, so the click still works after the
        // local table is gone. The function captures this, which is also the context object, so it
        // cannot run once the screen is destroyed.
        connect(card, &QAbstractButton::clicked, this, entry.open);
        column->addWidget(crewCardFrame(card, canvas));
    }
    // The stretch takes the height left over, which keeps the cards together at the top of a tall
    // window.
    column->addStretch(1);
}

} // namespace pelorin
