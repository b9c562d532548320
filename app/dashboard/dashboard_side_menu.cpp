/*
 * Builds a menu that slides over a dashboard page, with a dimming sheet beside it, from a fixed
 * table of groups and the entries the section table holds for each. Rights and the shared-boat
 * state are read during construction, so the widgets stay as built until the menu is made anew.
 * Clicks leave as signals: the menu neither closes itself nor opens a section, and whoever listens
 * calls setOpen. The checked state of the group headers is the record of which groups are open;
 * shown reads it and showAsBefore writes it back into a newly built menu.
 */
#include "app/dashboard/dashboard_side_menu.h"

#include "app/ui/button_text.h"
#include "app/ui/fleet_icons.h"
#include "app/ui/app_theme.h"
#include "app/boats/boat_access.h"
#include "app/core/texts.h"
#include "app/ui/app_icon.h"
#include "app/dashboard/notification_centre_icons.h"
#include "app/ui/elided_label.h"
#include "app/ui/nautical_icons.h"
#include "app/ui/plain_label.h"
#include "app/ui/section_table.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace pelorin {

namespace {

// The groups in menu order; a group is shown when one of its rights holds (always without
// any) and, unless it is always shown, some area contributed a tile to it.
struct SideMenuGroup {
    // Looks up the group's entries in the section table, names its widgets and identifies it in
    // Shown, so a changed key must change in those places too.
    const char* key;
    // A function rather than a finished icon, because the colour is known once the menu is built
    // in the current theme.
    QIcon (*icon)(const QColor& colour);
    const char* greek;
    const char* english;
    // The list does not own its values. They live as long as the table because its braces
    // initialise them in place; a list assigned from a temporary one would dangle.
    std::initializer_list<CrewPermission> anyOf;
};

const SideMenuGroup kSideMenuGroups[] = {
    {"boatManagement",
     [](const QColor& c) { return fleetIcon(FleetIcon::BoatOutlined, 22, c); },
     "Διαχείριση Σκάφους",
     "Boat Management",
     {CrewPermission::DocumentsRead, CrewPermission::MedicalRead}},
    {"maintenanceService",
     [](const QColor& c) { return nauticalIcon(NauticalIcon::Build, 22, c); },
     "Συντήρηση & Service",
     "Maintenance & Service",
     {CrewPermission::MaintenanceRead, CrewPermission::EngineFuelRead, CrewPermission::InventoryRead}},
    {"crewTasks",
     [](const QColor& c) { return fleetIcon(FleetIcon::Group, 22, c); },
     "Εργασίες Πληρώματος",
     "Crew Tasks",
     {CrewPermission::MaintenanceRead}},
    {"charters",
     [](const QColor& c) { return fleetIcon(FleetIcon::SailingOutlined, 22, c); },
     "Ναυλώσεις",
     "Charters",
     {CrewPermission::FinancesRead}},
    {"financialManagement",
     [](const QColor& c) { return fleetIcon(FleetIcon::Business, 22, c); },
     "Οικονομικά",
     "Financial Management",
     {CrewPermission::FinancesRead, CrewPermission::ExpensesRead}},
    {"boatReports",
     [](const QColor& c) { return fleetIcon(FleetIcon::BarChart, 22, c); },
     "Αναφορές σκάφους",
     "Boat Reports",
     {}},
    {"listingsDiscussions",
     [](const QColor& c) { return centreIcon(CentreIcon::Forum, 22, c); },
     "Αγγελίες & Συζητήσεις",
     "Listings & Discussions",
     {}},
};

// The dimmed page beside the open menu; a click on it closes the menu.
class SideMenuScrim : public QWidget {
public:
    // The parent is the page, not the menu, which makes the scrim a sibling that can cover the
    // page and lie under the menu.
    SideMenuScrim(DashboardSideMenu* menu, QWidget* parent) : QWidget(parent), m_menu(menu)
    {
        setObjectName(QStringLiteral("sideMenuScrim"));
        hide();
    }

protected:
    // Black at alpha 102 of 255 is 40 percent, so the page stays visible through it.
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), QColor(0, 0, 0, 102)); }
    void mousePressEvent(QMouseEvent* event) override
    {
        // Accepted, so the press ends here and does not travel on to the page below.
        event->accept();
        emit m_menu->closeRequested();
    }

