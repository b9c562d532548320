/*
 * Draws one row of the directory as a card and turns clicks into signals; it opens, edits and
 * deletes nothing itself. The constructor stacks the header, the text lines, the summary and the
 * badge from top to bottom, then addButtons() appends its buttons to the same column. Theme
 * colours and language are read once during construction and no later change is followed here, so
 * a new look needs a new card.
 */
#include "app/marine_services/marine_service_card.h"

#include "app/core/texts.h"
#include "app/marine_services/marine_service_directory.h"
#include "app/marine_services/marine_service_summary_label.h"
#include "app/ui/app_theme.h"
#include "app/ui/button_text.h"
#include "app/ui/chip_flow_layout.h"
#include "app/ui/community_signs.h"
#include "app/ui/nautical_icons.h"
#include "app/ui/plain_label.h"
#include "app/ui/shared_signs.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace pelorin {

namespace {

// The signs come from two sets with separate drawing functions, hence two tables. The key must
// match exactly: "marina" gets the sailing sign, while "Marina", an unknown category or an empty
// one falls through to the map pin.
QPixmap marineServiceCardSign(const QString& category, const QColor& colour, qreal ratio)
{
    constexpr int size = 24;
    static const std::pair<const char*, CommunitySign> community[] = {
        {"rescue_volunteer", CommunitySign::People}, {"port_authority", CommunitySign::Badge},
        {"marina", CommunitySign::Sailing},          {"mechanic", CommunitySign::Wrench},
        {"boatyard", CommunitySign::Tools},          {"other", CommunitySign::Tune},
    };
    static const std::pair<const char*, NauticalIcon> nautical[] = {
        {"sar", NauticalIcon::ErrorCircle},
        {"towage", NauticalIcon::Phone},
        {"electrician", NauticalIcon::Build},
        {"sailmaker", NauticalIcon::Sailing},
        {"emergency", NauticalIcon::NotificationsActive},
    };
    // This table is searched first, so a key entered in both would take its sign from here.
    for (const auto& [key, sign] : community) {
        if (category == QLatin1String(key))
            return communitySignPixmap(sign, size, colour, ratio);
    }
    for (const auto& [key, icon] : nautical) {
        if (category == QLatin1String(key))
            return nauticalPixmap(icon, size, colour, ratio);
    }
    return communitySignPixmap(CommunitySign::MapPin, size, colour, ratio);
}

QIcon marineServiceMoreIcon(const QColor& colour)
{
    // 48 real pixels at a ratio of 2 give a drawing area of 24 by 24 logical units, the same as
    // the icon size of the menu button.
    QPixmap pixmap(48, 48);
    pixmap.setDevicePixelRatio(2);
    // A new QPixmap has undefined content, so it must be filled before the dots are painted on it.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    drawMoreDotsSign(painter, colour);
    return QIcon(pixmap);
}

// Used for the two phone numbers, so that they can be marked with the mouse and copied as well as
// called through a button.
QLabel* marineServiceSelectable(const QString& text, const QString& objectName, const QColor& colour, QWidget* parent)
{
    QLabel* label = plainLabel(text, 14, 500, colour, parent);
    label->setObjectName(objectName);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

} // namespace

// The row is read here and not kept. editRequested() and deleteRequested() carry no entry, so
// whoever connects them has to know which row this card was made from.
MarineServiceCard::MarineServiceCard(const Row& row, const QString& language, bool withMenu, QWidget* parent)
    : QFrame(parent)
{
    setObjectName(QStringLiteral("marineServiceCard"));
    setProperty("card", true);
    const AppTheme theme = AppTheme::current();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 14, 16, 14);
    column->setSpacing(6);

    auto* header = new QHBoxLayout;
    header->setSpacing(10);
    auto* sign = new QLabel(this);
    sign->setObjectName(QStringLiteral("serviceSign"));
    sign->setPixmap(marineServiceCardSign(marineServiceValue(row, QStringLiteral("category")), theme.scheme.primary,
                                          devicePixelRatioF()));
    header->addWidget(sign, 0, Qt::AlignTop);
    QLabel* name = plainLabel(marineServiceValue(row, QStringLiteral("name")), 16, 700, theme.scheme.onSurface, this);
    name->setObjectName(QStringLiteral("serviceName"));
    // The stretch gives the name all spare width, which pushes the menu button to the right edge.
    header->addWidget(name, 1);
    if (withMenu) {
        auto* more = new QToolButton(this);
        more->setObjectName(QStringLiteral("serviceMenuButton"));
        more->setIcon(marineServiceMoreIcon(theme.scheme.onSurfaceVariant));
        more->setIconSize(QSize(24, 24));
        more->setAutoRaise(true);
        more->setCursor(Qt::PointingHandCursor);
        // Opens the menu on the press itself, as the button has no action of its own. The style
        // sheet below hides the small arrow Qt adds to a button with a menu, since the dots
        // already stand for it.
        more->setPopupMode(QToolButton::InstantPopup);
        more->setStyleSheet(QStringLiteral("QToolButton::menu-indicator { image: none; }"));
        // setMenu() does not take ownership, so the button is made the parent and the menu is
        // deleted together with it.
        auto* menu = new QMenu(more);
        menu->setObjectName(QStringLiteral("serviceMenu"));
        QAction* edit = menu->addAction(pickText(language, "Επεξεργασία", "Edit"));
        edit->setObjectName(QStringLiteral("serviceEditAction"));
        // Signal connected to signal: the checked flag of triggered() is dropped because
        // editRequested() takes no argument.
        connect(edit, &QAction::triggered, this, &MarineServiceCard::editRequested);
        QAction* remove = menu->addAction(pickText(language, "Διαγραφή", "Delete"));
        remove->setObjectName(QStringLiteral("serviceDeleteAction"));
        connect(remove, &QAction::triggered, this, &MarineServiceCard::deleteRequested);
        more->setMenu(menu);
        header->addWidget(more, 0, Qt::AlignTop);
    }
    column->addLayout(header);

