/*
 * Edits the details of the booked days selected in a calendar, with no separate save step: each
 * field writes into the form's booking details as the user changes it. refresh() has to be called
 * after the selection changes; it hides the editor when nothing is selected, updates the range
 * text and has the fields rebuilt when the selection counter has moved. The fields start from the
 * values shown for the selection and write back to the selection as a whole.
 */
#include "app/maritime_cv/maritime_cv_booking_editor.h"

#include "app/core/texts.h"
#include "app/maritime_cv/maritime_cv_calendar_rules.h"
#include "app/maritime_cv/maritime_cv_form.h"
#include "app/ui/app_theme.h"
#include "app/ui/discard_later.h"
#include "app/ui/plain_label.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace pelorin {

namespace {

// A plain enum, so that its values convert to the int that textField() takes as its kind.
enum BookingFieldKind { kBookingText, kBookingPhone, kBookingAmount, kBookingNotes };

// A missing key or a value of another type gives an empty field, not a converted value.
QString bookingFieldText(const JsonValue& details, const QString& key)
{
    const JsonValue value = details.value(key);
    return value.isString() ? value.toString() : QString();
}

} // namespace

MaritimeCvBookingEditor::MaritimeCvBookingEditor(const MaritimeCvCalendar& calendar, MaritimeCvForm& form,
                                                 const QString& language, QWidget* parent)
    : QWidget(parent), m_calendar(calendar), m_form(form), m_language(language)
{
    setObjectName(QStringLiteral("cvBookingEditor"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 6, 0, 0);
    column->setSpacing(8);
    column->addWidget(plainLabel(pickText(language, "Στοιχεία κλεισμένης εργασίας", "Booked job details"), 16, 700,
                                 &ColorScheme::onSurface, this));
    m_range = plainLabel(QString(), 14, 600, &ColorScheme::primary, this);
    m_range->setObjectName(QStringLiteral("cvBookingRange"));
    column->addWidget(m_range);
    // The fields have a container of their own, so buildFields() can clear them without touching
    // the heading, the range or the note.
    m_fields = new QWidget(this);
    m_fieldColumn = new QVBoxLayout(m_fields);
    m_fieldColumn->setContentsMargins(0, 0, 0, 0);
    m_fieldColumn->setSpacing(8);
    column->addWidget(m_fields);
    QLabel* note = plainLabel(
        pickText(
            language,
            "Η αμοιβή και οι πληρωμές παραμένουν ιδιωτικές στο βιογραφικό ενώ σκάφος, επικοινωνία, λιμάνι και σημειώσεις "
            "εμφανίζονται στο Google Calendar.",
            "Payment details stay private in your CV, while vessel, contact, port and notes appear in Google Calendar."),
        12, 400, &ColorScheme::onSurfaceVariant, this);
    note->setObjectName(QStringLiteral("cvBookingNote"));
    note->setWordWrap(true);
    column->addWidget(note);
    // Comes last, because it writes to the range label and fills the field column made above.
    refresh();
}

void MaritimeCvBookingEditor::refresh()
{
    const QStringList& selection = m_calendar.bookedSelection;
    setVisible(!selection.isEmpty());
    if (selection.isEmpty())
        return;
    m_range->setText(maritimeCvBookingRange(selection));
    // Rebuilding only for a new counter value keeps the present fields, with their focus and
    // cursor, when refresh() is called again for the same selection.
    if (m_builtFor != m_calendar.selectionCounter)
        buildFields();
}

void MaritimeCvBookingEditor::buildFields()
{
    clearLayoutLater(m_fieldColumn);
    // Set before any field is made, because the object names contain it: with the counter at 4 the
    // first field is "booking-4-vessel". Fields of one selection can so be told apart from those
    // of the next.
    m_builtFor = m_calendar.selectionCounter;
    const QString& language = m_language;
    textField(QStringLiteral("vessel"), pickText(language, "Όνομα σκάφους", "Vessel name"), kBookingText);
    textField(QStringLiteral("contact"), pickText(language, "Υπεύθυνος / Εταιρεία", "Contact / Company"), kBookingText);
    textField(QStringLiteral("phone"), pickText(language, "Τηλέφωνο", "Phone"), kBookingPhone);
    textField(QStringLiteral("port"), pickText(language, "Λιμάνι / Σημείο επιβίβασης", "Port / Boarding point"),
              kBookingText);
    textField(QStringLiteral("amount"), pickText(language, "Συμφωνημένη αμοιβή (€)", "Agreed payment (€)"),
              kBookingAmount);

    const QString unitLabel = pickText(language, "Τρόπος υπολογισμού", "Payment basis");
    QLabel* caption = plainLabel(unitLabel, 13, 500, &ColorScheme::onSurfaceVariant, m_fields);
    m_fieldColumn->addWidget(caption);
    auto* unit = new QComboBox(m_fields);
    unit->setObjectName(QStringLiteral("booking-unit-%1").arg(m_builtFor));
    unit->setAccessibleName(unitLabel);
    unit->setMinimumHeight(40);
    for (const ListingOption& option : bookingUnitOptions())
        unit->addItem(option.label(language), option.key);
    // A unit that is not among the options gives -1, which leaves the box without a selection.
    unit->setCurrentIndex(unit->findData(
        maritimeCvBookingUnit(maritimeCvBookingShown(m_form.bookingDetails, m_calendar.bookedSelection))));
    caption->setBuddy(unit);
    // activated() fires only for a choice made by the user, so setting the index above writes
    // nothing. It also fires when the same entry is picked again.
    connect(unit, &QComboBox::activated, this, [this, unit](int index) {
        writeMaritimeCvBooking(m_form.bookingDetails, m_calendar.bookedSelection, QStringLiteral("unit"),
                               unit->itemData(index).toString());
    });
    m_fieldColumn->addWidget(unit);

    textField(QStringLiteral("paid"), pickText(language, "Ποσό που εισπράχθηκε (€)", "Amount received (€)"),
              kBookingAmount);
    textField(QStringLiteral("notes"), pickText(language, "Προσωπικές σημειώσεις", "Private notes"), kBookingNotes);
}

// Makes a caption and an input for one key. Notes get a box of several lines and return early; the
// other kinds share a one-line field with extra settings for phone and amount.
void MaritimeCvBookingEditor::textField(const QString& key, const QString& label, int kind)
{
    const QString shown = bookingFieldText(maritimeCvBookingShown(m_form.bookingDetails, m_calendar.bookedSelection),
                                           key);
    QLabel* caption = plainLabel(label, 13, 500, &ColorScheme::onSurfaceVariant, m_fields);
    m_fieldColumn->addWidget(caption);
    const QString name = QStringLiteral("booking-%1-%2").arg(m_builtFor).arg(key);
    if (kind == kBookingNotes) {
        auto* notes = new QPlainTextEdit(shown, m_fields);
        notes->setObjectName(name);
        notes->setAccessibleName(label);
        // Tab moves on to the next field and is not typed into the notes.
        notes->setTabChangesFocus(true);
        // Room for three lines plus a fixed 18 pixels: with a line spacing of 16 the box is 66
        // pixels high.
        notes->setFixedHeight(notes->fontMetrics().lineSpacing() * 3 + 18);
        // textChanged() reports changes made by code as well, so the text is put in by the
        // constructor, before this connection, and is not written straight back.
        connect(notes, &QPlainTextEdit::textChanged, this, [this, notes, key] {
            writeMaritimeCvBooking(m_form.bookingDetails, m_calendar.bookedSelection, key, notes->toPlainText());
        });
        caption->setBuddy(notes);
        m_fieldColumn->addWidget(notes);
        return;
    }
    auto* edit = new QLineEdit(shown, m_fields);
    edit->setObjectName(name);
    edit->setAccessibleName(label);
    edit->setMinimumHeight(40);
    if (kind == kBookingPhone)
        edit->setInputMethodHints(Qt::ImhDialableCharactersOnly);
    if (kind == kBookingAmount) {
        // Digits and a decimal mark, no sign; kept as typed.
        edit->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
        // One decimal mark at most: "1200,50" and "1200.5" can be typed, but in "1.200,50" the
        // comma is refused. An empty field is accepted. The validator belongs to the field and is
        // deleted with it.
        edit->setValidator(
            new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*[.,]?[0-9]*")), edit));
    }
    // The selection is read at the moment of typing, not when the field was made, so refresh()
    // must follow a change of selection before the user types again, or the text goes to the new
    // days.
    connect(edit, &QLineEdit::textEdited, this, [this, key](const QString& text) {
        writeMaritimeCvBooking(m_form.bookingDetails, m_calendar.bookedSelection, key, text);
    });
    caption->setBuddy(edit);
    m_fieldColumn->addWidget(edit);
}

} // namespace pelorin
