/*
 * Shows a screen that looks up a company by tax number in VIES and passes the details on to the
 * company form. What the user sees follows from a few members: the country, the number field, the
 * busy flag, the error and the last result. The handlers change those members and then call
 * showState(), which updates the widgets and refills the result panel. build() recreates all
 * widgets when the language or theme changes, while the members survive and are shown again. A
 * valid result either opens a new company screen or, when the screen was opened for a company, is
 * handed back to the page beneath.
 */
#include "app/companies/aade_connection_screen.h"

#include "app/companies/company_icons.h"
#include "app/companies/my_companies_screen.h"
#include "app/companies/vat_lookup_client.h"
#include "app/companies/vat_lookup_rules.h"
#include "app/core/language_controller.h"
#include "app/core/texts.h"
#include "app/ui/app_theme.h"
#include "app/ui/button_text.h"
#include "app/ui/centred_list.h"
#include "app/ui/flag_pixmaps.h"
#include "app/ui/nautical_app_bar.h"
#include "app/ui/page_frame.h"
#include "app/ui/plain_label.h"
#include "app/ui/root_navigator.h"
#include "app/ui/screen_guard.h"
#include "app/ui/theme_controller.h"
#include "app/ui/transient_bar.h"

#include <QAction>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace pelorin {

namespace {

// The code serves as the combo box label and item data, as the prefix of the VAT ID line and as
// the country passed to the VIES lookup.
struct AadeCountry {
    const char* code;
    FlagCountry flag;
};

// The order here is the order in the combo box. Greece is "EL", and the special handling of Greek
// numbers elsewhere compares against exactly that text.
constexpr AadeCountry kAadeCountries[] = {
    {"EL", FlagCountry::Greece},      {"CY", FlagCountry::Cyprus},   {"DE", FlagCountry::Germany},
    {"IT", FlagCountry::Italy},       {"FR", FlagCountry::France},   {"ES", FlagCountry::Spain},
    {"NL", FlagCountry::Netherlands}, {"BG", FlagCountry::Bulgaria},
};

// Below this width the two check buttons no longer fit side by side.
constexpr int kAadeNarrowWidth = 560;

// Greek tax numbers are digits only; other countries' numbers letters and digits.
const QRegularExpression kAadeGreekNumber(QStringLiteral("[0-9]{0,9}"));
// The lower bound of 0 keeps an empty field acceptable while the user is still typing.
const QRegularExpression kAadeOtherNumber(QStringLiteral("[A-Za-z0-9]{0,14}"));

// Makes the text selectable by mouse and keyboard, so the user can copy the number, name or
// address out of the result.
QLabel* aadeSelectable(const QString& text, const QColor& colour, QWidget* parent)
{
    QLabel* label = plainLabel(text, 14, 500, colour, parent);
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    return label;
}

// Deletes the layout's widgets and inner layouts at once: no signal of the panel's own widgets
// leads to a redraw of it.
void aadeClearLayout(QLayout* layout)
{
    // takeAt(0) shifts the remaining items down, so the loop ends when it returns null. An inner
    // layout does not own the widgets in it, which is why its contents are cleared by recursion
    // first.
    while (QLayoutItem* item = layout->takeAt(0)) {
        if (QWidget* widget = item->widget())
            delete widget;
        else if (QLayout* inner = item->layout())
            aadeClearLayout(inner);
        // For a widget this frees only the layout's wrapper; for an inner layout the item is the
        // layout object itself.
        delete item;
    }
}

} // namespace

AadeConnectionScreen::AadeConnectionScreen(std::optional<Company> company, QWidget* parent)
    : QWidget(parent), m_company(std::move(company)), m_language(LanguageController::instance().language())
{
    setObjectName(QStringLiteral("aadeConnectionScreen"));
    const PageFrame frame = addPageFrame(this, 720, QMargins(16, 16, 16, 24));
    m_bar = frame.bar;
    frame.list->setObjectName(QStringLiteral("aadeConnectionList"));
    frame.list->column()->setSpacing(14);
    m_page = frame.list->column();
    // Must come before the number is set, because build() creates the field.
    build();
    if (m_company) {
        m_number->setText(viesFieldTextForStoredTaxId(m_company->taxId));
    }
    // The typed number lives only in the field, so it is read before build() replaces the field
    // and written back afterwards. setText does not emit textEdited, so numberEdited() does not
    // run and the last result and error survive the rebuild.
    const auto rebuild = [this] {
        m_language = LanguageController::instance().language();
        const QString number = m_number->text();
        build();
        m_number->setText(number);
        showState();
    };
    connect(&LanguageController::instance(), &LanguageController::changed, this, rebuild);
    connect(&ThemeController::instance(), &ThemeController::changed, this, rebuild);
}

