/*
 * Shows one planned service as a card and turns clicks into signals that carry the service key.
 * The constructor lays out the title, last service and badge, lets buildActions make the buttons,
 * then judges the due state once against the clock and has showDue paint it. The buttons and the
 * empty places between them sit in one list, which placeActions spreads over one or two columns
 * whenever a resize crosses the width limit.
 */
#include "app/equipment_services/service_card.h"

#include "app/core/clock.h"
#include "app/core/texts.h"
#include "app/equipment_services/battery_preview_box.h"
#include "app/equipment_services/equipment_labels.h"
#include "app/equipment_services/service_icons.h"
#include "app/ui/app_theme.h"
#include "app/ui/colour_contrast.h"
#include "app/ui/due_status_colour.h"
#include "app/ui/fleet_icons.h"
#include "app/ui/plain_label.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QResizeEvent>
#include <QToolButton>
#include <QVBoxLayout>
#include <functional>

namespace pelorin {

namespace {

constexpr int kServiceCardGap = 8;

// An outlined action in one accent colour whose one-line label ends in "…" when it cannot fit.
class ServiceActionButton : public QPushButton {
public:
    // The full label stays in m_label and in the tooltip, because the visible text may be cut. The
    // colours are fixed here; the button does not follow a later change of theme.
    ServiceActionButton(const QString& name, ServiceSign sign, const QString& label, const QColor& accent,
                        QWidget* parent)
        : QPushButton(parent), m_label(label)
    {
        setObjectName(name);
        setToolTip(label);
        setCursor(Qt::PointingHandCursor);
        setIcon(serviceIcon(sign, 18, accent));
        setIconSize(QSize(18, 18));
        QColor border = accent;
        border.setAlphaF(0.7f);
        // HexArgb writes the border as #AARRGGBB, so its 0.7 opacity reaches the style sheet; the
        // plain name() of a colour would drop it.
        setStyleSheet(QStringLiteral("QPushButton { background: transparent; color: %1; border: 1px solid %2;"
                                     " border-radius: 10px; padding: 12px 8px; font-weight: 600; }")
                          .arg(accent.name(), border.name(QColor::HexArgb)));
        // A zero minimum and the ignored width let the grid make the button narrower than its
        // label. With an ordinary policy the text would hold the column open and long labels would
        // push the card wider instead of being shortened.
        setMinimumWidth(0);
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        setText(label);
    }

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        QPushButton::resizeEvent(event);
        // The 2 * 8 matches the horizontal padding in the style sheet and must change with it. A
        // button 140 wide leaves 140 - 18 - 16 - 12 = 94 for the text; below 46 the result is
        // negative and is raised to 0 in the next step.
        const int room = width() - iconSize().width() - 2 * 8 - 12;
        // Shortening starts from m_label and not from the shown text, so a button that grows again
        // gets its letters back.
        setText(fontMetrics().elidedText(m_label, Qt::ElideRight, std::max(room, 0)));
    }

private:
    QString m_label;
};

// Any state but Overdue and Soon takes the "ok" colour, None included, so showDue asks for a
// colour only after ruling None out.
QColor serviceStateColour(ServiceDue::State state, const QColor& card)
{
    const char* status = state == ServiceDue::State::Overdue ? "overdue"
        : state == ServiceDue::State::Soon                   ? "soon"
                                                             : "ok";
    const QColor colour = dueStatusColour(QLatin1String(status), true);
    return readableOn(colour, card, colour.darker(170));
}

} // namespace

