/*
 * Edits one document record of a boat: the form is built once, filled from the store, and written
 * back by the save button or on the way to attaching a file. User actions change the member values
 * and then call refresh(), which redraws the screen from them. Three flags steer the flow:
 * m_loaded holds back saving and attaching until a read has succeeded, m_actionBusy keeps a save
 * and an attach from overlapping, and m_awaitingRecord lets a later store change reload the form
 * until the user touches it. The coroutines can outlive the screen, so they ask their ScreenGuard
 * after a wait before using members again. A save pops the page with the saved input, which open()
 * reports as true.
 */
#include "app/boats/document_details_screen.h"

#include "app/store/records_watch.h"
#include "app/ui/field_message.h"
#include "app/ui/form_dialog.h"

#include "app/boats/boat_records.h"
#include "app/boats/document_attachment_tile.h"
#include "app/boats/document_attachments.h"
#include "app/boats/document_catalogue.h"
#include "app/boats/document_record.h"
#include "app/boats/document_record_form.h"
#include "app/boats/document_records.h"
#include "app/boats/media_module.h"
#include "app/core/construction_parent.h"
#include "app/core/iso_timestamp.h"
#include "app/boats/reminder_router.h"
#include "app/ui/app_theme.h"
#include "app/boats/boat_access.h"
#include "app/boats/boat_database_scope.h"
#include "app/core/clock.h"
#include "app/ui/button_text.h"
#include "app/ui/colour_contrast.h"
#include "app/core/diagnostics.h"
#include "app/core/errors.h"
#include "app/core/json_value.h"
#include "app/core/texts.h"
#include "app/core/file_picker.h"
#include "app/core/share.h"
#include "app/ui/step_button.h"
#include "app/ui/switch.h"
#include "app/ui/theme_controller.h"
#include "app/core/url_launcher.h"
#include "app/store/account_database.h"
#include "app/store/account_database_context.h"
#include "app/ui/centred_list.h"
#include "app/ui/dialogs.h"
#include "app/ui/load_failure_panel.h"
#include "app/ui/nautical_app_bar.h"
#include "app/ui/root_navigator.h"
#include "app/ui/route_names.h"
#include "app/ui/screen_guard.h"
#include "app/ui/transient_bar.h"
#include "app/ui/tile_keys.h"

#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

// The page pops with the record it saved.
Q_DECLARE_METATYPE(pelorin::DocumentRecordInput)

