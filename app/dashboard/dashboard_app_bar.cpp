/*
 * Paints a gradient with waves inside a wavy outline and holds a row with a menu button, a title
 * button and an optional actions widget. The constructor only sets the size rules; the row appears
 * with the first rebuild(), and each further call replaces it. Both buttons end in the same
 * signal, menuRequested().
 */
#include "app/dashboard/dashboard_app_bar.h"

#include "app/core/texts.h"
#include "app/dashboard/dashboard_drawings.h"
#include "app/ui/app_icon.h"

#include <QHBoxLayout>
#include <QLinearGradient>
#include <QPainter>
#include <QPushButton>
#include <QToolButton>

namespace pelorin {

DashboardAppBar::DashboardAppBar(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("appBar"));
    setFixedHeight(kHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void DashboardAppBar::rebuild(const QString& language, QWidget* actions)
{
    // A widget holds one layout at a time, so the old one must go before a new one is installed.
    // Deleting it leaves the buttons alive, hence the loop below; on the first call there is none
    // and the delete does nothing.
    delete layout();
    for (QWidget* child : findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        // The actions widget may already be a child from an earlier call and is spared because it
        // is added again. The others are deleted later, so a button whose click led here can
        // finish its handler.
        if (child != actions)
            child->deleteLater();
    }
    auto* row = new QHBoxLayout(this);
    // The lower margin leaves the buttons 68 of the 80 pixels of height, so they sit above the
    // middle.
    row->setContentsMargins(8, 0, 8, 12);
    row->setSpacing(8);
    auto* menu = new QToolButton(this);
    menu->setObjectName(QStringLiteral("menuButton"));
    menu->setToolTip(pickText(language, "Μενού", "Menu"));
    menu->setAutoRaise(true);
    menu->setText(QStringLiteral("☰"));
    menu->setStyleSheet(QStringLiteral("QToolButton { color: white; font-size: 22px; border: none; padding: 6px; }"));
    connect(menu, &QToolButton::clicked, this, &DashboardAppBar::menuRequested);
    row->addWidget(menu);
    auto* title = new QPushButton(this);
    title->setObjectName(QStringLiteral("titleButton"));
    title->setFlat(true);
    title->setIcon(QIcon(appIconPixmap(30, 8, devicePixelRatioF())));
    title->setIconSize(QSize(30, 30));
    title->setText(QStringLiteral("  PELORIN"));
    title->setCursor(Qt::PointingHandCursor);
    title->setStyleSheet(QStringLiteral(
        "QPushButton { color: white; font-size: 20px; font-weight: 700; border: none; text-align: left; }"));
    connect(title, &QPushButton::clicked, this, &DashboardAppBar::menuRequested);
    row->addWidget(title);
    row->addStretch(1);
    if (actions) {
        // The bar now owns the widget: a later rebuild() with a different one, or with null,
        // deletes it.
        actions->setParent(this);
        row->addWidget(actions);
    }
}

void DashboardAppBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF area = rect();
    // Set before anything is drawn, so gradient and waves are both cut to the outline.
    painter.setClipPath(dashboard_drawings::wavyToolbarPath(area));
    QLinearGradient gradient(area.topLeft(), area.topRight());
    gradient.setColorAt(0, QColor(0x0A, 0x1D, 0x42));
    gradient.setColorAt(0.55, QColor(0x0A, 0x4A, 0x6B));
    gradient.setColorAt(1, QColor(0x07, 0x99, 0xA6));
    painter.fillRect(area, gradient);
    dashboard_drawings::paintNavigationBarWaves(painter, area);
}

} // namespace pelorin
