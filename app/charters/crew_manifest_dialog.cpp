/*
 * Lets the user choose which crew members join a charter, then saves the choice and exports the
 * manifest. exportCharter() drives the whole path: it finds the boat's workspace, loads the roster
 * and the stored selection, shows the dialog through ask(), saves the chosen ids and calls the
 * export. Inside the dialog m_selection holds the truth; checkboxes and the toggle button change
 * it and then call refresh(), which redraws boxes, count and buttons from it. The page may vanish
 * during any wait, so a ScreenGuard is checked before it is used again.
 */
#include "app/charters/crew_manifest_dialog.h"

#include "app/charters/charter_summary.h"
#include "app/charters/crew_manifest_export.h"
#include "app/core/errors.h"
#include "app/core/texts.h"
#include "app/finance/boat_finances_data.h"
#include "app/ui/app_theme.h"
#include "app/ui/button_text.h"
#include "app/ui/field_message.h"
#include "app/ui/form_dialog.h"
#include "app/ui/modal_overlay.h"
#include "app/ui/plain_label.h"
#include "app/ui/screen_guard.h"
#include "app/ui/scroll_column.h"
#include "app/ui/transient_bar.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace pelorin {

namespace {

// Adds a caption and an input below it to the given layout. The caption doubles as the input's
// accessible name, so a screen reader announces what the field asks for.
QLineEdit* crewManifestField(const QString& label, const QString& text, const QString& objectName, QWidget* parent,
                             QVBoxLayout* layout)
{
    const AppTheme theme = AppTheme::current();
    QLabel* caption = plainLabel(label, 12, 500, theme.scheme.onSurfaceVariant, parent);
    layout->addWidget(caption);
    auto* field = new QLineEdit(text, parent);
    field->setObjectName(objectName);
    field->setAccessibleName(label);
    caption->setBuddy(field);
    layout->addWidget(field);
    return field;
}

} // namespace

// Shows the form over the given widget and waits for the CrewManifestChoice that confirm() passes
// when closing. The answer is empty when the form closes without one, as it does on Cancel.
QCoro::Task<std::optional<CrewManifestChoice>> CrewManifestDialog::ask(QWidget* over,
                                                                       std::vector<CrewManifestMember> members,
                                                                       CrewManifestSelection selection,
                                                                       CrewManifestEmbarkation start, QString language)
{
    auto* dialog = new CrewManifestDialog(std::move(members), std::move(selection), start, language);
    QCoro::Task<std::optional<CrewManifestChoice>> shown = presentForm<CrewManifestChoice>(over, dialog, 520);
    co_return co_await std::move(shown);
}