namespace pelorin {

namespace {

// applyTheme() compares the accent with this value to tell whether navy was kept, so the two must
// stay the same colour.
const QColor kDetailsNavy(0xFF0A2540);

// The screen's navy accent, or the theme's primary where navy would vanish (the dark theme).
QColor detailsAccent(const AppTheme& theme)
{
    return readableOn(kDetailsNavy, theme.pageBackground, theme.scheme.primary);
}

// The tile starts without text: refresh() writes its caption and date, and applyTheme() gives it
// its colour.
QPushButton* detailsTile(QWidget* parent, const QString& objectName)
{
    auto* tile = new QPushButton(parent);
    tile->setObjectName(objectName);
    tile->setFlat(true);
    tile->setCursor(Qt::PointingHandCursor);
    tileOpensWithEnter(tile);
    return tile;
}

// Puts a caption and its input below each other in the column. The caption's object name comes
// from the field's: "costField" gives "costFieldLabel".
QLineEdit* detailsField(QWidget* parent, QVBoxLayout* column, const QString& objectName, const QString& label)
{
    auto* caption = new QLabel(label, parent);
    caption->setObjectName(objectName + QStringLiteral("Label"));
    column->addWidget(caption);
    auto* field = new QLineEdit(parent);
    field->setObjectName(objectName);
    column->addWidget(field);
    return field;
}

} // namespace

// The order in the body matters: build() creates the widgets that applyTheme() and loadRecord()
// use without null checks, and it sets m_canEdit, which applyTheme() reads. The loading coroutine
// starts at once and runs up to its first wait inside the constructor; the rest follows from the
// event loop.
DocumentDetailsScreen::DocumentDetailsScreen(qint64 boatId, QString documentKey, QString itemName, QString categoryId,
                                             QString language, QWidget* parent)
    : QWidget(parent), m_boatId(boatId), m_documentKey(std::move(documentKey)), m_itemName(std::move(itemName)),
      m_categoryId(std::move(categoryId)), m_language(std::move(language))
{
    setObjectName(QStringLiteral("documentDetailsScreen"));
    // Opened from a reminder over any page, it still says whose record it edits.
    RootNavigator::setPageBoat(this, m_boatId);
    build();
    applyTheme();
    connect(&ThemeController::instance(), &ThemeController::changed, this, &DocumentDetailsScreen::applyTheme);
    // Only while the record or its boat was missing: a form being edited keeps what was typed.
    new RecordsWatch(
        RecordsScope{nullptr, m_boatId, {QStringLiteral("document_records"), QStringLiteral("boats")}},
        [this] {
        // While a save or an attach is running the reload is skipped, so the fields being stored
        // are not replaced halfway through.
        if (m_awaitingRecord && !m_actionBusy)
            loadRecord();
        },
        this);
    loadRecord();
}

// Runs once after build() and again at each theme change. It ends in refresh() because the
// no-expiry line takes its accent colour there, not here.
void DocumentDetailsScreen::applyTheme()
{
    const AppTheme theme = AppTheme::current();
    for (QPushButton* tile : {m_issueTile, m_expiryTile})
        tile->setStyleSheet(QStringLiteral("QPushButton { text-align: left; padding: 8px 4px; color: %1; }")
                                .arg(theme.scheme.onSurface.name()));
    // Found by the object name given in build(); renaming the divider in one place alone would
    // leave a null pointer here.
    findChild<QFrame*>(QStringLiteral("issueDivider"))
        ->setStyleSheet(QStringLiteral("color: %1;").arg(theme.divider.color.name()));
    if (m_save) {
        // The one filled button of the screen; attaching is secondary and outlined.
        const QColor fill = detailsAccent(theme);
        // White text belongs to the navy fill. When detailsAccent() fell back to the theme's
        // primary, the text colour made for the theme's filled buttons is used instead.
        const QColor ink = fill == kDetailsNavy ? QColor(Qt::white) : theme.filledButton.foreground;
        m_save->setStyleSheet(
            QStringLiteral("QPushButton { background: %1; color: %2; border-radius: 8px; font-weight: bold; }"
                           " QPushButton:disabled { background: %3; color: %4; }")
                .arg(fill.name(), ink.name(), theme.scheme.surfaceContainerHigh.name(),
                     theme.scheme.onSurfaceVariant.name()));
    }
    // The style sheet draws every input alike; a field the member may not change must not look
    // like one that takes typing.
    const QString readOnly = m_canEdit
        ? QString()
        : QStringLiteral("background: transparent; color: %1; border: 1px dashed %2;")
              .arg(theme.scheme.onSurfaceVariant.name(), theme.scheme.outlineVariant.name());
    // The casts give the list one element type, since the notes are a QPlainTextEdit and the
    // others QLineEdit. For a member who may edit, the sheet is empty and the application's own
    // style applies.
    for (QWidget* field :
         {static_cast<QWidget*>(m_cost), static_cast<QWidget*>(m_company), static_cast<QWidget*>(m_phone),
          static_cast<QWidget*>(m_email), static_cast<QWidget*>(m_notes)})
        field->setStyleSheet(readOnly);
    refresh();
}

// Pushes the screen as a form and waits for it to pop. The answer is true when the page popped
// with a saved input, and false when it was left without one. The texts are taken by value because
// the coroutine outlives the call that started it.
QCoro::Task<bool> DocumentDetailsScreen::open(const QWidget* from, qint64 boatId, QString documentKey, QString itemName,
                                              QString categoryId, QString language)
{
    RootNavigator& stack = RootNavigator::of(from);
    DocumentDetailsScreen* screen = nullptr;
    {
        // The constructor is given no parent, yet build() and loadRecord() already look up the
        // boat's access and database from the screen. The scope covers just the construction and
        // ends before the page is pushed.
        const ConstructionParent::Scope placing(&stack);
        screen = new DocumentDetailsScreen(boatId, documentKey, itemName, categoryId, language);
    }
    QCoro::Task<std::optional<DocumentRecordInput>> shown = pushForm<DocumentRecordInput>(from, screen);
    const std::optional<DocumentRecordInput> saved = co_await std::move(shown);
    co_return saved.has_value();
}

// Resolves the reminder's payload to a route and opens the page it names. True means that a
// document record was saved; no route, an unavailable target and the medicine editor all give
// false.
QCoro::Task<bool> DocumentDetailsScreen::openFromReminder(QWidget* from, std::optional<QString> payload,
                                                          QString language)
{
    // The page the reminder came in on may be deleted while the route is being resolved; the
    // pointer then turns null and nothing is opened.
    QPointer<QWidget> guard(from);
    QCoro::Task<ReminderRoute> resolving = ReminderRouter::resolve(AccountDatabaseContext::of(from), payload);
    const ReminderRoute route = co_await std::move(resolving);
    if (!guard)
        co_return false;
    switch (route.kind) {
    case ReminderRoute::Kind::Nothing:
        co_return false;
    case ReminderRoute::Kind::Document: {
        QCoro::Task<bool> details = open(from, route.boatId, route.documentKey, route.itemName, route.categoryId,
                                         language);
        co_return co_await std::move(details);
    }
    case ReminderRoute::Kind::Medicine: {
        // The medical kit's editor, by its route; it backs up after its own save.
        const Row& item = route.catalogItem;
        // The item's name follows the language: "el" reads name_el, any other code reads name_en.
        // The two extra quantities may be missing from the row, so they are passed on as optional
        // text.
        const MedicineDetailsArguments medicine{
            route.boatId,
            language,
            route.medicineCode,
            item.value(language == QLatin1String("el") ? QStringLiteral("name_el") : QStringLiteral("name_en"))
                .toText(),
            item.value(QStringLiteral("required_quantity")).toInt(),
            item.value(QStringLiteral("required_quantity_2_24h")).textOrNull(),
            item.value(QStringLiteral("required_quantity_under_2h")).textOrNull()};
        QCoro::Task<QVariant> editing = RootNavigator::of(from).pushNamed(QLatin1String(routes::kMedicineDetails),
                                                                          medicine.toMap());
        // The wait keeps the caller until the editor closes, but its result is dropped, because
        // the answer speaks of document records alone.
        co_await std::move(editing);
        co_return false;
    }
    case ReminderRoute::Kind::Unavailable:
        TransientBar::show(from, ReminderRouter::unavailableText(language));
        co_return false;
    }
    co_return false;
}

// Shows the day without its time, or a dash for a date that is not set.
QString DocumentDetailsScreen::formatDate(const std::optional<QDateTime>& date) const
{
    return date ? documentDateText(date->date()) : QStringLiteral("-");
}

// Creates the widgets once; what is visible and what the texts say is mostly left to refresh().
// The loading label and the form both take the stretch of the page, and refresh() shows at most
// one of them.
void DocumentDetailsScreen::build()
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_bar = new NauticalAppBar(this);
    m_bar->setTitle(m_itemName);
    layout->addWidget(m_bar);

    m_loadingLabel = new QLabel(pickText(m_language, "Φόρτωση…", "Loading…"), this);
    m_loadingLabel->setObjectName(QStringLiteral("loadingIndicator"));
    m_loadingLabel->setAlignment(Qt::AlignCenter);
    layout->addWidget(m_loadingLabel, 1);