QString AadeConnectionScreen::text(const char* greek, const char* english) const
{
    return pickText(m_language, greek, english);
}

// The card's layout is a QVBoxLayout with the heading already in it. Callers cast layout() back to
// that type to append their content, so the type must not change here alone.
QWidget* AadeConnectionScreen::sectionCard(const QString& objectName, const QPixmap& icon, const QString& title,
                                           QWidget* parent)
{
    const AppTheme theme = AppTheme::current();
    auto* card = new QFrame(parent);
    card->setObjectName(objectName);
    card->setProperty("card", true);
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(20, 16, 20, 16);
    column->setSpacing(10);
    auto* heading = new QHBoxLayout;
    heading->setSpacing(10);
    auto* iconLabel = new QLabel(card);
    iconLabel->setPixmap(icon);
    heading->addWidget(iconLabel);
    heading->addWidget(plainLabel(title, 17, 700, theme.scheme.onSurface, card), 1);
    column->addLayout(heading);
    return card;
}

// Runs once from the constructor and again for each language or theme change. The member pointers
// to widgets are assigned anew here, so a pointer kept from before the call must not be used after
// it.
void AadeConnectionScreen::build()
{
    const AppTheme theme = AppTheme::current();
    const qreal ratio = devicePixelRatioF();
    m_bar->setTitle(text("Έλεγχος ΑΦΜ & Εταιρεία", "VAT Check & Company"));
    // Empties the page first. The old widgets go through deleteLater and exist until the event
    // loop gets to them; the trailing stretch has no widget, so only its item is deleted.
    while (QLayoutItem* item = m_page->takeAt(0)) {
        if (QWidget* widget = item->widget())
            widget->deleteLater();
        delete item;
    }
    QWidget* page = m_page->parentWidget();

    auto* header = new QFrame(page);
    header->setObjectName(QStringLiteral("registryHeader"));
    // The selector names this one frame, so the background and rounded corners are not applied to
    // the labels inside it.
    header->setStyleSheet(QStringLiteral("#registryHeader { background: %1; border-radius: 16px; }")
                              .arg(theme.scheme.primaryContainer.name()));
    auto* headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(20, 16, 20, 16);
    headerRow->setSpacing(14);
    auto* bank = new QLabel(header);
    bank->setPixmap(companySignPixmap(CompanySign::Bank, 36, theme.scheme.onPrimaryContainer, ratio));
    headerRow->addWidget(bank);
    auto* headerTexts = new QVBoxLayout;
    headerTexts->addWidget(
        plainLabel(text("Μητρώο επιχειρήσεων", "Business registry"), 18, 700, theme.scheme.onPrimaryContainer, header));
    headerTexts->addWidget(
        plainLabel(text("Στοιχεία εταιρείας και αναζήτηση με ΑΦΜ", "Company details and tax ID lookup"), 13, 400,
                   theme.scheme.onPrimaryContainer, header));
    headerRow->addLayout(headerTexts, 1);
    m_page->addWidget(header);

    QWidget* lookup = sectionCard(QStringLiteral("companyLookupSection"),
                                  companySignPixmap(CompanySign::Search, 24, theme.scheme.primary, ratio),
                                  text("Αναζήτηση εταιρείας", "Company lookup"), page);
    buildLookupSection(lookup);
    m_page->addWidget(lookup);

    QWidget* manage = sectionCard(QStringLiteral("manageCompaniesSection"),
                                  companySignPixmap(CompanySign::Office, 24, theme.scheme.primary, ratio),
                                  text("Διαχείριση εταιρειών", "Manage companies"), page);
    // The cast relies on sectionCard() having given the card a QVBoxLayout.
    auto* manageColumn = static_cast<QVBoxLayout*>(manage->layout());
    QLabel* manageText = plainLabel(
        text("Μπορείς να προσθέσεις εταιρεία ή να συμπληρώσεις όσα στοιχεία δεν παρέχει το VIES.",
             "Add a company or complete any details not provided by VIES."),
        13, 400, theme.scheme.onSurfaceVariant, manage);
    manageText->setWordWrap(true);
    manageColumn->addWidget(manageText);
    auto* myCompanies = new QPushButton(buttonText(text("Οι εταιρείες μου", "My companies")), manage);
    myCompanies->setObjectName(QStringLiteral("myCompaniesButton"));
    myCompanies->setProperty("outlined", true);
    connect(myCompanies, &QPushButton::clicked, this, [this] { RootNavigator::of(this).push(new MyCompaniesScreen); });
    manageColumn->addWidget(myCompanies, 0, Qt::AlignLeft);
    m_page->addWidget(manage);
    // Takes up the spare height, so the cards stay at the top of a tall window.
    m_page->addStretch(1);
    // Both calls need what buildLookupSection() created: the first the button row, the second the
    // labels, buttons and result panel.
    arrangeForWidth();
    showState();
}