// The boats in data are read before the first await and not afterwards. Keep it that way: data is
// a reference, and nothing here keeps its owner alive while the coroutine is suspended.
QCoro::Task<> CrewManifestDialog::exportCharter(QWidget* page, const BoatFinancesData& data, Row row, QString language)
{
    ScreenGuard guard(page);
    const CharterSummary charter = CharterSummary::fromRow(row);
    // What the form starts with: the charter's start date, 11:00 as the time and no port. The user
    // can change all three.
    CrewManifestEmbarkation fields{charter.startDate, QStringLiteral("11:00"), QString()};
    const QString charterId = charter.uuid;
    std::optional<QString> boatUuid;
    for (const Boat& boat : data.boats) {
        if (charter.boatId && boat.id() == charter.boatId) {
            // A boat found without a uuid gives an empty text, so that an unset boatUuid means
            // just one thing: the charter's boat is not in the list.
            boatUuid = boat.uuid().value_or(QString());
            break;
        }
    }
    try {
        // Thrown inside the try so that a missing boat reaches the user through the same message
        // bar as a failed call.
        if (!boatUuid)
            throw StateError(QStringLiteral("No element"), QStringLiteral("Δεν βρέθηκε το σκάφος της ναύλωσης."));
        QCoro::Task<QString> resolving = CrewManifestExport::resolveBoatId(*boatUuid);
        const QString workspaceId = co_await std::move(resolving);
        // The workspace id is needed by all the calls that follow, so it is resolved first. If the
        // page has gone by now, the work ends quietly without asking for the roster.
        if (!guard.ok())
            co_return;
        QCoro::Task<JsonValue> asking = CrewManifestExport::call(QStringLiteral("roster"),
                                                                 {{QStringLiteral("boatId"), JsonValue(workspaceId)}});
        const JsonValue roster = co_await std::move(asking);
        if (!guard.ok())
            co_return;
        QCoro::Task<JsonValue> reading = CrewManifestExport::call(
            QStringLiteral("getSelection"),
            {{QStringLiteral("boatId"), JsonValue(workspaceId)}, {QStringLiteral("charterId"), JsonValue(charterId)}});
        const JsonValue stored = co_await std::move(reading);
        QStringList storedIds;
        const JsonValue selected = stored.value(QStringLiteral("selected"));
        // An answer without a "selected" array leaves storedIds empty, and the selection is then
        // built with no stored choice.
        if (selected.isArray()) {
            for (const JsonValue& id : selected.items())
                storedIds.append(crewManifestText(id));
        }
        std::vector<CrewManifestMember> members = crewManifestMembers(roster.value(QStringLiteral("members")));
        // Built from the members before they are moved into ask() below; after that move the local
        // list must not be used.
        CrewManifestSelection selection(members, storedIds);
        // This check also covers the wait for the stored selection: the lines between only work on
        // local values, and the page is first needed for the dialog.
        if (!guard.ok())
            co_return;

        QCoro::Task<std::optional<CrewManifestChoice>> dialog = ask(page, std::move(members), std::move(selection),
                                                                    fields, language);
        const std::optional<CrewManifestChoice> chosen = co_await std::move(dialog);
        // Cancelling ends here, before anything has been saved or exported.
        if (!chosen || !guard.ok())
            co_return;
        // The form returns the texts as typed. Trimming them here means that the export gets
        // "11:00" even when " 11:00 " was entered.
        const QString date = chosen->embarkation.date.trimmed();
        const QString time = chosen->embarkation.time.trimmed();
        const QString port = chosen->embarkation.port.trimmed();
        JsonValue ids = JsonValue::array();
        for (const QString& id : chosen->crew)
            ids.append(JsonValue(id));
        QCoro::Task<JsonValue> saving = CrewManifestExport::call(QStringLiteral("saveSelection"),
                                                                 {{QStringLiteral("boatId"), JsonValue(workspaceId)},
                                                                  {QStringLiteral("charterId"), JsonValue(charterId)},
                                                                  {QStringLiteral("selected"), ids}});
        // The export call below is given the workspace and the charter but no member ids, so the
        // selection is saved first. If saving throws, the export is not started.
        co_await std::move(saving);
        QCoro::Task<> exporting = CrewManifestExport::exportSelected(workspaceId, charterId, date, port, time);
        co_await std::move(exporting);
    } catch (const AppError& error) {
        // The failure may arrive after the page has gone, and then there is nothing to show the
        // message on.
        if (guard.ok())
            TransientBar::show(page,
                               pickText(language, "Αποτυχία Crew Manifest: ", "Crew Manifest failed: ") + error.text());
    }
}

