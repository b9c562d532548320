/*
 * Shows an error sign beside a message and keeps both in the theme's error colours. The
 * constructor builds the row, and applyTheme() colours it then and after each theme change.
 */
#include "app/transfer/transfer_error_box.h"

#include "app/ui/app_theme.h"
#include "app/ui/nautical_icons.h"
#include "app/ui/plain_label.h"
#include "app/ui/theme_controller.h"

#include <QHBoxLayout>
#include <QLabel>

namespace pelorin {

TransferErrorBox::TransferErrorBox(QWidget* parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("importError"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 10, 12, 10);
    row->setSpacing(10);
    m_sign = new QLabel(this);
    row->addWidget(m_sign, 0, Qt::AlignTop);
    m_text = plainLabel(QString(), 14, 500, &ColorScheme::onErrorContainer, this);
    m_text->setObjectName(QStringLiteral("importErrorText"));
    row->addWidget(m_text, 1);
    // Has to come after m_sign is made, because applyTheme() sets its pixmap.
    applyTheme();
    connect(&ThemeController::instance(), &ThemeController::changed, this, &TransferErrorBox::applyTheme);
}

void TransferErrorBox::setText(const QString& text)
{
    m_text->setText(text);
    // Gives assistive tools the reason on the box itself, not only on the inner label.
    setAccessibleName(text);
}

QString TransferErrorBox::text() const
{
    return m_text->text();
}

void TransferErrorBox::applyTheme()
{
    const ColorScheme& scheme = AppTheme::current().scheme;
    // The selector matches the object name set in the constructor, which keeps the background off
    // the child labels; the two names must change together.
    setStyleSheet(QStringLiteral("QFrame#importError { background: %1; border-radius: 10px; }")
                      .arg(scheme.errorContainer.name()));
    m_sign->setPixmap(nauticalPixmap(NauticalIcon::ErrorCircle, 20, scheme.onErrorContainer, devicePixelRatioF()));
}

} // namespace pelorin