private:
    DashboardSideMenu* m_menu;
};

// A tappable row whose text wraps onto further lines when the menu is narrower than it, and
// that grows to hold them: no entry is cut, however long its text in either language.
class SideMenuRow final : public QPushButton {
public:
    // The text goes to a wrapping label and not to the button, whose own text stays empty; the
    // accessible name is therefore set by hand.
    SideMenuRow(const QString& text, int weight, QWidget* parent) : QPushButton(parent)
    {
        const AppTheme theme = AppTheme::current();
        setFlat(true);
        setCursor(Qt::PointingHandCursor);
        setAccessibleName(text);
        setMinimumHeight(DashboardSideMenu::kRowHeight);
        m_row = new QHBoxLayout(this);
        m_row->setContentsMargins(10, 6, 4, 6);
        m_row->setSpacing(10);
        QLabel* label = plainLabel(text, 14, weight, theme.scheme.onSurface, this);
        // Without this the label would take the hover and clicks meant for the button beneath it.
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
        m_row->addWidget(label, 1, Qt::AlignVCenter);
    }

    // A sign before the text (first) or after it.
    void addSign(const QPixmap& pixmap, bool leading)
    {
        auto* sign = new QLabel(this);
        sign->setPixmap(pixmap);
        sign->setAttribute(Qt::WA_TransparentForMouseEvents);
        m_row->insertWidget(leading ? 0 : m_row->count(), sign, 0, Qt::AlignVCenter);
    }

    // The row's layout decides; a button's own measure reads only its (empty) text. The height
    // for a width comes from the layout too, held to the minimum height.
    QSize sizeHint() const override { return m_row->sizeHint().expandedTo({0, DashboardSideMenu::kRowHeight}); }
    // The width may shrink to what the layout can bear, which lets the text wrap instead of
    // forcing the menu wider.
    QSize minimumSizeHint() const override { return {m_row->minimumSize().width(), DashboardSideMenu::kRowHeight}; }

private:
    QHBoxLayout* m_row;
};

// No rights listed: everybody.
template <class Permissions> bool sideMenuMayAny(const QObject* context, const Permissions& permissions)
{
    // The empty list needs its own test, since any_of over nothing is false and would hide what is
    // open to everybody.
    return std::empty(permissions)
        || std::any_of(std::begin(permissions), std::end(permissions),
                       [&](CrewPermission permission) { return BoatAccess::allows(context, permission); });
}

} // namespace

