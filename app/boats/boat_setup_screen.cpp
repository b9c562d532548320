/*
 * Shows the page on which a boat is added or edited, loads what it needs and saves the result. The
 * constructor builds the widgets first and then starts the loads, whose states showLoadState turns
 * into the warning and the state of the save button. Picked choices go straight into m_form, while
 * typed texts stay in their line edits until collectForm joins the two. A save runs from
 * collectForm through BoatSetupRules::check to BoatSetupService. Loads, saves and date pickers are
 * coroutines, so after a wait they ask a ScreenGuard whether the screen is still there before
 * touching it.
 */
#include "app/boats/boat_setup_screen.h"

#include "app/boats/boat_records.h"
#include "app/boats/boat_setup_rules.h"
#include "app/boats/boat_setup_widgets.h"
#include "app/boats/documents_setup_screen.h"
#include "app/core/iso_timestamp.h"
#include "app/ui/app_theme.h"
#include "app/core/clock.h"
#include "app/core/diagnostics.h"
#include "app/core/errors.h"
#include "app/core/texts.h"
#include "app/store/account_database.h"
#include "app/store/account_database_context.h"
#include "app/ui/button_text.h"
#include "app/ui/theme_controller.h"
#include "app/ui/centred_list.h"
#include "app/ui/page_frame.h"
#include "app/ui/dialogs.h"
#include "app/ui/nautical_app_bar.h"
#include "app/ui/nautical_icons.h"
#include "app/ui/fleet_icons.h"
#include "app/ui/root_navigator.h"
#include "app/ui/route_names.h"
#include "app/ui/screen_guard.h"
#include "app/ui/transient_bar.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStringList>
#include <QToolButton>
#include <QVBoxLayout>

