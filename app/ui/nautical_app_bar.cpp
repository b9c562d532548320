#include "app/ui/nautical_app_bar.h"

#include "app/ui/app_theme.h"
#include "app/ui/theme_controller.h"
#include "app/ui/nautical_app_bar_background.h"
#include "app/ui/nautical_icons.h"
#include "app/ui/root_navigator.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>

namespace pelorin {

NauticalAppBar::NauticalAppBar(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("appBar"));
    setFixedHeight(kHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);

    m_background = new NauticalAppBarBackground(this);
    m_background->lower();

    m_back = new QToolButton(this);
    m_back->setObjectName(QStringLiteral("backButton"));
    m_back->setIcon(nauticalIcon(NauticalIcon::ArrowBack, 24, Qt::white));
    m_back->setIconSize(QSize(24, 24));
    m_back->setFixedSize(48, 48);
    m_back->setAutoRaise(true);
    m_back->setCursor(Qt::PointingHandCursor);
    m_back->setStyleSheet(QStringLiteral("QToolButton { border: none; border-radius: 24px; background: transparent; }"
                                         "QToolButton:hover { background: rgba(255, 255, 255, 36); }"));
    m_back->hide();
    connect(m_back, &QToolButton::clicked, this, &NauticalAppBar::goBack);

    m_title = new QLabel(this);
    m_title->setObjectName(QStringLiteral("appBarTitle"));
    m_title->setTextFormat(Qt::PlainText);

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
    m_title->setText(title);
}

QString NauticalAppBar::title() const
{
    return m_title->text();
}

void NauticalAppBar::addAction(QWidget* action)
{
    m_actions->addWidget(action);
}

void NauticalAppBar::setBackAllowed(bool allowed)
{
    m_backAllowed = allowed;
    updateBackButton();
}

void NauticalAppBar::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    m_background->setGeometry(rect());
}

void NauticalAppBar::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    updateBackButton();
}

void NauticalAppBar::updateBackButton()
{
    QWidget* page = RootNavigator::pageContaining(this);
    m_back->setVisible(m_backAllowed && page && RootNavigator::instance().isCurrent(page)
                       && RootNavigator::instance().canPop());
}

void NauticalAppBar::goBack()
{
    if (QWidget* page = RootNavigator::pageContaining(this))
        RootNavigator::instance().popPage(page);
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
