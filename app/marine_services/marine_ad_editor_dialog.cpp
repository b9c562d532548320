/*
 * Builds the form for one advertisement, fills it from a MarineAdForm and hands back what was
 * entered. Callers go through ask(), which shows the dialog and waits until ModalOverlay::close
 * ends it, with a MarineAdEdit from save() or with no value from Cancel. The date and banner
 * pickers are coroutines started by clicks, so they check a ScreenGuard after waiting, before they
 * touch the dialog again. The widgets hold the typed values until save() reads them, while m_form
 * keeps the values that have no widget and m_banner the newly chosen picture.
 */
#include "app/marine_services/marine_ad_editor_dialog.h"

#include "app/core/clock.h"
#include "app/core/file_picker.h"
#include "app/core/texts.h"
#include "app/marine_services/marine_banner_picture.h"
#include "app/marine_services/marine_banner_view.h"
#include "app/ui/button_text.h"
#include "app/ui/dialogs.h"
#include "app/ui/form_dialog.h"
#include "app/ui/modal_overlay.h"
#include "app/ui/nautical_icons.h"
#include "app/ui/plain_label.h"
#include "app/ui/screen_guard.h"
#include "app/ui/switch.h"
#include "app/ui/theme_controller.h"

#include <QEvent>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace pelorin {

namespace {

constexpr int kAdEditorPreviewHeight = 120;

} // namespace

// The advertisement and language are taken by value because the coroutine lives on after the call
// that started it. An empty ad stands for a new advertisement, which is what the panel's New
// button passes; the panel takes an empty result as nothing to save.
QCoro::Task<std::optional<MarineAdEdit>> MarineAdEditorDialog::ask(QWidget* over, std::optional<JsonValue> ad,
                                                                   QString language)
{
    auto* dialog = new MarineAdEditorDialog(marineAdForm(ad), language);
    QCoro::Task<std::optional<MarineAdEdit>> shown = presentForm<MarineAdEdit>(over, dialog, 480);
    co_return co_await std::move(shown);
}

