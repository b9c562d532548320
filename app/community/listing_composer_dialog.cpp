#include "app/community/listing_composer_dialog.h"

#include "app/community/listing_cv_fill.h"
#include "app/core/texts.h"
#include "app/core/whole_characters.h"
#include "app/maritime_cv/listing_options.h"
#include "app/ui/button_text.h"
#include "app/ui/form_dialog.h"
#include "app/ui/list_tile.h"
#include "app/ui/modal_overlay.h"
#include "app/ui/plain_label.h"
#include "app/ui/switch.h"
#include "app/ui/theme_controller.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QTextCursor>
#include <QToolButton>
#include <QVBoxLayout>

namespace pelorin {

namespace {

constexpr int kComposerLineLimit = 100;
constexpr int kComposerWidth = 560;
// An area's label longer than this is cut with an ellipsis in its selector.
constexpr int kComposerAreaChars = 34;

using ComposerListingType = ListingComposerValues::ListingType;

QComboBox* composerSelector(const char* name, QWidget* parent)
{
    auto* box = new QComboBox(parent);
    box->setObjectName(QLatin1String(name));
    box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    box->setMinimumContentsLength(12);
    return box;
}

// The options with a leading "—" for none.
void composerFillOptions(QComboBox* box, const ListingOptions& options, const QString& language, bool elide = false)
{
    box->addItem(QStringLiteral("—"), QString());
    for (const ListingOption& option : options) {
        const QString label = option.label(language);
        box->addItem(elide && label.size() > kComposerAreaChars
                         ? label.left(kComposerAreaChars - 1) + QStringLiteral("…")
                         : label,
                     option.key);
        box->setItemData(box->count() - 1, label, Qt::ToolTipRole);
    }
}

} // namespace

QCoro::Task<std::optional<ListingComposerSaved>> ListingComposerDialog::ask(QWidget* over, ListingComposerSetup setup,
                                                                            ListingComposerValues values, JsonValue cv)
{
    auto* dialog = new ListingComposerDialog(std::move(setup), std::move(values), std::move(cv));
    ModalOptions options;
    options.maxWidth = kComposerWidth;
    options.maxHeightShare = 0.92;
    // Typed text is never lost to a stray click beside the card; Escape asks first (dismiss).
    options.dismissible = false;
    QCoro::Task<std::optional<ListingComposerSaved>> shown = presentForm<ListingComposerSaved>(over, dialog, options);
    co_return co_await std::move(shown);
}

ListingComposerDialog::ListingComposerDialog(ListingComposerSetup setup, ListingComposerValues values, JsonValue cv)
    : m_setup(std::move(setup)), m_language(m_setup.language), m_values(std::move(values)), m_opened(m_values),
      m_cv(std::move(cv))
{
    setObjectName(QStringLiteral("listingComposerDialog"));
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
    buildChoices(column);
    buildCrewRows(column);
    buildListingRows(column);
    buildDetails(column);

    QWidget* titleRow = row(column, "title");
    m_titleCaption = caption(QString(), titleRow);
    m_title = lineField("composerTitleField", kComposerLineLimit, false, titleRow,
                        [this](const QString& text) { m_values.title = text; });
    titleRow->layout()->addWidget(m_titleCaption);
    titleRow->layout()->addWidget(m_title);

    QWidget* descriptionRow = row(column, "description");
    m_descriptionCaption = caption(QString(), descriptionRow);
    m_description = new QPlainTextEdit(descriptionRow);
    m_description->setObjectName(QStringLiteral("composerDescription"));
    m_description->setTabChangesFocus(true);
    const int line = QFontMetrics(m_description->font()).lineSpacing();
    m_description->setMinimumHeight(line * 3 + 14);
    m_description->setMaximumHeight(line * 6 + 14);
    connect(m_description, &QPlainTextEdit::textChanged, this, [this] {
        QString text = m_description->toPlainText();
        if (text.size() > kDescriptionLength) {
            text = leftWholeCharacters(text, kDescriptionLength);
            const QSignalBlocker blocker(m_description);
            m_description->setPlainText(text);
            m_description->moveCursor(QTextCursor::End);
        }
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
    outer->addWidget(scroll, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto* cancel = new QPushButton(buttonText(pickText(m_language, "Άκυρο", "Cancel")), this);
    cancel->setObjectName(QStringLiteral("composerCancel"));
    cancel->setProperty("outlined", true);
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
    QWidget* typeRow = row(column, "listingType");
    m_listingType = composerSelector("composerListingType", typeRow);
    m_listingType->addItem(pickText(m_language, "Αναζητώ πλήρωμα", "Seeking crew"), QStringLiteral("crew"));
    m_listingType->addItem(pickText(m_language, "Αναζητώ εργασία", "Seeking work"), QStringLiteral("work"));
    connect(m_listingType, &QComboBox::activated, this, [this](int index) {
        chooseListingType(m_listingType->itemData(index) == QStringLiteral("work") ? ComposerListingType::Work
                                                                                   : ComposerListingType::Crew);
    });
    typeRow->layout()->addWidget(
        caption(pickText(m_language, "Τι αγγελία θέλεις να βάλεις;", "Listing type"), typeRow));
    typeRow->layout()->addWidget(m_listingType);

    QWidget* categoryRow = row(column, "category");
    m_category = composerSelector("composerCategory", categoryRow);
    for (const char* key : {"freelancers", "technical", "charters", "discussion"})
        m_category->addItem(listingCategoryName(QLatin1String(key), m_language), QLatin1String(key));
    connect(m_category, &QComboBox::activated, this, [this](int index) {
        ListingComposerRules::chooseCategory(m_values, m_category->itemData(index).toString());
        refresh();
    });
    categoryRow->layout()->addWidget(caption(pickText(m_language, "Κατηγορία", "Category"), categoryRow));
    categoryRow->layout()->addWidget(m_category);

    QWidget* noCvRow = row(column, "noCv");
    m_noCv = new ListTile(noCvRow);
    m_noCv->setObjectName(QStringLiteral("composerNoCv"));
    m_noCv->setTitle(pickText(m_language, "Δεν βρέθηκε αποθηκευμένο ναυτικό βιογραφικό εδώ.",
                              "No saved maritime CV was found here."));
    m_noCv->setSubtitle(pickText(m_language, "Άνοιξέ το και πάτησε Αποθήκευση για να συμπληρωθεί η αγγελία.",
                                 "Open your CV and save it to fill in the listing."));
    connect(m_noCv, &ListTile::clicked, this, [this] { openCv(); });
    noCvRow->layout()->addWidget(m_noCv);

    QWidget* specialtyRow = row(column, "specialty");
    m_specialty = composerSelector("composerSpecialty", specialtyRow);
    connect(m_specialty, &QComboBox::activated, this,
            [this](int index) { m_values.specialty = m_specialty->itemData(index).toString(); });
    specialtyRow->layout()->addWidget(caption(pickText(m_language, "Ειδικότητα", "Specialty"), specialtyRow));
    specialtyRow->layout()->addWidget(m_specialty);
}

void ListingComposerDialog::buildCrewRows(QVBoxLayout* column)
{
    QWidget* areaRow = row(column, "area");
    m_area = composerSelector("composerArea", areaRow);
    composerFillOptions(m_area, areaOptions(), m_language, true);
    connect(m_area, &QComboBox::activated, this, [this](int index) {
        m_values.areaKey = m_area->itemData(index).toString();
        refresh();
    });
    m_locationCaption = caption(QString(), areaRow);
    m_location = lineField("composerLocation", kComposerLineLimit, false, areaRow,
                           [this](const QString& text) { m_values.location = text; });
    m_fieldSigns.emplace_back(m_location->addAction(QIcon(), QLineEdit::LeadingPosition), 0);
    areaRow->layout()->addWidget(caption(pickText(m_language, "Περιοχή", "Area"), areaRow));
    areaRow->layout()->addWidget(m_area);
    areaRow->layout()->addWidget(m_locationCaption);
    areaRow->layout()->addWidget(m_location);

    QWidget* vesselRow = row(column, "vessel");
    m_vesselType = composerSelector("composerVesselType", vesselRow);
    composerFillOptions(m_vesselType, vesselTypeOptions(), m_language);
    m_vesselSize = composerSelector("composerVesselSize", vesselRow);
    composerFillOptions(m_vesselSize, vesselSizeOptions(), m_language);
    for (QComboBox* box : {m_vesselType, m_vesselSize}) {
        connect(box, &QComboBox::activated, this, [this] {
            ListingComposerRules::chooseVessel(m_values, m_vesselType->currentData().toString(),
                                               m_vesselSize->currentData().toString(), m_language);
            refresh();
        });
    }
    m_vesselText = plainLabel(QString(), 13, 400, &ColorScheme::onSurfaceVariant, vesselRow);
    m_vesselText->setObjectName(QStringLiteral("composerVesselText"));
    vesselRow->layout()->addWidget(caption(pickText(m_language, "Τύπος σκάφους", "Vessel type"), vesselRow));
    vesselRow->layout()->addWidget(m_vesselType);
    vesselRow->layout()->addWidget(caption(pickText(m_language, "Μέγεθος σκάφους", "Vessel size"), vesselRow));
    vesselRow->layout()->addWidget(m_vesselSize);
    vesselRow->layout()->addWidget(m_vesselText);

    QWidget* employmentRow = row(column, "employment");
    m_employment = composerSelector("composerEmployment", employmentRow);
    m_employment->addItem(QStringLiteral("—"), QString());
    for (const ListingOption& type : employmentTypeOptions())
        m_employment->addItem(type.label(m_language), type.greek);
    connect(m_employment, &QComboBox::activated, this,
            [this](int index) { m_values.employment = m_employment->itemData(index).toString(); });
    employmentRow->layout()->addWidget(
        caption(pickText(m_language, "Τύπος απασχόλησης", "Employment type"), employmentRow));
    employmentRow->layout()->addWidget(m_employment);
}

void ListingComposerDialog::buildListingRows(QVBoxLayout* column)
{
    QWidget* areaPortRow = row(column, "areaPort");
    m_areaPort = lineField("composerAreaPort", kComposerLineLimit, false, areaPortRow,
                           [this](const QString& text) { m_values.location = text; });
    m_fieldSigns.emplace_back(m_areaPort->addAction(QIcon(), QLineEdit::LeadingPosition), 0);
    areaPortRow->layout()->addWidget(caption(pickText(m_language, "Περιοχή / λιμάνι", "Area / port"), areaPortRow));
    areaPortRow->layout()->addWidget(m_areaPort);

    QWidget* datesRow = row(column, "dates");
    m_datesCaption = caption(QString(), datesRow);
    m_dates = new QLineEdit(datesRow);
    m_dates->setObjectName(QStringLiteral("composerDates"));
    m_dates->setReadOnly(true);
    m_dates->installEventFilter(this);
    QAction* calendar = m_dates->addAction(QIcon(), QLineEdit::LeadingPosition);
    calendar->setObjectName(QStringLiteral("composerDatesPick"));
    connect(calendar, &QAction::triggered, this, [this] { pickDates(); });
    m_fieldSigns.emplace_back(calendar, 1);
    datesRow->layout()->addWidget(m_datesCaption);
    datesRow->layout()->addWidget(m_dates);

    QWidget* availabilityRow = row(column, "availability");
    m_availability = new Switch(
        pickText(m_language, "Κοινοποίηση ημερολογίου διαθεσιμότητας", "Share availability calendar"),
        pickText(
            m_language,
            "Δείχνει διαθέσιμες, κλεισμένες και μη διαθέσιμες ημέρες για 12 μήνες. Για ενημέρωση, κλείσε και άνοιξε ξανά την επιλογή.",
            "Shows available, booked and unavailable days for 12 months. Turn it off and on to refresh."),
        availabilityRow);
    m_availability->setObjectName(QStringLiteral("composerAvailability"));
    connect(m_availability, &Switch::clicked, this, [this](bool on) { switchAvailability(on); });
    availabilityRow->layout()->addWidget(m_availability);

    QWidget* payRow = row(column, "pay");
    m_payCaption = caption(QString(), payRow);
    m_pay = lineField("composerPay", kComposerLineLimit, false, payRow,
                      [this](const QString& text) { m_values.pay = text; });
    m_fieldSigns.emplace_back(m_pay->addAction(QIcon(), QLineEdit::LeadingPosition), 2);
    payRow->layout()->addWidget(m_payCaption);
    payRow->layout()->addWidget(m_pay);
}

void ListingComposerDialog::buildDetails(QVBoxLayout* column)
{
    const auto fieldsBlock = [&](const char* name, const ListingDetailFields& fields) {
        QWidget* block = row(column, name);
        for (const ListingDetailField& field : fields) {
            const QString key = field.greek;
            // A cell of its own per field, so that a problem shows under that field alone.
            auto* cell = new QWidget(block);
            auto* cellLayout = new QVBoxLayout(cell);
            cellLayout->setContentsMargins(0, 0, 0, 0);
            cellLayout->setSpacing(4);
            QLineEdit* edit = lineField("composerDetail", field.maxLength, field.digitsOnly, cell,
                                        [this, key](const QString& text) { m_values.details[key] = text; });
            edit->setProperty("detailField", key);
            edit->setAccessibleName(field.label(m_language));
            cellLayout->addWidget(caption(field.label(m_language), cell));
            cellLayout->addWidget(edit);
            block->layout()->addWidget(cell);
            m_detailFields.push_back(edit);
        }
        return block;
    };
    m_crewOfferDetails = fieldsBlock("crewOfferDetails", crewOfferDetailFields());
    m_seekingWorkDetails = fieldsBlock("seekingWorkDetails", seekingWorkDetailFields());

    QWidget* groups = row(column, "requirements");
    groups->layout()->addWidget(selectionGroup(
        "composerCertificates", pickText(m_language, "Απαιτούμενα πιστοποιητικά", "Required certificates"),
        certificateOptions(), &ListingComposerValues::certificateKeys, m_certificatesCount));
    groups->layout()->addWidget(
        selectionGroup("composerLanguages", pickText(m_language, "Απαιτούμενες γλώσσες", "Required languages"),
                       languageOptions(), &ListingComposerValues::languageKeys, m_languagesCount));
}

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
        tick->setProperty("selection", QLatin1String(name));
        tick->setProperty("key", option.key);
        connect(tick, &QCheckBox::clicked, this, [this, keys, key = option.key](bool on) {
            ListingComposerRules::tick(m_values.*keys, key, on);
            refresh();
        });
        list->addWidget(tick);
        m_ticks.push_back(tick);
    }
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

QWidget* ListingComposerDialog::row(QVBoxLayout* column, const char* name)
{
    auto* holder = new QWidget(column->parentWidget());
    holder->setObjectName(QStringLiteral("composerRow_") + QLatin1String(name));
    auto* layout = new QVBoxLayout(holder);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    column->addWidget(holder);
    m_rows.insert(QLatin1String(name), holder);
    return holder;
}

QLabel* ListingComposerDialog::caption(const QString& text, QWidget* parent)
{
    return plainLabel(text, 12, 500, &ColorScheme::onSurfaceVariant, parent);
}

QLineEdit* ListingComposerDialog::lineField(const char* name, int maxLength, bool digitsOnly, QWidget* parent,
                                            std::function<void(const QString&)> store)
{
    auto* field = new QLineEdit(parent);
    field->setObjectName(QLatin1String(name));
    if (digitsOnly)
        field->setInputMethodHints(Qt::ImhDigitsOnly);
    // The limits hold for what is typed; a longer or wordy value read back from an earlier body
    // stays as it was until edited, so Save can refuse it.
    connect(field, &QLineEdit::textEdited, this,
            [field, maxLength, digitsOnly, store = std::move(store)](const QString& text) {
        QString kept = text;
        if (digitsOnly)
            kept.removeIf([](QChar c) { return !c.isDigit(); });
        kept = leftWholeCharacters(kept, maxLength);
        if (kept != text) {
            const int cursor = std::min(field->cursorPosition(), int(kept.size()));
            field->setText(kept);
            field->setCursorPosition(cursor);
        }
        store(kept);
    });
    return field;
}

void ListingComposerDialog::chooseListingType(ListingComposerValues::ListingType type)
{
    m_values.listingType = type;
    if (type == ComposerListingType::Work && !m_setup.editing)
        ListingCvFill::fillFromCv(m_cv, m_values, m_language);
    refresh();
}

} // namespace pelorin