// m_serviceKey is read from m_service, which works because m_service is declared first and so
// initialised first. The parameter has been moved from by then; the body must use the member.
ServiceCard::ServiceCard(PlannedService service, qint64 hours, qint64 historyCount, ServiceCardRights rights,
                         QString language, QWidget* parent)
    : QFrame(parent), m_service(std::move(service)), m_serviceKey(m_service.serviceKey), m_language(std::move(language))
{
    // showDue uses this name as its style selector. That keeps the card's border off the labels
    // inside, which are QFrames too.
    setObjectName(QStringLiteral("serviceCard_") + m_serviceKey);
    setProperty("card", true);
    const AppTheme theme = AppTheme::current();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(14, 12, 14, 12);
    column->setSpacing(8);

    auto* titleRow = new QHBoxLayout;
    // A name that is missing or only blanks gives way to the service key. The same text goes out
    // with historyRequested.
    m_serviceName = m_service.name(m_language).value_or(QString());
    if (m_serviceName.trimmed().isEmpty())
        m_serviceName = m_serviceKey;
    QLabel* title = plainLabel(m_serviceName, 15, 700, theme.scheme.onSurface, this);
    title->setObjectName(QStringLiteral("serviceName"));
    title->setWordWrap(true);
    titleRow->addWidget(title, 1);
    if (rights.remove && m_service.isCustom) {
        auto* remove = new QToolButton(this);
        remove->setObjectName(QStringLiteral("deleteServiceButton"));
        remove->setIcon(fleetIcon(FleetIcon::Delete, 20, theme.scheme.error));
        remove->setIconSize(QSize(20, 20));
        remove->setToolTip(pickText(m_language, "Διαγραφή", "Delete"));
        remove->setAutoRaise(true);
        remove->setCursor(Qt::PointingHandCursor);
        connect(remove, &QToolButton::clicked, this, [this] { emit deleteRequested(m_serviceKey); });
        titleRow->addWidget(remove, 0, Qt::AlignTop);
    }
    column->addLayout(titleRow);

    auto* lastRow = new QHBoxLayout;
    auto* lastLines = new QVBoxLayout;
    lastLines->setSpacing(2);
    const std::optional<QString>& lastDate = m_service.lastServiceDate;
    QLabel* last = plainLabel(lastDate ? pickText(m_language, "Τελευταίο: ", "Last: ")
                                      + EquipmentLabels::formatDate(*lastDate)
                                       : pickText(m_language, "Δεν έχει καταγραφεί", "Not recorded"),
                              13, 400, theme.scheme.onSurfaceVariant, this);
    last->setObjectName(QStringLiteral("lastServiceLabel"));
    lastLines->addWidget(last);
    // A missing reading and a stored 0 are treated alike: the hours line is left out.
    const qint64 lastHours = m_service.lastServiceHours.value_or(0);
    if (lastHours > 0) {
        QLabel* hours = plainLabel(pickText(m_language, "Ώρες: ", "Hours: ") + QString::number(lastHours)
                                       + QStringLiteral(" h"),
                                   13, 400, theme.scheme.onSurfaceVariant, this);
        hours->setObjectName(QStringLiteral("serviceHoursLabel"));
        lastLines->addWidget(hours);
    }
    lastRow->addLayout(lastLines, 1);
    // The badge starts empty and showDue fills it, so it has to exist before that call.
    m_badge = plainLabel(QString(), 13, 700, theme.scheme.onSurface, this);
    m_badge->setObjectName(QStringLiteral("dueBadge"));
    m_badge->setWordWrap(false);
    lastRow->addWidget(m_badge, 0, Qt::AlignTop);
    column->addLayout(lastRow);

    if (m_service.category == QLatin1String("battery")) {
        if (BatteryPreviewBox* preview = BatteryPreviewBox::create(SqlValue(m_service.metadata), m_language, this))
            column->addWidget(preview);
    }
    buildActions(historyCount, rights);
    // This is the one place where the due state is judged. A card left open past a due date keeps
    // its old state until it is built anew.
    m_due = ServiceDueRules::judge(m_service, hours, Clock::instance().now());
    showDue();
}