// Builds the form from top to bottom and fills in its changing parts with one refresh() at the
// end. The members and the selection are moved into the dialog, which owns them from then on.
CrewManifestDialog::CrewManifestDialog(std::vector<CrewManifestMember> members, CrewManifestSelection selection,
                                       const CrewManifestEmbarkation& start, const QString& language)
    : m_members(std::move(members)), m_selection(std::move(selection)), m_language(language)
{
    setObjectName(QStringLiteral("crewManifestDialog"));
    const AppTheme theme = AppTheme::current();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 20, 24, 16);
    layout->setSpacing(8);
    QLabel* title = plainLabel(pickText(language, "Πλήρωμα ναύλωσης", "Charter crew manifest"), 20, 600,
                               theme.scheme.onSurface, this);
    title->setObjectName(QStringLiteral("crewManifestTitle"));
    layout->addWidget(title);
    QLabel* intro = plainLabel(
        pickText(language,
                 "Επίλεξε τα μέλη που επιβαίνουν στη συγκεκριμένη ναύλωση. Όσα δεν έχουν δώσει συγκατάθεση ή "
                 "έχουν ελλιπή στοιχεία δεν μπορούν να επιλεγούν.",
                 "Select the crew joining this charter. Members without consent or complete identity details "
                 "cannot be selected."),
        13, 400, theme.scheme.onSurfaceVariant, this);
    intro->setObjectName(QStringLiteral("crewManifestIntro"));
    layout->addWidget(intro);

    // With nobody eligible there is nothing to select in bulk, so the button is not made and
    // refresh() has to test m_toggle.
    if (!m_selection.eligible().isEmpty()) {
        m_toggle = new QPushButton(this);
        m_toggle->setObjectName(QStringLiteral("crewManifestToggleAll"));
        m_toggle->setProperty("outlined", true);
        connect(m_toggle, &QPushButton::clicked, this, [this] {
            // Changes the selection in one go; refresh() then brings the boxes in line, without
            // each box reporting its own change.
            m_selection.toggleAll();
            refresh();
        });
        auto* row = new QHBoxLayout;
        row->addStretch(1);
        row->addWidget(m_toggle);
        layout->addLayout(row);
    }
    if (m_members.empty()) {
        QLabel* none = plainLabel(
            pickText(language, "Δεν υπάρχουν ενεργά μέλη πληρώματος.", "No active crew members found."), 13, 400,
            theme.scheme.onSurfaceVariant, this);
        none->setObjectName(QStringLiteral("crewManifestEmpty"));
        layout->addWidget(none);
    } else {
        // The stretch of 1 hands spare height to the member list and not to the rows around it.
        layout->addWidget(memberList(), 1);
    }
    // Starts empty, as refresh() writes the text with the current number.
    m_count = plainLabel(QString(), 13, 600, theme.scheme.onSurface, this);
    m_count->setObjectName(QStringLiteral("crewManifestCount"));
    layout->addWidget(m_count);

    // Date and time side by side leave the crew list more of a short window.
    auto* when = new QHBoxLayout;
    when->setSpacing(12);
    auto* dateColumn = new QVBoxLayout;
    auto* timeColumn = new QVBoxLayout;
    dateColumn->setSpacing(8);
    timeColumn->setSpacing(8);
    when->addLayout(dateColumn, 3);
    when->addLayout(timeColumn, 2);
    layout->addLayout(when);
    m_date = crewManifestField(QStringLiteral("Embarkation Date (YYYY-MM-DD)"), start.date,
                               QStringLiteral("crewManifestDate"), this, dateColumn);
    m_time = crewManifestField(QStringLiteral("Embarkation Time (HH:MM)"), start.time,
                               QStringLiteral("crewManifestTime"), this, timeColumn);
    m_port = crewManifestField(QStringLiteral("Embarkation Port"), start.port, QStringLiteral("crewManifestPort"), this,
                               layout);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto* cancel = new QPushButton(buttonText(pickText(language, "Ακύρωση", "Cancel")), this);
    cancel->setObjectName(QStringLiteral("crewManifestCancelButton"));
    cancel->setProperty("outlined", true);
    // Closes without a value, which is what tells a cancelled form from a confirmed one.
    connect(cancel, &QPushButton::clicked, this, [this] { ModalOverlay::close(this); });
    buttons->addWidget(cancel);
    m_confirm = new QPushButton(buttonText(pickText(language, "Αποθήκευση & Excel", "Save & export Excel")), this);
    m_confirm->setObjectName(QStringLiteral("crewManifestExportButton"));
    connect(m_confirm, &QPushButton::clicked, this, &CrewManifestDialog::confirm);
    buttons->addWidget(m_confirm);
    layout->addSpacing(8);
    layout->addLayout(buttons);
    // Has to come last: it uses the boxes, the count label and the confirm button, which all exist
    // only now.
    refresh();
}

// Raises the width to at least 480 and leaves the height alone: a natural size of 400 by 300
// becomes 480 by 300, while 520 by 300 stays as it is.
QSize CrewManifestDialog::sizeHint() const
{
    return QWidget::sizeHint().expandedTo(QSize(480, 0));
}