void AadeConnectionScreen::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    arrangeForWidth();
}

void AadeConnectionScreen::arrangeForWidth()
{
    // The limit itself counts as wide: at 560 the buttons are side by side, at 559 they are
    // stacked. Only the direction of the existing layout changes, so resizing does not recreate
    // the buttons.
    m_checkButtons->setDirection(width() < kAadeNarrowWidth ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight);
}

// Creates the lookup widgets in the order they appear and keeps pointers to those that
// showState(), applyCountry() and arrangeForWidth() change later. The labels start without their
// final text or visibility, because build() ends with showState().
void AadeConnectionScreen::buildLookupSection(QWidget* card)
{
    const AppTheme theme = AppTheme::current();
    auto* column = static_cast<QVBoxLayout*>(card->layout());
    column->addWidget(plainLabel(QStringLiteral("Χώρα"), 12, 500, theme.scheme.onSurfaceVariant, card));
    m_countryChoice = new QComboBox(card);
    m_countryChoice->setObjectName(QStringLiteral("countryChoice"));
    m_countryChoice->setAccessibleName(QStringLiteral("Χώρα"));
    for (const AadeCountry& country : kAadeCountries)
        m_countryChoice->addItem(QIcon(flagPixmap(country.flag, 14, devicePixelRatioF())), QLatin1String(country.code),
                                 QLatin1String(country.code));
    // Selects the country held in m_country, so a rebuild keeps the user's choice.
    m_countryChoice->setCurrentIndex(m_countryChoice->findData(m_country));
    // activated fires only when the user picks an entry. The setCurrentIndex above therefore does
    // not reach chooseCountry(), which would wipe the number and the result during a rebuild.
    connect(m_countryChoice, &QComboBox::activated, this, &AadeConnectionScreen::chooseCountry);
    column->addWidget(m_countryChoice, 0, Qt::AlignLeft);

    column->addWidget(plainLabel(text("ΑΦΜ / VAT ID", "Tax / VAT ID"), 12, 500, theme.scheme.onSurfaceVariant, card));
    m_number = new QLineEdit(card);
    m_number->setObjectName(QStringLiteral("vatNumberField"));
    m_number->setAccessibleName(text("ΑΦΜ / VAT ID", "Tax / VAT ID"));
    m_number->addAction(
        QIcon(companySignPixmap(CompanySign::Number, 18, theme.scheme.onSurfaceVariant, devicePixelRatioF())),
        QLineEdit::LeadingPosition);
    m_tick = m_number->addAction(
        QIcon(companySignPixmap(CompanySign::Tick, 18, QColor(0x2E, 0x7D, 0x32), devicePixelRatioF())),
        QLineEdit::TrailingPosition);
    // The two signals differ on purpose. textEdited comes from typing only and discards the last
    // result; textChanged also follows setText and clear, and merely refreshes the display. No
    // text is set while this section is being built, so showState() does not run before the
    // widgets below exist.
    connect(m_number, &QLineEdit::textEdited, this, &AadeConnectionScreen::numberEdited);
    connect(m_number, &QLineEdit::textChanged, this, &AadeConnectionScreen::showState);
    column->addWidget(m_number);
    applyCountry();
    m_numberError = plainLabel(text("Έλεγξε τον αριθμό", "Check the number"), 12, 500, theme.scheme.error, card);
    m_numberError->setObjectName(QStringLiteral("vatNumberError"));
    column->addWidget(m_numberError);
    m_vatLine = plainLabel(QString(), 12, 400, theme.scheme.onSurfaceVariant, card);
    m_vatLine->setObjectName(QStringLiteral("vatIdLine"));
    m_vatLine->setWordWrap(true);
    column->addWidget(m_vatLine);

    auto* buttons = new QBoxLayout(QBoxLayout::LeftToRight);
    buttons->setSpacing(8);
    // Kept so that arrangeForWidth() can turn the row into a column.
    m_checkButtons = buttons;
    m_validate = new QPushButton(buttonText(text("Έλεγχος ελληνικού ΑΦΜ", "Validate Greek tax ID")), card);
    m_validate->setObjectName(QStringLiteral("validateGreekButton"));
    m_validate->setProperty("outlined", true);
    // Asks no server: it only permits the error line, and showState() then shows that line if the
    // number fails the check.
    connect(m_validate, &QPushButton::clicked, this, [this] {
        m_checkRequested = true;
        showState();
    });
    buttons->addWidget(m_validate);
    m_check = new QPushButton(buttonText(text("Έλεγχος μέσω VIES", "Check via VIES")), card);
    m_check->setObjectName(QStringLiteral("checkViesButton"));
    // Kept in a member because showState() removes the icon from the button during a lookup and
    // puts it back afterwards.
    m_searchIcon = QIcon(companySignPixmap(CompanySign::Search, 18, theme.scheme.onPrimary, devicePixelRatioF()));
    connect(m_check, &QPushButton::clicked, this, [this] { checkVies(); });
    buttons->addWidget(m_check);
    m_busyIndicator = new QProgressBar(card);
    m_busyIndicator->setObjectName(QStringLiteral("viesBusy"));
    // A range from 0 to 0 makes the bar show continuous activity instead of a percentage.
    m_busyIndicator->setRange(0, 0);
    m_busyIndicator->setTextVisible(false);
    m_busyIndicator->setFixedSize(40, 6);
    buttons->addWidget(m_busyIndicator);
    buttons->addStretch(1);
    column->addLayout(buttons);

    m_errorLabel = plainLabel(QString(), 13, 600, theme.scheme.error, card);
    m_errorLabel->setObjectName(QStringLiteral("viesError"));
    m_errorLabel->setWordWrap(true);
    column->addWidget(m_errorLabel);
    m_resultPanel = new QFrame(card);
    m_resultPanel->setObjectName(QStringLiteral("viesResult"));
    m_resultPanel->setStyleSheet(QStringLiteral("#viesResult { background: %1; border-radius: 12px; }")
                                     .arg(theme.scheme.surfaceContainerHigh.name()));
    // Created empty; the layout belongs to the panel, and fillResultPanel() fills it for each
    // result.
    new QVBoxLayout(m_resultPanel);
    column->addWidget(m_resultPanel);
}