DashboardSideMenu::DashboardSideMenu(const QString& boatName, const QString& language, QWidget* parent) : QFrame(parent)
{
    const AppTheme theme = AppTheme::current();
    setObjectName(QStringLiteral("sideMenu"));
    // An explicit hide keeps the menu closed when the page is shown later; a child that was never
    // hidden would appear with it.
    hide();
    m_scrim = new SideMenuScrim(this, parent);
    setAutoFillBackground(true);
    // The selector names this frame, so the frames nested inside do not inherit the border.
    setStyleSheet(QStringLiteral("QFrame#sideMenu { background: %1; border-right: 1px solid %2; }")
                      .arg(theme.scheme.surfaceContainerLow.name(), theme.scheme.outlineVariant.name()));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(12, 12, 12, 12);
    column->setSpacing(8);
    auto* head = new QHBoxLayout;
    auto* icon = new QLabel(this);
    icon->setPixmap(appIconPixmap(40, 10, devicePixelRatioF()));
    head->addWidget(icon);
    auto* names = new QVBoxLayout;
    names->addWidget(plainLabel(QStringLiteral("PELORIN"), 18, 700, theme.scheme.onSurface, this));
    // One line at whatever width the menu has, ended in "…" when the name is longer.
    names->addWidget(elidedLabel(boatName, 14, 400, theme.scheme.onSurfaceVariant, this));
    head->addLayout(names, 1);
    auto* close = new QToolButton(this);
    close->setObjectName(QStringLiteral("closeMenuButton"));
    close->setToolTip(pickText(language, "Κλείσιμο μενού", "Close menu"));
    close->setIcon(nauticalIcon(NauticalIcon::Close, 22, theme.scheme.onSurface));
    close->setAutoRaise(true);
    connect(close, &QToolButton::clicked, this, &DashboardSideMenu::closeRequested);
    head->addWidget(close);
    column->addLayout(head);
    auto* divider = new QFrame(this);
    divider->setFrameShape(QFrame::HLine);
    column->addWidget(divider);

    auto* scroll = new QScrollArea(this);
    m_scroll = scroll;
    // The column takes the width of the viewport, which is what makes the rows wrap.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    // Rows wrap to the menu's width, so the column only ever scrolls down.
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* groups = new QWidget(scroll);
    auto* groupColumn = new QVBoxLayout(groups);
    groupColumn->setContentsMargins(0, 0, 0, 0);
    groupColumn->setSpacing(6);
    groupColumn->addWidget(
        plainLabel(pickText(language, "Κατηγορίες", "Categories"), 15, 700, theme.scheme.onSurface, groups));

    // Flat rows on the card: the application's filled-button look would hide the icons and texts.
    const QString rowStyle = QStringLiteral(
                                 "QPushButton { text-align: left; padding: 10px; border: none; border-radius: 10px;"
                                 " background: transparent; color: %1; }"
                                 " QPushButton:hover, QPushButton:checked { background: %2; }")
                                 .arg(theme.scheme.onSurface.name(), theme.scheme.surfaceContainerHigh.name());
    const bool shared = BoatAccess::shared(this);
    for (const SideMenuGroup& definition : kSideMenuGroups) {
        // For example, boatReports lists no rights and gets a header even without entries, while
        // charters needs both FinancesRead and at least one entry.
        const bool always = definition.anyOf.size() == 0;
        const bool allowed = sideMenuMayAny(this, definition.anyOf);
        const std::vector<SectionEntry> entries = SectionTable::instance().group(QLatin1String(definition.key));
        if (!allowed || (entries.empty() && !always))
            continue;
        auto* group = new QFrame(groups);
        group->setProperty("card", true);
        group->setObjectName(QStringLiteral("group_") + QLatin1String(definition.key));
        auto* groupLayout = new QVBoxLayout(group);
        groupLayout->setContentsMargins(4, 4, 4, 4);
        groupLayout->setSpacing(0);
        auto* header = new QPushButton(
            definition.icon(theme.scheme.primary),
            buttonText(QStringLiteral("  ") + pickText(language, definition.greek, definition.english)), group);
        header->setObjectName(QStringLiteral("groupHeader_") + QLatin1String(definition.key));
        // Kept for shown and showAsBefore; groups skipped above have no header here.
        m_groupHeaders.emplace_back(QLatin1String(definition.key), header);
        header->setFlat(true);
        header->setCheckable(true);
        header->setStyleSheet(rowStyle + QStringLiteral(" QPushButton { font-weight: 600; }"));
        header->setFixedHeight(kRowHeight);
        groupLayout->addWidget(header);
        auto* tiles = new QWidget(group);
        auto* tileColumn = new QVBoxLayout(tiles);
        tileColumn->setContentsMargins(12, 0, 0, 4);
        tileColumn->setSpacing(0);
        for (const SectionEntry& entry : entries) {
            // Each tile is checked again by its own rights: the group's rights open the header,
            // not what lies under it.
            if ((entry.personalOnly && shared) || !sideMenuMayAny(this, entry.permissions))
                continue;
            auto* button = new SideMenuRow(pickText(language, entry.greek, entry.english), 400, tiles);
            button->setObjectName(QStringLiteral("tile_") + entry.id);
            button->setStyleSheet(rowStyle);
            button->addSign(
                fleetPixmap(FleetIcon::ChevronRight, 18, theme.scheme.onSurfaceVariant, devicePixelRatioF()), false);
            // Copied because entry refers into a vector that is gone by the time of the click.
            const QString id = entry.id;
            connect(button, &QPushButton::clicked, this, [this, id] { emit sectionChosen(id); });
            tileColumn->addWidget(button);
        }
        // Matches the unchecked header. The toggled signal fires on a change of state alone, so
        // the two must start out in agreement.
        tiles->setVisible(false);
        connect(header, &QPushButton::toggled, tiles, &QWidget::setVisible);
        groupLayout->addWidget(tiles);
        groupColumn->addWidget(group);
    }
    if (shared) {
        auto* leave = new SideMenuRow(
            pickText(language, "Επιστροφή στο προσωπικό περιβάλλον", "Return to personal home"), 600, groups);
        leave->setObjectName(QStringLiteral("returnHomeButton"));
        leave->setStyleSheet(rowStyle);
        leave->addSign(nauticalPixmap(NauticalIcon::ArrowBack, 20, theme.scheme.onSurface, devicePixelRatioF()), true);
        connect(leave, &QPushButton::clicked, this, &DashboardSideMenu::returnHomeRequested);
        groupColumn->addWidget(leave);
    }
    // Takes up the spare height, so the groups stay together at the top of a tall menu.
    groupColumn->addStretch(1);
    scroll->setWidget(groups);
    column->addWidget(scroll, 1);
}