// Returns without a grid when there is nothing to offer, which leaves m_actions null for
// placeActions to test. Past that check at least one real button is made, and the height taken
// from the first one below relies on it.
void ServiceCard::buildActions(qint64 historyCount, const ServiceCardRights& rights)
{
    const AppTheme theme = AppTheme::current();
    const bool battery = m_service.category == QLatin1String("battery");
    const bool history = historyCount >= 1;
    if (!rights.record && !rights.interval && !history)
        return;
    m_actions = new QWidget(this);
    m_actions->setObjectName(QStringLiteral("serviceActions"));
    m_grid = new QGridLayout(m_actions);
    m_grid->setContentsMargins(0, 4, 0, 0);
    m_grid->setSpacing(kServiceCardGap);
    QWidget* first = nullptr;
    // A right the user lacks keeps its place empty, so the cards line up.
    const auto slot = [this, &first](bool shown, const QString& name, ServiceSign sign, const QString& label,
                                     const QColor& accent, const std::function<void()>& announce) {
        if (!shown) {
            auto* empty = new QWidget(m_actions);
            empty->setObjectName(QStringLiteral("emptyActionSlot"));
            m_slots.push_back(empty);
            return;
        }
        auto* button = new ServiceActionButton(name, sign, label, accent, m_actions);
        // The handler outlives this method, so it may capture only the card itself; the local
        // variables here are gone when a click comes.
        connect(button, &QPushButton::clicked, this, announce);
        m_slots.push_back(button);
        if (!first)
            first = button;
    };
    slot(rights.record, QStringLiteral("recordServiceButton"), ServiceSign::Edit,
         pickText(m_language, "ΚΑΤΑΓΡΑΦΗ", "RECORD"), theme.scheme.primary,
         [this] { emit recordRequested(m_serviceKey); });
    slot(rights.interval, QStringLiteral("intervalServiceButton"), ServiceSign::Settings,
         pickText(m_language, "ΔΙΑΣΤΗΜΑ", "INTERVAL"),
         readableOn(theme.scheme.tertiary, theme.card.color, theme.scheme.onTertiaryContainer),
         [this] { emit intervalRequested(m_serviceKey); });
    // Without entries the history takes no place at all.
    if (history)
        slot(true, QStringLiteral("historyServiceButton"), ServiceSign::History,
             pickText(m_language, "ΙΣΤΟΡΙΚΟ", "HISTORY") + QStringLiteral(" (") + QString::number(historyCount)
                 + QLatin1Char(')'),
             readableOn(theme.scheme.secondary, theme.card.color, theme.scheme.onSecondaryContainer),
             [this] { emit historyRequested(m_serviceKey, m_serviceName); });
    // The battery place comes last: with a history button it is slot 3, without one slot 2. It
    // follows the interval right and stays empty when that is lacking.
    if (battery)
        slot(rights.interval, QStringLiteral("batteryServiceButton"), ServiceSign::BatteryCharging,
             pickText(m_language, "ΜΠΑΤΑΡΙΑ", "BATTERY"),
             readableOn(theme.scheme.tertiary, theme.card.color, theme.scheme.onTertiaryContainer),
             [this] { emit batteryRequested(m_serviceKey); });
    // Empty places get the same height as the buttons, so a row holding only an empty one does not
    // collapse.
    const int height = first->sizeHint().height();
    for (QWidget* each : m_slots)
        each->setFixedHeight(height);
    static_cast<QVBoxLayout*>(layout())->addWidget(m_actions);
    placeActions();
}

void ServiceCard::showDue()
{
    const AppTheme theme = AppTheme::current();
    const bool marked = m_due.state == ServiceDue::State::Overdue || m_due.state == ServiceDue::State::Soon;
    const QColor border = marked ? serviceStateColour(m_due.state, theme.card.color) : theme.scheme.outlineVariant;
    // The first arg call fills %1 and %2 together, and each later one fills the lowest marker
    // left. Their order must therefore stay radius, border width, border colour.
    setStyleSheet(QStringLiteral("QFrame#%1 { background-color: %2; border-radius: %3px; border: %4px solid %5; }")
                      .arg(objectName(), theme.card.color.name())
                      .arg(theme.card.radius)
                      .arg(marked ? 2 : 1)
                      .arg(border.name()));
    m_badge->setVisible(m_due.state != ServiceDue::State::None);
    m_badge->setText(ServiceDueRules::badge(m_due, m_language));
    if (m_due.state != ServiceDue::State::None) {
        const QColor colour = serviceStateColour(m_due.state, theme.card.color);
        m_badge->setStyleSheet(
            QStringLiteral("QLabel { color: %1; border: 1px solid %1; border-radius: 10px; padding: 2px 8px; }")
                .arg(colour.name()));
    }
}

void ServiceCard::resizeEvent(QResizeEvent* event)
{
    QFrame::resizeEvent(event);
    placeActions();
}

// Lays the slots out again only when the column count changes. m_columns starts at 0, so the first
// call always places them.
void ServiceCard::placeActions()
{
    if (!m_actions)
        return;
    // With the side margins of 14 each, a contents width of 308 leaves 280 and gives two columns,
    // while 307 leaves 279 and gives one.
    const int inner = contentsRect().width() - layout()->contentsMargins().left() - layout()->contentsMargins().right();
    const int columns = inner >= kTwoColumnWidth ? 2 : 1;
    if (columns == m_columns)
        return;
    m_columns = columns;
    // removeWidget only takes a slot out of the grid; it stays a child of m_actions and is placed
    // again below.
    for (QWidget* each : m_slots)
        m_grid->removeWidget(each);
    // In two columns slot 2 lands in row 1, column 0; in one column it lands in row 2.
    for (int i = 0; i < int(m_slots.size()); ++i)
        m_grid->addWidget(m_slots[std::size_t(i)], i / columns, i % columns);
    // Going back to one column must also clear the second column's stretch, or the empty column
    // would go on taking half the width.
    for (int c = 0; c < 2; ++c)
        m_grid->setColumnStretch(c, c < columns ? 1 : 0);
}

} // namespace pelorin
