/*
 * Builds a column with a picture and a text below it, held in the middle by equal stretches above
 * and below.
 */
#include "app/ui/maintenance_placeholder.h"

#include "app/ui/app_theme.h"
#include "app/ui/plain_label.h"

#include <QLabel>
#include <QVBoxLayout>

namespace pelorin {

QWidget* maintenancePlaceholder(const QString& objectName, const QPixmap& sign, const QString& text, QWidget* parent)
{
    // The text's colour is taken from the theme in force at this call; the sign comes already
    // coloured from the caller.
    const AppTheme theme = AppTheme::current();
    auto* holder = new QWidget(parent);
    holder->setObjectName(objectName);
    auto* column = new QVBoxLayout(holder);
    column->addStretch(1);
    auto* icon = new QLabel(holder);
    icon->setPixmap(sign);
    icon->setAlignment(Qt::AlignCenter);
    column->addWidget(icon);
    QLabel* label = plainLabel(text, 16, 400, theme.scheme.onSurfaceVariant, holder);
    label->setObjectName(QStringLiteral("placeholderText"));
    label->setAlignment(Qt::AlignCenter);
    column->addWidget(label);
    column->addStretch(1);
    return holder;
}

} // namespace pelorin
