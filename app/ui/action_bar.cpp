/*
 * Shows a message with one action and a close button in a rounded strip near the bottom of its
 * host, reusing one strip per host. The static show picks the host, makes the bar on first use and
 * hands over to showMessage, which fills in text, colours and action before making it visible.
 * Both buttons go through dismiss, which hides the bar and drops the stored action but keeps the
 * widget for the next message.
 */
#include "app/ui/action_bar.h"

#include "app/core/errors.h"
#include "app/core/language_controller.h"
#include "app/core/texts.h"
#include "app/ui/app_theme.h"
#include "app/ui/button_text.h"
#include "app/ui/nautical_icons.h"
#include "app/ui/transient_bar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QToolButton>

namespace pelorin {

namespace {

constexpr int kActionBarMargin = 12;
constexpr int kActionBarMaxWidth = 640;
constexpr int kActionBarRadius = 6;

// Where the page's messages appear: the transient bar's host when there is one, else the window.
QWidget* actionBarHost(QWidget* anywhere)
{
    if (TransientBar* bar = TransientBar::find(anywhere))
        return bar->host();
    return anywhere->window();
}

} // namespace

ActionBar::ActionBar(QWidget* host) : FloatingLayer(host)
{
    setObjectName(QStringLiteral("actionBar"));
    m_label = new QLabel(this);
    m_label->setObjectName(QStringLiteral("actionBarText"));
    m_label->setWordWrap(true);
    // Plain text keeps a message that happens to contain markup, such as "<b>", from being
    // rendered as rich text.
    m_label->setTextFormat(Qt::PlainText);
    m_action = new QPushButton(this);
    m_action->setObjectName(QStringLiteral("actionBarAction"));
    m_action->setCursor(Qt::PointingHandCursor);
    m_action->setFlat(true);
    m_close = new QToolButton(this);
    m_close->setObjectName(QStringLiteral("actionBarClose"));
    m_close->setCursor(Qt::PointingHandCursor);
    m_close->setAutoRaise(true);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(16, 8, 8, 8);
    layout->setSpacing(8);
    layout->addWidget(m_label, 1);
    layout->addWidget(m_action, 0, Qt::AlignVCenter);
    layout->addWidget(m_close, 0, Qt::AlignVCenter);
    connect(m_action, &QPushButton::clicked, this, [this] {
        // Taken first: the action may show a new message on this very bar.
        std::function<void()> action = std::move(m_onAction);
        // dismiss clears m_onAction, so from here the callback lives only in the local. Calling
        // dismiss after the action instead would hide the newer message and drop its action.
        dismiss();
        if (action)
            action();
    });
    connect(m_close, &QToolButton::clicked, this, &ActionBar::dismiss);
    hide();
}

ActionBar* ActionBar::find(const QWidget* anywhere)
{
    // Climbs from the widget to its window, looking at direct children on each level, and stops
    // there so that a dialog does not find the bar of the window behind it. A null start skips the
    // loop and gives nullptr.
    for (const QWidget* w = anywhere; w; w = w->isWindow() ? nullptr : w->parentWidget()) {
        if (auto* bar = w->findChild<ActionBar*>(QString(), Qt::FindDirectChildrenOnly))
            return bar;
    }
    return nullptr;
}

ActionBar* ActionBar::show(QWidget* anywhere, const QString& text, const QString& actionText,
                           std::function<void()> action)
{
    if (!anywhere)
        throw ArgumentError(QStringLiteral("No widget to show the message over"));
    QWidget* host = actionBarHost(anywhere);
    ActionBar* bar = host->findChild<ActionBar*>(QString(), Qt::FindDirectChildrenOnly);
    if (!bar)
        bar = new ActionBar(host);
    bar->showMessage(text, actionText, std::move(action));
    return bar;
}

void ActionBar::showMessage(const QString& text, const QString& actionText, std::function<void()> action)
{
    const AppTheme theme = AppTheme::current();
    // Text colours and the close button's wording are read again for each message, so a change of
    // theme or language reaches them with the next message.
    QPalette palette = m_label->palette();
    palette.setColor(QPalette::WindowText, theme.scheme.onInverseSurface);
    m_label->setPalette(palette);
    m_label->setText(text);
    m_action->setText(buttonText(actionText));
    m_action->setStyleSheet(
        QStringLiteral("QPushButton { color: %1; background: transparent; border: none; font-weight: 600; "
                       "padding: 6px 10px; }")
            .arg(theme.scheme.inversePrimary.name()));
    const QString closeText = pickText(LanguageController::instance().language(), "Κλείσιμο", "Close");
    m_close->setIcon(nauticalIcon(NauticalIcon::Close, 18, theme.scheme.onInverseSurface));
    m_close->setToolTip(closeText);
    m_close->setAccessibleName(closeText);
    m_onAction = std::move(action);
    setVisible(true);
    placeInHost();
    raise();
}

void ActionBar::dismiss()
{
    m_onAction = nullptr;
    hide();
}

QString ActionBar::text() const
{
    return m_label->text();
}

void ActionBar::placeInHost()
{
    const QRect area = host()->rect();
    // A host 500 wide gives 476, one 1000 wide stops at 640, and one of 20 gives 0 instead of -4.
    const int width = std::max(0, std::min(area.width() - 2 * kActionBarMargin, kActionBarMaxWidth));
    const int height = hasHeightForWidth() ? heightForWidth(width) : sizeHint().height();
    // QRect::bottom() is the last row inside, hence the + 1. With a host 600 high and a bar of 50
    // the top is 599 + 1 - 12 - 50 = 538, which leaves 12 below.
    setGeometry(area.x() + (area.width() - width) / 2, area.bottom() + 1 - kActionBarMargin - height, width, height);
}

void ActionBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(AppTheme::current().scheme.inverseSurface);
    painter.drawRoundedRect(rect(), kActionBarRadius, kActionBarRadius);
}

} // namespace pelorin
