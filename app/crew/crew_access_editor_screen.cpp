/*
 * Builds the editor page out of a CrewAccessForm and writes every edit straight back into it, so
 * the form and not the widgets holds the values. rebuild() clears the list and makes it again
 * after a theme or language change, or when the custom title field has to come or go; the fields
 * are then refilled from the form. Switches are kept by permission key, and showSwitches() copies
 * the form's map onto them, because one change can move several. save() sends the form once at a
 * time and either pops the page or shows the refusal on it.
 */
#include "app/crew/crew_access_editor_screen.h"

#include "app/core/errors.h"
#include "app/core/language_controller.h"
#include "app/core/texts.h"
#include "app/crew/crew_access_service.h"
#include "app/crew/crew_boat_load.h"
#include "app/crew/crew_roles.h"
#include "app/crew/crew_title_labels.h"
#include "app/ui/app_theme.h"
#include "app/ui/button_text.h"
#include "app/ui/centred_list.h"
#include "app/ui/column_fields.h"
#include "app/ui/column_card.h"
#include "app/ui/field_message.h"
#include "app/ui/nautical_app_bar.h"
#include "app/ui/nautical_icons.h"
#include "app/ui/page_frame.h"
#include "app/ui/plain_label.h"
#include "app/ui/root_navigator.h"
#include "app/ui/screen_guard.h"
#include "app/ui/switch.h"
#include "app/ui/theme_controller.h"
#include "app/ui/transient_bar.h"

#include <QComboBox>
#include <QFrame>
#include <QIcon>
#include <QTransform>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace pelorin {

namespace {

QString accessEditorLanguage()
{
    return LanguageController::instance().language();
}

// The editor's fields by object name, each standing for the form key after "access".
constexpr const char* kAccessEditorFields[] = {"accessEmail", "accessFirstName", "accessLastName",
                                               "accessPhone", "accessCrewTitle", "accessCustomTitle"};

// Raises the first letter of the form key behind "access": "firstName" gives "accessFirstName".
// The key must not be empty, since its first character is read without a check; save() tests for
// that before it calls.
QString accessEditorFieldName(const QString& key)
{
    // The one key whose widget name does not follow the pattern; the general rule would give
    // "accessCustomCrewTitle", which no field carries.
    if (key == QLatin1String("customCrewTitle"))
        return QStringLiteral("accessCustomTitle");
    return QStringLiteral("access") + key.at(0).toUpper() + key.mid(1);
}

// A closed section points right, an open one down.
QIcon accessEditorChevron(bool open, const QColor& colour)
{
    // Only the right-pointing picture is drawn; a quarter turn clockwise makes it the open one, so
    // both keep the same size and stroke.
    const QPixmap right = nauticalPixmap(NauticalIcon::ChevronRight, 24, colour, 2.0);
    return QIcon(open ? right.transformed(QTransform().rotate(90)) : right);
}

} // namespace

CrewAccessEditorScreen::CrewAccessEditorScreen(JsonValue boatId, CrewAccessForm form, QWidget* parent)
    : QWidget(parent), m_boatId(std::move(boatId)), m_form(std::move(form))
{
    setObjectName(QStringLiteral("crewAccessEditor"));
    const PageFrame frame = addPageFrame(this, 720, QMargins(16, 16, 16, 32));
    m_bar = frame.bar;
    m_list = frame.list;
    connect(&ThemeController::instance(), &ThemeController::changed, this, &CrewAccessEditorScreen::rebuild);
    connect(&LanguageController::instance(), &LanguageController::changed, this, &CrewAccessEditorScreen::rebuild);
    rebuild();
}