// Builds one entry per member, a checkbox with a subtitle below it, and collects the boxes in
// m_boxes. They start unchecked here; the constructor's refresh() ticks those in the selection.
QWidget* CrewManifestDialog::memberList()
{
    const AppTheme theme = AppTheme::current();
    auto* list = new ScrollColumn(QStringLiteral("crewManifestList"), 4, this);
    for (const CrewManifestMember& member : m_members) {
        auto* entry = new QWidget(list->canvas());
        entry->setObjectName(QStringLiteral("crewManifestMember"));
        auto* column = new QVBoxLayout(entry);
        column->setContentsMargins(4, 2, 4, 2);
        column->setSpacing(0);
        // Names come from the cloud: plain text, with an ampersand shown rather than taken as a shortcut.
        auto* box = new QCheckBox(buttonText(member.name.isEmpty() ? QStringLiteral("Crew") : member.name), entry);
        box->setObjectName(QStringLiteral("crewManifestCheck"));
        // refresh() reads this property to find out which member a box stands for, so the box
        // needs no separate lookup table.
        box->setProperty("uid", member.uid);
        // A member who is not eligible stays in the list with a disabled box, and the subtitle
        // below turns to the error colour.
        box->setEnabled(member.eligible());
        // The uid is captured by value, because the handler runs long after the loop's member
        // reference has ended.
        connect(box, &QCheckBox::toggled, this, [this, uid = member.uid](bool checked) {
            m_selection.set(uid, checked);
            refresh();
        });
        column->addWidget(box);
        QLabel* subtitle = plainLabel(crewManifestSubtitle(member, m_language), 12, 400,
                                      member.eligible() ? theme.scheme.onSurfaceVariant : theme.scheme.error, entry);
        subtitle->setObjectName(QStringLiteral("crewManifestSubtitle"));
        subtitle->setContentsMargins(26, 0, 0, 0);
        column->addWidget(subtitle);
        list->column()->addWidget(entry);
        m_boxes.push_back(box);
    }
    list->column()->addStretch(1);
    // Asks for the whole list but gives way down to about two members when the window is short.
    list->setMinimumHeight(std::min(list->canvas()->sizeHint().height(), 110));
    return list;
}

// Redraws everything that depends on the selection. Call it after each change to m_selection, or
// the boxes, the count and the confirm button will no longer agree with it.
void CrewManifestDialog::refresh()
{
    for (QCheckBox* box : m_boxes) {
        // Without the blocker setChecked() would emit toggled, whose handler changes the selection
        // and calls refresh() again in the middle of this loop.
        const QSignalBlocker quiet(box);
        box->setChecked(m_selection.contains(box->property("uid").toString()));
    }
    if (m_toggle)
        m_toggle->setText(
            buttonText(m_selection.allEligibleSelected()
                           ? pickText(m_language, "Αποεπιλογή όλων", "Deselect all")
                           : pickText(m_language, "Επιλογή διαθέσιμου πληρώματος", "Select all eligible crew")));
    m_count->setText(pickText(m_language, "Επιλεγμένα μέλη: ", "Selected crew: ")
                     + QString::number(m_selection.ids().size()));
    // The form cannot be confirmed with nobody selected.
    m_confirm->setEnabled(!m_selection.ids().isEmpty());
}

// Closes the form with the choice once the embarkation fields hold up. The empty selection is
// tested here as well, so the rule does not rest on the button's state alone.
void CrewManifestDialog::confirm()
{
    if (m_selection.ids().isEmpty())
        return;
    // A wrong date, time or port is refused here, where what was typed can still be mended.
    const FieldProblems problems = crewManifestEmbarkationProblems(m_date->text(), m_time->text(), m_port->text(),
                                                                   m_language);
    // The names "date", "time" and "port" tie each problem to the input it concerns. A false
    // result means a problem was found, and the form stays open with the typed texts in place.
    if (!showFieldProblems(
            problems,
            {{QStringLiteral("date"), m_date}, {QStringLiteral("time"), m_time}, {QStringLiteral("port"), m_port}}))
        return;
    // The chosen ids and the three texts travel as one CrewManifestChoice inside a QVariant, the
    // type that ask() waits for.
    ModalOverlay::close(
        this,
        QVariant::fromValue(CrewManifestChoice{m_selection.ids(), {m_date->text(), m_time->text(), m_port->text()}}));
}

} // namespace pelorin