// m_column has to exist before the first textField, dateField or addSwitch call, since these
// append to it. The order of those calls is the order on screen.
MarineAdEditorDialog::MarineAdEditorDialog(const MarineAdForm& form, const QString& language)
    : m_language(language), m_form(form)
{
    setObjectName(QStringLiteral("marineAdEditorDialog"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(24, 20, 24, 16);
    outer->setSpacing(10);
    QLabel* heading = plainLabel(pickText(language, "Διαχείριση διαφήμισης", "Manage advertisement"), 20, 600,
                                 &ColorScheme::onSurface, this);
    heading->setObjectName(QStringLiteral("marineAdEditorTitle"));
    outer->addWidget(heading);

    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("marineAdEditorScroll"));
    // Lets the body follow the viewport's width, so the fields stretch with the dialog.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->viewport()->setAutoFillBackground(false);
    auto* body = new QWidget(scroll);
    m_column = new QVBoxLayout(body);
    m_column->setContentsMargins(0, 0, 8, 0);
    m_column->setSpacing(6);

    m_title = textField("marineAdTitleField", pickText(language, "Επιχείρηση / Τίτλος", "Business / Title"), form.title,
                        body);
    // Put together by hand rather than with textField, which makes a one-line QLineEdit; the
    // description may have several lines.
    QLabel* descriptionLabel = plainLabel(pickText(language, "Περιγραφή", "Description"), 12, 400,
                                          &ColorScheme::onSurfaceVariant, body);
    m_description = new QPlainTextEdit(form.description, body);
    m_description->setObjectName(QStringLiteral("marineAdDescriptionField"));
    m_description->setAccessibleName(descriptionLabel->text());
    // Tab moves on to the category field instead of typing a tab character into the text.
    m_description->setTabChangesFocus(true);
    // Room for three lines in the widget's own font plus 14 pixels: a line spacing of 16 gives 16
    // * 3 + 14 = 62. Longer text scrolls inside the field.
    m_description->setFixedHeight(QFontMetrics(m_description->font()).lineSpacing() * 3 + 14);
    m_column->addWidget(descriptionLabel);
    m_column->addWidget(m_description);
    m_category = textField("marineAdCategoryField", pickText(language, "Κατηγορία", "Category"), form.category, body);
    m_region = textField("marineAdRegionField", pickText(language, "Περιοχή", "Region"), form.region, body);
    m_phone = textField("marineAdPhoneField", pickText(language, "Τηλέφωνο", "Phone"), form.phone, body);
    m_website = textField("marineAdWebsiteField", QStringLiteral("Website (https://)"), form.website, body);
    m_priority = textField("marineAdPriorityField", pickText(language, "Προτεραιότητα 0–100", "Priority 0–100"),
                           form.priority, body);
    m_startsAt = dateField("marineAdStartsAtField", pickText(language, "Έναρξη (προαιρετική)", "Start (optional)"),
                           form.startsAt, body);
    m_endsAt = dateField("marineAdEndsAtField", pickText(language, "Λήξη (προαιρετική)", "End (optional)"), form.endsAt,
                         body);

    // Captures by reference, which holds because it is called within this constructor and never
    // stored.
    const auto addSwitch = [&](const char* name, const char* greek, const char* english, bool on) {
        auto* option = new Switch(pickText(language, greek, english), body);
        option->setObjectName(QLatin1String(name));
        option->setChecked(on);
        m_column->addWidget(option);
        return option;
    };
    m_inServices = addSwitch("marineAdInServices", "Τοπικές Υπηρεσίες", "Services", form.inServices);
    m_inCommunity = addSwitch("marineAdInCommunity", "Αγγελίες & Συζητήσεις", "Community", form.inCommunity);
    m_featured = addSwitch("marineAdFeatured", "Προτεινόμενο banner", "Featured banner", form.featured);
    m_active = addSwitch("marineAdActive", "Ενεργό", "Active", form.active);

    auto* choose = new QPushButton(
        buttonText(pickText(language, "Επιλογή φωτογραφίας / banner", "Choose photo / banner")), body);
    choose->setObjectName(QStringLiteral("marineAdChooseBanner"));
    choose->setProperty("outlined", true);
    // The returned task is dropped. A QCoro task starts at once and runs on without being awaited,
    // so pickBanner has to deal with a failing picker itself.
    connect(choose, &QPushButton::clicked, this, [this] { pickBanner(); });
    m_column->addSpacing(6);
    m_column->addWidget(choose, 0, Qt::AlignLeft);
    m_preview = new MarineBannerView(body);
    m_preview->setObjectName(QStringLiteral("marineAdBannerPreview"));
    m_preview->setFixedHeight(kAdEditorPreviewHeight);
    m_preview->setVisible(form.imageUrl.startsWith(QLatin1String("https://")));
    m_preview->showAddress(form.imageUrl, pickText(language, "Η εικόνα δεν φορτώθηκε: ", "Image failed to load: "),
                           language);
    m_column->addWidget(m_preview);
    m_bannerError = plainLabel(QString(), 13, 400, &ColorScheme::error, body);
    m_bannerError->setObjectName(QStringLiteral("marineAdBannerError"));
    m_bannerError->hide();
    m_column->addWidget(m_bannerError);
    // Handed over once the body's layout is filled, so the scroll area takes a body that already
    // has its contents and size hint.
    scroll->setWidget(body);
    // The stretch gives the spare height to the scroll area, so the heading and the buttons stay
    // in place while the fields scroll.
    outer->addWidget(scroll, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto* cancel = new QPushButton(buttonText(pickText(language, "Άκυρο", "Cancel")), this);
    cancel->setObjectName(QStringLiteral("marineAdEditorCancel"));
    cancel->setProperty("outlined", true);
    // Closes without a value, unlike save(), so the changes typed so far are dropped.
    connect(cancel, &QPushButton::clicked, this, [this] { ModalOverlay::close(this); });
    buttons->addWidget(cancel);
    auto* saveButton = new QPushButton(buttonText(pickText(language, "Αποθήκευση", "Save")), this);
    saveButton->setObjectName(QStringLiteral("marineAdEditorSave"));
    connect(saveButton, &QPushButton::clicked, this, &MarineAdEditorDialog::save);
    buttons->addWidget(saveButton);
    outer->addLayout(buttons);
    setMinimumWidth(432);
}

// Appends a caption and a one-line field to m_column. The caption's text is also the accessible
// name, so a screen reader announces the field by it; parent owns both widgets.
QLineEdit* MarineAdEditorDialog::textField(const char* name, const QString& label, const QString& text, QWidget* parent)
{
    QLabel* caption = plainLabel(label, 12, 400, &ColorScheme::onSurfaceVariant, parent);
    auto* field = new QLineEdit(text, parent);
    field->setObjectName(QLatin1String(name));
    field->setAccessibleName(label);
    caption->setBuddy(field);
    m_column->addWidget(caption);
    m_column->addWidget(field);
    return field;
}

// Like textField, but the field shares its row with a clear and a calendar button. The value stays
// plain text, so an empty field means no date.
QLineEdit* MarineAdEditorDialog::dateField(const char* name, const QString& label, const QString& text, QWidget* parent)
{
    QLabel* caption = plainLabel(label, 12, 400, &ColorScheme::onSurfaceVariant, parent);
    auto* row = new QHBoxLayout;
    row->setSpacing(4);
    auto* field = new QLineEdit(text, parent);
    field->setObjectName(QLatin1String(name));
    field->setAccessibleName(label);
    field->setPlaceholderText(pickText(m_language, "Χωρίς ημερομηνία", "No date"));
    // Routes the field's mouse events through eventFilter, which tells the two date fields apart
    // from other objects by their pointers.
    field->installEventFilter(this);
    caption->setBuddy(field);
    row->addWidget(field, 1);
    const AppTheme theme = AppTheme::current();
    auto* clear = new QToolButton(parent);
    // Button names are built from the field's name: marineAdStartsAtField gives
    // marineAdStartsAtFieldClear and marineAdStartsAtFieldCalendar.
    clear->setObjectName(QLatin1String(name) + QStringLiteral("Clear"));
    clear->setIcon(nauticalIcon(NauticalIcon::Close, 18, theme.scheme.onSurfaceVariant));
    clear->setToolTip(pickText(m_language, "Καθαρισμός", "Clear"));
    clear->setAccessibleName(clear->toolTip());
    clear->setAutoRaise(true);
    clear->setVisible(!text.isEmpty());
    connect(clear, &QToolButton::clicked, field, &QLineEdit::clear);
    // textChanged is sent for typed, picked and cleared text alike, so the button follows the
    // field however its text changes. The line above that sets the visibility covers the text
    // given at creation, which sends no signal here.
    connect(field, &QLineEdit::textChanged, clear, [clear](const QString& now) { clear->setVisible(!now.isEmpty()); });
    row->addWidget(clear);
    auto* calendar = new QToolButton(parent);
    calendar->setObjectName(QLatin1String(name) + QStringLiteral("Calendar"));
    calendar->setIcon(nauticalIcon(NauticalIcon::Calendar, 18, theme.scheme.primary));
    calendar->setToolTip(pickText(m_language, "Ημερολόγιο", "Calendar"));
    calendar->setAccessibleName(calendar->toolTip());
    calendar->setAutoRaise(true);
    connect(calendar, &QToolButton::clicked, this, [this, field] { pickDate(field); });
    row->addWidget(calendar);
    m_column->addWidget(caption);
    m_column->addLayout(row);
    return field;
}

// The pointer comparison also makes the cast valid, as both members are QLineEdits. The event is
// passed on to the base class rather than consumed, so the field still gets its release and places
// the cursor.
bool MarineAdEditorDialog::eventFilter(QObject* watched, QEvent* event)
{
    // A tap on a date field opens the picker; typing into it still works.
    if (event->type() == QEvent::MouseButtonRelease && (watched == m_startsAt || watched == m_endsAt))
        pickDate(static_cast<QLineEdit*>(watched));
    return QWidget::eventFilter(watched, event);
}

// Opens the calendar on the day in the field, or on today when the text is no ISO date: 2025-03-14
// opens on that day, while an empty field or 14/3 opens on today. Today comes from Clock, the same
// source the rest of the class would have to use for it.
QCoro::Task<> MarineAdEditorDialog::pickDate(QLineEdit* field)
{
    ScreenGuard guard(this);
    const QDate typed = QDate::fromString(field->text(), Qt::ISODate);
    const QDate initial = typed.isValid() ? typed : Clock::instance().now().date();
    // The two dates limit what the calendar offers, from 2020 to 2100. Text typed into the field
    // does not pass through here.
    QCoro::Task<std::optional<QDate>> picking = Dialogs::pickDate(
        this, pickText(m_language, "Επιλογή ημερομηνίας", "Select date"), initial, QDate(2020, 1, 1), QDate(2100, 1, 1),
        pickText(m_language, "Επιλογή", "Select"), pickText(m_language, "Άκυρο", "Cancel"));
    const std::optional<QDate> picked = co_await std::move(picking);
    // Cancelling leaves the field's text as it was. The guard is asked because the dialog, and the
    // field with it, may have gone while the calendar was open.
    if (!picked || !guard.ok())
        co_return;
    field->setText(marineAdDateText(*picked));
    field->deselect();
}

// Waits for a picture file and passes its path to chooseBannerFile. Cancelling returns early, so
// an earlier choice and its message stay.
QCoro::Task<> MarineAdEditorDialog::pickBanner()
{
    ScreenGuard guard(this);
    QString path;
    try {
        QCoro::Task<std::optional<QString>> picking = FilePicker::pickFile(
            {QStringLiteral("jpg"), QStringLiteral("jpeg"), QStringLiteral("png"), QStringLiteral("webp"),
             QStringLiteral("gif"), QStringLiteral("bmp")},
            QStringLiteral("pictures"));
        const std::optional<QString> picked = co_await std::move(picking);
        if (!picked || !guard.ok())
            co_return;
        path = *picked;
    } catch (const std::exception&) {
        if (!guard.ok())
            co_return;
        // A picker that failed goes on with an empty path, so the outcome is decided and shown by
        // chooseBannerFile like that of any other file.
        path.clear();
    }
    chooseBannerFile(path);
}

// Replaces the banner only when the file could be read and prepared. After a problem m_banner and
// the preview keep their earlier state: with a good picture chosen first and a too large one
// second, the message appears and the first picture is still what save() returns.
void MarineAdEditorDialog::chooseBannerFile(const QString& path)
{
    const MarineBannerFile file = readMarineBannerFile(path);
    if (file.problem == MarineBannerProblem::None) {
        m_banner = file.banner.jpeg;
        m_bannerErrorText.clear();
        // Decoded from the prepared JPEG and not from the picked file, so the preview shows the
        // very bytes that are handed back.
        m_preview->showImage(QImage::fromData(file.banner.jpeg, "JPEG"));
        m_preview->show();
    } else if (file.problem == MarineBannerProblem::TooLarge) {
        m_bannerErrorText = pickText(m_language, "Η αρχική φωτογραφία ξεπερνά τα 10 MB.",
                                     "Original image exceeds 10 MB.");
    } else {
        m_bannerErrorText = pickText(m_language, "Δεν ήταν δυνατή η επεξεργασία της εικόνας. Δοκίμασε άλλη φωτογραφία.",
                                     "Could not process image. Please try another photo.");
    }
    // One string drives the label and bannerError(); success has emptied it, which hides the
    // label.
    m_bannerError->setText(m_bannerErrorText);
    m_bannerError->setVisible(!m_bannerErrorText.isEmpty());
}

void MarineAdEditorDialog::save()
{
    // Starts from the form the dialog was opened with, so values without a widget, such as
    // imageUrl and driveFileId, come through unchanged. The banner stays empty unless a new
    // picture was accepted, and the panel then uploads nothing.
    MarineAdEdit edit{m_form, m_banner};
    edit.form.title = m_title->text();
    edit.form.description = m_description->toPlainText();
    edit.form.category = m_category->text();
    edit.form.region = m_region->text();
    edit.form.phone = m_phone->text();
    edit.form.website = m_website->text();
    edit.form.priority = m_priority->text();
    edit.form.startsAt = m_startsAt->text();
    edit.form.endsAt = m_endsAt->text();
    edit.form.inServices = m_inServices->isChecked();
    edit.form.inCommunity = m_inCommunity->isChecked();
    edit.form.featured = m_featured->isChecked();
    edit.form.active = m_active->isChecked();
    // The edit travels as a QVariant, which is why the header declares MarineAdEdit as a metatype.
    ModalOverlay::close(this, QVariant::fromValue(edit));
}

} // namespace pelorin
