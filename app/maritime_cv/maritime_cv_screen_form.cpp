// The sections of the CV editor and the builders they share.
#include "app/core/language_controller.h"
#include "app/core/texts.h"
#include "app/crew/crew_title_labels.h"
#include "app/maritime_cv/maritime_cv_checks.h"
#include "app/maritime_cv/maritime_cv_multi_select.h"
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

// Builds the CV editor page from m_form and marks the values a save refuses. The shared builders
// each create a control, fill it from a form member and connect it to write the user's changes
// back to that member, so the form is current without being collected from the widgets. The
// professional role is built apart, in a box that can be refilled once the crew workspace listing
// has answered. Marking problems may first rebuild the page around a faulty booking, and only then
// looks up the fields and scrolls to the first faulty one.
QIcon cvFormLockIcon(const QColor& colour)
{
    return gridSignIcon(20, [colour](QPainter& painter) {
        painter.setPen(QPen(colour, 2));
        painter.setBrush(Qt::NoBrush);
        // Qt counts arc angles in sixteenths of a degree, so this is a half turn over the top. The
        // rectangle spans y 3 to 15 with its middle at 9, so the arc ends at (7, 9) and (17, 9),
        // where the two straight lines take over down to the body at y 11.
        painter.drawArc(QRectF(7, 3, 10, 12), 0, 180 * 16);
        painter.drawLine(QPointF(7, 9), QPointF(7, 11));
        painter.drawLine(QPointF(17, 9), QPointF(17, 11));
        painter.setPen(Qt::NoPen);
        painter.setBrush(colour);
        painter.drawRoundedRect(QRectF(5, 11, 14, 10), 2, 2);
    });
}

// Limits the shown text to 48 characters, ellipsis included: 48 stay as they are, while 49 become
// the first 47 and the ellipsis. It is used for combo box labels only; the stored key is never
// shortened.
QString cvFormElided(const QString& text)
{
    constexpr int kShown = 48;
    return text.size() > kShown ? text.left(kShown - 1) + QChar(0x2026) : text;
}

QLabel* cvFormCaption(const QString& text, QWidget* parent)
{
    return plainLabel(text, 13, 500, &ColorScheme::onSurfaceVariant, parent);
}

} // namespace

// Sections appear in the order of the section calls, since each one adds its card to the page at
// once. The closing note and buttons are added to the page after the last card, and the stretch
// after them keeps everything at the top. Controls take their values from m_form while being
// built, so the form must hold the loaded data first.
void MaritimeCvScreen::buildEditor(QWidget* canvas, const QString& language)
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
    connect(identity, &QPushButton::clicked, this,
            [this] { RootNavigator::of(this).pushNamed(QLatin1String(routes::kMaritimeIdentity)); });
    personal->addWidget(identity, 0, Qt::AlignLeft);

    QVBoxLayout* role = section(canvas, QStringLiteral("cvRoleSection"),
                                nauticalIcon(NauticalIcon::Sailing, 22, theme.scheme.primary),
                                pickText(language, "Ειδικότητα & Εμπειρία", "Role & Experience"));
    m_crewTitleBox = new QWidget(canvas);
    m_crewTitleBox->setObjectName(QStringLiteral("cvCrewTitle"));
    auto* titleColumn = new QVBoxLayout(m_crewTitleBox);
    titleColumn->setContentsMargins(0, 0, 0, 0);
    titleColumn->setSpacing(8);
    role->addWidget(m_crewTitleBox);
    // Needs m_crewTitleBox and its layout, both made just above. The box is filled by the same
    // method that can refill it later, so the page can be built before the workspace listing has
    // answered.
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
    // The choice group and the text field below share the key but not the storage: multiSelect
    // looks it up among the groups, field among the form's text members. The same holds for
    // languages and skills, while traits has choices only.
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
    buildPdfCard(canvas, language);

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
    // The returned task is dropped: a QCoro task starts when called and runs on without its
    // handle. An error could not reach anyone here, which is why save and restoreFromDrive must
    // raise nothing.
    connect(saveButton, &QPushButton::clicked, this, [this] { save(); });
    page->addWidget(saveButton);
    auto* restoreButton = new QPushButton(
        nauticalIcon(NauticalIcon::Restore, 20, theme.scheme.primary),
        buttonText(pickText(language, "Επαναφορά από Google Drive", "Restore from Google Drive")), canvas);
    restoreButton->setObjectName(QStringLiteral("cvRestoreButton"));
    restoreButton->setProperty("outlined", true);
    restoreButton->setMinimumHeight(48);
    restoreButton->setCursor(Qt::PointingHandCursor);
    connect(restoreButton, &QPushButton::clicked, this, [this] { restoreFromDrive(); });
    page->addWidget(restoreButton);
    page->addStretch(1);
    m_storageButtons = {saveButton, restoreButton};
    // Comes last because the group selectors have to exist before they can be refreshed.
    refreshSelections();
}