    auto* list = new CentredList(720, QMargins(16, 12, 16, 24), this);
    m_form = list;
    layout->addWidget(list, 1);
    QWidget* body = list->widget();
    QVBoxLayout* column = list->column();
    column->setSpacing(6);
    // Asked once, before the controls that depend on it: without write access the step buttons and
    // the save button are not created, and the text fields become read-only. The answer is for
    // this one row, named by its document key, and not for the whole table.
    m_canEdit = BoatAccess::allowsRowWrite(this, CrewPermission::DocumentsCreate, CrewPermission::DocumentsUpdate,
                                           QStringLiteral("document_records"), QStringLiteral("document_key"),
                                           JsonValue(m_documentKey));

    m_issueTile = detailsTile(body, QStringLiteral("issueDateTile"));
    connect(m_issueTile, &QPushButton::clicked, this, [this] { pickDate(false); });
    column->addWidget(m_issueTile);
    auto* divider = new QFrame(body);
    divider->setObjectName(QStringLiteral("issueDivider"));
    divider->setFrameShape(QFrame::HLine);
    column->addWidget(divider);

    m_noExpirySwitch = new Switch(pickText(m_language, "Δεν λήγει", "No expiry"), body);
    m_noExpirySwitch->setObjectName(QStringLiteral("noExpirySwitch"));
    m_noExpirySwitch->setEnabled(m_canEdit);
    connect(m_noExpirySwitch, &Switch::toggled, this, &DocumentDetailsScreen::setNoExpiry);
    column->addWidget(m_noExpirySwitch);
    m_noExpiryLine = new QLabel(
        pickText(m_language, "Το έγγραφο δεν έχει ημερομηνία λήξης", "This document has no expiry date"), body);
    m_noExpiryLine->setObjectName(QStringLiteral("noExpiryLine"));
    column->addWidget(m_noExpiryLine);

    m_expiryTile = detailsTile(body, QStringLiteral("expiryDateTile"));
    connect(m_expiryTile, &QPushButton::clicked, this, [this] { pickDate(true); });
    column->addWidget(m_expiryTile);
    m_permanentLine = new QLabel(pickText(m_language, "Χωρίς ημερομηνία λήξης", "Permanent (no expiry date)"), body);
    m_permanentLine->setObjectName(QStringLiteral("permanentLine"));
    column->addWidget(m_permanentLine);

    m_quantityRow = new QWidget(body);
    m_quantityRow->setObjectName(QStringLiteral("quantityRow"));
    auto* quantity = new QHBoxLayout(m_quantityRow);
    quantity->setContentsMargins(4, 8, 4, 8);
    quantity->addWidget(new QLabel(pickText(m_language, "Ποσότητα", "Quantity"), m_quantityRow), 1);
    if (m_canEdit) {
        // U+2212 is the real minus sign, which matches the plus in width better than a hyphen.
        QToolButton* minus = stepButton(QStringLiteral("quantityMinus"), QStringLiteral("\u2212"),
                                        pickText(m_language, "Μείωση ποσότητας", "Decrease quantity"), 36,
                                        m_quantityRow);
        connect(minus, &QToolButton::clicked, this, [this] { changeQuantity(-1); });
        quantity->addWidget(minus);
    }
    m_quantityValue = new QLabel(m_quantityRow);
    m_quantityValue->setObjectName(QStringLiteral("quantityValue"));
    m_quantityValue->setMinimumWidth(36);
    m_quantityValue->setAlignment(Qt::AlignCenter);
    quantity->addWidget(m_quantityValue);
    if (m_canEdit) {
        QToolButton* plus = stepButton(QStringLiteral("quantityPlus"), QStringLiteral("+"),
                                       pickText(m_language, "Αύξηση ποσότητας", "Increase quantity"), 36,
                                       m_quantityRow);
        connect(plus, &QToolButton::clicked, this, [this] { changeQuantity(1); });
        quantity->addWidget(plus);
    }
    // Settled here by category and key and not touched by refresh(). A hidden row still has its
    // value: input() sends m_quantityText either way, so a stored quantity survives a save.
    m_quantityRow->setVisible(DocumentCatalogue::hasQuantity(m_categoryId, m_documentKey));
    column->addWidget(m_quantityRow);

    m_cost = detailsField(body, column, QStringLiteral("costField"), pickText(m_language, "Κόστος (€)", "Cost (€)"));
    m_cost->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    m_company = detailsField(body, column, QStringLiteral("companyField"),
                             pickText(m_language, "Εταιρεία / Φορέας", "Company / Authority"));
    m_phone = detailsField(body, column, QStringLiteral("phoneField"), pickText(m_language, "Τηλέφωνο", "Phone"));
    m_phone->setInputMethodHints(Qt::ImhDialableCharactersOnly);
    m_email = detailsField(body, column, QStringLiteral("emailField"), QStringLiteral("Email"));
    m_email->setInputMethodHints(Qt::ImhEmailCharactersOnly);
    auto* notesLabel = new QLabel(pickText(m_language, "Σημειώσεις", "Notes"), body);
    notesLabel->setObjectName(QStringLiteral("notesFieldLabel"));
    column->addWidget(notesLabel);
    m_notes = new QPlainTextEdit(body);
    m_notes->setObjectName(QStringLiteral("notesField"));
    // Room for four lines of the current font plus 16 pixels for frame and margins: a line spacing
    // of 17 gives 4 * 17 + 16 = 84.
    m_notes->setFixedHeight(m_notes->fontMetrics().lineSpacing() * 4 + 16);
    column->addWidget(m_notes);
    // Read-only rather than disabled, so a member may still copy a phone number or an address.
    for (QLineEdit* field : {m_cost, m_company, m_phone, m_email})
        field->setReadOnly(!m_canEdit);
    m_notes->setReadOnly(!m_canEdit);
    // What the user typed is never overwritten by a record read later.
    for (QLineEdit* field : {m_cost, m_company, m_phone, m_email})
        connect(field, &QLineEdit::textEdited, this, [this] { m_awaitingRecord = false; });
    // QPlainTextEdit has no signal for typing alone, so unlike textEdited above this one also
    // fires when code fills the notes.
    connect(m_notes, &QPlainTextEdit::textChanged, this, [this] { m_awaitingRecord = false; });