// Only Greek numbers get a real check, through validAfm. For another country a field that is not
// blank is enough, so "DE" with "1" passes here and VIES decides.
bool AadeConnectionScreen::numberValid() const
{
    return m_country == QLatin1String("EL") ? validAfm(m_number->text()) : !m_number->text().trimmed().isEmpty();
}

// Sets what may be typed for the country in m_country, which must therefore be up to date before
// the call. It leaves the existing text alone; chooseCountry() clears that itself.
void AadeConnectionScreen::applyCountry()
{
    const bool greekTaxId = m_country == QLatin1String("EL");
    // The validator also caps the length: 9 digits, or 14 letters and digits.
    m_number->setValidator(new QRegularExpressionValidator(greekTaxId ? kAadeGreekNumber : kAadeOtherNumber, m_number));
    m_number->setPlaceholderText(greekTaxId ? QStringLiteral("123456789")
                                            : text("Χωρίς πρόθεμα χώρας", "Without country prefix"));
    // A hint only affects on-screen keyboards, so the validator is still what restricts the input.
    m_number->setInputMethodHints(greekTaxId ? Qt::ImhDigitsOnly : Qt::ImhUppercaseOnly);
}

// A number belongs to its country, so the text, result, error and check request are all dropped on
// a new choice. Choosing the same country again clears them too.
void AadeConnectionScreen::chooseCountry(int index)
{
    m_country = m_countryChoice->itemData(index).toString();
    applyCountry();
    m_number->clear();
    m_checkRequested = false;
    m_result.reset();
    m_error.clear();
    // Needed even though clear() can trigger a refresh through textChanged: that one runs before
    // the result and error are reset, and does not happen at all if the field was already empty.
    showState();
}

// The shown result and error belong to the number as it was, so the first keystroke removes them
// and hides the error line until the next check.
void AadeConnectionScreen::numberEdited()
{
    m_checkRequested = false;
    m_result.reset();
    m_error.clear();
    showState();
}