// The problems are worked out once, from the form, before any rebuild; the rebuild only changes
// which booking is on the page. The steps must keep this order: select the faulty days, rebuild,
// look up the fields, then place the messages, because widgets found before the rebuild would
// belong to the old page.
bool MaritimeCvScreen::markProblems()
{
    const std::vector<MaritimeCvProblem> problems = maritimeCvProblems(m_form,
                                                                       LanguageController::instance().language());
    // A faulty booked day is shown with the days typed together with it, its block built afresh.
    for (const MaritimeCvProblem& problem : problems) {
        // Problems without days belong to no booking and need no switch of the selection. The page
        // shows one booking block at a time, so the loop stops after one rebuild; days that are
        // already selected cause none.
        if (!problem.days.isEmpty() && problem.days != m_calendar.bookedSelection) {
            m_calendar.bookedSelection = problem.days;
            m_calendar.rangeStart.reset();
            ++m_calendar.selectionCounter;
            build();
            break;
        }
    }
    std::vector<std::pair<QString, QWidget*>> fields;
    // A field that is not on the page is left out, so the list holds only widgets that can carry a
    // message.
    const auto add = [this, &fields](const QString& key, const QString& objectName) {
        if (auto* field = findChild<QWidget*>(objectName))
            fields.emplace_back(key, field);
    };
    // The selection counter is part of each object name, so after a rebuild with counter 4 the
    // lookup asks for booking-4-phone and cannot match a field of the block numbered 3.
    for (const char* key : {"phone", "amount", "paid"})
        add(QLatin1String(key),
            QStringLiteral("booking-%1-%2").arg(m_calendar.selectionCounter).arg(QLatin1String(key)));
    FieldProblems shown;
    for (const MaritimeCvProblem& problem : problems)
        shown.push_back({problem.field, problem.message});
    showFieldProblems(shown, fields);
    bringIntoViewOnceShown(shown, fields);
    // Judged by the problems, not by the fields found: a fault whose field is not on the page
    // still gives false.
    return problems.empty();
}

void MaritimeCvScreen::bringIntoViewOnceShown(const FieldProblems& problems,
                                              const std::vector<std::pair<QString, QWidget*>>& fields)
{
    QWidget* first = nullptr;
    for (const FieldProblem& problem : problems) {
        // Once set, first is kept, so the order of the problems decides and not the order of the
        // fields. With problems for paid and then phone, the view goes to paid although phone
        // comes first in the list.
        for (const auto& [key, field] : fields)
            first = !first && key == problem.field ? field : first;
    }
    if (!first)
        return;
    // The messages just placed, and a rebuilt page's widgets, are shown and laid out on the next
    // passes of the event loop; the view moved to the field before that stops short of it and
    // its message.
    QTimer::singleShot(0, first, [list = QPointer<CentredList>(m_list), first] {
        if (!list)
            return;
        // Carries out the pending layout requests of all widgets now, so the positions used for
        // scrolling are the final ones.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        list->ensureWidgetVisible(first);
        if (QLabel* message = fieldMessageLabel(first); message && message->isVisible())
            list->ensureWidgetVisible(message);
    });
}