    const QString placeLine = marineServicePlaceLine(row, language);
    if (!placeLine.isEmpty()) {
        QLabel* place = plainLabel(placeLine, 13, 500, theme.scheme.onSurfaceVariant, this);
        place->setObjectName(QStringLiteral("servicePlace"));
        column->addWidget(place);
    }
    const QString address = marineServiceValue(row, QStringLiteral("address"));
    if (!address.isEmpty()) {
        QLabel* label = plainLabel(address, 13, 400, theme.scheme.onSurfaceVariant, this);
        label->setObjectName(QStringLiteral("serviceAddress"));
        column->addWidget(label);
    }
    const QString phone = marineServiceValue(row, QStringLiteral("phone"));
    // The number is shown as it is stored; the address for calling it is made separately in
    // addButtons().
    if (!phone.isEmpty())
        column->addWidget(marineServiceSelectable(phone, QStringLiteral("servicePhone"), theme.scheme.onSurface, this));
    const QString emergency = marineServiceValue(row, QStringLiteral("emergency_phone"));
    if (!emergency.isEmpty())
        column->addWidget(
            marineServiceSelectable(emergency, QStringLiteral("serviceEmergencyPhone"), theme.scheme.onSurface, this));

    auto* summary = new MarineServiceSummaryLabel(marineServiceSummary(row, language), this);
    summary->setObjectName(QStringLiteral("serviceSummary"));
    // font() returns a constant reference, so a copy is changed and set again; everything but the
    // size stays as it was.
    QFont summaryFont = summary->font();
    summaryFont.setPixelSize(13);
    summary->setFont(summaryFont);
    summary->setColour(theme.scheme.onSurfaceVariant);
    column->addWidget(summary);

    if (isVerifiedMarineService(row)) {
        QLabel* verified = plainLabel(pickText(language, "Επαληθευμένη πηγή", "Verified source"), 12, 600,
                                      theme.scheme.primary, this);
        verified->setObjectName(QStringLiteral("serviceVerified"));
        column->addWidget(verified);
    }
    // Has to stay last, because the buttons are appended to the end of the column.
    addButtons(row, language);
}

// Lists the possible buttons in a table and makes those whose value is present. The table is
// filled before anything is tested, so the address functions also run for hidden buttons and must
// cope with empty texts.
void MarineServiceCard::addButtons(const Row& row, const QString& language)
{
    const QString phone = marineServiceValue(row, QStringLiteral("phone"));
    const QString emergency = marineServiceValue(row, QStringLiteral("emergency_phone"));
    const QString email = marineServiceValue(row, QStringLiteral("email"));
    const QString website = marineServiceValue(row, QStringLiteral("website"));
    struct CardButton {
        bool shown;
        const char* objectName;
        const char* greek;
        const char* english;
        QString address;
    };
    // The table order is the order of the buttons, with the emergency number ahead of the ordinary
    // one. A row with just a phone and a website gets "Call", then "Website".
    const CardButton buttons[] = {
        {!emergency.isEmpty(), "serviceAlternateButton", "Εναλλακτική κλήση", "Alternate number",
         marineServiceTelUrl(emergency)},
        {!phone.isEmpty(), "serviceCallButton", "Κλήση", "Call", marineServiceTelUrl(phone)},
        {marineServiceHasPlace(row), "serviceMapButton", "Χάρτης", "Map",
         marineServiceMapUrl(row, marineServiceMapSearchAddress())},
        {!email.isEmpty(), "serviceEmailButton", "Email", "Email", marineServiceMailUrl(email)},
        {!website.isEmpty(), "serviceWebsiteButton", "Ιστοσελίδα", "Website", marineServiceWebsiteUrl(website)},
    };
    auto* flow = new QWidget(this);
    flow->setObjectName(QStringLiteral("serviceButtons"));
    auto* flowRows = new ChipFlowLayout(flow, 8);
    bool any = false;
    for (const CardButton& button : buttons) {
        if (!button.shown)
            continue;
        auto* push = new QPushButton(buttonText(pickText(language, button.greek, button.english)), flow);
        push->setObjectName(QString::fromLatin1(button.objectName));
        push->setProperty("outlined", true);
        push->setCursor(Qt::PointingHandCursor);
        // The table ends with this function, so the lambda needs its own copy of the address for
        // clicks that come later.
        const QString address = button.address;
        connect(push, &QPushButton::clicked, this, [this, address] { emit openRequested(address); });
        flowRows->addWidget(push);
        any = true;
    }
    // With no button made the container is deleted. In the column it would still cost the spacing
    // above it, and outside the column it would remain a child of the card that no layout places.
    if (any)
        layout()->addWidget(flow);
    else
        delete flow;
}

} // namespace pelorin
