/*
 * Shows one boat's emergency duty plan and lets the user edit duties, assign crew, refresh the
 * roster and export a PDF. m_plan is the single state behind the page: load() fills it from the
 * local store, syncRoster() replaces its roster fields, and edit() and saveAssignees() write to
 * the store first and to m_plan after. Nothing is patched in place on screen; each change ends in
 * rebuild(), which draws header and cards again from m_plan. The slow work runs in coroutines, so
 * a ScreenGuard is asked before the page is used after a wait.
 */
#include "app/safety/muster_list_screen.h"

#include "app/ui/route_names.h"
#include "app/core/errors.h"
#include "app/core/language_controller.h"
#include "app/core/texts.h"
#include "app/safety/muster_duty_dialog.h"
#include "app/safety/muster_kind_card.h"
#include "app/safety/muster_kinds.h"
#include "app/safety/muster_pdf_service.h"
#include "app/safety/muster_roster_sync.h"
#include "app/store/account_database.h"
#include "app/store/account_database_context.h"
#include "app/ui/app_theme.h"
#include "app/ui/button_text.h"
#include "app/ui/centred_list.h"
#include "app/ui/dialogs.h"
#include "app/ui/loading_body.h"
#include "app/ui/nautical_app_bar.h"
#include "app/ui/page_frame.h"
#include "app/ui/plain_label.h"
#include "app/ui/screen_guard.h"
#include "app/ui/theme_controller.h"
#include "app/ui/transient_bar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace pelorin {

namespace {

// Asked for again wherever it is needed instead of being kept in a member, so the next rebuild,
// dialog or export takes up the language set at that moment.
QString musterLanguage()
{
    return LanguageController::instance().language();
}

} // namespace

// The widget is returned without a parent, so whoever receives it has to own it or give it one.
QWidget* MusterListScreen::fromRoute(const QVariant& arguments)
{
    const BoatPageArguments page = BoatPageArguments::fromMap(arguments.toMap());
    return new MusterListScreen(page.boatId, page.boatName);
}

// m_list has to be set before the theme connection and the first rebuild(), since both lead to
// code that uses it. That rebuild still sees m_loading as true; load() then clears the flag and
// draws again. The task load() returns is not awaited: a QCoro task starts at once and goes on by
// itself.
MusterListScreen::MusterListScreen(qint64 boatId, QString boatName, QWidget* parent)
    : QWidget(parent), m_boatId(boatId), m_boatName(std::move(boatName))
{
    setObjectName(QStringLiteral("musterListScreen"));
    const PageFrame frame = addPageFrame(this, 900, QMargins(16, 16, 16, 32));
    frame.bar->setTitle(QStringLiteral("Muster List"));
    m_list = frame.list;
    connect(&ThemeController::instance(), &ThemeController::changed, this, &MusterListScreen::rebuild);
    rebuild();
    load();
}

QCoro::Task<> MusterListScreen::load()
{
    ScreenGuard guard(this);
    // The stored plan is drawn before any download begins, so the duties and the kept roster can
    // be read while the network is slow or absent.
    m_plan = MusterPlanStore::load(m_boatId);
    m_loading = false;
    rebuild();
    if (!guard.ok())
        co_return;
    QCoro::Task<> syncing = syncRoster();
    co_await std::move(syncing);
}

QCoro::Task<> MusterListScreen::syncRoster()
{
    // One download at a time: load() and the refresh button both come here, and a call made while
    // another is waiting ends without doing anything.
    if (m_syncing)
        co_return;
    m_syncing = true;
    // Redrawn at once so that the header shows the button disabled and with its syncing text
    // during the wait.
    rebuild();
    ScreenGuard guard(this);
    // Filled inside the try block and read only after the guard has answered, so a failed download
    // simply leaves it empty and m_plan unchanged.
    std::optional<MusterRosterDownload> download;
    try {
        QCoro::Task<std::optional<MusterRosterDownload>> downloading = MusterRosterSync::download(
            AccountDatabaseContext::of(this), m_boatId);
        download = co_await std::move(downloading);
    } catch (const std::exception&) {
        // Offline, signed out or no workspace: the copy kept from the last download stays.
    }
    if (!guard.ok())
        co_return;
    // Only the three roster fields are taken over. Replacing the whole plan would lose a duty or
    // an assignment saved while the download was under way.
    if (download) {
        m_plan.crew = download->crew;
        m_plan.vesselType = download->vesselType;
        m_plan.crewUpdated = download->crewUpdated;
    }
    // Reached after success and after a caught failure alike; otherwise the button would stay
    // disabled and later calls would be refused.
    m_syncing = false;
    rebuild();
}