// Derives the whole lookup display from the members and the field's text, without changing the
// members. It can be called after any change, and a repeated call shows the same thing.
void AadeConnectionScreen::showState()
{
    const bool greekTaxId = m_country == QLatin1String("EL");
    m_tick->setVisible(greekTaxId && validAfm(m_number->text()));
    // Typing alone never shows the error: "12345" stays unmarked until a check is requested, and
    // the next edit resets that request.
    m_numberError->setVisible(m_checkRequested && !numberValid());
    // Joins country and number in capitals: "DE" with "ab12" is shown as "DEAB12".
    m_vatLine->setText(
        text("Αριθμός ΦΠΑ: ", "VAT ID: ") + m_country + m_number->text().toUpper()
        + text(
            ". Ο τοπικός έλεγχος αφορά μόνο τη μορφή του ελληνικού ΑΦΜ. Τα υπόλοιπα στοιχεία συμπληρώνονται στη φόρμα εταιρείας.",
            ". Local validation checks Greek tax ID format only. Complete any missing details in the company form."));
    m_validate->setEnabled(greekTaxId);
    // Disabled while a lookup runs, so a second click cannot start another one beside it.
    m_check->setEnabled(!m_busy);
    m_check->setIcon(m_busy ? QIcon() : m_searchIcon);
    m_busyIndicator->setVisible(m_busy);
    m_errorLabel->setText(m_error);
    m_errorLabel->setVisible(!m_error.isEmpty());
    fillResultPanel();
}

// Rebuilds the panel from m_result on each showState(). The old content goes first, so without a
// result the panel is both empty and hidden.
void AadeConnectionScreen::fillResultPanel()
{
    auto* column = static_cast<QVBoxLayout*>(m_resultPanel->layout());
    aadeClearLayout(column);
    m_resultPanel->setVisible(m_result.has_value());
    if (!m_result)
        return;
    const AppTheme theme = AppTheme::current();
    const JsonValue& result = *m_result;
    const JsonValue validValue = result.value(QStringLiteral("valid"));
    // Only a JSON true counts as valid; a missing or differently typed field is shown as not
    // valid.
    const bool valid = validValue.isBool() && validValue.toBool();
    column->setContentsMargins(16, 12, 16, 12);
    column->setSpacing(6);
    auto* status = new QHBoxLayout;
    auto* sign = new QLabel(m_resultPanel);
    // The verdict's colours; lighter shades on the dark panel, where the deep ones do not read.
    const QColor green = theme.isDark ? QColor(0x81, 0xC7, 0x84) : QColor(0x2E, 0x7D, 0x32);
    const QColor orange = theme.isDark ? QColor(0xFF, 0xB7, 0x4D) : QColor(0xEF, 0x6C, 0x00);
    sign->setPixmap(companySignPixmap(valid ? CompanySign::Tick : CompanySign::Info, 22, valid ? green : orange,
                                      devicePixelRatioF()));
    status->addWidget(sign);
    QLabel* statusText = plainLabel(valid ? text("Έγκυρο στο VIES", "Valid in VIES")
                                          : text("Μη έγκυρο στο VIES", "Not valid in VIES"),
                                    15, 700, valid ? green : orange, m_resultPanel);
    statusText->setObjectName(QStringLiteral("viesStatus"));
    status->addWidget(statusText, 1);
    column->addLayout(status);
    QLabel* number = aadeSelectable(viesText(result, "countryCode") + viesText(result, "vatNumber"),
                                    theme.scheme.onSurface, m_resultPanel);
    number->setObjectName(QStringLiteral("viesNumber"));
    column->addWidget(number);
    // Adds a caption and value, or nothing at all when VIES sent no value, so no caption stands
    // alone. It captures by reference and is therefore only for use within this method.
    const auto labelled = [&](const char* key, const char* greek, const char* english, const char* objectName) {
        const QString value = viesText(result, key);
        if (value.isEmpty())
            return;
        column->addWidget(plainLabel(text(greek, english), 12, 500, theme.scheme.onSurfaceVariant, m_resultPanel));
        QLabel* shown = aadeSelectable(value, theme.scheme.onSurface, m_resultPanel);
        shown->setObjectName(QLatin1String(objectName));
        column->addWidget(shown);
    };
    labelled("name", "Επωνυμία", "Company name", "viesName");
    labelled("address", "Διεύθυνση", "Address", "viesAddress");
    const QString date = viesText(result, "requestDate");
    if (!date.isEmpty()) {
        QLabel* checked = plainLabel(text("Ημερομηνία ελέγχου", "Check date") + QStringLiteral(": ")
                                         + formattedViesDate(date),
                                     12, 400, theme.scheme.onSurfaceVariant, m_resultPanel);
        checked->setObjectName(QStringLiteral("viesCheckDate"));
        column->addWidget(checked);
    }
    // Only a valid result offers the button. Its caption tells which way useViesCompany() will go:
    // updating the company the screen was opened for, or starting a new one.
    if (valid) {
        auto* use = new QPushButton(buttonText(m_company
                                                   ? text("Ενημέρωση υπάρχουσας εταιρείας", "Update existing company")
                                                   : text("Χρήση στοιχείων εταιρείας", "Use company details")),
                                    m_resultPanel);
        use->setObjectName(QStringLiteral("useViesCompanyButton"));
        connect(use, &QPushButton::clicked, this, &AadeConnectionScreen::useViesCompany);
        column->addWidget(use, 0, Qt::AlignLeft);
    }
    QLabel* note = plainLabel(
        text("Τα διαθέσιμα στοιχεία προέρχονται από το VIES. Δεν αποτελούν πλήρη στοιχεία μητρώου ΑΑΔΕ.",
             "Available details come from VIES, not the full AADE registry."),
        12, 400, theme.scheme.onSurfaceVariant, m_resultPanel);
    note->setWordWrap(true);
    column->addWidget(note);
}