void CrewAccessEditorScreen::rebuild()
{
    m_bar->setTitle(pickText(accessEditorLanguage(), "Ρόλος & δικαιώματα", "Role & permissions"));
    const QString language = accessEditorLanguage();
    const AppTheme theme = AppTheme::current();
    m_list->clear();
    // The entries point to switches of the list just cleared; addSwitch() fills the map again with
    // the new ones.
    m_switches.clear();
    QWidget* canvas = m_list->widget();
    QVBoxLayout* column = m_list->column();
    column->setSpacing(8);
    // The address can be typed only for a new invitation. For the other kinds saveArguments() does
    // not send it, so the field is there to read.
    addField(canvas, QStringLiteral("accessEmail"), QStringLiteral("Email"), &CrewAccessForm::email, 254,
             m_form.kind() == CrewAccessForm::Kind::NewInvite);
    addField(canvas, QStringLiteral("accessFirstName"), pickText(language, "Όνομα", "First name"),
             &CrewAccessForm::firstName, 80, true);
    addField(canvas, QStringLiteral("accessLastName"), pickText(language, "Επώνυμο", "Last name"),
             &CrewAccessForm::lastName, 80, true);
    addField(canvas, QStringLiteral("accessPhone"), pickText(language, "Τηλέφωνο", "Phone"), &CrewAccessForm::phone, 40,
             true);
    addTitleChoice(canvas);
    // The field exists only while the title is `other`, so code that looks it up by name must be
    // ready to find nothing.
    if (m_form.crewTitle == QLatin1String("other"))
        addField(canvas, QStringLiteral("accessCustomTitle"),
                 pickText(language, "Προσαρμοσμένη ειδικότητα", "Custom crew title"), &CrewAccessForm::customCrewTitle,
                 80, true);

    auto* defaults = new QPushButton(
        buttonText(pickText(language, "Εφαρμογή προεπιλογών ρόλου", "Apply role defaults")), canvas);
    defaults->setObjectName(QStringLiteral("applyRoleDefaults"));
    defaults->setProperty("outlined", true);
    defaults->setCursor(Qt::PointingHandCursor);
    // The defaults follow the form's role, not the title picked in the list. Nothing on this page
    // changes the role, so the button returns to the defaults of the role the form arrived with.
    connect(defaults, &QPushButton::clicked, this, [this] {
        m_form.applyRoleDefaults();
        showSwitches();
    });
    column->addSpacing(8);
    column->addWidget(defaults, 0, Qt::AlignLeft);
    QLabel* note = plainLabel(
        pickText(
            language,
            "Τα δικαιώματα ισχύουν στις κοινές εγγραφές του σκάφους. Ο ιδιοκτήτης επιλέγει πρώτα ποια προσωπικά στοιχεία θα "
            "κοινοποιήσει. Η εξαγωγή περιλαμβάνει μόνο τις ενότητες με δικαίωμα προβολής.",
            "Permissions apply to shared boat records. The owner first selects which personal records to publish. Export only "
            "includes sections with view access."),
        13, 400, theme.scheme.onSurfaceVariant, canvas);
    note->setObjectName(QStringLiteral("accessNote"));
    column->addWidget(note);
    addModuleSections(canvas);
    // These two stand below the cards, outside any section that folds, so they stay visible
    // whichever modules are closed.
    for (const char* key : {"documents.download", "data.export"})
        column->addWidget(addSwitch(canvas, QLatin1String(key), permissionLabel(QLatin1String(key), language)));

    // m_saving is handed on because a theme or language change can rebuild the page while a save
    // is still waiting. The member then points to the new button, which is the one save() enables
    // again at its end.
    m_saveButton = addColumnSaveButton(column, canvas, language, QStringLiteral("accessSave"), m_saving);
    connect(m_saveButton, &QPushButton::clicked, this, [this] { save(); });
    // addSwitch() leaves the switches without a state; they get it here, once all of them are in
    // the map.
    showSwitches();
}

// value is a pointer to a member of the form, so one function serves all the text fields: it names
// the string to show and the string to write to.
void CrewAccessEditorScreen::addField(QWidget* canvas, const QString& objectName, const QString& label,
                                      QString CrewAccessForm::*value, int maxLength, bool editable)
{
    QLineEdit* field = addCaptionedLineEdit(m_list->column(), canvas, objectName, label);
    // The limit is set before the text, so a longer stored value is shown cut. The form keeps the
    // full value until the user types in the field.
    field->setMaxLength(maxLength);
    field->setText(m_form.*value);
    field->setReadOnly(!editable);
    // textEdited comes from the user's typing and not from setText(), so filling the field by code
    // never writes to the form.
    connect(field, &QLineEdit::textEdited, this, [this, value](const QString& text) { m_form.*value = text; });
}

