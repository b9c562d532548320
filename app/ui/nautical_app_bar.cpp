/*
 * Arranges a top bar: a painted background behind a row with the back button, a small line stacked
 * over the title, and the actions. The constructor builds the children once and the setters pass
 * their values on to them, so the bar keeps no copies. The background stands outside the layout
 * and gets its size from resizeEvent(). Fonts are set again whenever ThemeController reports a
 * change, while the text colours stay white.
 */
#include "app/ui/nautical_app_bar.h"

#include "app/ui/app_theme.h"
#include "app/ui/theme_controller.h"
#include "app/ui/back_button.h"
#include "app/ui/elided_label.h"
#include "app/ui/nautical_app_bar_background.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace pelorin {

namespace {

// Writes a colour the way a style sheet reads it, with alpha from 0 to 255: the tint at 0.35 comes
// out as rgba(70, 181, 200, 89).
QString appBarCss(const QColor& colour)
{
    return QStringLiteral("rgba(%1, %2, %3, %4)")
        .arg(colour.red())
        .arg(colour.green())
        .arg(colour.blue())
        .arg(colour.alpha());
}

} // namespace

NauticalAppBar::NauticalAppBar(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("appBar"));
    setFixedHeight(kHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);

    m_background = new NauticalAppBarBackground(this);
    // It is a plain sibling of the buttons and labels, so it has to lie at the bottom of the stack
    // or it would paint over them.
    m_background->lower();

    m_back = new BackButton(this);

    m_title = new ElidedLabel(QString(), this);
    m_title->setObjectName(QStringLiteral("appBarTitle"));
    m_overline = new ElidedLabel(QString(), this);
    m_overline->setObjectName(QStringLiteral("appBarOverline"));
    // Hidden widgets take no room in a layout; without the small line the title stands centred
    // between the stretches.
    m_overline->hide();
    auto* titles = new QVBoxLayout;
    titles->setContentsMargins(0, 0, 0, 0);
    titles->setSpacing(0);
    titles->addStretch(1);
    titles->addWidget(m_overline);
    titles->addWidget(m_title);
    titles->addStretch(1);

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(4, 0, 8, 0);
    row->setSpacing(4);
    row->addWidget(m_back);
    row->addSpacing(12);
    row->addLayout(titles, 1);
    m_actions = new QHBoxLayout;
    m_actions->setSpacing(0);
    row->addLayout(m_actions);

    // The toolkit raises an auto-raise button under the pointer in the palette's button colour,
    // a pale box around the bar's white sign; here it gets a faint tint of the bar instead, the
    // same in both themes as the bar itself.
    setStyleSheet(
        QStringLiteral("QToolButton[autoRaise=\"true\"] { background: transparent; border: none; border-radius: 8px; }"
                       " QToolButton[autoRaise=\"true\"]:hover { background-color: %1; }"
                       " QToolButton[autoRaise=\"true\"]:pressed { background-color: %2; }")
            .arg(appBarCss(NauticalAppBarBackground::tint(0.35)), appBarCss(NauticalAppBarBackground::tint(0.55))));
    // Run once by hand, as the signal connected below tells only of later changes.
    applyTheme();
    connect(&ThemeController::instance(), &ThemeController::changed, this, &NauticalAppBar::applyTheme);
}

void NauticalAppBar::setTitle(const QString& title)
{
    m_title->setFullText(title);
}

QString NauticalAppBar::title() const
{
    return m_title->fullText();
}

void NauticalAppBar::setOverline(const QString& text)
{
    m_overline->setFullText(text);
    m_overline->setVisible(!text.isEmpty());
}

void NauticalAppBar::addAction(QWidget* action)
{
    m_actions->addWidget(action);
}

void NauticalAppBar::setBackAllowed(bool allowed)
{
    m_back->setBackAllowed(allowed);
}

void NauticalAppBar::setBackValue(std::function<QVariant()> value)
{
    m_back->setBackValue(std::move(value));
}

void NauticalAppBar::setBackAction(std::function<void()> action)
{
    m_back->setClickAction(std::move(action));
}

void NauticalAppBar::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    m_background->setGeometry(rect());
}

void NauticalAppBar::applyTheme()
{
    const AppTheme theme = AppTheme::current();
    // Starts from the label's own font, so the family stays and just size and weight follow the
    // theme.
    QFont font = m_title->font();
    font.setPixelSize(theme.appBar.titleSize);
    font.setWeight(QFont::Weight(theme.appBar.titleWeight));
    m_title->setFont(font);
    m_title->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
    QFont small = m_overline->font();
    small.setPixelSize(12);
    m_overline->setFont(small);
    m_overline->setStyleSheet(QStringLiteral("color: rgba(255, 255, 255, 200); background: transparent;"));
}

} // namespace pelorin
