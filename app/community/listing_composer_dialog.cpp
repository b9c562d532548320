/*
 * Shows the form for writing or editing a listing and returns its values with the finished body.
 * All rows for all listing types are built once; m_values holds the state, and the input handlers
 * write into it. Changes that affect other parts of the form end in refresh, which shows or hides
 * rows and writes the values back into the fields with their signals blocked. Steps that wait for
 * a picker, a question or the CV test a ScreenGuard before they touch the dialog again. save
 * checks the values and closes with a result, while Cancel and dismiss close without one.
 */
#include "app/community/listing_composer_dialog.h"

#include "app/community/community_date_range_dialog.h"
#include "app/community/listing_availability.h"
#include "app/community/listing_cv_fill.h"
#include "app/core/clock.h"
#include "app/core/texts.h"
#include "app/core/whole_characters.h"
#include "app/maritime_cv/listing_options.h"
#include "app/ui/app_theme.h"
#include "app/ui/button_text.h"
#include "app/ui/dialogs.h"
#include "app/ui/field_message.h"
#include "app/ui/form_dialog.h"
#include "app/ui/list_tile.h"
#include "app/ui/modal_overlay.h"
#include "app/ui/nautical_icons.h"
#include "app/ui/plain_label.h"
#include "app/ui/root_navigator.h"
#include "app/ui/route_names.h"
#include "app/ui/screen_guard.h"
#include "app/ui/switch.h"
#include "app/ui/theme_controller.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QTextCursor>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

