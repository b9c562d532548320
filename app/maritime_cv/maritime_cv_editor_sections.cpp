/*
 * Fills the screen's list with the full CV editor or the availability page. Text fields, check
 * boxes and dropdowns start from the shared form and write each change straight back to it, so
 * saving has no step that gathers values. clear() has to run before either build function, because
 * it supplies the list they append to and drops the pointers to the previous page. Each section is
 * a card whose column the control helpers then fill, while refreshCrewTitle and refreshSelections
 * update a built page in place.
 */
#include "app/maritime_cv/maritime_cv_editor_sections.h"

#include "app/core/language_controller.h"
#include "app/core/texts.h"
#include "app/crew/crew_title_labels.h"
#include "app/maritime_cv/maritime_cv_checks.h"
#include "app/maritime_cv/maritime_cv_calendar_block.h"
#include "app/maritime_cv/maritime_cv_multi_select.h"
#include "app/maritime_cv/maritime_cv_pdf_actions.h"
#include "app/maritime_cv/maritime_cv_screen.h"
#include "app/ui/app_theme.h"
#include "app/ui/button_text.h"
#include "app/ui/centred_list.h"
#include "app/ui/column_card.h"
#include "app/ui/discard_later.h"
#include "app/ui/field_message.h"
#include "app/ui/nautical_icons.h"
#include "app/ui/plain_label.h"
#include "app/ui/root_navigator.h"
#include "app/ui/route_names.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QEvent>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace pelorin {