// Throws away the list's content and builds it again from m_plan in the current language and
// theme. A false answer from clearListForRebuild() ends it before any card is made, so m_loading
// must be cleared before the call that is meant to show the plan.
void MusterListScreen::rebuild()
{
    if (!clearListForRebuild(m_list, m_loading))
        return;
    QVBoxLayout* column = m_list->column();
    QWidget* page = m_list->widget();
    const QString language = musterLanguage();
    column->setSpacing(12);
    column->addWidget(header(page));
    for (const MusterKind& kind : musterKinds()) {
        // Key and title are copied into the callbacks, which run long after this loop has ended.
        // The key names the emergency in the store, while the title is only the text shown in the
        // dialog.
        const QString key = kind.key;
        const QString title = kind.title(language);
        MusterKindCard::Actions actions{[this, key, title] { edit(key, title); }, [this, key] { addAssignee(key); },
                                        [this, key](const QString& memberId) {
            // Works on a copy taken when the button is pressed, not when the card was built, so it
            // starts from the latest assignments. With ids 4, 9 and 6, removing 9 saves 4 and 6.
            QStringList ids = m_plan.assignees.value(key);
            ids.removeAll(memberId);
            saveAssignees(key, ids);
                                        }};
        column->addWidget(new MusterKindCard(kind, m_plan, language, std::move(actions), page));
    }
    const AppTheme theme = AppTheme::current();
    column->addWidget(plainLabel(
        pickText(
            language,
            "Οι καταχωρίσεις αποθηκεύονται μόνο σε αυτή τη συσκευή και διαβάζονται χωρίς σύνδεση στο internet. Το μητρώο πληρώματος "
            "λαμβάνεται online και διατηρείται ως τοπικό στιγμιότυπο. Οι αναθέσεις παραμένουν μόνο σε αυτή τη συσκευή. Δεν "
            "υποκαθιστούν εγκεκριμένο σχέδιο ασφαλείας, εκπαίδευση ή οδηγίες πλοιάρχου.",
            "Entries are stored only on this device and available offline. The crew roster is downloaded online and cached "
            "locally. Assignments remain on this device. This does not replace an approved safety plan, training or captain’s "
            "instructions."),
        12, 400, theme.scheme.onSurfaceVariant, page));
    column->addStretch(1);
}

// Builds a fresh header for each rebuild(), so the labels and the button state need no updating of
// their own.
QWidget* MusterListScreen::header(QWidget* parent)
{
    const QString language = musterLanguage();
    const AppTheme theme = AppTheme::current();
    auto* box = new QWidget(parent);
    box->setObjectName(QStringLiteral("musterHeader"));
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    QLabel* name = plainLabel(m_boatName, 22, 700, theme.scheme.onSurface, box);
    name->setObjectName(QStringLiteral("musterBoatName"));
    column->addWidget(name);
    column->addWidget(plainLabel(
        pickText(language,
                 "Σχέδιο καθηκόντων έκτακτης ανάγκης ανά σκάφος. Συμπλήρωσε τους υπεύθυνους, τους αναπληρωτές, τα "
                 "σημεία συγκέντρωσης και τον εξοπλισμό.",
                 "Vessel-specific emergency duty plan. Set responsible crew, alternates, muster stations and "
                 "equipment."),
        14, 400, theme.scheme.onSurfaceVariant, box));
    QLabel* saved = plainLabel(m_plan.savedAt ? pickText(language, "Τελευταία τοπική αποθήκευση", "Last local save")
                                       + QStringLiteral(": ") + *m_plan.savedAt
                                              : pickText(language, "Δεν έχει αποθηκευτεί σχέδιο σε αυτή τη συσκευή.",
                                                         "No plan saved on this device."),
                               13, 400, theme.scheme.onSurfaceVariant, box);
    saved->setObjectName(QStringLiteral("musterSavedAt"));
    column->addWidget(saved);
    // A vessel type that is absent and one that is an empty string both end up as a dash.
    const QString type = m_plan.vesselType.value_or(QString());
    QLabel* vessel = plainLabel(pickText(language, "Τύπος σκάφους", "Vessel type") + QStringLiteral(": ")
                                    + (type.isEmpty() ? QStringLiteral("—") : type) + QStringLiteral(" • ")
                                    + pickText(language, "Ενεργό πλήρωμα", "Active crew") + QStringLiteral(": ")
                                    + QString::number(m_plan.crew.size()),
                                13, 400, theme.scheme.onSurfaceVariant, box);
    vessel->setObjectName(QStringLiteral("musterVessel"));
    column->addWidget(vessel);
    QLabel* synced = plainLabel(m_plan.crewUpdated
                                    ? pickText(language, "Τελευταία λήψη πληρώματος", "Last crew sync")
                                        + QStringLiteral(": ") + *m_plan.crewUpdated
                                    : pickText(language, "Δεν έχει συγχρονιστεί μητρώο πληρώματος σε αυτή τη συσκευή.",
                                               "No crew roster synced on this device."),
                                13, 400, theme.scheme.onSurfaceVariant, box);
    synced->setObjectName(QStringLiteral("musterCrewSync"));
    column->addWidget(synced);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    auto* refresh = new QPushButton(buttonText(m_syncing ? pickText(language, "Συγχρονισμός...", "Syncing...")
                                                         : pickText(language, "Ανανέωση πληρώματος", "Refresh crew")),
                                    box);
    refresh->setObjectName(QStringLiteral("musterRefreshCrew"));
    refresh->setProperty("outlined", true);
    // Follows the same flag that syncRoster() checks; the rebuild at the end of the download
    // enables the button again.
    refresh->setEnabled(!m_syncing);
    refresh->setCursor(Qt::PointingHandCursor);
    connect(refresh, &QPushButton::clicked, this, [this] { syncRoster(); });
    buttons->addWidget(refresh);
    auto* pdf = new QPushButton(buttonText(pickText(language, "Εκτύπωση PDF", "Export PDF")), box);
    pdf->setObjectName(QStringLiteral("musterExportPdf"));
    pdf->setCursor(Qt::PointingHandCursor);
    connect(pdf, &QPushButton::clicked, this, [this] { exportPdf(); });
    buttons->addWidget(pdf);
    buttons->addStretch(1);
    column->addLayout(buttons);
    return box;
}

