/*
 * Shows a round button and a panel of permitted shortcuts inside one widget that grows and shrinks
 * with the panel. Clicks on the button and on a shortcut both go through setOpen, which starts two
 * animations: one redraws the turning plus, the other changes the panel's maximum size and calls
 * place. That maximum size is the shared state that tells place how far the menu is unfolded.
 */
#include "app/dashboard/quick_add_button.h"

#include "app/boats/boat_access.h"
#include "app/core/texts.h"
#include "app/ui/app_theme.h"
#include "app/ui/button_text.h"
#include "app/ui/quick_add_table.h"

#include <QFrame>
#include <QPainter>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <QVariantAnimation>
#include <algorithm>

namespace pelorin {

namespace {

constexpr int kQuickAddDiameter = 56;
constexpr int kQuickAddMargin = 20;
constexpr int kQuickAddGap = 12;

bool quickAddOffered(const QObject* context, const QuickAddEntry& entry)
{
    // An owner-only entry is refused to others whatever its permissions say. After that an empty
    // permission list means no further condition, and otherwise a single granted permission is
    // enough.
    if (entry.ownerOnly && !BoatAccess::isOwner(context))
        return false;
    if (entry.permissions.empty())
        return true;
    return std::any_of(entry.permissions.begin(), entry.permissions.end(),
                       [&](CrewPermission permission) { return BoatAccess::allows(context, permission); });
}

} // namespace

QuickAddButton::QuickAddButton(const QString& language, QWidget* page) : QWidget(page)
{
    setObjectName(QStringLiteral("quickAdd"));
    const AppTheme theme = AppTheme::current();

    m_panel = new QFrame(this);
    m_panel->setObjectName(QStringLiteral("quickAddMenu"));
    m_panel->setProperty("card", true);
    m_panel->setStyleSheet(
        QStringLiteral("QFrame#quickAddMenu { background: %1; border-radius: 14px; }").arg(theme.card.color.name()));
    auto* column = new QVBoxLayout(m_panel);
    column->setContentsMargins(8, 8, 8, 8);
    column->setSpacing(4);
    for (const QuickAddEntry& entry : QuickAddTable::instance().entries()) {
        if (!quickAddOffered(page, entry))
            continue;
        auto* shortcut = new QPushButton(buttonText(pickText(language, entry.greek, entry.english)), m_panel);
        shortcut->setObjectName(QStringLiteral("quickAdd_") + entry.id);
        shortcut->setFlat(true);
        shortcut->setCursor(Qt::PointingHandCursor);
        shortcut->setStyleSheet(
            QStringLiteral("QPushButton { text-align: left; padding: 10px 14px; color: %1; font-size: 14px; }")
                .arg(theme.scheme.onSurface.name()));
        // The id is copied into the handler because the loop's entry reference does not last until
        // the click. The menu is set closed before the signal, so a listener already finds
        // isOpen() false.
        connect(shortcut, &QPushButton::clicked, this, [this, id = entry.id] {
            setOpen(false);
            emit shortcutChosen(id);
        });
        column->addWidget(shortcut);
    }
    // A zero maximum size stands for the closed menu; place reads it and hides the panel.
    m_panel->setMaximumSize(0, 0);

    m_button = new QToolButton(this);
    m_button->setObjectName(QStringLiteral("quickAddButton"));
    m_button->setToolTip(pickText(language, "Γρήγορη προσθήκη", "Quick add"));
    m_button->setFixedSize(kQuickAddDiameter, kQuickAddDiameter);
    m_button->setIconSize(QSize(28, 28));
    m_button->setCursor(Qt::PointingHandCursor);
    m_button->setStyleSheet(QStringLiteral("QToolButton { background: %1; border: none; border-radius: %2px; }")
                                .arg(theme.scheme.primary.name())
                                .arg(kQuickAddDiameter / 2));
    connect(m_button, &QToolButton::clicked, this, [this] { setOpen(!m_open); });
    // Needs m_button, whose icon it sets. The animation has not run yet, so the first plus is
    // drawn by hand.
    drawPlus(0);

    m_turn = new QVariantAnimation(this);
    m_turn->setDuration(kTurnMs);
    connect(m_turn, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& value) { drawPlus(value.toReal()); });
    m_grow = new QVariantAnimation(this);
    m_grow->setDuration(kGrowMs);
    m_grow->setEasingCurve(QEasingCurve::OutCubic);
    connect(m_grow, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        // The full size is asked at each step and scaled: at a share of 0.5 a hint of 200 by 300
        // allows 100 by 150. Without the place call the panel would not follow its new limit.
        const QSize full = m_panel->sizeHint();
        const qreal share = value.toReal();
        m_panel->setMaximumSize(int(full.width() * share), int(full.height() * share));
        place();
    });
    place();
}

void QuickAddButton::setOpen(bool open)
{
    // Without this check, opening an open menu would start both animations again from the closed
    // end.
    if (open == m_open)
        return;
    m_open = open;
    for (QVariantAnimation* animation : {m_turn, m_grow}) {
        // A running animation goes on from where it is, so a click halfway through turns it back
        // without a jump. One at rest starts from the opposite end. The state must be read before
        // stop changes it.
        const qreal from = animation->state() == QAbstractAnimation::Running ? animation->currentValue().toReal()
                                                                             : (open ? 0.0 : 1.0);
        animation->stop();
        animation->setStartValue(from);
        animation->setEndValue(open ? 1.0 : 0.0);
        animation->start();
    }
}

void QuickAddButton::drawPlus(qreal turn)
{
    // One eighth of a turn when open, so that the "+" reads as a cross.
    const qreal ratio = devicePixelRatioF();
    // The pixmap holds device pixels while the drawing below uses logical ones: at a ratio of 2 it
    // is 56 by 56 pixels and its centre is still at 14, 14.
    QPixmap pixmap(QSize(28, 28) * ratio);
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(14, 14);
    painter.rotate(45.0 * turn);
    painter.setPen(QPen(AppTheme::current().scheme.onPrimary, 3, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(QPointF(-9, 0), QPointF(9, 0));
    painter.drawLine(QPointF(0, -9), QPointF(0, 9));
    // The painter must let go of the pixmap before the icon takes it.
    painter.end();
    m_button->setIcon(QIcon(pixmap));
}

void QuickAddButton::place()
{
    QWidget* page = parentWidget();
    const QSize panelSize = m_panel->maximumWidth() > 0 ? m_panel->sizeHint().boundedTo(m_panel->maximumSize())
                                                        : QSize(0, 0);
    const int width = std::max(kQuickAddDiameter, panelSize.width());
    // An open panel of 200 by 300 gives a widget of 200 by 300 + 12 + 56 = 368; on a page of 1000
    // by 800 it sits at 780, 412. Closed, the widget is just the 56 by 56 button and covers
    // nothing else of the page.
    const int height = kQuickAddDiameter + (panelSize.height() > 0 ? panelSize.height() + kQuickAddGap : 0);
    setGeometry(page->width() - width - kQuickAddMargin, page->height() - height - kQuickAddMargin, width, height);
    // The panel grows out of the button's lower right corner.
    m_panel->setGeometry(width - panelSize.width(), 0, panelSize.width(), panelSize.height());
    m_panel->setVisible(panelSize.height() > 0);
    m_button->move(width - kQuickAddDiameter, height - kQuickAddDiameter);
    // Brings the widget back above siblings that were added to the page after it.
    raise();
}

} // namespace pelorin