    m_attachmentSection = new QWidget(body);
    m_attachmentSection->setObjectName(QStringLiteral("attachmentSection"));
    m_attachmentLayout = new QVBoxLayout(m_attachmentSection);
    m_attachmentLayout->setContentsMargins(0, 12, 0, 12);
    column->addWidget(m_attachmentSection);

    // Without write access m_save has no button, which is why applyTheme() and refresh() test it
    // first.
    if (m_canEdit) {
        m_save = new QPushButton(buttonText(pickText(m_language, "Αποθήκευση", "Save")), body);
        m_save->setObjectName(QStringLiteral("saveButton"));
        m_save->setMinimumHeight(44);
        connect(m_save, &QPushButton::clicked, this, [this] { saveAndClose(); });
        column->addWidget(m_save);
    }
    column->addStretch(1);
}

// Redraws the screen from the member values, so a method that changes one of them calls this
// afterwards. The page is in one of three states: loading, failed with a panel to retry, or
// showing the form.
void DocumentDetailsScreen::refresh()
{
    m_loadingLabel->setVisible(m_loading);
    m_form->setVisible(!m_loading && !m_loadError);
    // The panel's own retry signal leads here through retryLoad(), so the panel is still on the
    // call stack and must be deleted later. Hiding it first takes it off the page at once.
    if (m_loadFailure && !m_loadError) {
        m_loadFailure->hide();
        m_loadFailure->deleteLater();
        m_loadFailure = nullptr;
    }
    // Built once per failure: a further refresh(), for example after a theme change, finds the
    // panel there and leaves it.
    if (m_loadError && !m_loadFailure) {
        auto* panel = new LoadFailurePanel(
            m_language,
            pickText(m_language, "Δεν ήταν δυνατή η ανάγνωση της εγγραφής.", "The record could not be read."),
            *m_loadError, this);
        connect(panel, &LoadFailurePanel::retryRequested, this, &DocumentDetailsScreen::retryLoad);
        // The cast holds because build() installs a QVBoxLayout on the screen. The panel takes the
        // stretch that the hidden form and loading label give up.
        static_cast<QVBoxLayout*>(layout())->addWidget(panel, 1);
        m_loadFailure = panel;
    }
    if (m_save)
        m_save->setEnabled(m_loaded);
    m_issueTile->setText(buttonText(pickText(m_language, "Ημερομηνία έκδοσης / ελέγχου", "Issue / inspection date")
                                    + QLatin1Char('\n') + formatDate(m_issueDate)));
    {
        // Without the blocker, setChecked() would emit toggled and run setNoExpiry(). A record
        // being loaded would then pass for a user's change: it would clear m_awaitingRecord, could
        // drop the expiry date and would enter refresh() again.
        const QSignalBlocker quiet(m_noExpirySwitch);
        m_noExpirySwitch->setChecked(m_noExpiry);
    }
    // The line has two uses: bold in the accent colour when the user has chosen no expiry, plain
    // when a date has simply not been set yet.
    m_noExpiryLine->setStyleSheet(
        m_noExpiry ? QStringLiteral("color: %1; font-weight: bold;").arg(detailsAccent(AppTheme::current()).name())
                   : QString());
    // Once an expiry date is set the line would contradict it.
    m_noExpiryLine->setVisible(m_noExpiry || !m_expiryDate);
    // With no expiry chosen there is no date to pick, so the permanent line takes the tile's
    // place.
    m_expiryTile->setVisible(!m_noExpiry);
    m_expiryTile->setText(buttonText(pickText(m_language, "Ημερομηνία λήξης", "Expiry date") + QLatin1Char('\n')
                                     + formatDate(m_expiryDate)));
    m_permanentLine->setVisible(m_noExpiry);
    m_quantityValue->setText(m_quantityText);
    rebuildAttachmentSection();
}

