/*
 * Shows a modal form for one directory entry and hands back what was typed. ask builds the dialog
 * and waits on presentForm, while the constructor fills the fields from the row given, or leaves
 * the text fields blank for a new entry. Save gathers the fields through entry and closes the
 * overlay with them only once they pass the checks; Cancel closes it without a value. Nothing is
 * stored here, and the result carries no row id, so a caller that edits a row must keep the id
 * itself.
 */
#include "app/marine_services/marine_service_dialog.h"

#include "app/core/texts.h"
#include "app/marine_services/marine_service_checks.h"
#include "app/marine_services/marine_service_directory.h"
#include "app/ui/app_theme.h"
#include "app/ui/button_text.h"
#include "app/ui/field_message.h"
#include "app/ui/form_dialog.h"
#include "app/ui/modal_overlay.h"
#include "app/ui/plain_label.h"
#include "app/ui/transient_bar.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

namespace pelorin {

namespace {

constexpr int kServiceDialogWidth = 450;

// Puts a caption and its field into the layout and returns the field in its own type, so the
// constructor can create and keep it in one expression. The field must already have a parent,
// since the caption takes the same one.
template <typename Field>
Field* serviceDialogField(QVBoxLayout* layout, Field* field, const QString& objectName, const QString& label)
{
    QLabel* caption = plainLabel(label, 12, 500, &ColorScheme::onSurfaceVariant, field->parentWidget());
    layout->addWidget(caption);
    field->setObjectName(objectName);
    // The caption is a separate widget, so the field carries the same text itself for screen
    // readers.
    field->setAccessibleName(label);
    layout->addWidget(field);
    // Adds to the layout's own spacing of 4: a field stands 8 from the next caption but 4 from its
    // own, which shows which caption belongs to it.
    layout->addSpacing(4);
    return field;
}

QLineEdit* serviceDialogLine(QVBoxLayout* layout, QWidget* parent, const char* objectName, const QString& label,
                             const QString& text)
{
    return serviceDialogField(layout, new QLineEdit(text, parent), QString::fromLatin1(objectName), label);
}

} // namespace

// The language and the row are taken by value because a coroutine can suspend; a reference
// parameter could dangle by the time it resumes.
QCoro::Task<std::optional<MarineServiceEntry>> MarineServiceDialog::ask(QWidget* over, QString language,
                                                                        std::optional<Row> row)
{
    auto* dialog = new MarineServiceDialog(language, row);
    ModalOptions options;
    options.maxWidth = kServiceDialogWidth;
    QCoro::Task<std::optional<MarineServiceEntry>> shown = presentForm<MarineServiceEntry>(over, dialog, options);
    co_return co_await std::move(shown);
}

MarineServiceDialog::MarineServiceDialog(const QString& language, const std::optional<Row>& row) : m_language(language)
{
    setObjectName(QStringLiteral("marineServiceDialog"));
    // Gives empty text for every column when there is no row, so the same field-building lines
    // serve both a new entry and an edit. It captures row by reference and must not be kept beyond
    // the constructor.
    const auto value = [&row](const char* column) {
        return row ? marineServiceValue(*row, QString::fromLatin1(column)) : QString();
    };
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 16, 0, 12);
    outer->setSpacing(8);
    QLabel* title = plainLabel(row ? pickText(language, "Επεξεργασία υπηρεσίας", "Edit service")
                                   : pickText(language, "Νέα υπηρεσία", "New service"),
                               20, 600, &ColorScheme::onSurface, this);
    title->setObjectName(QStringLiteral("serviceDialogTitle"));
    title->setContentsMargins(24, 0, 24, 0);
    outer->addWidget(title);

    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("serviceDialogScroll"));
    // The fields follow the width of the viewport, so long content scrolls only downwards and the
    // horizontal bar can stay off.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* fields = new QWidget(scroll);
    fields->setObjectName(QStringLiteral("serviceDialogFields"));
    auto* layout = new QVBoxLayout(fields);
    layout->setContentsMargins(24, 4, 24, 4);
    layout->setSpacing(4);
    m_name = serviceDialogLine(layout, fields, "serviceNameField", pickText(language, "Όνομα *", "Name *"),
                               value("name"));
    m_category = serviceDialogField(layout, new QComboBox(fields), QStringLiteral("serviceCategoryField"),
                                    pickText(language, "Κατηγορία", "Category"));
    for (const MarineServiceCategory& category : marineServiceCategories())
        m_category->addItem(pickText(language, category.greek, category.english), QString::fromLatin1(category.key));
    const QString category = value("category");
    // A new entry starts at "mechanic", a row with the key "marina" at "marina", and a row whose
    // key is empty or not in the table at "other". Without that last case findData would give -1,
    // nothing would be selected and entry would return an empty category. Saving such a row
    // therefore stores "other" in place of its former key.
    const QString start = !row              ? QStringLiteral("mechanic")
        : isMarineServiceCategory(category) ? category
                                            : QStringLiteral("other");
    m_category->setCurrentIndex(m_category->findData(start));
    m_region = serviceDialogLine(layout, fields, "serviceRegionField", pickText(language, "Περιοχή", "Region"),
                                 value("region"));
    m_city = serviceDialogLine(layout, fields, "serviceCityField", pickText(language, "Πόλη", "City"), value("city"));
    m_address = serviceDialogLine(layout, fields, "serviceAddressField", pickText(language, "Διεύθυνση", "Address"),
                                  value("address"));
    m_phone = serviceDialogLine(layout, fields, "servicePhoneField", pickText(language, "Τηλέφωνο", "Phone"),
                                value("phone"));
    // Input hints only steer an on-screen keyboard; they do not validate the text, so save still
    // has to check it.
    m_phone->setInputMethodHints(Qt::ImhDialableCharactersOnly);
    m_email = serviceDialogLine(layout, fields, "serviceEmailField", QStringLiteral("Email"), value("email"));
    m_email->setInputMethodHints(Qt::ImhEmailCharactersOnly);
    m_website = serviceDialogLine(layout, fields, "serviceWebsiteField", pickText(language, "Ιστοσελίδα", "Website"),
                                  value("website"));
    m_website->setInputMethodHints(Qt::ImhUrlCharactersOnly);
    m_notes = serviceDialogField(layout, new QPlainTextEdit(value("notes"), fields),
                                 QStringLiteral("serviceNotesField"), pickText(language, "Σημειώσεις", "Notes"));
    // Room for two lines plus 18 pixels for frame and margins: a line spacing of 16 gives a height
    // of 50.
    m_notes->setFixedHeight(2 * m_notes->fontMetrics().lineSpacing() + 18);
    // Tab moves on to the buttons instead of typing a tab character into the notes.
    m_notes->setTabChangesFocus(true);
    scroll->setWidget(fields);
    // The stretch gives spare height to the scroll area, so the title and the buttons stay in view
    // while the fields scroll.
    outer->addWidget(scroll, 1);

    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(24, 0, 24, 0);
    buttons->addStretch(1);
    auto* cancel = new QPushButton(buttonText(pickText(language, "Ακύρωση", "Cancel")), this);
    cancel->setObjectName(QStringLiteral("serviceCancelButton"));
    cancel->setProperty("outlined", true);
    connect(cancel, &QPushButton::clicked, this, [this] { ModalOverlay::close(this); });
    buttons->addWidget(cancel);
    auto* save = new QPushButton(buttonText(pickText(language, "Αποθήκευση", "Save")), this);
    save->setObjectName(QStringLiteral("serviceSaveButton"));
    connect(save, &QPushButton::clicked, this, &MarineServiceDialog::save);
    buttons->addWidget(save);
    outer->addLayout(buttons);
    // Runs from the event loop, after the constructor has returned and the caller could show the
    // dialog. With m_name as the context object, the call is dropped if the field is destroyed
    // first.
    QTimer::singleShot(0, m_name, [field = m_name] { field->setFocus(); });
}

