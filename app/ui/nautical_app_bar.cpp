#include "app/ui/nautical_app_bar.h"

#include "app/ui/app_theme.h"
#include "app/ui/theme_controller.h"
#include "app/ui/back_button.h"
#include "app/ui/elided_label.h"
#include "app/ui/nautical_app_bar_background.h"

#include <QHBoxLayout>
#include <QLabel>

namespace pelorin {

NauticalAppBar::NauticalAppBar(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("appBar"));
    setFixedHeight(kHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);

    m_background = new NauticalAppBarBackground(this);
    m_background->lower();

    m_back = new BackButton(this);

    m_title = new ElidedLabel(QString(), this);
    m_title->setObjectName(QStringLiteral("appBarTitle"));

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(4, 0, 8, 0);
    row->setSpacing(4);
    row->addWidget(m_back);
    row->addSpacing(12);
    row->addWidget(m_title, 1);
    m_actions = new QHBoxLayout;
    m_actions->setSpacing(0);
    row->addLayout(m_actions);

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
    QFont font = m_title->font();
    font.setPixelSize(theme.appBar.titleSize);
    font.setWeight(QFont::Weight(theme.appBar.titleWeight));
    m_title->setFont(font);
    m_title->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
}

} // namespace pelorin