// Empties the section and builds it anew at each refresh(), so no pointer to one of its widgets
// may be kept. A shared boat gets a single tile that opens its attachments. An own boat gets the
// three source buttons and, when a file is attached, the tile to open, share or delete it.
void DocumentDetailsScreen::rebuildAttachmentSection()
{
    // Every part of the section is a widget of its own, so nothing outlives a rebuild.
    while (QLayoutItem* item = m_attachmentLayout->takeAt(0)) {
        if (QWidget* widget = item->widget()) {
            // Out of the screen at once (a replaced button is no longer one of its controls);
            // deleted later, since a rebuild may run inside one of its signals.
            widget->hide();
            widget->setParent(nullptr);
            widget->deleteLater();
        }
        // takeAt() hands the layout item to the caller, and deleting the item does not delete the
        // widget it held.
        delete item;
    }
    QWidget* section = m_attachmentSection;
    const bool shared = BoatAccess::shared(this);
    if (shared) {
        auto* sharedTile = new QPushButton(section);
        sharedTile->setObjectName(QStringLiteral("sharedAttachmentTile"));
        sharedTile->setFlat(true);
        sharedTile->setStyleSheet(QStringLiteral("QPushButton { text-align: left; padding: 8px 4px; }"));
        // The stored name is shown if there is one, otherwise a general word, so the tile has a
        // text even before anything is attached.
        sharedTile->setText(
            buttonText(QStringLiteral("\U0001F4CE ")
                       + m_attachmentName.value_or(pickText(m_language, "Επισυναπτόμενο αρχείο", "Attachment"))));
        sharedTile->setEnabled(m_loaded);
        tileOpensWithEnter(sharedTile);
        connect(sharedTile, &QPushButton::clicked, this, [this] { openSharedAttachment(); });
        m_attachmentLayout->addWidget(sharedTile);
    }
    auto* heading = new QLabel(pickText(m_language, "Έγγραφο", "Document"), section);
    heading->setObjectName(QStringLiteral("attachmentHeading"));
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);
    m_attachmentLayout->addWidget(heading);
    if (shared)
        return;

    auto* buttonRow = new QWidget(section);
    buttonRow->setObjectName(QStringLiteral("attachmentButtons"));
    auto* buttons = new QHBoxLayout(buttonRow);
    buttons->setContentsMargins(0, 0, 0, 0);
    // The kind travels through pickAttachment() to pickSource(), which compares it with "camera"
    // and "gallery" and treats anything else as a PDF. A new kind therefore needs its own case
    // there too.
    const struct {
        const char* kind;
        const char* objectName;
        const char* greek;
        const char* english;
    } kinds[] = {{"camera", "cameraButton", "Κάμερα", "Camera"},
                 {"gallery", "photoButton", "Φωτογραφία", "Photo"},
                 {"pdf", "pdfButton", "PDF", "PDF"}};
    for (const auto& kind : kinds) {
        auto* button = new QPushButton(buttonText(pickText(m_language, kind.greek, kind.english)), buttonRow);
        button->setObjectName(QLatin1String(kind.objectName));
        button->setProperty("outlined", true);
        const QString name = QLatin1String(kind.kind);
        connect(button, &QPushButton::clicked, this, [this, name] { pickAttachment(name); });
        // Attaching saves the form first, so the buttons wait for a finished read just as the save
        // button does.
        button->setEnabled(m_loaded);
        buttons->addWidget(button);
    }
    m_attachmentLayout->addWidget(buttonRow);

    // The path decides, not the name: a record whose file did not resolve to a path shows the
    // buttons without a tile.
    if (!m_attachmentPath)
        return;
    auto* tile = new DocumentAttachmentTile(m_language, m_attachmentName, m_attachmentType, m_previewBytes, section);
    connect(tile, &DocumentAttachmentTile::openRequested, this, [this] { openAttachment(); });
    connect(tile, &DocumentAttachmentTile::shareRequested, this, [this] { shareAttachment(); });
    connect(tile, &DocumentAttachmentTile::deleteRequested, this, [this] { deleteAttachment(); });
    m_attachmentLayout->addWidget(tile);
}

// Reads the record, the boat and the attachment's path into locals and fills the form after the
// last wait. A screen closed in between, or a read that fails halfway, therefore leaves the form's
// values as they were.
QCoro::Task<> DocumentDetailsScreen::loadRecord()
{
    ScreenGuard guard(this);
    AccountDatabase& records = AccountDatabaseContext::of(this);
    const bool shared = BoatAccess::shared(this);
    std::optional<DocumentRecord> record;
    std::optional<Boat> boat;
    std::optional<QString> attachmentPath;
    try {
        QCoro::Task<std::optional<Row>> readRecord = DocumentRecords::getDocumentRecord(records, m_boatId,
                                                                                        m_documentKey);
        if (const std::optional<Row> row = co_await std::move(readRecord))
            record = DocumentRecord::fromRow(*row);
        if (!guard.ok())
            co_return;
        QCoro::Task<std::optional<Boat>> readBoat = BoatRecords::getBoat(records, m_boatId);
        boat = co_await std::move(readBoat);
        if (!guard.ok())
            co_return;
        // On a shared boat no local path is looked up; openSharedAttachment() goes through the
        // boat's scope instead.
        if (record && !shared) {
            QCoro::Task<std::optional<QString>> resolve = DocumentRecords::resolveAttachmentPath(
                record->attachmentPath);
            attachmentPath = co_await std::move(resolve);
        }
    } catch (const std::exception& error) {
        debugLine(QStringLiteral("Document record unavailable: ") + errorText(error));
        if (!guard.ok())
            co_return;
        // An unread record must not look like an empty one: saving it would blank the stored row.
        m_loadError = errorText(error, m_language);
        // m_loaded is not set here, so saving and attaching stay off until a retry succeeds.
        m_loading = false;
        refresh();
        co_return;
    }
    if (!guard.ok())
        co_return;
    // Kept for saveRecord(), which passes it on with the form. It is empty when the boat was not
    // found.
    m_boatUuid = boat ? boat->uuid() : std::optional<QString>();
    if (record) {
        // An empty stored quantity becomes "0", so the label between the step buttons has a number
        // to show; "3" stays "3".
        m_quantityText = record->quantity.isEmpty() ? QStringLiteral("0") : record->quantity;
        m_cost->setText(record->cost);
        m_company->setText(record->companyName);
        m_phone->setText(record->phone);
        m_email->setText(record->email);
        // This fires textChanged, whose handler clears m_awaitingRecord. The flag must therefore
        // be set after the fields are filled, as it is below; set earlier, it would be lost here.
        m_notes->setPlainText(record->notes);
        m_issueDate = record->issueDate;
        m_expiryDate = record->expiryDate;
        m_noExpiry = record->noExpiry;

        m_attachmentName = record->attachmentName;
        if (!shared) {
            m_attachmentType = record->attachmentType;
            m_attachmentPath = attachmentPath;
            if (attachmentPath) {
                // A file that cannot be read costs the preview and nothing more: the path is
                // already set, so the tile is still shown with its actions.
                QFile file(*attachmentPath);
                if (file.open(QIODevice::ReadOnly))
                    m_previewBytes = file.readAll();
                else
                    debugLine(QStringLiteral("Attachment preview unavailable: ") + file.errorString());
            }
        }
    }
    // A record or boat identity written a moment later (a restore) is read when it is announced,
    // as long as the user has not started on the form.
    m_awaitingRecord = !(record && boat && boat->uuid() && !boat->uuid()->isEmpty());
    // A record that does not exist also counts as loaded: the form is then blank and may be saved
    // as a new one. With a record but no boat uuid, say, the form can be used while
    // m_awaitingRecord still waits for the boat.
    m_loading = false;
    m_loaded = true;
    refresh();
}