// The arguments are taken by value because the coroutine still needs them after the dialog's wait,
// when the caller's strings may be gone.
QCoro::Task<> MusterListScreen::edit(QString kind, QString title)
{
    ScreenGuard guard(this);
    QCoro::Task<std::optional<QString>> asking = MusterDutyDialog::ask(this, title, m_plan.duties.value(kind),
                                                                       musterLanguage());
    const std::optional<QString> text = co_await std::move(asking);
    // No value means nothing is saved, but an empty text is a value: it goes on and replaces the
    // old duty, which is how a duty is cleared.
    if (!text)
        co_return;
    const QString moment = MusterPlanStore::saveDuty(m_boatId, kind, *text);
    if (!guard.ok())
        co_return;
    // The plan in memory is brought level with the store by hand, with the moment the store
    // returned, so the header shows the new save time without loading again.
    m_plan.duties.insert(kind, *text);
    m_plan.savedAt = moment;
    rebuild();
}

QCoro::Task<> MusterListScreen::addAssignee(QString kind)
{
    ScreenGuard guard(this);
    const QString language = musterLanguage();
    const QStringList assigned = m_plan.assignees.value(kind);
    // Both lists grow together, so an index into the options shown is also the index of the
    // member's id. If the roster is A (assigned), B (no id) and C, they hold only C, and choice 0
    // gives C's id.
    std::vector<QString> candidates;
    QStringList options;
    for (const JsonValue& member : m_plan.crew) {
        const QString id = musterMemberId(member);
        if (id.isEmpty() || assigned.contains(id))
            continue;
        candidates.push_back(id);
        // The crew title comes first and the role is used when the title is missing, empty or not
        // a string. With neither, the name stands alone.
        QString subtitle = member.value(QStringLiteral("crewTitle")).isString()
            ? member.value(QStringLiteral("crewTitle")).toString()
            : QString();
        if (subtitle.isEmpty() && member.value(QStringLiteral("role")).isString())
            subtitle = member.value(QStringLiteral("role")).toString();
        options.append(subtitle.isEmpty() ? musterMemberName(member)
                                          : musterMemberName(member) + QStringLiteral(" · ") + subtitle);
    }
    // Also reached when the roster is empty or everyone on it is already assigned, so the chooser
    // never opens without options.
    if (candidates.empty()) {
        TransientBar::show(this,
                           pickText(language, "Δεν υπάρχουν άλλα διαθέσιμα δηλωμένα μέλη πληρώματος.",
                                    "No more registered crew members are available."));
        co_return;
    }
    QCoro::Task<std::optional<int>> choosing = Dialogs::choose(
        this, pickText(language, "Προσθήκη μέλους πληρώματος", "Add crew member"), options);
    const std::optional<int> chosen = co_await std::move(choosing);
    if (!chosen || !guard.ok())
        co_return;
    // The assignments are read again after the wait, not taken from the earlier copy, so a change
    // made meanwhile is kept. The id comes from the candidates, so a roster replaced during the
    // dialog cannot shift the choice to another member.
    saveAssignees(kind, m_plan.assignees.value(kind) << candidates.at(std::size_t(*chosen)));
}

void MusterListScreen::saveAssignees(const QString& kind, const QStringList& ids)
{
    // The list the store returns is kept, not the one passed in, so the cards show what the store
    // answered.
    m_plan.assignees.insert(kind, MusterPlanStore::saveAssignees(m_boatId, kind, ids));
    rebuild();
}

QCoro::Task<> MusterListScreen::exportPdf()
{
    ScreenGuard guard(this);
    const QString language = musterLanguage();
    try {
        // The plan is turned into a separate print plan before the wait, so edits made while the
        // PDF is being shared do not reach it. Errors from building the document and from sharing
        // both arrive at the co_await below.
        QCoro::Task<> printing = MusterPdfService::printPlan(MusterPdfService::planFor(m_boatName, m_plan, language));
        co_await std::move(printing);
    } catch (const std::exception& error) {
        if (guard.ok()) {
            // An AppError carries its own text for the user; other exceptions give their what()
            // string, read as UTF-8.
            const auto* app = dynamic_cast<const AppError*>(&error);
            TransientBar::show(this,
                               pickText(language, "Αποτυχία δημιουργίας PDF", "PDF export failed")
                                   + QStringLiteral(": ") + (app ? app->text() : QString::fromUtf8(error.what())));
        }
    }
}

} // namespace pelorin