// Makes a card with an icon and a title, adds it to the end of the page and returns its column for
// the caller to fill. Requires that columnCard lays its card out with a QVBoxLayout, since the
// cast result is used unchecked.
QVBoxLayout* MaritimeCvScreen::section(QWidget* canvas, const QString& objectName, const QIcon& icon,
                                       const QString& title)
{
    QFrame* card = columnCard(objectName, canvas);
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

// Binds a text control to the form member listed under the key in maritimeCvTextKeys, so the key
// must be in that table. Fewer than two lines gives a line edit, otherwise a plain text box of
// fixed height. A maxLength of zero or less means no limit.
void MaritimeCvScreen::field(QBoxLayout* column, const char* key, const QString& label, int lines, int maxLength)
{
    QString MaritimeCvForm::*member = nullptr;
    for (const MaritimeCvTextKey& text : maritimeCvTextKeys()) {
        if (qstrcmp(text.key, key) == 0)
            member = text.member;
    }
    Q_ASSERT(member);
    // A layout that is not installed on a widget yet has no parent widget; the list's widget then
    // stands in until the control is placed.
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
        // The signal textEdited reports the user's typing only, so text set by code would not
        // reach the form this way.
        connect(edit, &QLineEdit::textEdited, this, [this, member](const QString& text) { m_form.*member = text; });
        caption->setBuddy(edit);
        column->addWidget(edit);
        return;
    }
    auto* edit = new QPlainTextEdit(m_form.*member, parent);
    edit->setObjectName(name);
    edit->setAccessibleName(label);
    edit->setTabChangesFocus(true);
    const int lineHeight = edit->fontMetrics().lineSpacing();
    // With a line spacing of 17 and three lines the box is 17 * 3 + 18 = 69 pixels high; longer
    // text scrolls inside it.
    edit->setFixedHeight(lineHeight * lines + 18);
    connect(edit, &QPlainTextEdit::textChanged, this, [this, edit, member, maxLength] {
        QString text = edit->toPlainText();
        // A plain text box has no length limit of its own, so a longer text is cut and put back.
        // Putting it back emits textChanged again, and that nested call, now within the limit,
        // stores the text in the form; this outer call therefore returns without storing. The
        // cursor is moved to the end because replacing the text resets it.
        if (maxLength > 0 && text.size() > maxLength) {
            text.truncate(maxLength);
            edit->setPlainText(text);
            edit->moveCursor(QTextCursor::End);
            return;
        }
        m_form.*member = text;
    });
    caption->setBuddy(edit);
    column->addWidget(edit);
}

void MaritimeCvScreen::check(QBoxLayout* column, const QString& objectName, const QString& label,
                             bool MaritimeCvForm::*value)
{
    QWidget* parent = column->parentWidget() ? column->parentWidget() : m_list->widget();
    auto* box = new QCheckBox(label, parent);
    box->setObjectName(objectName);
    box->setChecked(m_form.*value);
    box->setMinimumHeight(32);
    // Connected after the initial state is set, so building the page does not write to the form.
    connect(box, &QCheckBox::toggled, this, [this, value](bool on) { m_form.*value = on; });
    column->addWidget(box);
}

// Shows shortened, translated labels but stores the option's key, so the saved value does not
// depend on the language. The first entry carries an empty key, and picking it clears the member.
void MaritimeCvScreen::sharedDropdown(QBoxLayout* column, const QString& objectName, QString MaritimeCvForm::*value,
                                      const ListingOptions& options, const QString& label)
{
    const QString language = LanguageController::instance().language();
    QWidget* parent = column->parentWidget() ? column->parentWidget() : m_list->widget();
    QLabel* caption = cvFormCaption(label, parent);
    column->addWidget(caption);
    auto* box = new QComboBox(parent);
    box->setObjectName(objectName);
    box->setAccessibleName(label);
    box->setMinimumHeight(40);
    box->addItem(pickText(language, "Επιλογή...", "Select..."), QString());
    for (const ListingOption& option : options)
        box->addItem(cvFormElided(option.label(language)), option.key);
    // A stored key that is not among the options gives -1 and is shown as the first entry. The
    // form keeps that key until the user picks something, because setting the index by code does
    // not emit activated.
    const int current = box->findData(m_form.*value);
    box->setCurrentIndex(current < 0 ? 0 : current);
    connect(box, &QComboBox::activated, this,
            [this, box, value](int index) { m_form.*value = box->itemData(index).toString(); });
    caption->setBuddy(box);
    column->addWidget(box);
}