// Raises the width to at least the modal's maximum and leaves the height alone: a hint of 380 x
// 500 becomes 450 x 500.
QSize MarineServiceDialog::sizeHint() const
{
    return QWidget::sizeHint().expandedTo(QSize(kServiceDialogWidth, 0));
}

// The values are matched to MarineServiceEntry by position, and all nine are QString, so a swapped
// pair would still compile and end up in the wrong columns. The category comes from the item's
// data, the language-independent key, and not from the name shown.
MarineServiceEntry MarineServiceDialog::entry() const
{
    return {m_name->text().trimmed(),  m_category->currentData().toString(), m_region->text().trimmed(),
            m_city->text().trimmed(),  m_address->text().trimmed(),          m_phone->text().trimmed(),
            m_email->text().trimmed(), m_website->text().trimmed(),          m_notes->toPlainText().trimmed()};
}

// Checks the name first and stops there, so problems in the other fields are shown only once a
// name is present. Each failed check leaves the dialog open with the typed text intact.
void MarineServiceDialog::save()
{
    const MarineServiceEntry typed = entry();
    if (typed.name.isEmpty()) {
        TransientBar::show(this, pickText(m_language, "Συμπλήρωσε όνομα.", "Name is required."));
        m_name->setFocus();
        return;
    }
    // A Call, Email or Website button must have something to dial, write to or open.
    if (!showFieldProblems(marineServiceEntryProblems(typed, m_language),
                           {{QStringLiteral("phone"), m_phone},
                            {QStringLiteral("email"), m_email},
                            {QStringLiteral("website"), m_website}}))
        return;
    // The QVariant must hold exactly MarineServiceEntry, the type ask requests from presentForm;
    // the header's Q_DECLARE_METATYPE makes it storable.
    ModalOverlay::close(this, QVariant::fromValue(typed));
}

} // namespace pelorin
