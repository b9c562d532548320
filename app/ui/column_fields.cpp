/*
 * Appends ready-made rows to a page's column: a captioned field, a save button and a retry button.
 * Each widget is a child of canvas while column only positions it, so canvas owns them. Theme
 * colours and language are read as a row is built, so a change of either shows once the row is
 * built again.
 */
#include "app/ui/column_fields.h"

#include "app/core/texts.h"
#include "app/ui/app_theme.h"
#include "app/ui/button_text.h"
#include "app/ui/nautical_icons.h"
#include "app/ui/plain_label.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace pelorin {

QLineEdit* addCaptionedLineEdit(QVBoxLayout* column, QWidget* canvas, const QString& objectName, const QString& label)
{
    QLabel* caption = plainLabel(label, 13, 500, AppTheme::current().scheme.onSurfaceVariant, canvas);
    column->addWidget(caption);
    auto* field = new QLineEdit(canvas);
    field->setObjectName(objectName);
    field->setAccessibleName(label);
    field->setMinimumHeight(40);
    caption->setBuddy(field);
    column->addWidget(field);
    return field;
}

QPushButton* addColumnSaveButton(QVBoxLayout* column, QWidget* canvas, const QString& language,
                                 const QString& objectName, bool saving)
{
    auto* button = new QPushButton(buttonText(pickText(language, "Αποθήκευση", "Save")), canvas);
    button->setObjectName(objectName);
    button->setCursor(Qt::PointingHandCursor);
    // Disabled while a save runs, so a second press cannot start another.
    button->setEnabled(!saving);
    column->addSpacing(8);
    column->addWidget(button);
    // The stretch takes the spare height below the button and keeps the rows together at the top;
    // a row added later would land beneath it.
    column->addStretch(1);
    return button;
}

QPushButton* addTryAgainButton(QVBoxLayout* column, QWidget* canvas, const QString& language,
                               std::function<void()> retry)
{
    const AppTheme theme = AppTheme::current();
    auto* button = new QPushButton(nauticalIcon(NauticalIcon::Refresh, 18, theme.scheme.onPrimary),
                                   buttonText(pickText(language, "Δοκίμασε ξανά", "Try again")), canvas);
    button->setObjectName(QStringLiteral("tryAgainButton"));
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet(
        QStringLiteral(
            "QPushButton { background: %1; color: %2; border: none; border-radius: 18px; padding: 10px 20px; }")
            .arg(theme.scheme.primary.name(), theme.scheme.onPrimary.name()));
    // With canvas as the context object the connection ends when canvas is destroyed, so retry
    // cannot run for a page that is gone.
    QObject::connect(button, &QPushButton::clicked, canvas, std::move(retry));
    column->addWidget(button, 0, Qt::AlignHCenter);
    return button;
}

} // namespace pelorin