void CrewAccessEditorScreen::addTitleChoice(QWidget* canvas)
{
    const QString language = accessEditorLanguage();
    const AppTheme theme = AppTheme::current();
    const QString label = pickText(language, "Ρόλος στο σκάφος", "Role on board");
    QLabel* caption = plainLabel(label, 13, 500, theme.scheme.onSurfaceVariant, canvas);
    m_list->column()->addWidget(caption);
    auto* box = new QComboBox(canvas);
    box->setObjectName(QStringLiteral("accessCrewTitle"));
    box->setAccessibleName(label);
    box->setMinimumHeight(40);
    for (const CrewTitleLabel& title : crewTitleLabels()) {
        // The title's id travels as item data, so the choice is read back the same way in either
        // language.
        box->addItem(pickText(language, title.greek, title.english), title.id);
        if (title.id == m_form.crewTitle)
            box->setCurrentIndex(box->count() - 1);
    }
    // activated comes from the user's choice alone, so the preselection above does not trigger it.
    // It also comes when the same entry is picked again, which for a new invitation puts the
    // title's default permissions back. The rebuild is queued because it clears the list that
    // holds this box, and the box is still busy delivering its signal.
    connect(box, &QComboBox::activated, this, [this, box](int index) {
        // Must be read before chooseTitle() overwrites the title. Going from `other` to another
        // title, or back, needs a rebuild; a move between two other titles only needs the switches
        // shown again.
        const bool wasOther = m_form.crewTitle == QLatin1String("other");
        m_form.chooseTitle(box->itemData(index).toString());
        // The custom title field comes and goes with `other`.
        if (wasOther != (m_form.crewTitle == QLatin1String("other")))
            QMetaObject::invokeMethod(this, &CrewAccessEditorScreen::rebuild, Qt::QueuedConnection);
        else
            showSwitches();
    });
    caption->setBuddy(box);
    m_list->column()->addWidget(box);
}

void CrewAccessEditorScreen::addModuleSections(QWidget* canvas)
{
    const QString language = accessEditorLanguage();
    const AppTheme theme = AppTheme::current();
    for (const CrewPermissionPart& module : crewPermissionModules()) {
        QFrame* card = columnCard(QStringLiteral("module_") + module.key, canvas);
        auto* header = new QPushButton(buttonText(pickText(language, module.greek, module.english)), card);
        header->setObjectName(QStringLiteral("moduleHeader_") + module.key);
        header->setFlat(true);
        header->setCheckable(true);
        // m_openModules outlives the widgets, so a section the user opened is still open after a
        // rebuild.
        header->setChecked(m_openModules.contains(module.key));
        header->setCursor(Qt::PointingHandCursor);
        header->setStyleSheet(QStringLiteral("text-align: left; padding: 4px 0px; font-weight: 600; color: %1;")
                                  .arg(theme.scheme.onSurface.name()));
        // Right-to-left layout puts the chevron after the caption instead of before it.
        header->setLayoutDirection(Qt::RightToLeft);
        header->setIcon(accessEditorChevron(header->isChecked(), theme.scheme.onSurfaceVariant));
        card->layout()->addWidget(header);
        auto* body = new QWidget(card);
        body->setObjectName(QStringLiteral("moduleBody_") + module.key);
        auto* rows = new QVBoxLayout(body);
        rows->setContentsMargins(0, 0, 0, 0);
        for (const CrewPermissionPart& action : crewPermissionActions()) {
            // The directory offers reading only, so its card holds the single switch
            // "directory.read".
            if (module.key == QLatin1String("directory") && action.key != QLatin1String("read"))
                continue;
            rows->addWidget(addSwitch(body, module.key + QLatin1Char('.') + action.key,
                                      pickText(language, action.greek, action.english)));
        }
        // The first state is applied by hand: the handler is connected after setChecked() and
        // hears only later changes.
        body->setVisible(header->isChecked());
        // The key is copied into the handler, which runs long after this loop has ended.
        connect(header, &QPushButton::toggled, this, [this, header, body, key = module.key](bool open) {
            body->setVisible(open);
            header->setIcon(accessEditorChevron(open, AppTheme::current().scheme.onSurfaceVariant));
            if (open)
                m_openModules.insert(key);
            else
                m_openModules.remove(key);
        });
        card->layout()->addWidget(body);
        m_list->column()->addWidget(card);
    }
}