namespace pelorin {

namespace {

constexpr int kComposerLineLimit = 100;
constexpr int kComposerWidth = 560;

using ComposerListingType = ListingComposerValues::ListingType;

// findData gives -1 for a value the box does not have, and the first entry is shown instead. Boxes
// that allow no choice therefore keep their empty entry first.
void composerShowValue(QComboBox* box, const QString& value)
{
    const QSignalBlocker blocker(box);
    box->setCurrentIndex(std::max(0, box->findData(value)));
}

void composerShowText(QLineEdit* field, const QString& text)
{
    // Setting the same text again would move the cursor to the end while the user types, so an
    // unchanged field is left alone. Blocking the signals keeps the new text from coming back as
    // typed input.
    if (field->text() != text) {
        const QSignalBlocker blocker(field);
        field->setText(text);
    }
}

} // namespace

QCoro::Task<std::optional<ListingComposerSaved>> ListingComposerDialog::ask(QWidget* over, ListingComposerSetup setup,
                                                                            ListingComposerValues values, JsonValue cv)
{
    // save closes the dialog with a ListingComposerSaved, which becomes the result here; the other
    // ways out pass no value.
    auto* dialog = new ListingComposerDialog(std::move(setup), std::move(values), std::move(cv));
    ModalOptions options;
    options.maxWidth = kComposerWidth;
    options.maxHeightShare = 0.92;
    // Typed text is never lost to a stray click beside the card; Escape asks first (dismiss).
    options.dismissible = false;
    QCoro::Task<std::optional<ListingComposerSaved>> shown = presentForm<ListingComposerSaved>(over, dialog, options);
    co_return co_await std::move(shown);
}

// m_language reads m_setup, and m_opened copies m_values, so the class must declare each source
// before the member that uses it. m_opened stays as it is from here on, because dismiss compares
// against it.
ListingComposerDialog::ListingComposerDialog(ListingComposerSetup setup, ListingComposerValues values, JsonValue cv)
    : m_setup(std::move(setup)), m_language(m_setup.language), m_values(std::move(values)), m_opened(m_values),
      m_cv(std::move(cv))
{
    setObjectName(QStringLiteral("listingComposerDialog"));
    // build comes first because restyle and refresh use the widgets it makes. refresh then fills
    // them, including the captions and the specialty box that build leaves empty.
    build();
    restyle();
    refresh();
    connect(&ThemeController::instance(), &ThemeController::changed, this, &ListingComposerDialog::restyle);
}

void ListingComposerDialog::build()
{
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(24, 20, 24, 16);
    outer->setSpacing(10);
    m_heading = plainLabel(m_setup.published ? pickText(m_language, "Επεξεργασία αγγελίας", "Edit listing")
                                             : pickText(m_language, "Σύνταξη αγγελίας", "Create listing"),
                           20, 600, &ColorScheme::onSurface, this);
    m_heading->setObjectName(QStringLiteral("composerHeading"));
    outer->addWidget(m_heading);

    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("composerScroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);
    auto* body = new QWidget(scroll);
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 8, 0);
    column->setSpacing(10);
    // The order of these calls is the order of the rows in the form. Rows that do not apply are
    // hidden by refresh, not left out, so the pointers to their widgets stay valid for each
    // listing type.
    buildChoices(column);
    buildCrewRows(column);
    buildListingRows(column);
    buildDetails(column);

    QWidget* titleRow = m_rows.add(column, "title");
    m_titleCaption = ListingComposerRows::caption(QString(), titleRow);
    // The title goes straight into m_values without a refresh, since no other row depends on it.
    m_title = ListingComposerRows::lineField("composerTitleField", kComposerLineLimit, false, titleRow,
                                             [this](const QString& text) { m_values.title = text; });
    titleRow->layout()->addWidget(m_titleCaption);
    titleRow->layout()->addWidget(m_title);

    QWidget* descriptionRow = m_rows.add(column, "description");
    m_descriptionCaption = ListingComposerRows::caption(QString(), descriptionRow);
    m_description = new QPlainTextEdit(descriptionRow);
    m_description->setObjectName(QStringLiteral("composerDescription"));
    // Tab moves to the next field here instead of putting a tab character into the text.
    m_description->setTabChangesFocus(true);
    const int line = QFontMetrics(m_description->font()).lineSpacing();
    // The field is three to six lines high: with a line spacing of 20, from 74 to 134 pixels.
    // Longer text scrolls inside it.
    m_description->setMinimumHeight(line * 3 + 14);
    m_description->setMaximumHeight(line * 6 + 14);
    connect(m_description, &QPlainTextEdit::textChanged, this, [this] {
        QString text = m_description->toPlainText();
        // QPlainTextEdit has no length limit of its own, so longer text is cut here. The signals
        // are blocked because setPlainText would run this handler again, and the cursor is put
        // back at the end because setPlainText moves it to the start.
        if (text.size() > kDescriptionLength) {
            text = leftWholeCharacters(text, kDescriptionLength);
            const QSignalBlocker blocker(m_description);
            m_description->setPlainText(text);
            m_description->moveCursor(QTextCursor::End);
        }
        // Stored after the cut, so typing cannot bring a longer text into m_values.
        m_values.description = text;
    });
    descriptionRow->layout()->addWidget(m_descriptionCaption);
    descriptionRow->layout()->addWidget(m_description);

    m_errorLabel = plainLabel(QString(), 13, 500, &ColorScheme::error, body);
    m_errorLabel->setObjectName(QStringLiteral("composerError"));
    column->addWidget(m_errorLabel);
    QLabel* note = plainLabel(
        m_setup.published
            ? pickText(m_language, "Οι αλλαγές θα εμφανιστούν στη δημοσιευμένη αγγελία.",
                       "Changes will appear on the published listing.")
            : pickText(m_language, "Αποθηκεύεται ιδιωτικά και συγχρονίζεται με το Google Drive όταν είναι διαθέσιμο.",
                       "Saved privately and synced with Google Drive when available."),
        12, 400, &ColorScheme::onSurfaceVariant, body);
    note->setObjectName(QStringLiteral("composerNote"));
    column->addWidget(note);
    column->addStretch(1);
    scroll->setWidget(body);
    // The scrolled part takes the spare height, so the heading and the buttons stay in view
    // however long the form gets.
    outer->addWidget(scroll, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto* cancel = new QPushButton(buttonText(pickText(m_language, "Άκυρο", "Cancel")), this);
    cancel->setObjectName(QStringLiteral("composerCancel"));
    cancel->setProperty("outlined", true);
    // Cancel closes at once; the question about unsaved changes belongs to dismiss, which Escape
    // calls.
    connect(cancel, &QPushButton::clicked, this, [this] { ModalOverlay::close(this); });
    buttons->addWidget(cancel);
    m_save = new QPushButton(buttonText(pickText(m_language, "Αποθήκευση", "Save")), this);
    m_save->setObjectName(QStringLiteral("composerSave"));
    connect(m_save, &QPushButton::clicked, this, &ListingComposerDialog::save);
    buttons->addWidget(m_save);
    outer->addLayout(buttons);
    setMinimumWidth(kComposerWidth - 48);
}

void ListingComposerDialog::buildChoices(QVBoxLayout* column)
{
    QWidget* typeRow = m_rows.add(column, "listingType");
    m_listingType = ListingComposerRows::selector("composerListingType", typeRow);
    m_listingType->addItem(pickText(m_language, "Αναζητώ πλήρωμα", "Seeking crew"), QStringLiteral("crew"));
    m_listingType->addItem(pickText(m_language, "Αναζητώ εργασία", "Seeking work"), QStringLiteral("work"));
    // activated is sent for a choice by the user and not for setCurrentIndex, so refresh can set
    // the box without starting this handler.
    connect(m_listingType, &QComboBox::activated, this, [this](int index) {
        chooseListingType(m_listingType->itemData(index) == QStringLiteral("work") ? ComposerListingType::Work
                                                                                   : ComposerListingType::Crew);
    });
    typeRow->layout()->addWidget(
        ListingComposerRows::caption(pickText(m_language, "Τι αγγελία θέλεις να βάλεις;", "Listing type"), typeRow));
    typeRow->layout()->addWidget(m_listingType);

    QWidget* categoryRow = m_rows.add(column, "category");
    m_category = ListingComposerRows::selector("composerCategory", categoryRow);
    for (const char* key : {"freelancers", "technical", "charters", "discussion"})
        m_category->addItem(listingCategoryName(QLatin1String(key), m_language), QLatin1String(key));
    // The category decides which rows and specialties apply, so the whole form is refreshed after
    // the rules have adjusted the values.
    connect(m_category, &QComboBox::activated, this, [this](int index) {
        ListingComposerRules::chooseCategory(m_values, m_category->itemData(index).toString());
        refresh();
    });
    categoryRow->layout()->addWidget(
        ListingComposerRows::caption(pickText(m_language, "Κατηγορία", "Category"), categoryRow));
    categoryRow->layout()->addWidget(m_category);

    QWidget* noCvRow = m_rows.add(column, "noCv");
    m_noCv = new ListTile(noCvRow);
    m_noCv->setObjectName(QStringLiteral("composerNoCv"));
    m_noCv->setTitle(pickText(m_language, "Δεν βρέθηκε αποθηκευμένο ναυτικό βιογραφικό εδώ.",
                              "No saved maritime CV was found here."));
    m_noCv->setSubtitle(pickText(m_language, "Άνοιξέ το και πάτησε Αποθήκευση για να συμπληρωθεί η αγγελία.",
                                 "Open your CV and save it to fill in the listing."));
    // The returned task is dropped and the coroutine runs on by itself, which is why openCv guards
    // against the dialog closing in the meantime.
    connect(m_noCv, &ListTile::clicked, this, [this] { openCv(); });
    noCvRow->layout()->addWidget(m_noCv);

    QWidget* specialtyRow = m_rows.add(column, "specialty");
    // The box stays empty here; refresh fills it, because its entries depend on the category.
    m_specialty = ListingComposerRows::selector("composerSpecialty", specialtyRow);
    connect(m_specialty, &QComboBox::activated, this,
            [this](int index) { m_values.specialty = m_specialty->itemData(index).toString(); });
    specialtyRow->layout()->addWidget(
        ListingComposerRows::caption(pickText(m_language, "Ειδικότητα", "Specialty"), specialtyRow));
    specialtyRow->layout()->addWidget(m_specialty);
}

void ListingComposerDialog::buildCrewRows(QVBoxLayout* column)
{
    QWidget* areaRow = m_rows.add(column, "area");
    m_area = ListingComposerRows::selector("composerArea", areaRow);
    ListingComposerRows::fillOptions(m_area, areaOptions(), m_language, true);
    // The caption and the hint of the place below depend on whether "other" is chosen, so the
    // choice needs a refresh.
    connect(m_area, &QComboBox::activated, this, [this](int index) {
        m_values.areaKey = m_area->itemData(index).toString();
        refresh();
    });
    m_locationCaption = ListingComposerRows::caption(QString(), areaRow);
    // This field and m_areaPort write the same value, m_values.location. They sit in different
    // rows, and refresh copies the value into both, so the text survives a change of category.
    m_location = ListingComposerRows::lineField("composerLocation", kComposerLineLimit, false, areaRow,
                                                [this](const QString& text) { m_values.location = text; });
    m_fieldSigns.add(m_location, ListingComposerFieldSigns::Sign::Place);
    areaRow->layout()->addWidget(ListingComposerRows::caption(pickText(m_language, "Περιοχή", "Area"), areaRow));
    areaRow->layout()->addWidget(m_area);
    areaRow->layout()->addWidget(m_locationCaption);
    areaRow->layout()->addWidget(m_location);

    QWidget* vesselRow = m_rows.add(column, "vessel");
    m_vesselType = ListingComposerRows::selector("composerVesselType", vesselRow);
    ListingComposerRows::fillOptions(m_vesselType, vesselTypeOptions(), m_language);
    m_vesselSize = ListingComposerRows::selector("composerVesselSize", vesselRow);
    ListingComposerRows::fillOptions(m_vesselSize, vesselSizeOptions(), m_language);
    // One handler serves both boxes and passes both current keys: the vessel is set from the pair,
    // and a change in one box must keep the choice in the other.
    for (QComboBox* box : {m_vesselType, m_vesselSize}) {
        connect(box, &QComboBox::activated, this, [this] {
            ListingComposerRules::chooseVessel(m_values, m_vesselType->currentData().toString(),
                                               m_vesselSize->currentData().toString(), m_language);
            refresh();
        });
    }
    // Holds a vessel text that the two boxes cannot express; refresh decides when it is visible.
    m_vesselText = plainLabel(QString(), 13, 400, &ColorScheme::onSurfaceVariant, vesselRow);
    m_vesselText->setObjectName(QStringLiteral("composerVesselText"));
    vesselRow->layout()->addWidget(
        ListingComposerRows::caption(pickText(m_language, "Τύπος σκάφους", "Vessel type"), vesselRow));
    vesselRow->layout()->addWidget(m_vesselType);
    vesselRow->layout()->addWidget(
        ListingComposerRows::caption(pickText(m_language, "Μέγεθος σκάφους", "Vessel size"), vesselRow));
    vesselRow->layout()->addWidget(m_vesselSize);
    vesselRow->layout()->addWidget(m_vesselText);

    QWidget* employmentRow = m_rows.add(column, "employment");
    m_employment = ListingComposerRows::selector("composerEmployment", employmentRow);
    // The empty entry comes first because composerShowValue falls back to it for an unknown value.
    m_employment->addItem(QStringLiteral("—"), QString());
    // The user sees the label in the current language, but the stored value is the Greek one.
    // ListingBody::read accepts no other, so storing the shown label would lose an English user's
    // choice on the next opening.
    for (const ListingOption& type : employmentTypeOptions())
        m_employment->addItem(type.label(m_language), type.greek);
    connect(m_employment, &QComboBox::activated, this,
            [this](int index) { m_values.employment = m_employment->itemData(index).toString(); });
    employmentRow->layout()->addWidget(
        ListingComposerRows::caption(pickText(m_language, "Τύπος απασχόλησης", "Employment type"), employmentRow));
    employmentRow->layout()->addWidget(m_employment);
}

void ListingComposerDialog::buildListingRows(QVBoxLayout* column)
{
    QWidget* areaPortRow = m_rows.add(column, "areaPort");
    m_areaPort = ListingComposerRows::lineField("composerAreaPort", kComposerLineLimit, false, areaPortRow,
                                                [this](const QString& text) { m_values.location = text; });
    m_fieldSigns.add(m_areaPort, ListingComposerFieldSigns::Sign::Place);
    areaPortRow->layout()->addWidget(
        ListingComposerRows::caption(pickText(m_language, "Περιοχή / λιμάνι", "Area / port"), areaPortRow));
    areaPortRow->layout()->addWidget(m_areaPort);

    QWidget* datesRow = m_rows.add(column, "dates");
    m_datesCaption = ListingComposerRows::caption(QString(), datesRow);
    m_dates = new QLineEdit(datesRow);
    m_dates->setObjectName(QStringLiteral("composerDates"));
    // The dates come from the picker alone, so their text keeps the form that
    // ListingComposerRules::datesText gives it. The event filter and the calendar sign both open
    // that picker.
    m_dates->setReadOnly(true);
    m_dates->installEventFilter(this);
    QAction* calendar = m_fieldSigns.add(m_dates, ListingComposerFieldSigns::Sign::Calendar);
    calendar->setObjectName(QStringLiteral("composerDatesPick"));
    connect(calendar, &QAction::triggered, this, [this] { pickDates(); });
    datesRow->layout()->addWidget(m_datesCaption);
    datesRow->layout()->addWidget(m_dates);

    QWidget* availabilityRow = m_rows.add(column, "availability");
    m_availability = new Switch(
        pickText(m_language, "Κοινοποίηση ημερολογίου διαθεσιμότητας", "Share availability calendar"),
        pickText(
            m_language,
            "Δείχνει διαθέσιμες, κλεισμένες και μη διαθέσιμες ημέρες για 12 μήνες. Για ενημέρωση, κλείσε και άνοιξε ξανά την επιλογή.",
            "Shows available, booked and unavailable days for 12 months. Turn it off and on to refresh."),
        availabilityRow);
    m_availability->setObjectName(QStringLiteral("composerAvailability"));
    // Switching on reads the saved CV, so the value does not simply follow the switch;
    // switchAvailability sets both.
    connect(m_availability, &Switch::clicked, this, [this](bool on) { switchAvailability(on); });
    availabilityRow->layout()->addWidget(m_availability);

    QWidget* payRow = m_rows.add(column, "pay");
    m_payCaption = ListingComposerRows::caption(QString(), payRow);
    m_pay = ListingComposerRows::lineField("composerPay", kComposerLineLimit, false, payRow,
                                           [this](const QString& text) { m_values.pay = text; });
    m_fieldSigns.add(m_pay, ListingComposerFieldSigns::Sign::Pay);
    payRow->layout()->addWidget(m_payCaption);
    payRow->layout()->addWidget(m_pay);
}

void ListingComposerDialog::buildDetails(QVBoxLayout* column)
{
    // Builds one block of detail fields. It runs for both kinds of listing, so m_detailFields
    // holds the fields of both blocks, and code that wants one kind must look at the parent block.
    const auto fieldsBlock = [&](const char* name, const ListingDetailFields& fields) {
        QWidget* block = m_rows.add(column, name);
        for (const ListingDetailField& field : fields) {
            // Copied because the handler below outlives the loop. The same key names the entry in
            // m_values.details and the line in the body.
            const QString key = field.greek;
            // A cell of its own per field, so that a problem shows under that field alone.
            auto* cell = new QWidget(block);
            auto* cellLayout = new QVBoxLayout(cell);
            cellLayout->setContentsMargins(0, 0, 0, 0);
            cellLayout->setSpacing(4);
            QLineEdit* edit = ListingComposerRows::lineField("composerDetail", field.maxLength, field.digitsOnly, cell,
                                                             [this, key](const QString& text) {
                m_values.details[key] = text;
            });
            // The fields share one object name; this property tells them apart when refresh fills
            // them and save looks for the one with a problem.
            edit->setProperty("detailField", key);
            edit->setAccessibleName(field.label(m_language));
            cellLayout->addWidget(ListingComposerRows::caption(field.label(m_language), cell));
            cellLayout->addWidget(edit);
            block->layout()->addWidget(cell);
            m_detailFields.push_back(edit);
        }
        return block;
    };
    m_crewOfferDetails = fieldsBlock("crewOfferDetails", crewOfferDetailFields());
    m_seekingWorkDetails = fieldsBlock("seekingWorkDetails", seekingWorkDetailFields());

    QWidget* groups = m_rows.add(column, "requirements");
    // The pointer to member tells the group which list of keys its ticks change, and the last
    // argument receives the label for its count.
    groups->layout()->addWidget(selectionGroup(
        "composerCertificates", pickText(m_language, "Απαιτούμενα πιστοποιητικά", "Required certificates"),
        certificateOptions(), &ListingComposerValues::certificateKeys, m_certificatesCount));
    groups->layout()->addWidget(
        selectionGroup("composerLanguages", pickText(m_language, "Απαιτούμενες γλώσσες", "Required languages"),
                       languageOptions(), &ListingComposerValues::languageKeys, m_languagesCount));
}

// Builds a folding group: a toggle, a count that stays visible when folded, and one tick for each
// option. count is an output, so refresh can write to the label later through the caller's member.
QWidget* ListingComposerDialog::selectionGroup(const char* name, const QString& title, const ListingOptions& options,
                                               QStringList ListingComposerValues::*keys, QLabel*& count)
{
    auto* group = new QWidget(this);
    group->setObjectName(QLatin1String(name));
    auto* column = new QVBoxLayout(group);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    auto* toggle = new QToolButton(group);
    toggle->setObjectName(QLatin1String(name) + QStringLiteral("Toggle"));
    toggle->setText(buttonText(title));
    toggle->setCheckable(true);
    toggle->setArrowType(Qt::RightArrow);
    toggle->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    toggle->setAutoRaise(true);
    toggle->setCursor(Qt::PointingHandCursor);
    count = plainLabel(QString(), 12, 400, &ColorScheme::onSurfaceVariant, group);
    count->setObjectName(QLatin1String(name) + QStringLiteral("Count"));
    count->setContentsMargins(24, 0, 0, 0);
    auto* entries = new QWidget(group);
    entries->setObjectName(QLatin1String(name) + QStringLiteral("Entries"));
    auto* list = new QVBoxLayout(entries);
    list->setContentsMargins(24, 0, 0, 0);
    list->setSpacing(0);
    for (const ListingOption& option : options) {
        auto* tick = new QCheckBox(buttonText(option.label(m_language)), entries);
        tick->setObjectName(QStringLiteral("composerTick_") + option.key);
        // Ticks of both groups end up in m_ticks; this name tells refresh which list of keys
        // applies.
        tick->setProperty("selection", QLatin1String(name));
        tick->setProperty("key", option.key);
        // clicked comes from the user, not from setChecked, so refresh can set the ticks freely.
        // The option's key is copied into the handler because the dialog may outlast the loop's
        // reference.
        connect(tick, &QCheckBox::clicked, this, [this, keys, key = option.key](bool on) {
            ListingComposerRules::tick(m_values.*keys, key, on);
            refresh();
        });
        list->addWidget(tick);
        m_ticks.push_back(tick);
    }
    // Starts folded, in step with the unchecked toggle and its arrow to the right; the handler
    // below keeps all three together.
    entries->hide();
    connect(toggle, &QToolButton::toggled, entries, [toggle, entries](bool open) {
        toggle->setArrowType(open ? Qt::DownArrow : Qt::RightArrow);
        entries->setVisible(open);
    });
    column->addWidget(toggle, 0, Qt::AlignLeft);
    column->addWidget(count);
    column->addWidget(entries);
    return group;
}

void ListingComposerDialog::chooseListingType(ListingComposerValues::ListingType type)
{
    m_values.listingType = type;
    // A new listing is filled from the CV held in m_cv when its type becomes Work. When editing,
    // the fill is skipped and the listing keeps what was stored.
    if (type == ComposerListingType::Work && !m_setup.editing)
        ListingCvFill::fillFromCv(m_cv, m_values, m_language);
    refresh();
}

void ListingComposerDialog::save()
{
    // While the CV is being read, the availability is not yet known, and saving now would leave it
    // out. The Save button is disabled for the same time; this covers calls that do not come
    // through it.
    if (m_availabilityLoading)
        return;
    // One check gives either an error with the name of its field, or the finished body text.
    ListingComposerCheck checked = ListingComposerRules::check(m_values, m_language);
    FieldProblems problems;
    if (checked.error) {
        problems.push_back({checked.field, *checked.error});
        // The message also goes to the label at the foot of the form, which refresh makes visible.
        m_error = checked.error;
        refresh();
    }
    // The foot of a long form is out of sight: the field is brought into view and marked.
    std::vector<std::pair<QString, QWidget*>> fields{{QStringLiteral("location"), m_location},
                                                     {QStringLiteral("title"), m_title},
                                                     {QStringLiteral("description"), m_description}};
    for (QLineEdit* field : m_detailFields) {
        // Fields of the crew offer block alone are added, under the Greek labels that serve as
        // their names.
        if (m_crewOfferDetails->isAncestorOf(field))
            fields.emplace_back(field->property("detailField").toString(), field);
    }
    // This runs without a problem too, with an empty list, before the dialog closes.
    showFieldProblems(problems, fields);
    if (checked.error)
        return;
    // The body that was checked travels with the values, so the caller stores that very text and
    // does not write it a second time.
    ModalOverlay::close(this, QVariant::fromValue(ListingComposerSaved{m_values, std::move(checked.body)}));
}

QCoro::Task<> ListingComposerDialog::pickDates()
{
    ScreenGuard guard(this);
    // The range offered depends on today's date, taken from the app's clock at the moment of
    // opening.
    const CommunityDateRange bounds = ListingComposerRules::datesBounds(Clock::instance().now().date());
    QCoro::Task<std::optional<CommunityDateRange>> picking = CommunityDateRangeDialog::pick(this, bounds.start,
                                                                                            bounds.end, std::nullopt);
    const std::optional<CommunityDateRange> picked = co_await std::move(picking);
    // Closing the picker without a choice keeps the earlier dates. The guard is tested after the
    // wait because the dialog itself may have closed.
    if (!picked || !guard.ok())
        co_return;
    m_values.dates = ListingComposerRules::datesText(*picked);
    refresh();
}

QCoro::Task<> ListingComposerDialog::switchAvailability(bool on)
{
    // An earlier message no longer applies once the switch is used again, whichever way it goes.
    m_error.reset();
    if (!on) {
        // An empty text means not shared: the body then gets no availability line.
        m_values.availability.clear();
        refresh();
        co_return;
    }
    // Set before the wait, so refresh disables both the switch and Save until the CV is read. This
    // keeps a second click from starting another reading.
    m_availabilityLoading = true;
    refresh();
    ScreenGuard guard(this);
    // The CV is read again instead of using m_cv, so switching off and on picks up days marked
    // since the dialog opened.
    QCoro::Task<JsonValue> reading = ListingCvFill::readSavedCv();
    const JsonValue cv = co_await std::move(reading);
    if (!guard.ok())
        co_return;
    m_values.availability = ListingAvailability::fromCv(cv, Clock::instance().now().date());
    m_availabilityLoading = false;
    // No marked day in the twelve months gives an empty text. The message explains it, and the
    // refresh below puts the switch back to off.
    if (m_values.availability.isEmpty())
        m_error = pickText(m_language, "Σημείωσε ημέρες στο ημερολόγιο του βιογραφικού σου και αποθήκευσέ το πρώτα.",
                           "Mark days in your CV calendar and save it first.");
    refresh();
}

QCoro::Task<> ListingComposerDialog::openCv()
{
    ScreenGuard guard(this);
    QCoro::Task<QVariant> editing = RootNavigator::of(this).pushNamed(QLatin1String(routes::kMaritimeCv),
                                                                      MaritimeCvArguments{false}.toMap());
    // Waits until the CV screen has closed, so that the reading below sees what was saved there.
    co_await std::move(editing);
    if (!guard.ok())
        co_return;
    QCoro::Task<JsonValue> reading = ListingCvFill::readSavedCv();
    JsonValue cv = co_await std::move(reading);
    // Coming back without a saved CV changes nothing, and the tile stays to offer the step again.
    if (!guard.ok() || !ListingComposerRules::hasCv(cv))
        co_return;
    // Kept for later: refresh hides the tile once m_cv counts as a CV, and chooseListingType fills
    // from it.
    m_cv = std::move(cv);
    // There is no test for editing, because the tile that leads here is shown for new listings
    // alone.
    ListingCvFill::fillFromCv(m_cv, m_values, m_language);
    refresh();
}

bool ListingComposerDialog::eventFilter(QObject* watched, QEvent* event)
{
    // The dates field takes no typing: a tap anywhere on it opens the range picker.
    if (watched == m_dates && event->type() == QEvent::MouseButtonRelease)
        pickDates();
    // The release is still passed on, so the field handles it as usual.
    return QWidget::eventFilter(watched, event);
}

void ListingComposerDialog::keyPressEvent(QKeyEvent* event)
{
    if (event->key() != Qt::Key_Escape) {
        QWidget::keyPressEvent(event);
        return;
    }
    // Accepted here so that Escape does not travel on to a parent widget, which could act on it
    // before the question is answered.
    event->accept();
    dismiss();
}

QCoro::Task<> ListingComposerDialog::dismiss()
{
    // Compares contents, not keystrokes: a text typed and deleted again counts as unchanged. What
    // composeListing filled in from the CV before opening is part of m_opened, so it raises no
    // question either.
    if (m_values == m_opened) {
        ModalOverlay::close(this);
        co_return;
    }
    ScreenGuard guard(this);
    QCoro::Task<bool> asking = Dialogs::confirm(
        this, pickText(m_language, "Απόρριψη αλλαγών;", "Discard changes?"),
        pickText(m_language, "Ό,τι έγραψες σε αυτή την αγγελία δεν θα αποθηκευτεί.",
                 "What you entered in this listing will not be saved."),
        pickText(m_language, "Απόρριψη", "Discard"), pickText(m_language, "Συνέχεια επεξεργασίας", "Keep editing"),
        ConfirmStyle::Destructive);
    const bool discard = co_await std::move(asking);
    // Keeping on editing leaves the dialog as it was. The guard covers a dialog that closed by
    // other means while the question was open.
    if (discard && guard.ok())
        ModalOverlay::close(this);
}

void ListingComposerDialog::restyle()
{
    m_fieldSigns.restyle();
    const ColorScheme& scheme = AppTheme::current().scheme;
    m_noCv->setTitleColor(scheme.primary);
    m_noCv->setSubtitleColor(scheme.onSurfaceVariant);
    // The arrow is a picture drawn in one colour, so it has to be made again for each theme.
    m_noCv->setTrailing(nauticalPixmap(NauticalIcon::ArrowForward, 20, scheme.primary, devicePixelRatioF()));
}

// Brings the whole form in line with m_values: first which rows are visible, then the contents,
// last the captions. It changes none of the values and may be called after any change, since the
// handlers do not react to what it sets.
void ListingComposerDialog::refresh()
{
    const bool jobs = m_setup.board.jobsMode;
    const QString& category = m_values.category;
    const bool crew = m_values.isCrewListing();
    const bool charters = category == QLatin1String("charters");
    const bool freelancers = category == QLatin1String("freelancers");
    const bool technical = category == QLatin1String("technical");
    const bool work = m_values.listingType == ListingComposerValues::ListingType::Work;
    const QStringList specialties = listingSpecialties(category);

    // A board opened for seeking work has its type settled, so the question is left out there. The
    // category question belongs to the general board.
    m_rows.show(QStringLiteral("listingType"), jobs && !m_setup.board.seekingWork);
    m_rows.show(QStringLiteral("category"), !jobs);
    // The hint is for a new work listing on the jobs board without a saved CV; after openCv has
    // read one, this hides it.
    m_rows.show(QStringLiteral("noCv"), jobs && work && !m_setup.editing && !ListingComposerRules::hasCv(m_cv));
    m_rows.show(QStringLiteral("specialty"), !specialties.isEmpty());
    m_rows.show(QStringLiteral("area"), crew);
    m_rows.show(QStringLiteral("vessel"), crew || charters);
    m_rows.show(QStringLiteral("employment"), crew);
    m_rows.show(QStringLiteral("areaPort"), freelancers || technical || charters);
    m_rows.show(QStringLiteral("dates"), crew || charters || freelancers);
    m_rows.show(QStringLiteral("availability"), m_values.isSeekingWork());
    m_rows.show(QStringLiteral("pay"), crew || charters || freelancers);
    // On the jobs board exactly one of the two detail blocks shows; elsewhere both are hidden.
    // Hidden fields keep their values in m_values.details.
    m_crewOfferDetails->setVisible(jobs && !m_values.isSeekingWork());
    m_seekingWorkDetails->setVisible(jobs && m_values.isSeekingWork());
    m_rows.show(QStringLiteral("requirements"), jobs && !work);

    composerShowValue(m_listingType, work ? QStringLiteral("work") : QStringLiteral("crew"));
    composerShowValue(m_category, category);
    // The box is rebuilt when its list differs: the count includes the "Unspecified" entry, so
    // three specialties make four. Two categories with equally many are told apart by their first
    // key. On the first call the count is 0, so the box is filled then too.
    if (m_specialty->count() != specialties.size() + 1
        || (m_specialty->count() > 1 && m_specialty->itemData(1) != specialties.value(0))) {
        const QSignalBlocker blocker(m_specialty);
        m_specialty->clear();
        m_specialty->addItem(pickText(m_language, "Χωρίς ειδικότητα", "Unspecified"), QString());
        for (const QString& key : specialties)
            m_specialty->addItem(listingSpecialtyName(key, m_language), key);
    }
    // This has to follow the rebuilding, since the value is looked up among the new entries.
    composerShowValue(m_specialty, m_values.specialty);
    composerShowValue(m_area, m_values.areaKey);
    composerShowValue(m_vesselType, m_values.vesselTypeKey);
    composerShowValue(m_vesselSize, m_values.vesselSizeKey);
    composerShowValue(m_employment, m_values.employment);
    // A text that matches no type and no size leaves both boxes empty, so it is shown beside them;
    // otherwise the user would not see that the listing still carries it.
    const bool freeVessel = m_values.vesselTypeKey.isEmpty() && m_values.vesselSizeKey.isEmpty()
        && !m_values.vessel.isEmpty();
    m_vesselText->setText(m_values.vessel);
    m_vesselText->setVisible(freeVessel);

    composerShowText(m_location, m_values.location);
    composerShowText(m_areaPort, m_values.location);
    composerShowText(m_dates, m_values.dates);
    composerShowText(m_pay, m_values.pay);
    composerShowText(m_title, m_values.title);
    // As with the line fields, an unchanged text is left alone to keep the cursor in place, and
    // the blocked signals keep the handler from storing it again.
    if (m_description->toPlainText() != m_values.description) {
        const QSignalBlocker blocker(m_description);
        m_description->setPlainText(leftWholeCharacters(m_values.description, kDescriptionLength));
    }
    // A field without an entry in the details gets an empty text, so values from before a change
    // do not linger on the screen.
    for (QLineEdit* field : m_detailFields)
        composerShowText(field, m_values.details.value(field->property("detailField").toString()));
    for (QCheckBox* tick : m_ticks) {
        const QStringList& keys = tick->property("selection") == QStringLiteral("composerCertificates")
            ? m_values.certificateKeys
            : m_values.languageKeys;
        const QSignalBlocker blocker(tick);
        tick->setChecked(keys.contains(tick->property("key").toString()));
    }
    m_certificatesCount->setText(
        ListingComposerRules::certificatesCount(int(m_values.certificateKeys.size()), m_language));
    m_languagesCount->setText(ListingComposerRules::languagesCount(int(m_values.languageKeys.size()), m_language));

    {
        const QSignalBlocker blocker(m_availability);
        // During the reading the switch already shows on, though the text is still empty; without
        // the flag it would jump back until the CV arrives.
        m_availability->setChecked(m_availabilityLoading || !m_values.availability.isEmpty());
    }
    m_availability->setEnabled(!m_availabilityLoading);
    m_save->setEnabled(!m_availabilityLoading);
    m_errorLabel->setText(m_error.value_or(QString()));
    m_errorLabel->setVisible(m_error.has_value());
    refreshTexts();
}

void ListingComposerDialog::refreshTexts()
{
    const bool seeking = m_values.isSeekingWork();
    const bool offer = m_values.isCrewOffer();
    // With "other" the place is the only description of the area, so it gets a caption and an
    // example of its own; under a listed area it is an optional port.
    if (m_values.areaKey == QLatin1String("other")) {
        m_locationCaption->setText(pickText(m_language, "Η δική σου περιοχή ή λιμάνι", "Your area or port"));
        m_location->setPlaceholderText(pickText(m_language, "π.χ. Γαλαξίδι", "e.g. Galaxidi"));
    } else {
        m_locationCaption->setText(
            pickText(m_language, "Συγκεκριμένο λιμάνι (προαιρετικά)", "Specific port (optional)"));
        m_location->setPlaceholderText(QString());
    }
    // The same choice of three returns below: seeking work, offering a job, or any other listing.
    m_datesCaption->setText(seeking ? pickText(m_language, "Ημερομηνίες διαθεσιμότητας", "Availability dates")
                                : offer ? pickText(m_language, "Ημερομηνίες απασχόλησης", "Employment dates")
                                        : pickText(m_language, "Ημερομηνίες / διάρκεια", "Dates / duration"));
    m_payCaption->setText(
        seeking ? pickText(m_language, "Επιθυμητή αμοιβή (προαιρετικά)", "Expected pay (optional)")
            : offer ? pickText(m_language, "Προσφερόμενη αμοιβή (προαιρετικά)", "Offered pay (optional)")
                    : pickText(m_language, "Τιμή ή προϋπολογισμός (προαιρετικά)", "Price or budget (optional)"));
    m_titleCaption->setText(offer ? pickText(m_language, "Τίτλος θέσης", "Job title")
                                  : pickText(m_language, "Τίτλος αγγελίας", "Listing title"));
    m_descriptionCaption->setText(seeking
                                      ? pickText(m_language, "Σύντομη επαγγελματική παρουσίαση", "Professional summary")
                                      : offer ? pickText(m_language, "Περιγραφή θέσης", "Job description")
                                              : pickText(m_language, "Περιγραφή", "Description"));
    // The names for screen readers are copied from the captions, so these lines must stay after
    // the texts are set.
    m_title->setAccessibleName(m_titleCaption->text());
    m_description->setAccessibleName(m_descriptionCaption->text());
    m_dates->setAccessibleName(m_datesCaption->text());
    m_pay->setAccessibleName(m_payCaption->text());
    m_location->setAccessibleName(m_locationCaption->text());
}

} // namespace pelorin
