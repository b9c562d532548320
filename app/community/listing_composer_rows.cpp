/*
 * Builds the rows and input controls of a form and shows or hides rows by name. add() makes a
 * holder widget in a column and records it, and show() finds it again through that record. The
 * static helpers make captions, selectors and line fields for any parent and keep no state here.
 */
#include "app/community/listing_composer_rows.h"

#include "app/core/whole_characters.h"
#include "app/ui/app_theme.h"
#include "app/ui/plain_label.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>
#include <algorithm>

namespace pelorin {

namespace {

// An area's label longer than this is cut with an ellipsis in its selector.
constexpr int kComposerAreaChars = 34;

} // namespace

QWidget* ListingComposerRows::add(QVBoxLayout* column, const char* name)
{
    auto* holder = new QWidget(column->parentWidget());
    holder->setObjectName(QStringLiteral("composerRow_") + QLatin1String(name));
    auto* layout = new QVBoxLayout(holder);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    column->addWidget(holder);
    // Names must be unique: a second row of the same name would take over the entry, leaving the
    // first in the column but out of reach of show().
    m_rows.insert(QLatin1String(name), holder);
    return holder;
}

void ListingComposerRows::show(const QString& name, bool visible) const
{
    // The name must have been given to add(); for any other, value() returns null.
    m_rows.value(name)->setVisible(visible);
}

QLabel* ListingComposerRows::caption(const QString& text, QWidget* parent)
{
    return plainLabel(text, 12, 500, &ColorScheme::onSurfaceVariant, parent);
}

QComboBox* ListingComposerRows::selector(const char* name, QWidget* parent)
{
    auto* box = new QComboBox(parent);
    box->setObjectName(QLatin1String(name));
    // The width follows the minimum of 12 characters, not the longest entry, so long labels do not
    // stretch the form.
    box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    box->setMinimumContentsLength(12);
    return box;
}

void ListingComposerRows::fillOptions(QComboBox* box, const ListingOptions& options, const QString& language,
                                      bool elide)
{
    box->addItem(QStringLiteral("—"), QString());
    for (const ListingOption& option : options) {
        const QString label = option.label(language);
        // A label of 35 characters becomes its first 33 and the ellipsis, 34 in all; one of
        // exactly 34 stays whole.
        box->addItem(elide && label.size() > kComposerAreaChars
                         ? label.left(kComposerAreaChars - 1) + QStringLiteral("…")
                         : label,
                     option.key);
        box->setItemData(box->count() - 1, label, Qt::ToolTipRole);
    }
}

QLineEdit* ListingComposerRows::lineField(const char* name, int maxLength, bool digitsOnly, QWidget* parent,
                                          std::function<void(const QString&)> store)
{
    auto* field = new QLineEdit(parent);
    field->setObjectName(QLatin1String(name));
    if (digitsOnly)
        field->setInputMethodHints(Qt::ImhDigitsOnly);
    // The limits hold for what is typed; a longer or wordy value read back from an earlier body
    // stays as it was until edited, so Save can refuse it.
    QObject::connect(field, &QLineEdit::textEdited, field,
                     [field, maxLength, digitsOnly, store = std::move(store)](const QString& text) {
        QString kept = text;
        if (digitsOnly)
            kept.removeIf([](QChar c) { return !c.isDigit(); });
        kept = leftWholeCharacters(kept, maxLength);
        if (kept != text) {
            // setText moves the cursor to the end, so its place is kept, held within the shorter
            // text. Typing "12a" in a digits field leaves "12" and moves the cursor from 3 to 2.
            // setText does not emit textEdited, so this handler is not entered again.
            const int cursor = std::min(field->cursorPosition(), int(kept.size()));
            field->setText(kept);
            field->setCursorPosition(cursor);
        }
        store(kept);
    });
    return field;
}

} // namespace pelorin