Switch* CrewAccessEditorScreen::addSwitch(QWidget* parent, const QString& key, const QString& label)
{
    auto* toggle = new Switch(label, parent);
    toggle->setObjectName(QStringLiteral("permission_") + key);
    // The form applies its couplings first and then all switches are shown again, as others may
    // have moved: with "documents.read" turned off, "documents.download" goes off too, though its
    // switch is elsewhere on the page.
    connect(toggle, &Switch::clicked, this, [this, key](bool on) {
        m_form.setPermission(key, on);
        showSwitches();
    });
    m_switches[key] = toggle;
    return toggle;
}

void CrewAccessEditorScreen::showSwitches()
{
    for (const auto& [key, toggle] : m_switches) {
        // Signals are held back so that showing the form's value does not pass for a change made
        // on the switch.
        const QSignalBlocker quiet(toggle);
        toggle->setChecked(m_form.granted(key));
    }
}

QCoro::Task<> CrewAccessEditorScreen::save()
{
    // The flag is set before the first wait, so a second press during the call ends here and sends
    // nothing. It is lowered only on the paths where the page stays open.
    if (m_saving)
        co_return;
    m_saving = true;
    m_saveButton->setEnabled(false);
    // Messages of an earlier attempt are removed first; otherwise a field corrected since then
    // would keep its old refusal.
    for (const char* name : kAccessEditorFields) {
        if (auto* field = findChild<QWidget*>(QLatin1String(name)))
            setFieldMessage(field, QString());
    }
    // The page can be closed during any wait below. After each one guard.ok() has to be asked
    // before a member is touched.
    ScreenGuard guard(this);
    const JsonValue arguments = m_form.saveArguments(m_boatId);
    QString failure;
    try {
        QCoro::Task<JsonValue> saving = CrewAccessService::instance().call(m_form.operation(), arguments);
        co_await std::move(saving);
    } catch (const std::exception& error) {
        // The text is carried out of the handler because a catch block cannot contain co_await,
        // and the invitation branch below has to wait once more. An empty text means the save
        // succeeded.
        failure = errorText(error);
    }
    if (!guard.ok())
        co_return;
    // m_saving stays true here, so no second save can start from a page that is leaving.
    if (failure.isEmpty()) {
        RootNavigator::of(this).popPage(this, QVariant::fromValue(m_form));
        co_return;
    }
    // The invitation was answered (or cancelled) elsewhere: the page stays with what was typed
    // and says what became of it, marked on the invitation's e-mail.
    if (m_form.inviteGone(failure)) {
        // The button is still disabled and m_saving still set during this second call, so the user
        // cannot save again before the answer is shown.
        QCoro::Task<QString> asking = crewInviteFate(m_boatId.toString(), m_form.email, accessEditorLanguage());
        const QString fate = co_await std::move(asking);
        if (!guard.ok())
            co_return;
        m_saving = false;
        m_saveButton->setEnabled(true);
        TransientBar::show(this, fate);
        if (auto* field = findChild<QWidget*>(QStringLiteral("accessEmail")))
            setFieldMessage(field, fate);
        co_return;
    }
    m_saving = false;
    m_saveButton->setEnabled(true);
    TransientBar::show(this, pickText(accessEditorLanguage(), "Η αποθήκευση απέτυχε: ", "Saving failed: ") + failure);
    // The field is marked in addition to the bar. For "phone is too long." the key is "phone" and
    // the widget "accessPhone"; a refusal that names no editable field gives an empty key, and the
    // bar alone tells of it.
    if (const QString key = m_form.faultField(failure); !key.isEmpty()) {
        // Looked up as a plain QWidget because the title is a combo box while the other fields are
        // line edits.
        if (auto* field = findChild<QWidget*>(accessEditorFieldName(key))) {
            setFieldMessage(field, failure);
            field->setFocus(Qt::OtherFocusReason);
        }
    }
}

} // namespace pelorin
