/*
 * Lays out the field widget itself: the layout is installed on it and the caption goes in first,
 * so whatever the caller adds to the returned column lands beneath.
 */
#include "app/charters/bareboat_field_column.h"

#include "app/ui/app_theme.h"
#include "app/ui/plain_label.h"

#include <QLabel>
#include <QVBoxLayout>

namespace pelorin {

BareboatFieldColumn bareboatFieldColumn(QWidget* field, const QString& label)
{
    BareboatFieldColumn built;
    built.column = new QVBoxLayout(field);
    built.column->setContentsMargins(0, 0, 0, 0);
    built.column->setSpacing(4);
    built.caption = plainLabel(label, 12, 500, AppTheme::current().scheme.onSurfaceVariant, field);
    built.column->addWidget(built.caption);
    return built;
}

} // namespace pelorin
