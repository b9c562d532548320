/*
 * Builds the widgets that reference pages have in common: a header card, a muted note and a
 * guarded step for adding content. Colours are read from the current theme at the time of the
 * call, so a page has to build these parts again to follow a theme change.
 */
#include "app/nautical_reference/reference_page_parts.h"

#include "app/core/errors.h"
#include "app/core/language_controller.h"
#include "app/ui/app_theme.h"
#include "app/ui/column_card.h"
#include "app/ui/plain_label.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace pelorin {

QFrame* referenceHeaderCard(const QString& objectName, const QPixmap& sign, const QString& title, const QString& line,
                            QWidget* parent)
{
    const AppTheme theme = AppTheme::current();
    QFrame* card = columnCard(objectName, parent);
    auto* row = new QHBoxLayout;
    row->setSpacing(14);
    auto* icon = new QLabel(card);
    icon->setPixmap(sign);
    icon->setAlignment(Qt::AlignTop);
    row->addWidget(icon, 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(4);
    QLabel* heading = plainLabel(title, 18, 700, theme.scheme.onSurface, card);
    heading->setObjectName(objectName + QStringLiteral("_title"));
    texts->addWidget(heading);
    QLabel* under = plainLabel(line, 13, 400, theme.scheme.onSurfaceVariant, card);
    under->setObjectName(objectName + QStringLiteral("_line"));
    texts->addWidget(under);
    row->addLayout(texts, 1);
    // The row joins the layout columnCard made, which must be a QVBoxLayout: the cast gives null
    // for another kind and is not checked.
    qobject_cast<QVBoxLayout*>(card->layout())->addLayout(row);
    return card;
}

void addReferenceContent(QVBoxLayout* column, QWidget* parent, const std::function<void()>& build)
{
    try {
        // Runs before this function returns, so build may capture the caller's locals by
        // reference. Widgets it added before throwing stay in the column, with the failure text
        // below them.
        build();
    } catch (const std::exception& error) {
        QLabel* failure = plainLabel(errorText(error, LanguageController::instance().language()), 14, 500,
                                     AppTheme::current().scheme.error, parent);
        failure->setObjectName(QStringLiteral("referenceContentFailure"));
        column->addWidget(failure);
    }
}

QLabel* referenceNote(const QString& objectName, const QString& text, QWidget* parent)
{
    QLabel* note = plainLabel(text, 12, 400, AppTheme::current().scheme.onSurfaceVariant, parent);
    note->setObjectName(objectName);
    return note;
}

} // namespace pelorin
