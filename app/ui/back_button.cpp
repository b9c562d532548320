/*
 * Shows a round back arrow just while its page is the current one, going back is allowed and the
 * navigator can go back. refresh makes that decision when the parent is shown, on
 * RootNavigator::anyTopChanged and after setBackAllowed. A click runs m_action if set, or else
 * leaves the page with the result of m_value.
 */
#include "app/ui/back_button.h"

#include "app/ui/nautical_icons.h"
#include "app/ui/root_navigator.h"

#include <QEvent>

namespace pelorin {

BackButton::BackButton(QWidget* parent) : QToolButton(parent)
{
    setObjectName(QStringLiteral("backButton"));
    setIcon(nauticalIcon(NauticalIcon::ArrowBack, 24, Qt::white));
    setIconSize(QSize(24, 24));
    setFixedSize(48, 48);
    setAutoRaise(true);
    setCursor(Qt::PointingHandCursor);
    setStyleSheet(QStringLiteral("QToolButton { border: none; border-radius: 24px; background: transparent; }"
                                 "QToolButton:hover { background: rgba(255, 255, 255, 36); }"));
    // Hidden until the page is known: a page that is not pushed has nowhere to go back to.
    QToolButton::setVisible(false);
    connect(this, &QToolButton::clicked, this, &BackButton::goBack);
    connect(&RootNavigator::instance(), &RootNavigator::anyTopChanged, this, &BackButton::refresh);
    if (parent)
        parent->installEventFilter(this);
}

void BackButton::setBackAllowed(bool allowed)
{
    m_allowed = allowed;
    if (QWidget* page = RootNavigator::pageContaining(this))
        RootNavigator::setBackAllowed(page, allowed);
    refresh();
}

bool BackButton::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == parentWidget() && event->type() == QEvent::Show)
        refresh();
    return QToolButton::eventFilter(watched, event);
}

void BackButton::refresh()
{
    QWidget* page = RootNavigator::pageContaining(this);
    // Repeated here because the button may not have been inside a page yet when setBackAllowed was
    // called.
    if (page && !m_allowed)
        RootNavigator::setBackAllowed(page, false);
    const RootNavigator& navigator = RootNavigator::of(this);
    const bool shown = m_allowed && page && navigator.isCurrent(page) && navigator.canGoBack();
    // isVisibleTo gives the button's own state even while its parent is hidden, so setVisible runs
    // just when that state has to change.
    if (shown != isVisibleTo(parentWidget()))
        setVisible(shown);
}

void BackButton::goBack()
{
    if (m_action) {
        m_action();
        return;
    }
    if (QWidget* page = RootNavigator::pageContaining(this))
        RootNavigator::of(this).leave(page, m_value ? m_value() : QVariant());
}

} // namespace pelorin