// The error is cleared and the loading state set before refresh(), so the panel goes and the
// loading label shows while the new read runs.
void DocumentDetailsScreen::retryLoad()
{
    m_loadError.reset();
    m_loading = true;
    refresh();
    loadRecord();
}

// Gathers the form as it stands, with cost and quantity still as text; DocumentRecordForm checks
// and stores them. The attachment is not part of it, since it is written by calls of its own.
DocumentRecordInput DocumentDetailsScreen::input() const
{
    DocumentRecordInput input;
    input.boatId = m_boatId;
    input.documentKey = m_documentKey;
    input.categoryId = m_categoryId;
    input.issueDate = m_issueDate;
    input.expiryDate = m_expiryDate;
    input.noExpiry = m_noExpiry;
    input.quantityText = m_quantityText;
    input.costText = m_cost->text();
    input.company = m_company->text();
    input.phone = m_phone->text();
    input.email = m_email->text();
    input.notes = m_notes->toPlainText();
    return input;
}

// Stores the form without closing the page; the save button, attaching a file and the shared
// attachments all go through here. It neither checks the fields nor catches errors: an exception
// reaches the caller, which decides what to tell the user.
QCoro::Task<> DocumentDetailsScreen::saveRecord()
{
    ScreenGuard guard(this);
    QCoro::Task<DocumentRecordForm::SaveOutcome> save = DocumentRecordForm::save(
        AccountDatabaseContext::of(this), input(), m_itemName, m_language, m_boatUuid, BoatAccess::shared(this));
    const DocumentRecordForm::SaveOutcome outcome = co_await std::move(save);
    // A calendar that was not updated is no failed save: the user gets a notice and the caller
    // carries on as after any success.
    if (outcome.calendarFailed && guard.ok())
        TransientBar::show(this,
                           pickText(m_language, "Η εγγραφή αποθηκεύτηκε, αλλά το Google Calendar δεν ενημερώθηκε.",
                                    "Record saved, but Google Calendar was not updated."));
}

// Checks the form, stores it and pops the page with what was saved. On failure the page stays open
// with the typed values, and the button can be used again.
QCoro::Task<> DocumentDetailsScreen::saveAndClose()
{
    m_awaitingRecord = false;
    // The first test drops a second click while a save or attach is running, the second a save
    // over a record that was not read.
    if (m_actionBusy || !m_loaded)
        co_return;
    // Problems are matched to inputs by name, and "cost" is the one mapped here. Returning at this
    // point leaves m_actionBusy unset, so the user can correct the field and save again.
    if (!showFieldProblems(DocumentRecordForm::problems(input(), m_language), {{QStringLiteral("cost"), m_cost}}))
        co_return;
    m_actionBusy = true;
    ScreenGuard guard(this);
    try {
        QCoro::Task<> save = saveRecord();
        co_await std::move(save);
        if (!guard.ok())
            co_return;
        m_actionBusy = false;
        // The value popped here is what open() waits for; popping without one would report the
        // save as a cancelled form. QVariant can carry it because of the metatype declaration at
        // the top.
        RootNavigator::of(this).popPage(RootNavigator::pageContaining(this), QVariant::fromValue(input()));
        co_return;
    } catch (const std::exception& error) {
        debugLine(QStringLiteral("Document action failed: ") + errorText(error));
        if (guard.ok())
            TransientBar::showRefusalOr(this, error,
                                        pickText(m_language, "Δεν ολοκληρώθηκε η ενέργεια. Δοκίμασε ξανά.",
                                                 "The action could not be completed. Please try again."));
    }
    // Reached after a failure alone, since the other paths have returned by now. If the screen is
    // gone, its flag must not be written.
    if (guard.ok())
        m_actionBusy = false;
}

// Serves both date tiles: expiry chooses which member is read for the start and written at the
// end. Cancelling leaves the old date in place, and nothing is stored until the form is saved.
QCoro::Task<> DocumentDetailsScreen::pickDate(bool expiry)
{
    m_awaitingRecord = false;
    ScreenGuard guard(this);
    const std::optional<QDateTime>& current = expiry ? m_expiryDate : m_issueDate;
    // From January 1 twenty years back to January 1 twenty years ahead; a date outside opens on
    // the nearest end.
    const QDate today = Clock::instance().now().toLocalTime().date();
    const QString title = expiry ? pickText(m_language, "Ημερομηνία λήξης", "Expiry date")
                                 : pickText(m_language, "Ημερομηνία έκδοσης / ελέγχου", "Issue / inspection date");
    // The Greek confirmation is Omicron and Kappa, not the Latin letters.
    QCoro::Task<std::optional<QDate>> pick = Dialogs::pickDate(
        this, title, current ? current->date() : today, QDate(today.year() - 20, 1, 1), QDate(today.year() + 20, 1, 1),
        pickText(m_language, "\u039F\u039A", "OK"), pickText(m_language, "ΑΚΥΡΟ", "CANCEL"));
    const std::optional<QDate> picked = co_await std::move(pick);
    if (!picked || !guard.ok())
        co_return;
    // The record holds a date with a time, so the picked day becomes its local midnight: 14 May
    // 2030 is kept as 2030-05-14 00:00 local time.
    const QDateTime midnight(*picked, QTime(0, 0), Qt::LocalTime);
    (expiry ? m_expiryDate : m_issueDate) = midnight;
    refresh();
}

// The quantity is kept as text and stepped by DocumentRecordForm. When that gives no next value
// the text stays as it was; when it gives 3, the text becomes "3".
void DocumentDetailsScreen::changeQuantity(int step)
{
    m_awaitingRecord = false;
    if (const auto next = DocumentRecordForm::stepQuantity(m_quantityText, step)) {
        m_quantityText = QString::number(*next);
        refresh();
    }
}