namespace pelorin {

namespace {

// Earliest day offered by both date pickers.
const QDate kBoatSetupEarliestDate(1900, 1, 1);
// Latest day for certificate dates, which may lie in the future. The registry date ends at today
// instead.
const QDate kBoatSetupLatestCertificateDate(2100, 1, 1);

// The date a field holds, when its text reads as one.
std::optional<QDate> boatSetupFieldDate(const QLineEdit* field)
{
    // An empty or unreadable text gives null, and the pickers then open on today.
    const auto parsed = IsoTimestamp::tryParse(field->text().trimmed());
    if (!parsed)
        return std::nullopt;
    return parsed->dateTime().date();
}

} // namespace

// m_boatId is read from m_request after the move, so m_request has to be declared before m_boatId
// in the class. m_boatId starts as the requested boat and is replaced by the id that a save
// returns.
BoatSetupScreen::BoatSetupScreen(BoatSetupRequest request, QWidget* parent)
    : QWidget(parent), m_request(std::move(request)), m_boatId(m_request.boatId)
{
    // Has to be known before startLoads, which uses it to decide on the visible sections and the
    // loads to run.
    m_shared = AccountDatabaseContext::of(this).sharedProjection() != nullptr;
    setObjectName(QStringLiteral("boatSetupScreen"));
    const PageFrame frame = addPageFrame(this, 720, QMargins(16, 16, 16, 24));
    frame.bar->setTitle(m_request.isEditing ? text("Επεξεργασία σκάφους", "Edit Boat")
                                            : text("Προσθήκη σκάφους", "Add Boat"));
    m_list = frame.list;
    m_list->setObjectName(QStringLiteral("boatSetupList"));
    m_list->column()->setSpacing(12);

    // Each builder appends to the same column, so the order of these calls is the order on the
    // page.
    buildHeader();
    buildLoadWarning();
    buildUsageSection();
    buildCompanySection();
    buildForm();
    // Comes after buildForm because it ends in showLoadState, which writes to the warning and the
    // save button.
    applyTheme();
    connect(&ThemeController::instance(), &ThemeController::changed, this, &BoatSetupScreen::applyTheme);

    // Runs last: a load calls showLoadState before its first wait, and its result is written into
    // the widgets and field lists built above.
    startLoads();
}

// The task ends with the value the screen hands to popPage: the trimmed boat name after an edit,
// or the boat id when the request asks for it.
QCoro::Task<QVariant> BoatSetupScreen::open(BoatSetupRequest request)
{
    return RootNavigator::instance().push(new BoatSetupScreen(std::move(request)));
}

// Entry point for navigation by route, where the request arrives as a map. The screen is created
// without a parent, so the caller has to take it over.
BoatSetupScreen* BoatSetupScreen::fromRouteArguments(const QVariant& arguments)
{
    return new BoatSetupScreen(BoatSetupRequest::fromMap(arguments.toMap()));
}

QString BoatSetupScreen::text(const char* greek, const char* english) const
{
    return pickText(m_request.language, greek, english);
}

// ---- Building -------------------------------------------------------------------------------

void BoatSetupScreen::buildHeader()
{
    QWidget* page = m_list->widget();
    auto* header = new QWidget(page);
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(0, 0, 0, 4);
    row->setSpacing(14);
    auto* icon = new QLabel(header);
    icon->setObjectName(QStringLiteral("boatSetupIcon"));
    icon->setPixmap(nauticalPixmap(NauticalIcon::Sailing, 40, AppTheme::current().scheme.primary, devicePixelRatioF()));
    row->addWidget(icon, 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto* heading = new QLabel(text("Στοιχεία Σκάφους", "Boat Details"), header);
    heading->setTextFormat(Qt::PlainText);
    QFont font = heading->font();
    font.setPointSizeF(font.pointSizeF() * 1.35);
    font.setBold(true);
    heading->setFont(font);
    texts->addWidget(heading);
    texts->addWidget(BoatSetupWidgets::note(
        QStringLiteral("boatSetupIntro"),
        text("Πρόσθεσε τα βασικά στοιχεία του σκάφους σου.", "Enter the basic details of your boat."), header));
    row->addLayout(texts, 1);
    m_list->column()->addWidget(header);
}

void BoatSetupScreen::buildLoadWarning()
{
    m_loadWarning = new QFrame(m_list->widget());
    m_loadWarning->setObjectName(QStringLiteral("loadWarning"));
    m_loadWarning->setProperty("boatSetupWarning", true);
    auto* row = new QHBoxLayout(m_loadWarning);
    row->setContentsMargins(14, 10, 10, 10);
    m_loadWarningText = new QLabel(m_loadWarning);
    m_loadWarningText->setObjectName(QStringLiteral("loadWarningText"));
    // Error messages end up in this label, so plain text keeps a "<" inside one from being taken
    // for markup.
    m_loadWarningText->setTextFormat(Qt::PlainText);
    m_loadWarningText->setWordWrap(true);
    row->addWidget(m_loadWarningText, 1);
    auto* retry = new QPushButton(buttonText(text("Δοκίμασε ξανά", "Retry")), m_loadWarning);
    retry->setObjectName(QStringLiteral("retryLoadButton"));
    connect(retry, &QPushButton::clicked, this, &BoatSetupScreen::retryLoads);
    row->addWidget(retry, 0, Qt::AlignVCenter);
    // Stays hidden until showLoadState finds a failed load.
    m_loadWarning->hide();
    m_list->column()->addWidget(m_loadWarning);
}

void BoatSetupScreen::buildUsageSection()
{
    m_usageSection = new QWidget(m_list->widget());
    auto* column = new QVBoxLayout(m_usageSection);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    column->addWidget(
        BoatSetupWidgets::sectionHeading(text("Καθεστώς & τρόπος χρήσης", "Status & operating mode"), m_usageSection));

    m_legalStatus = BoatSetupWidgets::choice(QStringLiteral("legalStatusChoice"), BoatSetupChoices::legalStatuses(),
                                             m_request.language, m_usageSection);
    // activated is emitted for a pick by the user and not for a change made in code, so showUsage
    // can select an item here without starting this handler again.
    connect(m_legalStatus, &QComboBox::activated, this, [this](int index) {
        m_usage.legalStatus = m_legalStatus->itemData(index).toString();
        showUsage();
    });
    column->addWidget(
        BoatSetupWidgets::field(text("Καθεστώς σκάφους", "Vessel legal status"), m_legalStatus, m_usageSection));

    m_crewed = new QCheckBox(buttonText(text("Ναύλωση με πλήρωμα (Crewed)", "Crewed charter")), m_usageSection);
    m_crewed->setObjectName(QStringLiteral("crewedCharterBox"));
    // toggled, unlike activated, is also emitted by setChecked, which is why showUsage blocks the
    // signals of both boxes while it sets them.
    connect(m_crewed, &QCheckBox::toggled, this, [this](bool on) { m_usage.crewedEnabled = on; });
    column->addWidget(m_crewed);
    m_bareboat = new QCheckBox(buttonText(text("Ναύλωση χωρίς πλήρωμα (Bareboat)", "Bareboat charter")),
                               m_usageSection);
    m_bareboat->setObjectName(QStringLiteral("bareboatCharterBox"));
    // Switching bareboat also needs a refresh, because the note below depends on it. The crewed
    // box has no dependent widget.
    connect(m_bareboat, &QCheckBox::toggled, this, [this](bool on) {
        m_usage.bareboatEnabled = on;
        showUsage();
    });
    column->addWidget(m_bareboat);
    m_bareboatNote = BoatSetupWidgets::note(
        QStringLiteral("bareboatNote"),
        text("Bareboat: θα απαιτούνται στοιχεία κυβερνήτη, εγγύηση και πρωτόκολλο παράδοσης/παραλαβής ανά ναύλωση.",
             "Bareboat: skipper details, deposit and check-in/check-out will be required per charter."),
        m_usageSection);
    column->addWidget(m_bareboatNote);
    column->addWidget(BoatSetupWidgets::note(
        QStringLiteral("usageNote"),
        text("Η αλλαγή ρύθμισης δεν μεταβάλλει τη νόμιμη άδεια του σκάφους. Τα υπάρχοντα στοιχεία διατηρούνται.",
             "Changing this setting does not change the vessel’s legal licence. Existing records are preserved."),
        m_usageSection));
    m_list->column()->addWidget(m_usageSection);
    // Brings the new widgets in line with the starting m_usage. loadUsage does the same again once
    // stored settings arrive.
    showUsage();
}

void BoatSetupScreen::buildCompanySection()
{
    m_companySection = new QWidget(m_list->widget());
    auto* column = new QVBoxLayout(m_companySection);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    m_companiesProgress = new QProgressBar(m_companySection);
    m_companiesProgress->setObjectName(QStringLiteral("companiesProgress"));
    // An empty range makes Qt show a busy indicator, as the load has no measurable progress.
    m_companiesProgress->setRange(0, 0);
    m_companiesProgress->setTextVisible(false);
    m_companiesProgress->setFixedHeight(4);
    column->addWidget(m_companiesProgress);

    // Starts without items, since showCompanies fills the box, now with the "no company" item and
    // again after each load.
    m_company = BoatSetupWidgets::choice(QStringLiteral("companyChoice"), {}, m_request.language, nullptr);
    connect(m_company, &QComboBox::activated, this, [this](int index) {
        const qint64 id = m_company->itemData(index).toLongLong();
        // The item for no linked company carries -1 as its id, set in showCompanies, and is stored
        // as null. An item with id 7 is stored as 7.
        m_selectedCompanyId = id == -1 ? std::nullopt : std::optional<qint64>(id);
    });
    m_companyChoiceFrame = BoatSetupWidgets::field(text("Συνδεδεμένη εταιρεία", "Linked company"), m_company,
                                                   m_companySection);
    column->addWidget(m_companyChoiceFrame);
    m_noCompanyNote = BoatSetupWidgets::note(
        QStringLiteral("noCompanyNote"),
        text("Δεν υπάρχει καταχωρισμένη εταιρεία. Αν το σκάφος ανήκει σε εταιρεία, δημιούργησέ την πρώτα.",
             "No company registered. If this is a company boat, create the company first."),
        m_companySection);
    column->addWidget(m_noCompanyNote);
    m_manageCompanies = new QPushButton(
        fleetIcon(FleetIcon::Business, 18, AppTheme::current().scheme.primary),
        buttonText(text("Δημιουργία / Διαχείριση εταιρείας", "Create / Manage company")), m_companySection);
    m_manageCompanies->setObjectName(QStringLiteral("manageCompaniesButton"));
    m_manageCompanies->setProperty("outlined", true);
    m_manageCompanies->setCursor(Qt::PointingHandCursor);
    connect(m_manageCompanies, &QPushButton::clicked, this, [this] { openCompanies(); });
    column->addWidget(m_manageCompanies, 0, Qt::AlignLeft);
    m_list->column()->addWidget(m_companySection);
    showCompanies();
}

void BoatSetupScreen::addSection(const char* greek, const char* english)
{
    m_list->column()->addSpacing(6);
    m_list->column()->addWidget(BoatSetupWidgets::sectionHeading(text(greek, english), m_list->widget()));
}

// Brings the entry named by a BoatSetupProblem into view and gives it the focus. A null member
// matches no entry, so a problem without a field leaves the page where it is.
void BoatSetupScreen::focusField(QString BoatSetupForm::*member)
{
    for (const TextField& field : m_texts) {
        if (field.member != member)
            continue;
        // The vertical margin of 48 leaves some room around the entry, so that it does not end up
        // right at the edge of the view.
        m_list->ensureWidgetVisible(field.edit, 16, 48);
        field.edit->setFocus(Qt::OtherFocusReason);
        return;
    }
}

// Creates a labelled entry and records it with its form member in m_texts. That record is what
// fillForm, collectForm and focusField work on, so an entry added without it would be neither
// filled nor saved. No signal writes the text to m_form; it is read when collectForm runs.
QLineEdit* BoatSetupScreen::addText(QString BoatSetupForm::*member, const QString& objectName, const char* greek,
                                    const char* english)
{
    QLineEdit* edit = BoatSetupWidgets::lineEdit(objectName, nullptr);
    m_texts.push_back({member, edit});
    m_list->column()->addWidget(BoatSetupWidgets::field(text(greek, english), edit, m_list->widget()));
    return edit;
}

// Creates a box whose pick is written to m_form at once. collectForm therefore takes the choice
// from there and does not ask the box.
QComboBox* BoatSetupScreen::addChoice(std::optional<QString> BoatSetupForm::*member, const QString& objectName,
                                      const std::vector<BoatSetupChoice>& items, const char* greek, const char* english)
{
    QComboBox* box = BoatSetupWidgets::choice(objectName, items, m_request.language, nullptr);
    m_choices.push_back({member, box});
    // Only the user's pick changes the value: a stored value that is not offered stays as it is.
    connect(box, &QComboBox::activated, this,
            [this, box, member](int index) { m_form.*member = box->itemData(index).toString(); });
    m_list->column()->addWidget(BoatSetupWidgets::field(text(greek, english), box, m_list->widget()));
    return box;
}

void BoatSetupScreen::addLegalChoice(std::optional<bool> BoatSetupForm::*member, const QString& objectName,
                                     const char* greek, const char* english)
{
    QComboBox* box = BoatSetupWidgets::choice(objectName, BoatSetupChoices::legalChoices(), m_request.language,
                                              nullptr);
    m_legal.push_back({member, box});
    connect(box, &QComboBox::activated, this, [this, box, member](int index) {
        // The box holds texts while the form holds an optional flag, so the pick is translated
        // here and translated back by legalValue when shown.
        m_form.*member = BoatSetupChoices::legalFlag(box->itemData(index).toString());
    });
    // Shows the item for the flag's present value, so the box agrees with m_form even for a new
    // boat, for which fillForm is not called.
    BoatSetupWidgets::select(box, BoatSetupChoices::legalValue(m_form.*member));
    m_list->column()->addWidget(BoatSetupWidgets::field(text(greek, english), box, m_list->widget()));
}

// Stores the item's text itself. Until a pick or a loaded boat sets it, the member stays empty,
// which toBoat saves as null rather than as "no".
void BoatSetupScreen::addStatusChoice(QString BoatSetupForm::*member, const QString& objectName, const char* greek,
                                      const char* english)
{
    QComboBox* box = BoatSetupWidgets::choice(objectName, BoatSetupChoices::yesNo(), m_request.language, nullptr);
    m_status.push_back({member, box});
    connect(box, &QComboBox::activated, this,
            [this, box, member](int index) { m_form.*member = box->itemData(index).toString(); });
    m_list->column()->addWidget(BoatSetupWidgets::field(text(greek, english), box, m_list->widget()));
}

// Builds on addText, so a date is filled and collected like other texts, but the user changes it
// through a calendar.
QLineEdit* BoatSetupScreen::addDateField(QString BoatSetupForm::*member, const QString& objectName, const char* greek,
                                         const char* english)
{
    QLineEdit* edit = addText(member, objectName, greek, english);
    // With typing disabled, new text comes from a picker in the form yyyy-MM-dd, which is the form
    // the registry date check demands.
    edit->setReadOnly(true);
    edit->setCursor(Qt::PointingHandCursor);
    // A read-only line edit has no signal for a click, so mouse and key events are routed through
    // eventFilter.
    edit->installEventFilter(this);
    QAction* pick = edit->addAction(BoatSetupWidgets::calendarIcon(AppTheme::current().scheme.primary),
                                    QLineEdit::TrailingPosition);
    pick->setObjectName(objectName + QStringLiteral("Pick"));
    pick->setToolTip(text("Επιλογή ημερομηνίας", "Select date"));
    // QLineEdit creates the button for the action by itself and does not return it, so it is
    // looked up among the action's associated objects. For "eRegistryDateField" the action becomes
    // "eRegistryDateFieldPick" and its button "eRegistryDateFieldPickButton".
    for (QObject* shown : pick->associatedObjects()) {
        if (auto* button = qobject_cast<QToolButton*>(shown))
            button->setObjectName(objectName + QStringLiteral("PickButton"));
    }
    // The field is compared when the action fires, not while connecting: m_registryDate,
    // m_issueDate and m_expiryDate are assigned after addDateField has returned.
    connect(pick, &QAction::triggered, this, [this, edit] {
        if (edit == m_registryDate)
            pickRegistryDate();
        else
            pickCertificateDate(edit, edit == m_expiryDate);
    });
    return edit;
}

// Adds the entries in page order. An entry is bound to its BoatSetupForm member by a member
// pointer, so a new one needs its member there, its line here and its handling in fromBoat and
// toBoat.
void BoatSetupScreen::buildForm()
{
    using F = BoatSetupForm;
    m_name = addText(&F::name, QStringLiteral("nameField"), "Όνομα σκάφους", "Boat Name");
    m_nameError = new QLabel(m_list->widget());
    m_nameError->setObjectName(QStringLiteral("nameError"));
    m_nameError->setProperty("boatSetupError", true);
    m_nameError->hide();
    m_list->column()->addWidget(m_nameError);
    // The error line goes as soon as the name is being mended.
    connect(m_name, &QLineEdit::textEdited, m_nameError, &QWidget::hide);
    addChoice(&F::vesselType, QStringLiteral("vesselTypeChoice"), BoatSetupChoices::vesselTypes(), "Τύπος σκάφους",
              "Vessel Type");
    addChoice(&F::flag, QStringLiteral("flagChoice"), BoatSetupChoices::flags(), "Σημαία", "Flag");
    addText(&F::portOfRegistry, QStringLiteral("portOfRegistryField"), "Λιμένας νηολόγησης", "Port of Registry");
    addText(&F::registrationNumber, QStringLiteral("registrationNumberField"), "Αριθμός νηολογίου",
            "Registration Number");
    addText(&F::callSign, QStringLiteral("callSignField"), "Διακριτικό κλήσης", "Call Sign");
    QLineEdit* mmsi = addText(&F::mmsi, QStringLiteral("mmsiField"), "MMSI", "MMSI");
    mmsi->setMaxLength(9);
    QLabel* counter = BoatSetupWidgets::note(QStringLiteral("mmsiCounter"), QStringLiteral("0/9"), m_list->widget());
    counter->setAlignment(Qt::AlignRight);
    // Listens to textChanged and not to textEdited, so the counter also follows when fillForm sets
    // the text. Four characters show as "4/9".
    connect(mmsi, &QLineEdit::textChanged, counter,
            [counter](const QString& entry) { counter->setText(QStringLiteral("%1/9").arg(entry.size())); });
    m_list->column()->addWidget(counter);
    addText(&F::hin, QStringLiteral("hinField"), "HIN / CIN", "HIN / CIN");
    addText(&F::eRegistryNumber, QStringLiteral("eRegistryNumberField"), "Αριθμός e-Μητρώου πλοίων",
            "Vessel e-Registry number");
    addText(&F::lengthOverall, QStringLiteral("lengthOverallField"), "Ολικό μήκος (LOA) σε μέτρα",
            "Length overall (LOA) in meters");
    addText(&F::grossTonnage, QStringLiteral("grossTonnageField"), "Ολική χωρητικότητα (GT)", "Gross tonnage (GT)");
    addText(&F::maximumPersons, QStringLiteral("maximumPersonsField"), "Μέγιστος αριθμός επιβαινόντων",
            "Maximum persons on board");

    addSection("Ναυπήγηση & επαγγελματικά στοιχεία", "Construction & commercial details");
    addText(&F::constructionYear, QStringLiteral("constructionYearField"), "Έτος ναυπήγησης", "Construction year");
    addChoice(&F::hullMaterial, QStringLiteral("hullMaterialChoice"), BoatSetupChoices::hullMaterials(),
              "Υλικό κατασκευής", "Hull material");
    m_registryDate = addDateField(&F::eRegistryDate, QStringLiteral("eRegistryDateField"), "Αρχική εγγραφή e-Μητρώου",
                                  "Initial e-Registry registration");
    m_list->column()->addWidget(
        BoatSetupWidgets::note(QStringLiteral("eRegistryDateHelp"),
                               text("Πάτησε για επιλογή ημερομηνίας. Δεν είναι το έτος ναυπήγησης.",
                                    "Tap to select a date. This is not the construction year."),
                               m_list->widget()));
    addLegalChoice(&F::crewRequired, QStringLiteral("crewRequiredChoice"), "Υποχρέωση οργανικής σύνθεσης πληρώματος",
                   "Mandatory crew complement");
    addLegalChoice(&F::traditionalCertified, QStringLiteral("traditionalCertifiedChoice"),
                   "Επίσημα χαρακτηρισμένο παραδοσιακό", "Official traditional classification");
    addLegalChoice(&F::qualifyingWooden, QStringLiteral("qualifyingWoodenChoice"), "Ειδική κατηγορία ξύλινου σκάφους",
                   "Qualifying wooden vessel");

    addSection("Στοιχεία e-Μητρώου", "Vessel Registry");
    addText(&F::imoNumber, QStringLiteral("imoNumberField"), "IMO (εάν υπάρχει)", "IMO (if available)");

    addSection("Τεχνικά χαρακτηριστικά", "Technical particulars");
    addText(&F::passengerBerths, QStringLiteral("passengerBerthsField"), "Κλίνες επιβατών", "Passenger berths");

    addSection("Στοιχεία πιστοποιητικού", "Certificate details");
    QLineEdit* type = addText(&F::certificateType, QStringLiteral("certificateTypeField"),
                              "ΠΓΕ — Πρωτόκολλο Γενικής Επιθεώρησης", "PGE — General Inspection Certificate");
    type->setPlaceholderText(text("ΠΓΕ", "PGE"));
    addText(&F::certificateNumber, QStringLiteral("certificateNumberField"), "Αριθμός πρωτοκόλλου",
            "Certificate number");
    addText(&F::certificateAuthority, QStringLiteral("certificateAuthorityField"), "Εκδούσα αρχή", "Issuing authority");
    m_issueDate = addDateField(&F::certificateIssueDate, QStringLiteral("certificateIssueDateField"),
                               "Ημερομηνία έκδοσης ΠΓΕ", "PGE issue date");
    m_expiryDate = addDateField(&F::certificateExpiryDate, QStringLiteral("certificateExpiryDateField"),
                                "Ημερομηνία λήξης ΠΓΕ", "PGE expiry date");

    addSection("Πλοιοκτήτης / Εφοπλιστής", "Owner / Operator");
    addText(&F::ownerLegalName, QStringLiteral("ownerLegalNameField"), "Επωνυμία", "Legal name");
    addText(&F::ownerTaxId, QStringLiteral("ownerTaxIdField"), "Α.Φ.Μ.", "Tax ID");
    addText(&F::ownerRepresentative, QStringLiteral("ownerRepresentativeField"), "Νόμιμος εκπρόσωπος",
            "Legal representative");
    addText(&F::ownerAddress, QStringLiteral("ownerAddressField"), "Διεύθυνση έδρας", "Registered address");
    addText(&F::ownerPhone, QStringLiteral("ownerPhoneField"), "Τηλέφωνο", "Phone");
    addText(&F::ownerEmail, QStringLiteral("ownerEmailField"), "Email", "Email");

    addSection("Κατάσταση πλοίου (καταχώριση χρήστη)", "Vessel status (user-entered)");
    addStatusChoice(&F::registryActive, QStringLiteral("registryActiveChoice"), "Ενεργό πλοίο", "Active vessel");
    addStatusChoice(&F::monthlyDeparturePermit, QStringLiteral("monthlyDeparturePermitChoice"), "Μηνιαία άδεια απόπλου",
                    "Monthly departure permit");

    m_list->column()->addSpacing(12);
    m_save = new QPushButton(m_list->widget());
    m_save->setObjectName(QStringLiteral("saveButton"));
    m_save->setMinimumHeight(44);
    // The returned task is not kept. A QCoro task starts at once and runs on without its task
    // object, so errors have to be handled inside the coroutine.
    connect(m_save, &QPushButton::clicked, this, [this] { saveBoatAndContinue(); });
    m_list->column()->addWidget(m_save);
    // Gives the new button its text, icon and enabled state, none of which is set above.
    showLoadState();
}

void BoatSetupScreen::applyTheme()
{
    const AppTheme theme = AppTheme::current();
    setStyleSheet(BoatSetupWidgets::styleSheet(theme));
    // The save icon is drawn in a theme colour, so it has to be made again when the theme changes.
    showLoadState();
}

// ---- Showing the state ----------------------------------------------------------------------

void BoatSetupScreen::fillForm(const BoatSetupForm& form)
{
    // The whole form is kept, not just what the widgets can show. A stored vessel type that is
    // missing from the offered items therefore survives the next save.
    m_form = form;
    for (const TextField& field : m_texts)
        field.edit->setText(form.*field.member);
    for (const ChoiceField& field : m_choices)
        BoatSetupWidgets::select(field.box, form.*field.member);
    for (const LegalField& field : m_legal)
        BoatSetupWidgets::select(field.box, BoatSetupChoices::legalValue(form.*field.member));
    for (const StatusField& field : m_status) {
        const QString value = form.*field.member;
        // An empty status is passed as null, meaning no item, rather than as a value to look for.
        BoatSetupWidgets::select(field.box, value.isEmpty() ? std::nullopt : std::optional<QString>(value));
    }
}

// Starts from m_form, which holds the picked choices and flags, and overwrites the text members
// with what the entries contain now. The texts are left untrimmed, as the rules and toBoat do
// that.
BoatSetupForm BoatSetupScreen::collectForm() const
{
    BoatSetupForm form = m_form;
    for (const TextField& field : m_texts)
        form.*field.member = field.edit->text();
    return form;
}

// Redraws the usage section from m_usage, which is the single source for it. It is called after a
// load and after a change of the legal status or the bareboat box.
void BoatSetupScreen::showUsage()
{
    BoatSetupWidgets::select(m_legalStatus, m_usage.legalStatus);
    const bool commercial = m_usage.legalStatus == QLatin1String("commercial");
    {
        // setChecked would emit toggled, and the bareboat handler would then call showUsage again
        // from within itself. The blockers end with this block.
        const QSignalBlocker crewedQuiet(m_crewed);
        const QSignalBlocker bareboatQuiet(m_bareboat);
        m_crewed->setChecked(m_usage.crewedEnabled);
        m_bareboat->setChecked(m_usage.bareboatEnabled);
    }
    // Hidden, not cleared: a private boat keeps its charter boxes for when it turns commercial.
    m_crewed->setVisible(commercial);
    m_bareboat->setVisible(commercial);
    // The note needs both conditions, because the bareboat box may still be ticked on a private
    // boat, where it is hidden.
    m_bareboatNote->setVisible(commercial && m_usage.bareboatEnabled);
}

// Rebuilds the company box from m_companies and m_selectedCompanyId. Clearing and refilling does
// not emit activated, so the selection itself is not altered here.
void BoatSetupScreen::showCompanies()
{
    m_companiesProgress->setVisible(!m_companiesLoaded);
    m_companyChoiceFrame->setVisible(m_companiesLoaded);
    m_noCompanyNote->setVisible(m_companiesLoaded && m_companies.empty());
    m_manageCompanies->setVisible(m_companiesLoaded);
    m_company->clear();
    m_company->addItem(text("Χωρίς συνδεδεμένη εταιρεία", "No linked company"), qlonglong(-1));
    int shown = 0;
    for (const OwnerCompany& company : m_companies) {
        m_company->addItem(company.name, qlonglong(company.id));
        // Item 0 is "no linked company", so with two companies and the second one selected, shown
        // becomes 2.
        if (m_selectedCompanyId && company.id == *m_selectedCompanyId)
            shown = m_company->count() - 1;
    }
    m_company->setCurrentIndex(shown);
}

// The company load is left out on purpose of the button: without companies a save can still be
// tried, and BoatSetupRules::check answers with a message that says why it is refused.
bool BoatSetupScreen::loadsDone() const
{
    return m_boatLoad == Load::Done && m_usageLoad == Load::Done;
}

// Derives the warning and the save button from the load states and m_saving. Call it after
// changing any of them, since nothing else brings these widgets up to date.
void BoatSetupScreen::showLoadState()
{
    QStringList failures;
    if (m_boatLoad == Load::Failed)
        failures << text("Δεν ήταν δυνατή η φόρτωση των στοιχείων του σκάφους: ", "Could not load the boat's details: ")
                + m_boatLoadError;
    if (m_usageLoad == Load::Failed)
        failures << text("Δεν ήταν δυνατή η φόρτωση του καθεστώτος χρήσης: ", "Could not load the usage settings: ")
                + m_usageLoadError;
    if (m_companiesLoad == Load::Failed)
        failures << text("Δεν ήταν δυνατή η φόρτωση των εταιρειών: ", "Could not load the companies: ")
                + m_companiesLoadError;
    // Failures are put on separate lines, so several loads can fail without hiding one another.
    m_loadWarningText->setText(failures.join(QLatin1Char('\n')));
    m_loadWarning->setVisible(!failures.isEmpty());

    const AppTheme theme = AppTheme::current();
    // Until the boat and its usage have been read, the widgets do not show the stored values, and
    // saving them would overwrite the record with blanks or defaults.
    m_save->setEnabled(!m_saving && loadsDone());
    if (m_saving) {
        m_save->setText(QString());
        m_save->setIcon(BoatSetupWidgets::progressRingIcon(theme.filledButton.foreground));
    } else {
        m_save->setText(buttonText(text("Αποθήκευση", "Save")));
        m_save->setIcon(BoatSetupWidgets::saveIcon(theme.filledButton.foreground));
    }
}

// ---- Loads ----------------------------------------------------------------------------------

void BoatSetupScreen::startLoads()
{
    // Without an id there is no stored boat to read, and the form starts empty.
    if (m_request.boatId)
        loadExistingBoat();
    // A shared boat carries neither the usage table nor the companies: those sections stay out.
    m_usageSection->setVisible(!m_shared);
    m_companySection->setVisible(!m_shared);
    if (m_shared) {
        // Nothing is read for a shared boat, but the flag has to be set or BoatSetupRules::check
        // would refuse each save for missing companies.
        m_companiesLoaded = true;
        return;
    }
    // These loads do not wait for one another: each runs to its first wait and control returns
    // here, so they may finish in any order.
    loadCompanies();
    if (m_request.boatId)
        loadUsage();
}

// Repeats just the loads that failed. A restarted load is set to Running before its first wait, so
// a second click on the button does not start it twice.
void BoatSetupScreen::retryLoads()
{
    if (m_boatLoad == Load::Failed)
        loadExistingBoat();
    if (m_companiesLoad == Load::Failed)
        loadCompanies();
    if (m_usageLoad == Load::Failed)
        loadUsage();
}

QCoro::Task<> BoatSetupScreen::loadExistingBoat()
{
    ScreenGuard guard(this);
    m_boatLoad = Load::Running;
    showLoadState();
    // Result and error are declared outside the try block, since they are used after the guard
    // check below.
    std::optional<Boat> boat;
    QString error;
    try {
        // The id is read without a test, so callers must make sure that the request has one, as
        // startLoads does.
        boat = co_await BoatRecords::getBoat(AccountDatabaseContext::of(this), *m_request.boatId);
    } catch (const std::exception& failure) {
        error = errorText(failure, m_request.language);
    }
    // The screen may have been closed during the wait. From here on members are used, so the
    // coroutine has to stop first.
    if (!guard.ok())
        co_return;
    if (!error.isEmpty()) {
        debugLine(QStringLiteral("Could not load the boat: ") + error);
        m_boatLoad = Load::Failed;
        m_boatLoadError = error;
    } else {
        // A boat that is not there is no failure: the form stays empty and saving inserts it.
        if (boat)
            fillForm(BoatSetupForm::fromBoat(*boat));
        m_boatLoad = Load::Done;
    }
    showLoadState();
}

// Loads the legal status and charter settings of an existing boat. The optional result doubles as
// the success mark: it stays null when the service throws. m_usage is replaced on success alone,
// and after a failure loadsDone keeps a save from writing the defaults over the stored settings.
QCoro::Task<> BoatSetupScreen::loadUsage()
{
    ScreenGuard guard(this);
    m_usageLoad = Load::Running;
    showLoadState();
    std::optional<BoatUsage> usage;
    QString error;
    try {
        usage = co_await BoatSetupService::loadUsage(AccountDatabaseContext::of(this), *m_request.boatId);
    } catch (const std::exception& failure) {
        error = errorText(failure, m_request.language);
        debugLine(QStringLiteral("Could not load boat usage settings: ") + error);
    }
    if (!guard.ok())
        co_return;
    if (usage) {
        m_usage = *usage;
        m_usageLoad = Load::Done;
        // The section has to be redrawn here, since showLoadState deals with the warning and the
        // button but not with the usage widgets.
        showUsage();
    } else {
        m_usageLoad = Load::Failed;
        m_usageLoadError = error;
    }
    showLoadState();
}

// Reads the owner's companies and, for an existing boat, the one linked to it. It runs at the
// start, on a retry and after a visit to the companies page, so it has to cope with a list that is
// already shown.
QCoro::Task<> BoatSetupScreen::loadCompanies()
{
    ScreenGuard guard(this);
    m_companiesLoad = Load::Running;
    showLoadState();
    std::optional<CompanySelection> selection;
    QString error;
    try {
        selection = co_await BoatSetupService::loadCompanies(AccountDatabaseContext::of(this), m_request.boatId);
    } catch (const std::exception& failure) {
        error = errorText(failure, m_request.language);
        debugLine(QStringLiteral("Unable to load boat company selection: ") + error);
    }
    if (!guard.ok())
        co_return;
    if (selection) {
        m_companies = std::move(selection->companies);
        // Without a stored link the present selection is kept, so a company picked for a new boat
        // is still selected after the list is read again.
        if (selection->linkedCompanyId)
            m_selectedCompanyId = selection->linkedCompanyId;
        m_companiesLoaded = true;
        m_companiesLoad = Load::Done;
    } else {
        // A failed reload also withdraws an earlier success, which makes BoatSetupRules::check
        // refuse a save until a retry works.
        m_companiesLoaded = false;
        m_companiesLoad = Load::Failed;
        m_companiesLoadError = error;
    }
    showCompanies();
    showLoadState();
}

// Opens the companies page, waits until it closes and reads the list again, so that a company
// created there can be chosen at once. The old list stays in use until the reload ends.
QCoro::Task<> BoatSetupScreen::openCompanies()
{
    ScreenGuard guard(this);
    QCoro::Task<QVariant> companies = RootNavigator::of(this).pushNamed(QLatin1String(routes::kMyCompanies));
    co_await std::move(companies);
    if (!guard.ok())
        co_return;
    QCoro::Task<> reloading = loadCompanies();
    co_await std::move(reloading);
}

// ---- Saving ---------------------------------------------------------------------------------

QCoro::Task<> BoatSetupScreen::saveBoatAndContinue()
{
    // Repeats the condition of the button, so that a second call during a running save, or one
    // before the loads are done, has no effect.
    if (m_saving || !loadsDone())
        co_return;
    const BoatSetupForm form = collectForm();
    // One moment serves the year check and both writes, so the boat and its usage are saved with
    // the same time.
    const QDateTime now = Clock::instance().now();
    const std::optional<BoatSetupProblem> problem = BoatSetupRules::check(form, m_companiesLoaded, m_request.language,
                                                                          now.date().year());
    const bool nameMissing = problem && problem->place == BoatSetupProblem::Place::NameField;
    // Set on each attempt, so an old name error disappears once the name is filled in and another
    // check fails instead.
    m_nameError->setText(nameMissing ? problem->text : QString());
    m_nameError->setVisible(nameMissing);
    if (problem) {
        if (!nameMissing)
            TransientBar::show(this, problem->text);
        // The focus moves to the entry at fault. For a problem without one, such as missing
        // companies, the call does nothing.
        focusField(problem->field);
        co_return;
    }

    ScreenGuard guard(this);
    // Set before the first wait, so the button is disabled and shows the progress ring while the
    // writes run.
    m_saving = true;
    showLoadState();
    // What the save writes is fixed here; the work goes on even when the screen closes meanwhile.
    const bool shared = m_shared;
    const BoatUsage usage = m_usage;
    const std::optional<qint64> companyId = m_selectedCompanyId;
    // Looked up before the first wait, because the lookup goes through the screen, which may be
    // gone by the time the second write needs the database.
    AccountDatabase& records = AccountDatabaseContext::of(this);
    std::optional<qint64> savedId;
    QString error;
    try {
        // The boat has to be written first, as usage and company are stored under the id this
        // returns. A new boat has no id before that.
        savedId = co_await BoatSetupService::saveBoat(records, form, m_boatId, now);
        // Kept at once, so a save after a later failure updates this boat instead of adding one.
        if (guard.ok())
            m_boatId = savedId;
        // Runs even when the screen has closed, which is why it uses the local copies and no
        // members.
        if (!shared)
            co_await BoatSetupService::saveUsageAndCompany(records, *savedId, usage, companyId, now);
    } catch (const std::exception& failure) {
        // May come from either write. If the second one failed, the boat itself is already stored
        // and m_boatId leads the next attempt to it.
        error = errorText(failure, m_request.language);
    }
    if (!guard.ok())
        co_return;
    // Reset on success too: for a further boat this screen stays open below the documents page,
    // and a later save from it updates the same boat through m_boatId.
    m_saving = false;
    showLoadState();
    if (!error.isEmpty()) {
        TransientBar::show(this,
                           text("Δεν ήταν δυνατή η αποθήκευση του σκάφους: ", "Could not save the boat: ") + error);
        // The screen stays open with the entries as they are, so the user can try again.
        co_return;
    }
    // Editing is tested before returnBoatId, so a request with both set returns the name and not
    // the id.
    if (m_request.isEditing) {
        RootNavigator::of(this).popPage(this, form.name.trimmed());
        co_return;
    }
    if (m_request.returnBoatId) {
        RootNavigator::of(this).popPage(this, qlonglong(*savedId));
        co_return;
    }
    // A further boat goes on to its documents; the set-up screen stays below them.
    DocumentsSetupScreen::open(m_request.language, *savedId, form.name.trimmed());
    debugLine(QStringLiteral("Boat saved successfully with ID: %1").arg(*savedId));
}

// ---- Date pickers ---------------------------------------------------------------------------

QCoro::Task<> BoatSetupScreen::pickRegistryDate()
{
    ScreenGuard guard(this);
    const QDate today = Clock::instance().now().date();
    const std::optional<QDate> current = boatSetupFieldDate(m_registryDate);
    // The calendar needs a start day within its limits. An empty field, a date before 1900 or one
    // after today therefore opens it on today.
    const QDate initial = current && *current >= kBoatSetupEarliestDate && *current <= today ? *current : today;
    // Today is the last day offered, so a first registration cannot be set in the future.
    const std::optional<QDate> picked = co_await Dialogs::pickDate(
        this, text("Αρχική καταχώριση στο e-Μητρώο", "Initial e-Registry registration date"), initial,
        kBoatSetupEarliestDate, today, text("Εντάξει", "OK"), text("Ακύρωση", "Cancel"));
    // Without a picked date, or with the screen gone, the field keeps its text.
    if (!picked || !guard.ok())
        co_return;
    m_registryDate->setText(picked->toString(QStringLiteral("yyyy-MM-dd")));
}

// Serves both certificate dates. The expiry flag changes the title alone; limits and start day are
// found in the same way for both.
QCoro::Task<> BoatSetupScreen::pickCertificateDate(QLineEdit* field, bool expiry)
{
    ScreenGuard guard(this);
    const std::optional<QDate> current = boatSetupFieldDate(field);
    const bool inRange = current && *current >= kBoatSetupEarliestDate && *current <= kBoatSetupLatestCertificateDate;
    // With the limits 1900-01-01 and 2100-01-01, a stored "2150-05-01" is out of range and the
    // calendar opens on today. The field changes once a date is picked.
    const QDate initial = inRange ? *current : Clock::instance().now().date();
    const QString title = expiry ? text("Ημερομηνία λήξης ΠΓΕ", "PGE expiry date")
                                 : text("Ημερομηνία έκδοσης ΠΓΕ", "PGE issue date");
    const std::optional<QDate> picked = co_await Dialogs::pickDate(this, title, initial, kBoatSetupEarliestDate,
                                                                   kBoatSetupLatestCertificateDate,
                                                                   text("Εντάξει", "OK"), text("Ακύρωση", "Cancel"));
    if (!picked || !guard.ok())
        co_return;
    // The entry belongs to this screen, so the guard check above also covers the use of the field
    // pointer after the wait.
    field->setText(picked->toString(QStringLiteral("yyyy-MM-dd")));
}

bool BoatSetupScreen::eventFilter(QObject* watched, QEvent* event)
{
    // A click, Enter or Space on a date field opens its calendar.
    bool opens = event->type() == QEvent::MouseButtonRelease;
    // A key press is judged by its key alone. Other keys, such as Tab, leave opens false and reach
    // the field as usual.
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        opens = key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space;
    }
    if (opens) {
        if (watched == m_registryDate) {
            pickRegistryDate();
            // Returning true ends the handling of the event here, so the line edit does not act on
            // the same click or key as well.
            return true;
        }
        if (watched == m_issueDate || watched == m_expiryDate) {
            pickCertificateDate(static_cast<QLineEdit*>(watched), watched == m_expiryDate);
            return true;
        }
    }
    // Everything not used for opening a calendar goes on to the default handling, which keeps
    // focus changes and painting of the fields working.
    return QWidget::eventFilter(watched, event);
}

} // namespace pelorin