// The group name must be one that maritimeCvGroup knows. The selector is also kept in
// m_multiSelects, so the screen can reach it after the page is built.
void MaritimeCvScreen::multiSelect(QBoxLayout* column, const char* group)
{
    const QString language = LanguageController::instance().language();
    const MaritimeCvGroup& shown = maritimeCvGroup(QLatin1String(group));
    QWidget* parent = column->parentWidget() ? column->parentWidget() : m_list->widget();
    auto* select = new MaritimeCvMultiSelect(
        this, QLatin1String(group), pickText(language, shown.greekTitle, shown.englishTitle), language, parent);
    column->addWidget(select);
    m_multiSelects.push_back(select);
}

// Empties the box and fills it for one of three states: no listing yet gives a waiting note,
// workspaces served on give locked rows, and an empty listing gives the user's own choice. Absent
// and empty assignments must stay distinct, or the choice would be offered before the answer is
// known. Before the box exists the call does nothing.
void MaritimeCvScreen::refreshCrewTitle()
{
    if (!m_crewTitleBox)
        return;
    const QString language = LanguageController::instance().language();
    const AppTheme theme = AppTheme::current();
    auto* column = qobject_cast<QVBoxLayout*>(m_crewTitleBox->layout());
    clearLayoutLater(column);
    // The custom role field belonged to the content just cleared, and two of the three states do
    // not make a new one, so the old pointer must not be kept.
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
            row->setObjectName(QStringLiteral("cvLockedTitle_%1").arg(index++));
            auto* line = new QHBoxLayout(row);
            line->setContentsMargins(0, 2, 0, 2);
            line->setSpacing(10);
            auto* lock = new QLabel(row);
            lock->setPixmap(cvFormLockIcon(theme.scheme.onSurfaceVariant).pixmap(20, 20));
            line->addWidget(lock);
            auto* texts = new QVBoxLayout;
            texts->setSpacing(2);
            // A name that is missing or not text leaves the line empty, while the row still shows
            // the title held there.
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
    // An unknown title gives -1, which is raised to 0, so the first title is shown. The form still
    // holds the unknown value until the user picks an entry.
    box->setCurrentIndex(qMax(0, box->findData(m_form.crewTitle)));
    column->addWidget(box);

    m_roleField = new QWidget(m_crewTitleBox);
    m_roleField->setObjectName(QStringLiteral("cvCustomRole"));
    // The layout is installed on m_roleField, so the caption and edit made by field become its
    // children, and hiding that one widget hides both.
    auto* roleColumn = new QVBoxLayout(m_roleField);
    roleColumn->setContentsMargins(0, 0, 0, 0);
    roleColumn->setSpacing(8);
    field(roleColumn, "role", pickText(language, "Προσαρμοσμένη ειδικότητα", "Custom professional role"));
    // A listed title hides the custom role but keeps its text, which is saved all the same.
    m_roleField->setVisible(m_form.crewTitle == QLatin1String("other"));
    column->addWidget(m_roleField);
    // Runs on the user's picks only. The title goes into the form first, because the visibility of
    // the custom role is decided from the form, as it is when the box is built.
    connect(box, &QComboBox::activated, this, [this, box](int index) {
        m_form.crewTitle = box->itemData(index).toString();
        if (m_roleField)
            m_roleField->setVisible(m_form.crewTitle == QLatin1String("other"));
    });
}

} // namespace pelorin