// Switching on drops the expiry date, so a record from this form does not claim both. Switching
// off does not bring the date back: with 14 May 2030 set, on and then off leaves a dash on the
// tile.
void DocumentDetailsScreen::setNoExpiry(bool on)
{
    m_awaitingRecord = false;
    m_noExpiry = on;
    if (on)
        m_expiryDate.reset();
    refresh();
}

// Holds m_actionBusy around the whole attach, from choosing the file to the backup, so neither a
// save nor a second attach can start meanwhile. The work is done in pickAttachmentGranted(), which
// handles its own errors, so the flag is cleared after a failure too.
QCoro::Task<> DocumentDetailsScreen::pickAttachment(QString kind)
{
    m_awaitingRecord = false;
    if (m_actionBusy || !m_loaded)
        co_return;
    m_actionBusy = true;
    ScreenGuard guard(this);
    QCoro::Task<> attach = pickAttachmentGranted(kind);
    co_await std::move(attach);
    if (guard.ok())
        m_actionBusy = false;
}

// Gives the path of the photo or file to attach, or none when nothing was chosen.
QCoro::Task<std::optional<QString>> DocumentDetailsScreen::pickSource(QString kind)
{
    if (kind == QLatin1String("camera")) {
        // The camera sits in a module loaded on demand. If it is missing, the error carries both
        // languages and is shown by pickAttachmentGranted(); the other two sources do not need the
        // module.
        const MediaModule* media = MediaModule::load();
        if (!media)
            throw AppError(QStringLiteral("The camera cannot be used: a part of Pelorin is missing."),
                           QStringLiteral("Η κάμερα δεν μπορεί να χρησιμοποιηθεί: λείπει ένα τμήμα του Pelorin."));
        QCoro::Task<std::optional<QString>> capture = media->captureFromCamera(this, m_language);
        co_return co_await std::move(capture);
    }
    const QStringList extensions = kind == QLatin1String("gallery")
        ? QStringList{"jpg", "jpeg", "png", "bmp", "gif", "webp", "tif", "tiff"}
        : QStringList{"pdf"};
    // Photos and PDFs usually come from different folders; each kind keeps its own.
    const QString folderKind = kind == QLatin1String("gallery") ? QStringLiteral("documentPhotos")
                                                                : QStringLiteral("documents");
    QCoro::Task<std::optional<QString>> picking = FilePicker::pickFile(extensions, folderKind);
    co_return co_await std::move(picking);
}

// Works in an order that keeps the record and the files in step: choose, copy, save the form,
// record the copy, back up, and remove the replaced file last. The form is saved on the way, so
// what was typed is stored even if the user never presses the save button.
QCoro::Task<> DocumentDetailsScreen::pickAttachmentGranted(QString kind)
{
    ScreenGuard guard(this);
    // Remembered now because m_attachmentPath is overwritten before the old file is removed.
    const std::optional<QString> previous = m_attachmentPath;
    // A copy that no record names is removed when the screen closes before it is recorded.
    std::optional<QString> unrecorded;
    try {
        QCoro::Task<std::optional<QString>> picking = pickSource(kind);
        const std::optional<QString> source = co_await std::move(picking);
        if (!source || !guard.ok())
            co_return;
        const QString type = kind == QLatin1String("pdf") ? QStringLiteral("pdf") : QStringLiteral("image");
        QCoro::Task<QString> copying = DocumentAttachments::storeCopy(*source, type, m_boatId, m_documentKey);
        const QString copy = co_await std::move(copying);
        // From here until the copy is recorded, a closed screen or an error removes it again. If
        // storeCopy() itself throws, this is still empty and there is nothing to remove.
        unrecorded = copy;
        if (!guard.ok()) {
            removeUnrecordedCopy(unrecorded);
            co_return;
        }
        QCoro::Task<> save = saveRecord();
        co_await std::move(save);
        if (!guard.ok()) {
            removeUnrecordedCopy(unrecorded);
            co_return;
        }
        // Looked up after the guard's test, because the lookup starts from the screen itself.
        AccountDatabase& service = AccountDatabaseContext::of(this);
        // The account's service outlives every screen; a shared boat's lives only as long as its page.
        AccountDatabase* accountService = service.sharedProjection() ? nullptr : &service;
        const QString name = QFileInfo(*source).fileName();
        QCoro::Task<> store = DocumentRecords::saveDocumentAttachment(service, m_boatId, m_documentKey, name, copy,
                                                                      type);
        co_await std::move(store);
        // The record names the copy from now on. Without this reset, a backup that fails below
        // would lead the catch block to delete a file the record still points to.
        unrecorded.reset();
        if (guard.ok()) {
            m_attachmentPath = copy;
            m_attachmentName = name;
            m_attachmentType = type;
            // These bytes belong to the file just replaced and would show the wrong picture in the
            // new tile.
            m_previewBytes.reset();
            refresh();
        }
        // An own boat's backup runs even if the screen has closed, since it needs the account's
        // service and no member of the screen.
        if (accountService) {
            QCoro::Task<> backup = DocumentAttachments::backUp(*accountService);
            co_await std::move(backup);
        }
        // The comparison guards the case where the new copy took the old path: removing that would
        // delete the file just attached. If the backup throws, this line is not reached and the
        // old file stays.
        if (previous && *previous != copy && QFile::exists(*previous))
            QFile::remove(*previous);
    } catch (const std::exception& error) {
        removeUnrecordedCopy(unrecorded);
        if (guard.ok())
            TransientBar::show(this, pickText(m_language, "Σφάλμα: ", "Error: ") + errorText(error, m_language));
    }
}