namespace {

QIcon cvFormLockIcon(const QColor& colour)
{
    return gridSignIcon(20, [colour](QPainter& painter) {
        painter.setPen(QPen(colour, 2));
        painter.setBrush(Qt::NoBrush);
        // drawArc counts in sixteenths of a degree, so this is a half turn from the right over the
        // top. It ends at y = 9, the middle of the 12 px high box, which is where the two straight
        // legs begin.
        painter.drawArc(QRectF(7, 3, 10, 12), 0, 180 * 16);
        painter.drawLine(QPointF(7, 9), QPointF(7, 11));
        painter.drawLine(QPointF(17, 9), QPointF(17, 11));
        painter.setPen(Qt::NoPen);
        painter.setBrush(colour);
        painter.drawRoundedRect(QRectF(5, 11, 14, 10), 2, 2);
    });
}

// Shortens only what a dropdown shows; the item data keeps the full key. A text of 48 characters
// stays whole, while one of 49 becomes its first 47 plus the ellipsis, so the result is at most 48
// long.
QString cvFormElided(const QString& text)
{
    constexpr int kShown = 48;
    return text.size() > kShown ? text.left(kShown - 1) + QChar(0x2026) : text;
}

QLabel* cvFormCaption(const QString& text, QWidget* parent)
{
    return plainLabel(text, 13, 500, &ColorScheme::onSurfaceVariant, parent);
}

QIcon cvPdfSectionIcon(const QColor& colour)
{
    return gridSignIcon(22, [colour](QPainter& painter) {
        painter.setPen(QPen(colour, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(polygonPath({{6, 3}, {14, 3}, {19, 8}, {19, 21}, {6, 21}}));
        // The open line shares the points (14, 3) and (19, 8) with the outline's slanted edge,
        // which turns the cut corner into a folded one.
        painter.drawPath(polylinePath({{14, 3}, {14, 8}, {19, 8}}));
        painter.drawLine(QPointF(9, 13), QPointF(16, 13));
        painter.drawLine(QPointF(9, 17), QPointF(16, 17));
    });
}

} // namespace

// Stores references only, so all five objects must outlive this one. The assignments are read
// again through their reference on each refreshCrewTitle(), so the screen can fill them in later
// and then call that method.
MaritimeCvEditorSections::MaritimeCvEditorSections(MaritimeCvScreen& screen, MaritimeCvForm& form,
                                                   MaritimeCvCalendar& calendar,
                                                   const std::optional<std::vector<JsonValue>>& assignments,
                                                   MaritimeCvPdfActions& pdf)
    : m_screen(screen), m_form(form), m_calendar(calendar), m_assignments(assignments), m_pdf(pdf)
{
}

// Drops pointers and deletes no widget. It has to run before a new page is built: the refresh
// methods would otherwise reach widgets of the old page, and new multi-selects would be appended
// after the old ones.
void MaritimeCvEditorSections::clear(CentredList* list)
{
    m_list = list;
    m_crewTitleBox = nullptr;
    m_roleField = nullptr;
    m_multiSelects.clear();
    m_storageButtons.clear();
    m_pdf.forgetCard();
}

// Appends the cards in the order they are shown, then the privacy note and the two buttons.
// Requires the list given to clear().
void MaritimeCvEditorSections::buildEditor(QWidget* canvas, const QString& language)
{
    const AppTheme theme = AppTheme::current();
    QVBoxLayout* page = m_list->column();
    page->setSpacing(14);

    QVBoxLayout* personal = section(canvas, QStringLiteral("cvPersonalSection"),
                                    nauticalIcon(NauticalIcon::Person, 22, theme.scheme.primary),
                                    pickText(language, "Προσωπικά στοιχεία", "Personal details"));
    QLabel* note = plainLabel(
        pickText(
            language,
            "Τα στοιχεία ταυτότητας και Crew Manifest διατηρούνται ξεχωριστά και δεν δημοσιεύονται στο επαγγελματικό προφίλ.",
            "Identity and Crew Manifest details are kept separately and are not published in your professional profile."),
        14, 400, &ColorScheme::onSurfaceVariant, canvas);
    note->setObjectName(QStringLiteral("cvIdentityNote"));
    personal->addWidget(note);
    auto* identity = new QPushButton(
        nauticalIcon(NauticalIcon::AccountCircle, 20, theme.scheme.primary),
        buttonText(pickText(language, "Ναυτικά & Προσωπικά Στοιχεία", "Maritime & Personal Details")), canvas);
    identity->setObjectName(QStringLiteral("cvIdentityButton"));
    identity->setProperty("outlined", true);
    identity->setCursor(Qt::PointingHandCursor);
    identity->setMinimumHeight(44);
    // The screen is the context object, so Qt drops the connection when the screen is destroyed.
    // The lambda copies the screen's address and does not depend on this object.
    QObject::connect(identity, &QPushButton::clicked, &m_screen, [screen = &m_screen] {
        RootNavigator::of(screen).pushNamed(QLatin1String(routes::kMaritimeIdentity));
    });
    personal->addWidget(identity, 0, Qt::AlignLeft);

    QVBoxLayout* role = section(canvas, QStringLiteral("cvRoleSection"),
                                nauticalIcon(NauticalIcon::Sailing, 22, theme.scheme.primary),
                                pickText(language, "Ειδικότητα & Εμπειρία", "Role & Experience"));
    // This box keeps its place in the section while refreshCrewTitle() swaps what is inside it, so
    // assignments that become known later need no rebuild of the page.
    m_crewTitleBox = new QWidget(canvas);
    m_crewTitleBox->setObjectName(QStringLiteral("cvCrewTitle"));
    auto* titleColumn = new QVBoxLayout(m_crewTitleBox);
    titleColumn->setContentsMargins(0, 0, 0, 0);
    titleColumn->setSpacing(8);
    role->addWidget(m_crewTitleBox);
    // Has to come after the layout is installed, because refreshCrewTitle() fetches its column
    // from m_crewTitleBox->layout().
    refreshCrewTitle();
    field(role, "years", pickText(language, "Έτη εμπειρίας", "Years of experience"));
    field(role, "experienceHistory",
          pickText(language, "Προϋπηρεσία / προηγούμενες θέσεις", "Work history / previous positions"), 4,
          kMaritimeCvHistoryLength);
    sharedDropdown(role, QStringLiteral("cvVesselType"), &MaritimeCvForm::vesselType, vesselTypeOptions(),
                   pickText(language, "Τύπος σκάφους", "Vessel type"));
    sharedDropdown(role, QStringLiteral("cvVesselSize"), &MaritimeCvForm::vesselSize, vesselSizeOptions(),
                   pickText(language, "Μέγεθος σκάφους", "Vessel size"));
    field(role, "vessels", pickText(language, "Επιπλέον τύποι / εμπειρία σε σκάφη", "Additional vessel experience"), 2);

    QVBoxLayout* licences = section(canvas, QStringLiteral("cvLicenceSection"),
                                    nauticalIcon(NauticalIcon::Description, 22, theme.scheme.primary),
                                    pickText(language, "Διπλώματα & Πιστοποιητικά", "Licences & Certificates"));
    // The same key is looked up in two tables: here it names a group of choices, and in the
    // field() call below it names the free text for what the choices leave out. The languages and
    // skills further down are paired in the same way.
    multiSelect(licences, "certificates");
    field(licences, "certificates",
          pickText(language, "Επιπλέον διπλώματα / λεπτομέρειες", "Additional certificates / details"), 3);

    QVBoxLayout* skills = section(canvas, QStringLiteral("cvSkillSection"),
                                  nauticalIcon(NauticalIcon::MenuBook, 22, theme.scheme.primary),
                                  pickText(language, "Γλώσσες & Δεξιότητες", "Languages & Skills"));
    multiSelect(skills, "languages");
    field(skills, "languages", pickText(language, "Γλώσσες και επίπεδο", "Languages and proficiency"), 2);
    multiSelect(skills, "skills");
    field(skills, "skills", pickText(language, "Ναυτικές και άλλες δεξιότητες", "Maritime and other skills"), 3);
    multiSelect(skills, "traits");

    QVBoxLayout* work = section(
        canvas, QStringLiteral("cvWorkSection"), nauticalIcon(NauticalIcon::Calendar, 22, theme.scheme.primary),
        pickText(language, "Επαγγελματική Απασχόληση & Διαθεσιμότητα", "Employment & Availability"));
    // The check boxes of this section are independent, each writing its own bool, so freelance and
    // employee can both be true at once.
    check(work, QStringLiteral("cvFreelance"),
          pickText(language, "Freelancer / Ελεύθερος επαγγελματίας", "Freelancer / Self-employed"),
          &MaritimeCvForm::freelance);
    check(work, QStringLiteral("cvEmployee"), pickText(language, "Μισθωτός / Σύμβαση εργασίας", "Employee / Contract"),
          &MaritimeCvForm::employee);
    auto* divider = new QFrame(canvas);
    divider->setFrameShape(QFrame::HLine);
    work->addWidget(divider);
    check(work, QStringLiteral("cvShortTerm"),
          pickText(language, "Ημερήσιες και ολιγοήμερες εργασίες", "Daily and short-term jobs"),
          &MaritimeCvForm::shortTerm);
    check(work, QStringLiteral("cvSeasonal"), pickText(language, "Εποχική απασχόληση", "Seasonal work"),
          &MaritimeCvForm::seasonal);
    check(work, QStringLiteral("cvPermanent"), pickText(language, "Μόνιμη απασχόληση", "Permanent work"),
          &MaritimeCvForm::permanent);
    sharedDropdown(work, QStringLiteral("cvArea"), &MaritimeCvForm::area, areaOptions(),
                   pickText(language, "Κύρια περιοχή / λιμάνι", "Primary area / port"));
    field(work, "basePort", pickText(language, "Λιμάνι βάσης / διαμονής (προαιρετικά)", "Home port / base (optional)"));
    field(work, "areas",
          pickText(language, "Επιπλέον περιοχές / συγκεκριμένα λιμάνια", "Additional areas / specific ports"), 2);
    // The amount is kept as text and its unit as a separate key; changing one leaves the other as
    // it was.
    field(work, "rate", pickText(language, "Ενδεικτική αμοιβή (€), προαιρετικά", "Indicative rate (€), optional"));
    sharedDropdown(work, QStringLiteral("cvRateUnit"), &MaritimeCvForm::rateUnit, rateUnitOptions(),
                   pickText(language, "Μονάδα αμοιβής", "Rate per"));
    check(work, QStringLiteral("cvAvailable"), pickText(language, "Διαθέσιμος για εργασία", "Available for work"),
          &MaritimeCvForm::available);
    check(work, QStringLiteral("cvVisible"),
          pickText(language, "Επιθυμώ να εμφανίζομαι σε αναζητήσεις πληρώματος", "I want to appear in crew searches"),
          &MaritimeCvForm::visible);
    buildCalendarBlock(work, language, false);

    QVBoxLayout* summary = section(canvas, QStringLiteral("cvSummarySection"),
                                   nauticalIcon(NauticalIcon::Edit, 22, theme.scheme.primary),
                                   pickText(language, "Επαγγελματική Παρουσίαση", "Professional Summary"));
    field(summary, "summary", pickText(language, "Σύντομο επαγγελματικό βιογραφικό", "Professional summary"), 5);
    field(summary, "contact",
          pickText(language, "Επαγγελματικό email ή τρόπος επικοινωνίας", "Professional email or contact method"));
    QVBoxLayout* pdf = section(canvas, QStringLiteral("cvPdfSection"), cvPdfSectionIcon(theme.scheme.primary),
                               pickText(language, "Βιογραφικό PDF", "CV PDF"));
    // The PDF actions object builds this card and keeps its own hold on it, which is why clear()
    // also calls forgetCard().
    m_pdf.buildCard(pdf, language);

    QLabel* privacy = plainLabel(
        pickText(
            language,
            "Το βιογραφικό αποθηκεύεται ιδιωτικά στο Google Drive και διατηρείται στη συσκευή για χρήση χωρίς σύνδεση.",
            "The CV is saved privately in Google Drive and kept on this device for offline use."),
        12, 400, &ColorScheme::onSurfaceVariant, canvas);
    privacy->setObjectName(QStringLiteral("cvPrivacyNote"));
    page->addWidget(privacy);
    auto* saveButton = new QPushButton(nauticalIcon(NauticalIcon::Save, 20, theme.scheme.onPrimary),
                                       buttonText(pickText(language, "Αποθήκευση βιογραφικού", "Save CV")), canvas);
    saveButton->setObjectName(QStringLiteral("cvSaveButton"));
    saveButton->setMinimumHeight(48);
    saveButton->setCursor(Qt::PointingHandCursor);
    // Nothing is collected from the widgets here, since their handlers have already brought the
    // form up to date with the last edit.
    QObject::connect(saveButton, &QPushButton::clicked, &m_screen, [screen = &m_screen] { screen->save(); });
    page->addWidget(saveButton);
    auto* restoreButton = new QPushButton(
        nauticalIcon(NauticalIcon::Restore, 20, theme.scheme.primary),
        buttonText(pickText(language, "Επαναφορά από Google Drive", "Restore from Google Drive")), canvas);
    restoreButton->setObjectName(QStringLiteral("cvRestoreButton"));
    restoreButton->setProperty("outlined", true);
    restoreButton->setMinimumHeight(48);
    restoreButton->setCursor(Qt::PointingHandCursor);
    QObject::connect(restoreButton, &QPushButton::clicked, &m_screen,
                     [screen = &m_screen] { screen->restoreFromDrive(); });
    page->addWidget(restoreButton);
    // Takes up the spare height, so the cards stay together at the top when the list is taller
    // than its content.
    page->addStretch(1);
    // Assigned rather than appended, so storageButtons() hands out this page's buttons alone. The
    // availability page lists just its save button, as it has no restore.
    m_storageButtons = {saveButton, restoreButton};
    // multiSelect() passes no form to the widgets it creates, so this first refresh gives them
    // their selections. It must follow the last multiSelect() call, or the later ones would miss
    // it.
    refreshSelections();
}

// Builds neither the crew title box nor multi-selects. After clear() a call to refreshCrewTitle()
// therefore returns at once on this page, and refreshSelections() does no more than emit its
// signal.
void MaritimeCvEditorSections::buildAvailabilityPage(QWidget* canvas, const QString& language)
{
    const AppTheme theme = AppTheme::current();
    QVBoxLayout* page = m_list->column();
    page->setSpacing(14);
    QVBoxLayout* calendar = section(canvas, QStringLiteral("cvAvailabilitySection"),
                                    nauticalIcon(NauticalIcon::Calendar, 22, theme.scheme.primary),
                                    pickText(language, "Ημερολόγιο διαθεσιμότητας", "Availability calendar"));
    buildCalendarBlock(calendar, language, true);
    // Same role as the editor's "Save CV": the whole CV map is saved with the days.
    auto* saveButton = new QPushButton(nauticalIcon(NauticalIcon::Save, 20, theme.scheme.onPrimary),
                                       buttonText(pickText(language, "Αποθήκευση διαθεσιμότητας", "Save availability")),
                                       canvas);
    saveButton->setObjectName(QStringLiteral("cvSaveButton"));
    saveButton->setMinimumHeight(48);
    saveButton->setCursor(Qt::PointingHandCursor);
    QObject::connect(saveButton, &QPushButton::clicked, &m_screen, [screen = &m_screen] { screen->save(); });
    page->addWidget(saveButton);
    page->addStretch(1);
    m_storageButtons = {saveButton};
}

// Adds a titled card to the list and returns the card's own column for the caller to fill. As that
// layout is installed on the card, its parentWidget() is the card, and the control helpers use it
// as the parent of what they create.
QVBoxLayout* MaritimeCvEditorSections::section(QWidget* canvas, const QString& objectName, const QIcon& icon,
                                               const QString& title)
{
    QFrame* card = columnCard(objectName, canvas);
    // Relies on columnCard() giving the card a QVBoxLayout; with another layout type the cast
    // would yield null.
    auto* column = qobject_cast<QVBoxLayout*>(card->layout());
    auto* header = new QHBoxLayout;
    header->setSpacing(10);
    auto* sign = new QLabel(card);
    sign->setPixmap(icon.pixmap(22, 22));
    header->addWidget(sign);
    header->addWidget(plainLabel(title, 17, 700, &ColorScheme::onSurface, card), 1);
    column->addLayout(header);
    m_list->column()->addWidget(card);
    return column;
}

// Builds a captioned editor for the form member listed under key: a QLineEdit for one line, a
// QPlainTextEdit for two or more. The handler holds the same pointer to member that supplied the
// initial text, so reading and writing cannot drift apart. A maxLength of 0 sets no limit here.
void MaritimeCvEditorSections::field(QBoxLayout* column, const char* key, const QString& label, int lines,
                                     int maxLength)
{
    // key has to be one of maritimeCvTextKeys(). An unlisted one leaves the pointer null, which
    // the assertion reports in builds that have assertions on, so a new field needs its entry in
    // that table first.
    QString MaritimeCvForm::*member = nullptr;
    for (const MaritimeCvTextKey& text : maritimeCvTextKeys()) {
        if (qstrcmp(text.key, key) == 0)
            member = text.member;
    }
    Q_ASSERT(member);
    // parentWidget() is null for a layout not yet installed on a widget; the list's widget then
    // serves as the parent.
    QWidget* parent = column->parentWidget() ? column->parentWidget() : m_list->widget();
    QLabel* caption = cvFormCaption(label, parent);
    column->addWidget(caption);
    const QString name = QStringLiteral("cvField_") + QLatin1String(key);
    const bool numeric = qstrcmp(key, "years") == 0 || qstrcmp(key, "rate") == 0;
    if (lines < 2) {
        auto* edit = new QLineEdit(m_form.*member, parent);
        edit->setObjectName(name);
        edit->setAccessibleName(label);
        edit->setMinimumHeight(40);
        if (maxLength > 0)
            edit->setMaxLength(maxLength);
        // Stored as typed: the figures are not checked.
        if (numeric)
            edit->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
        // textEdited is emitted for the user's typing but not for setText(), so filling the field
        // from code would leave the form unchanged.
        QObject::connect(edit, &QLineEdit::textEdited, &m_screen,
                         [form = &m_form, member](const QString& text) { form->*member = text; });
        caption->setBuddy(edit);
        column->addWidget(edit);
        return;
    }
    auto* edit = new QPlainTextEdit(m_form.*member, parent);
    edit->setObjectName(name);
    edit->setAccessibleName(label);
    // Tab moves on to the next control instead of typing a tab character, so the form can be
    // walked through by keyboard.
    edit->setTabChangesFocus(true);
    const int lineHeight = edit->fontMetrics().lineSpacing();
    // The height is fixed from the font when the field is built: with a line spacing of 17, three
    // lines give 17 * 3 + 18 = 69 px. Longer text scrolls inside.
    edit->setFixedHeight(lineHeight * lines + 18);
    QObject::connect(edit, &QPlainTextEdit::textChanged, &m_screen, [form = &m_form, edit, member, maxLength] {
        QString text = edit->toPlainText();
        // QPlainTextEdit has no length limit of its own, so the text is cut here. setPlainText()
        // emits textChanged again, and that nested call, now within the limit, stores the text;
        // the outer call returns without writing. With a limit of 10, a paste that makes 14
        // characters is cut to 10 and the nested call stores those 10. The cursor is then moved
        // because setPlainText() puts it back at the start.
        if (maxLength > 0 && text.size() > maxLength) {
            text.truncate(maxLength);
            edit->setPlainText(text);
            edit->moveCursor(QTextCursor::End);
            return;
        }
        form->*member = text;
    });
    caption->setBuddy(edit);
    column->addWidget(edit);
}

void MaritimeCvEditorSections::check(QBoxLayout* column, const QString& objectName, const QString& label,
                                     bool MaritimeCvForm::*value)
{
    QWidget* parent = column->parentWidget() ? column->parentWidget() : m_list->widget();
    auto* box = new QCheckBox(label, parent);
    box->setObjectName(objectName);
    // Set before the handler is connected, so showing a stored true does not count as a change.
    box->setChecked(m_form.*value);
    box->setMinimumHeight(32);
    QObject::connect(box, &QCheckBox::toggled, &m_screen, [form = &m_form, value](bool on) { form->*value = on; });
    column->addWidget(box);
}

// Offers the options by label and stores the chosen one's key in the given form member. The texts
// are taken in the current language when the box is built, so a language change needs a new page.
void MaritimeCvEditorSections::sharedDropdown(QBoxLayout* column, const QString& objectName,
                                              QString MaritimeCvForm::*value, const ListingOptions& options,
                                              const QString& label)
{
    const QString language = LanguageController::instance().language();
    QWidget* parent = column->parentWidget() ? column->parentWidget() : m_list->widget();
    QLabel* caption = cvFormCaption(label, parent);
    column->addWidget(caption);
    auto* box = new QComboBox(parent);
    box->setObjectName(objectName);
    box->setAccessibleName(label);
    box->setMinimumHeight(40);
    // The placeholder carries an empty string as its data, so choosing it clears the member.
    box->addItem(pickText(language, "Επιλογή...", "Select..."), QString());
    for (const ListingOption& option : options)
        box->addItem(cvFormElided(option.label(language)), option.key);
    const int current = box->findData(m_form.*value);
    // findData() gives -1 for a key that no option has, and the placeholder is shown instead. The
    // form still keeps that key: the handler below listens to activated, which only a user's
    // choice emits, so a save without touching the box preserves it.
    box->setCurrentIndex(current < 0 ? 0 : current);
    QObject::connect(box, &QComboBox::activated, &m_screen,
                     [form = &m_form, box, value](int index) { form->*value = box->itemData(index).toString(); });
    caption->setBuddy(box);
    column->addWidget(box);
}

// Adds the choice widget of one group and remembers it for refreshSelections(). Its Qt parent owns
// it; m_multiSelects holds plain pointers, valid only as long as the page they belong to.
void MaritimeCvEditorSections::multiSelect(QBoxLayout* column, const char* group)
{
    const QString language = LanguageController::instance().language();
    const MaritimeCvGroup& shown = maritimeCvGroup(QLatin1String(group));
    QWidget* parent = column->parentWidget() ? column->parentWidget() : m_list->widget();
    auto* select = new MaritimeCvMultiSelect(
        &m_screen, QLatin1String(group), pickText(language, shown.greekTitle, shown.englishTitle), language, parent);
    column->addWidget(select);
    m_multiSelects.push_back(select);
}

// Both pages go through here with the same calendar and form; the flag tells the block which page
// it is on.
void MaritimeCvEditorSections::buildCalendarBlock(QBoxLayout* column, const QString& language, bool availabilityPage)
{
    QWidget* parent = column->parentWidget() ? column->parentWidget() : m_list->widget();
    addMaritimeCvCalendarBlock(column, parent, m_calendar, m_form, language, availabilityPage);
}

// Brings the multi-selects in line with the form, to be called after the form's selections change
// elsewhere. The signal comes last, so its listeners find the widgets of this page already
// refreshed.
void MaritimeCvEditorSections::refreshSelections()
{
    for (MaritimeCvMultiSelect* select : m_multiSelects)
        select->refresh(m_form);
    emit m_screen.selectionsChanged();
}

// Rebuilds the inside of the role box from the assignments, which have three cases. No value means
// they are not known yet and shows a checking note; a filled list shows one locked row per
// workspace; an empty list lets the user choose a title.
void MaritimeCvEditorSections::refreshCrewTitle()
{
    if (!m_crewTitleBox)
        return;
    const QString language = LanguageController::instance().language();
    const AppTheme theme = AppTheme::current();
    auto* column = qobject_cast<QVBoxLayout*>(m_crewTitleBox->layout());
    clearLayoutLater(column);
    // The custom role field was among the contents just cleared. Resetting the pointer before the
    // early returns keeps it null in the two cases that do not build the field again.
    m_roleField = nullptr;
    if (!m_assignments) {
        QLabel* checking = plainLabel(
            pickText(language, "Έλεγχος ειδικότητας πληρώματος…", "Checking crew assignment…"), 14, 400,
            &ColorScheme::onSurfaceVariant, m_crewTitleBox);
        checking->setObjectName(QStringLiteral("cvCrewTitleChecking"));
        column->addWidget(checking);
        return;
    }
    // The workspaces set the title; the CV's own title and role are kept as loaded.
    if (!m_assignments->empty()) {
        int index = 0;
        for (const JsonValue& workspace : *m_assignments) {
            auto* row = new QWidget(m_crewTitleBox);
            // Rows are numbered from 0 in the order of the assignments, so the first is
            // cvLockedTitle_0 and the second cvLockedTitle_1.
            row->setObjectName(QStringLiteral("cvLockedTitle_%1").arg(index++));
            auto* line = new QHBoxLayout(row);
            line->setContentsMargins(0, 2, 0, 2);
            line->setSpacing(10);
            auto* lock = new QLabel(row);
            lock->setPixmap(cvFormLockIcon(theme.scheme.onSurfaceVariant).pixmap(20, 20));
            line->addWidget(lock);
            auto* texts = new QVBoxLayout;
            texts->setSpacing(2);
            // A name that is absent or not a string becomes an empty label; the row still appears
            // with its title.
            const JsonValue name = workspace.value(QStringLiteral("name"));
            texts->addWidget(
                plainLabel(name.isString() ? name.toString() : QString(), 15, 600, &ColorScheme::onSurface, row));
            texts->addWidget(plainLabel(maritimeCvAssignmentTitle(workspace, language), 13, 400,
                                        &ColorScheme::onSurfaceVariant, row));
            line->addLayout(texts, 1);
            column->addWidget(row);
        }
        return;
    }
    const QString label = pickText(language, "Ειδικότητα", "Professional role");
    column->addWidget(cvFormCaption(label, m_crewTitleBox));
    auto* box = new QComboBox(m_crewTitleBox);
    box->setObjectName(QStringLiteral("cvCrewTitleChoice"));
    box->setAccessibleName(label);
    box->setMinimumHeight(40);
    for (const CrewTitleLabel& title : crewTitleLabels())
        box->addItem(cvFormElided(pickText(language, title.greek, title.english)), title.id);
    // There is no placeholder here: an id that is not listed gives -1, which qMax() raises to 0,
    // so the first title is shown. The form keeps its own value until the user picks one.
    box->setCurrentIndex(qMax(0, box->findData(m_form.crewTitle)));
    column->addWidget(box);

    // A widget of its own around the custom role, so that one setVisible() hides caption and
    // editor together. field() parents both to it, because roleColumn is installed on this widget.
    m_roleField = new QWidget(m_crewTitleBox);
    m_roleField->setObjectName(QStringLiteral("cvCustomRole"));
    auto* roleColumn = new QVBoxLayout(m_roleField);
    roleColumn->setContentsMargins(0, 0, 0, 0);
    roleColumn->setSpacing(8);
    field(roleColumn, "role", pickText(language, "Προσαρμοσμένη ειδικότητα", "Custom professional role"));
    // A listed title hides the custom role but keeps its text, which is saved all the same.
    m_roleField->setVisible(m_form.crewTitle == QLatin1String("other"));
    column->addWidget(m_roleField);
    // Captures this, unlike the handlers above, because m_roleField has to be read when the choice
    // is made: clear() may have set it to null since the box was built, hence the check.
    QObject::connect(box, &QComboBox::activated, &m_screen, [this, box](int index) {
        m_form.crewTitle = box->itemData(index).toString();
        if (m_roleField)
            m_roleField->setVisible(m_form.crewTitle == QLatin1String("other"));
    });
}

} // namespace pelorin