// Checks the number locally, marks the screen busy, waits for VIES and then stores either a result
// or an error text. The click handler does not wait for the returned task, so the outcome reaches
// the user only through the members and showState().
QCoro::Task<> AadeConnectionScreen::checkVies()
{
    const QString number = m_number->text().trimmed().toUpper();
    // An empty number or a malformed Greek one is not sent; setting the check request makes
    // showState() reveal the error line instead.
    if (number.isEmpty() || (m_country == QLatin1String("EL") && !validAfm(number))) {
        m_checkRequested = true;
        showState();
        co_return;
    }
    // Created before the wait so that it can tell afterwards whether the screen still exists.
    ScreenGuard guard(this);
    m_busy = true;
    m_error.clear();
    m_result.reset();
    // Shows the busy state before the coroutine suspends and clears the previous verdict from the
    // panel.
    showState();
    QCoro::Task<VatLookupOutcome> looking = VatLookupClient::checkVatVies(m_country, number);
    const VatLookupOutcome outcome = co_await std::move(looking);
    // Must precede any use of a member, since the user may have closed the screen during the
    // lookup.
    if (!guard.ok())
        co_return;
    if (outcome.result)
        m_result = outcome.result;
    else
        m_error = vatLookupFailureText(outcome, m_language);
    // Reset for success and failure alike, and before showState(), which otherwise would leave the
    // button disabled.
    m_busy = false;
    showState();
}

// Passes the looked-up details on in one of two ways and stores nothing itself. Each condition
// that fails leaves the screen open, with a message where the user can act on it.
void AadeConnectionScreen::useViesCompany()
{
    if (!m_result)
        return;
    // Repeats the panel's own test, so the method does not depend on the button having been shown
    // only for a valid result.
    const JsonValue valid = m_result->value(QStringLiteral("valid"));
    if (!valid.isBool() || !valid.toBool())
        return;
    const std::optional<CompanyTexts> company = viesCompany(*m_result, m_country);
    // A number can be valid although VIES returned too little to fill in a company, so this case
    // gets its own message.
    if (!company) {
        TransientBar::show(this,
                           text("Το VIES δεν επέστρεψε επαρκή στοιχεία για αυτόματη καταχώριση.",
                                "VIES did not return enough information to prefill a company."));
        return;
    }
    // Without a company to update, the details open a new companies screen on top of this one,
    // which stays beneath it.
    if (!m_company) {
        RootNavigator::of(this).push(new MyCompaniesScreen(*company));
        return;
    }
    // Prevents one company's record from being filled with the details of another when the user
    // looked up a different number.
    if (!viesMatchesStoredTaxId(m_company->taxId, *company, *m_result, m_country)) {
        TransientBar::show(
            this,
            text("Το ΑΦΜ δεν ταιριάζει με την επιλεγμένη εταιρεία.", "VAT ID does not match the selected company."));
        return;
    }
    // The texts are copied into a QVariantMap under the same keys, as that is the form in which
    // the result is handed to popPage.
    QVariantMap result;
    for (auto it = company->cbegin(); it != company->cend(); ++it)
        result.insert(it.key(), it.value());
    // Closes this page with the map as its result; applying the details is left to whoever
    // receives it.
    RootNavigator::of(this).popPage(this, result);
}

} // namespace pelorin