// Does nothing without a path or when the file is already gone, and a failed removal is just
// logged. It must not use members of the screen, because pickAttachmentGranted() also calls it
// after the screen has closed.
void DocumentDetailsScreen::removeUnrecordedCopy(const std::optional<QString>& copy)
{
    if (copy && QFile::exists(*copy) && !QFile::remove(*copy))
        debugLine(QStringLiteral("Attachment file could not be removed: ") + *copy);
}

// Asks first, then clears the record, the form and finally the file. The record goes before the
// file, so an error between the two leaves a file that no record names and not a record whose file
// is missing.
QCoro::Task<> DocumentDetailsScreen::deleteAttachment()
{
    m_awaitingRecord = false;
    ScreenGuard guard(this);
    QCoro::Task<bool> ask = Dialogs::confirm(this, pickText(m_language, "Διαγραφή αρχείου;", "Delete file?"),
                                             pickText(m_language, "Θέλετε σίγουρα να διαγράψετε αυτό το αρχείο;",
                                                      "Are you sure you want to delete this file?"),
                                             pickText(m_language, "Διαγραφή", "Delete"),
                                             pickText(m_language, "Ακύρωση", "Cancel"), ConfirmStyle::Destructive);
    const bool confirmed = co_await std::move(ask);
    if (!confirmed || !guard.ok())
        co_return;
    // Copied because m_attachmentPath is reset below, while the last step still needs the path.
    const std::optional<QString> path = m_attachmentPath;
    AccountDatabase& service = AccountDatabaseContext::of(this);
    // The account's service outlives every screen; a shared boat's lives only as long as its page.
    const bool accountService = !service.sharedProjection();
    try {
        if (path) {
            QCoro::Task<> clear = DocumentRecords::removeDocumentAttachment(service, m_boatId, m_documentKey);
            co_await std::move(clear);
        }
        if (guard.ok()) {
            m_attachmentPath.reset();
            m_attachmentName.reset();
            m_attachmentType.reset();
            m_previewBytes.reset();
            // The section is rebuilt without the tile whose delete button started this, which is
            // one reason rebuildAttachmentSection() deletes its widgets later.
            refresh();
        } else if (!accountService) {
            // On a shared boat the service may have gone with the page, so the work ends here once
            // the record is cleared. The account's own service is still there to finish the backup
            // and the removal.
            co_return;
        }
        QCoro::Task<> finish = DocumentAttachments::backUpAndDeleteFile(service, path);
        co_await std::move(finish);
    } catch (const std::exception& error) {
        debugLine(QStringLiteral("Document attachment removal: ") + errorText(error));
        if (guard.ok())
            TransientBar::show(this, pickText(m_language, "Σφάλμα: ", "Error: ") + errorText(error, m_language));
    }
}

// Hands the attached file to the sharing service. The outcome is not looked at, so a user who
// backs out sees no message; an exception is shown.
QCoro::Task<> DocumentDetailsScreen::shareAttachment()
{
    if (!m_attachmentPath)
        co_return;
    ScreenGuard guard(this);
    try {
        QCoro::Task<Share::Outcome> share = Share::shareFiles({*m_attachmentPath}, m_language);
        co_await std::move(share);
    } catch (const std::exception& error) {
        if (guard.ok())
            TransientBar::show(this, pickText(m_language, "Σφάλμα: ", "Error: ") + errorText(error, m_language));
    }
}

// Opens the file in the program the system has for it. Three failures have their own message: a
// type that is not opened from here, no program found, and an error while launching.
QCoro::Task<> DocumentDetailsScreen::openAttachment()
{
    if (!m_attachmentPath)
        co_return;
    ScreenGuard guard(this);
    // Asked before the launch, so a file type that is turned down is not handed to the system at
    // all.
    if (!DocumentAttachments::opensWithDefaultApp(*m_attachmentPath)) {
        TransientBar::show(this,
                           pickText(m_language, "Αυτός ο τύπος αρχείου δεν ανοίγει από εδώ.",
                                    "This kind of file cannot be opened from here."));
        co_return;
    }
    try {
        // fromLocalFile() builds a proper file URL from the path, which a plain QUrl would misread
        // with a drive letter or a '#' in the name.
        QCoro::Task<bool> launch = UrlLauncher::openExternal(QUrl::fromLocalFile(*m_attachmentPath));
        const bool opened = co_await std::move(launch);
        if (!opened && guard.ok())
            TransientBar::show(this,
                               pickText(m_language, "Δεν βρέθηκε πρόγραμμα για να ανοίξει το αρχείο.",
                                        "No program was found to open this file."));
    } catch (const std::exception& error) {
        if (guard.ok())
            TransientBar::show(this, pickText(m_language, "Σφάλμα: ", "Error: ") + errorText(error, m_language));
    }
}

// Stores the form when the member may write this row, then hands over to the boat scope's own
// attachment page. A member without that right skips the save and still gets to the attachments.
QCoro::Task<> DocumentDetailsScreen::openSharedAttachment()
{
    // It saves the form first, which must not happen over a record that was never read.
    if (!m_loaded)
        co_return;
    ScreenGuard guard(this);
    try {
        // Asked afresh at the click and not taken from m_canEdit, which was settled when the form
        // was built.
        if (BoatAccess::rowWrite(this, CrewPermission::DocumentsCreate, CrewPermission::DocumentsUpdate,
                                 QStringLiteral("document_records"), QStringLiteral("document_key"),
                                 JsonValue(m_documentKey))) {
            QCoro::Task<> save = saveRecord();
            co_await std::move(save);
        }
        if (!guard.ok())
            co_return;
        // A screen that is not inside a boat scope gets null here, and the click then ends after
        // the save.
        if (BoatDatabaseScope* scope = BoatDatabaseScope::maybeOf(this)) {
            QCoro::Task<> manage = scope->attachments(this, m_documentKey);
            co_await std::move(manage);
        }
    } catch (const std::exception& error) {
        if (guard.ok())
            TransientBar::show(this, errorText(error, m_language));
    }
}

} // namespace pelorin