DashboardSideMenu::~DashboardSideMenu()
{
    // The scrim belongs to the page and would outlive the menu, holding a pointer to it. If the
    // page deleted it first, the QPointer is null and the delete does nothing.
    delete m_scrim.data();
}

void DashboardSideMenu::setOpen(bool open)
{
    m_scrim->setVisible(open);
    setVisible(open);
    // The page may have been resized while the menu was closed, so the geometry is taken afresh at
    // each opening.
    if (open)
        place();
}

DashboardSideMenu::Shown DashboardSideMenu::shown() const
{
    Shown now;
    for (const auto& [key, header] : m_groupHeaders) {
        if (header->isChecked())
            now.expandedGroups << key;
    }
    now.scrolled = m_scroll->verticalScrollBar()->value();
    return now;
}

// Sets each header, so a group missing from before is closed and a key without a header here is
// ignored. setChecked shows or hides the tiles through the toggled connection.
void DashboardSideMenu::showAsBefore(const Shown& before)
{
    for (const auto& [key, header] : m_groupHeaders)
        header->setChecked(before.expandedGroups.contains(key));
    if (before.scrolled <= 0)
        return;
    // The column's height is known once its layout has run, after the events now queued.
    QScrollBar* bar = m_scroll->verticalScrollBar();
    // Set at once, the value would be cut to the bar's old range. With the bar as context the call
    // is dropped if the menu is destroyed first, and a position past the end stops at the bottom.
    QTimer::singleShot(0, bar, [bar, scrolled = before.scrolled] { bar->setValue(scrolled); });
}

// Needs a parent, whose coordinates both geometries use. The width is 85 percent of the page,
// rounded down, up to kWidth: a page 350 wide gives 297, and from 396 on it stays at 336.
void DashboardSideMenu::place()
{
    QWidget* page = parentWidget();
    m_scrim->setGeometry(page->rect());
    setGeometry(0, 0, std::min(kWidth, int(page->width() * 0.85)), page->height());
    // The scrim goes up first and the menu after it; the other way round the scrim would cover the
    // menu and take its clicks.
    m_scrim->raise();
    raise();
}

} // namespace pelorin
