/*
 * Builds the emergency hub's page of tiles and runs their actions as coroutines. A request for
 * help goes through withMarivo(), which checks the sign-in, holds the busy flag and reports
 * failures. Within it the vessel's network id is found, then sendRequest() reads the position,
 * asks for details, shares the position, creates a draft and dispatches it. m_step names the step
 * under way for the failure text, and m_pendingRequest keeps the answers and request id for a
 * retry. After a wait, a ScreenGuard is consulted before members are touched again.
 */
#include "app/safety/boat_sos_screen.h"

#include "app/boats/boat_records.h"
#include "app/core/language_controller.h"
#include "app/core/signed_in_account.h"
#include "app/core/texts.h"
#include "app/core/url_launcher.h"
#include "app/crew/crew_access_service.h"
#include "app/crew/crew_route_names.h"
#include "app/nautical_reference/nautical_reference_route_names.h"
#include "app/safety/marivo_chat_service.h"
#include "app/safety/safety_route_names.h"
#include "app/safety/sos_action_tile.h"
#include "app/safety/sos_gps_position_dialog.h"
#include "app/safety/sos_header_card.h"
#include "app/safety/sos_profile_phone.h"
#include "app/safety/sos_radio_script_port.h"
#include "app/safety/sos_request_dialog.h"
#include "app/store/account_database.h"
#include "app/store/account_database_context.h"
#include "app/ui/centred_list.h"
#include "app/ui/dialogs.h"
#include "app/ui/nautical_app_bar.h"
#include "app/ui/page_frame.h"
#include "app/ui/plain_label.h"
#include "app/ui/root_navigator.h"
#include "app/ui/screen_guard.h"
#include "app/ui/theme_controller.h"
#include "app/ui/transient_bar.h"

#include <QDebug>
#include <QGridLayout>
#include <QProgressBar>
#include <QUrl>
#include <QVBoxLayout>

namespace pelorin {

namespace {

// Amber marks the request and PAN PAN tiles, red MAYDAY and 112, teal the rest.
const QColor kSosAmber(0xF5, 0x9E, 0x0B);
const QColor kSosTeal(0x0D, 0x94, 0x88);
const QColor kSosRed(0xDC, 0x26, 0x26);

// Read at each use rather than stored, so text chosen after a wait follows a language change made
// meanwhile.
QString sosLanguage()
{
    return LanguageController::instance().language();
}

} // namespace

QWidget* BoatSosScreen::fromRoute(const QVariant& arguments)
{
    const BoatSosArguments page = BoatSosArguments::fromMap(arguments.toMap());
    // Created without a parent, so whoever receives the screen has to take ownership.
    return new BoatSosScreen(page.boatId, page.boatName, page.networkBoatId);
}

BoatSosScreen::BoatSosScreen(qint64 boatId, QString boatName, std::optional<QString> networkBoatId, QWidget* parent)
    : QWidget(parent), m_boatId(boatId), m_boatName(std::move(boatName)), m_networkBoatId(std::move(networkBoatId))
{
    setObjectName(QStringLiteral("boatSosScreen"));
    const PageFrame frame = addPageFrame(this, 900, QMargins(16, 16, 16, 32));
    // rebuild() writes through both pointers, so they must be set before its first call below.
    m_bar = frame.bar;
    m_list = frame.list;
    connect(&ThemeController::instance(), &ThemeController::changed, this, &BoatSosScreen::rebuild);
    connect(&LanguageController::instance(), &LanguageController::changed, this, &BoatSosScreen::rebuild);
    rebuild();
}

// Makes the whole page anew, for the first showing as for a theme or language change. Whatever
// must outlast that belongs in members, not widgets: m_busy, for one, is read back into the new
// progress bar.
void BoatSosScreen::rebuild()
{
    const QString language = sosLanguage();
    m_bar->setTitle(pickText(language, "SOS & Βοήθεια στη θάλασσα", "SOS & Marivo"));
    m_list->clear();
    QVBoxLayout* column = m_list->column();
    QWidget* page = m_list->widget();
    column->setSpacing(14);
    column->addWidget(new SosHeaderCard(language, page));
    // setBusy() writes through this pointer, so it has to follow the bar each rebuild creates.
    m_progress = new QProgressBar(page);
    m_progress->setObjectName(QStringLiteral("sosProgress"));
    // An equal minimum and maximum make Qt show a moving bar without a percentage.
    m_progress->setRange(0, 0);
    m_progress->setTextVisible(false);
    m_progress->setFixedHeight(4);
    m_progress->setVisible(m_busy);
    column->addWidget(m_progress);

    struct Tile {
        const char* name;
        QString title;
        QString subtitle;
        SosTileSign sign;
        QColor accent;
        // Several of these lambdas drop the task they get back. A QCoro coroutine starts when
        // called and runs on without its task object, so the action still completes.
        std::function<void()> tap;
    };
    const Tile tiles[] = {
        {"sosTileRequest", pickText(language, "Ζητώ βοήθεια", "Request assistance"),
         pickText(language, "Πρόβλημα και συντεταγμένες", "Issue and coordinates"), SosTileSign::LifeRing, kSosAmber,
         [this] { requestHelp(); }},
        {"sosTileMuster", QStringLiteral("Muster List"),
         pickText(language, "Σχέδιο έκτακτης ανάγκης", "Emergency plan"), SosTileSign::Muster, kSosTeal,
         [this] { openPage(routes::kMusterList, BoatPageArguments{m_boatId, m_boatName, sosLanguage()}.toMap()); }},
        {"sosTileColregs", QStringLiteral("ΔΚΑΣ / COLREGs"),
         pickText(language, "Κανόνες & αναζήτηση", "Rules & search"), SosTileSign::Rules, kSosTeal,
         [this] { openPage(routes::kColregs, {}); }},
        {"sosTileMayday", QStringLiteral("MAYDAY"),
         pickText(language, "Άμεσος σοβαρός κίνδυνος • VHF 16", "Grave imminent danger • VHF 16"), SosTileSign::Siren,
         kSosRed, [this] { showInstructions(true); }},
        {"sosTilePanPan", QStringLiteral("PAN PAN"),
         pickText(language, "Επείγον, όχι άμεσος κίνδυνος • VHF 16", "Urgent, not immediate danger • VHF 16"),
         SosTileSign::Warning, kSosAmber, [this] { showInstructions(false); }},
        {"sosTile112", QStringLiteral("112"), pickText(language, "Κλήση έκτακτης ανάγκης", "Emergency call"),
         SosTileSign::Phone, kSosRed, [this] { call112(); }},
        {"sosTileGps", pickText(language, "Θέση GPS", "GPS position"),
         pickText(language, "Συντεταγμένες", "Coordinates"), SosTileSign::Crosshair, kSosTeal,
         [this] { showGpsPosition(); }},
        {"sosTileVhf", pickText(language, "Κανάλια VHF", "VHF Channels"),
         pickText(language, "Οδηγός & δικά μου κανάλια", "Guide & custom channels"), SosTileSign::Radio, kSosTeal,
         [this] { openPage(routes::kVhfChannels, {}); }},
    };
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(12);
    grid->setVerticalSpacing(12);
    int index = 0;
    for (const Tile& tile : tiles) {
        auto* button = new SosActionTile(tile.title, tile.subtitle, tile.sign, tile.accent, page);
        button->setObjectName(QString::fromLatin1(tile.name));
        connect(button, &SosActionTile::clicked, this, tile.tap);
        // Two columns, filled row by row: the fifth tile, index 4, lands in row 2, column 0.
        grid->addWidget(button, index / 2, index % 2);
        ++index;
    }
    column->addLayout(grid);
    QLabel* note = plainLabel(
        pickText(language,
                 "Για άμεσο κίνδυνο χρησιμοποίησε VHF 16 ή κάλεσε 112. Το αίτημα Marivo απευθύνεται σε άλλα σκάφη του "
                 "δικτύου.",
                 "In immediate danger, use VHF 16 or call 112. Marivo requests go to other vessels in the network."),
        13, 400, &ColorScheme::onSurfaceVariant, page);
    note->setObjectName(QStringLiteral("sosNote"));
    column->addWidget(note);
    column->addStretch(1);
}

void BoatSosScreen::openPage(const char* route, const QVariant& arguments)
{
    RootNavigator::of(this).pushNamed(QLatin1String(route), arguments);
}

void BoatSosScreen::helpMessage(const QString& text)
{
    TransientBar::show(this, text);
}

void BoatSosScreen::setBusy(bool busy)
{
    m_busy = busy;
    m_progress->setVisible(busy);
}

// Leaves its outcome in members instead of returning it: m_position on success, m_locationError on
// failure. Both are cleared first, so an earlier fix cannot pass for the new one. withMarivo() and
// showGpsPosition() refuse to start while m_locating is set, which keeps their readings from
// overlapping.
QCoro::Task<> BoatSosScreen::getPosition()
{
    ScreenGuard guard(this);
    m_locating = true;
    m_position.reset();
    m_locationError.reset();
    try {
        QCoro::Task<PositionFix> reading = readMarivoPosition(true);
        const PositionFix fix = co_await std::move(reading);
        if (!guard.ok())
            co_return;
        m_position = fix;
    } catch (const std::exception& error) {
        // The handler too runs after a wait, when the screen and its members may be gone.
        if (!guard.ok())
            co_return;
        m_locationError = sosLocationErrorText(error, sosLanguage());
    }
    m_locating = false;
}

QCoro::Task<> BoatSosScreen::requestHelp()
{
    // The lambda hands back sendRequest()'s task, so withMarivo() waits for the whole sending
    // before it drops the busy flag.
    QCoro::Task<> running = withMarivo(
        [this](QString networkBoatId, QString uid) { return sendRequest(networkBoatId, uid); });
    co_await std::move(running);
}

QCoro::Task<> BoatSosScreen::withMarivo(MarivoAction action)
{
    // A second tap during a running request or position reading ends here without a message.
    if (m_busy || m_locating)
        co_return;
    // Taken once and handed to the action, so the request stays tied to the account that began it.
    const QString uid = SignedInAccount::instance().uid();
    if (uid.isEmpty()) {
        helpMessage(pickText(sosLanguage(), "Συνδέσου πρώτα στον λογαριασμό σου.", "Sign in first."));
        co_return;
    }
    ScreenGuard guard(this, ScreenGuard::Account::Same);
    setBusy(true);
    m_step = {"έλεγχος σύνδεσης σκάφους", "vessel connection"};
    try {
        QCoro::Task<std::optional<QString>> finding = findNetworkBoatId();
        const std::optional<QString> networkBoatId = co_await std::move(finding);
        // Without an id the flow ends quietly, as findNetworkBoatId() has by then shown its own
        // dialog or found its guard failing.
        if (networkBoatId && guard.ok()) {
            QCoro::Task<> acting = action(*networkBoatId, uid);
            co_await std::move(acting);
        }
    } catch (const std::exception& error) {
        if (guard.screenAlive()) {
            // When the failure ends the request, the next try starts with a new id. Otherwise the
            // pending one stays, ready to be reused.
            if (sosFailureEndsTheRequest(error))
                m_pendingRequest.reset();
            const QString language = sosLanguage();
            qDebug().noquote() << "Marivo action failed at" << m_step.english << ":" << error.what();
            helpMessage(sosFailureText(error, pickText(language, m_step.greek, m_step.english), language));
        }
    }
    // The action's early returns, its success and the failures caught above all come through here,
    // so the flag is dropped in each case. Only the screen's life is tested, because a screen that
    // remains must not stay busy, whatever else changed.
    if (guard.screenAlive())
        setBusy(false);
}

// Tries the id given at construction, then looks the boat's uuid up in the crew service's list. If
// neither yields an id it explains the need for a link and offers to open the crew workspace. It
// returns nothing even after that page closes, so the user has to start the request again.
QCoro::Task<std::optional<QString>> BoatSosScreen::findNetworkBoatId()
{
    if (m_networkBoatId && !m_networkBoatId->isEmpty())
        co_return m_networkBoatId;
    ScreenGuard guard(this);
    QCoro::Task<std::optional<Boat>> reading = BoatRecords::getBoat(AccountDatabaseContext::of(this), m_boatId);
    const std::optional<Boat> boat = co_await std::move(reading);
    if (!guard.ok())
        co_return std::nullopt;
    // A missing boat and a missing uuid both become an empty string, which skips the lookup and
    // leaves out the second button.
    const QString uuid = boat ? boat->uuid().value_or(QString()) : QString();
    if (!uuid.isEmpty()) {
        QCoro::Task<JsonValue> listing = CrewAccessService::instance().call(QStringLiteral("listBoats"));
        const JsonValue boats = co_await std::move(listing);
        if (!guard.ok())
            co_return std::nullopt;
        if (const std::optional<QString> id = sosNetworkBoatId(boats, uuid))
            co_return id;
    }
    const QString language = sosLanguage();
    QStringList buttons{pickText(language, "Κλείσιμο", "Close")};
    if (!uuid.isEmpty())
        buttons << pickText(language, "Άνοιγμα χώρου πληρώματος", "Open crew workspace");
    QCoro::Task<std::optional<int>> asking = Dialogs::ask(
        this, pickText(language, "Σύνδεση σκάφους", "Link vessel"),
        pickText(language,
                 "Η αποστολή Marivo χρειάζεται συνδεδεμένο χώρο πληρώματος για να αναγνωρίζεται το σκάφος στο δίκτυο.",
                 "Marivo needs a linked crew workspace to identify this vessel in the network."),
        buttons, true);
    const std::optional<int> choice = co_await std::move(asking);
    // Index 1 is the crew workspace button, present only with a uuid. An empty choice compares
    // unequal to 1 and ends the flow.
    if (choice == 1 && !uuid.isEmpty() && guard.ok()) {
        QCoro::Task<QVariant> pushed = RootNavigator::of(this).pushNamed(QLatin1String(routes::kCrewAccess),
                                                                         CrewAccessArguments{uuid, m_boatName}.toMap());
        co_await std::move(pushed);
    }
    co_return std::nullopt;
}

// Runs within withMarivo(), which catches what it throws. The parameters are taken by value
// because the coroutine goes on after waits, when a reference to the caller's strings could
// dangle.
QCoro::Task<> BoatSosScreen::sendRequest(QString networkBoatId, QString uid)
{
    ScreenGuard guard(this, ScreenGuard::Account::Same);
    QCoro::Task<> locating = getPosition();
    co_await std::move(locating);
    if (!guard.ok())
        co_return;
    // getPosition() reports through members, so its failure shows as a missing position; the
    // general text covers a missing error text.
    if (!m_position) {
        helpMessage(
            m_locationError.value_or(pickText(sosLanguage(), "Δεν βρέθηκε θέση GPS.", "GPS position unavailable.")));
        co_return;
    }
    QString details;
    QString phone;
    // Answers kept from an unfinished try fill the dialog only for the same account and vessel, so
    // one account's details and phone do not appear under another. Otherwise the details start
    // empty and the phone comes from the profile.
    if (m_pendingRequest && m_pendingRequest->uid == uid && m_pendingRequest->networkBoatId == networkBoatId) {
        details = m_pendingRequest->details;
        phone = m_pendingRequest->phone;
    } else {
        QCoro::Task<QString> prefill = sosProfilePhone(kSosProfilePrefillLimit);
        phone = co_await std::move(prefill);
        if (!guard.ok())
            co_return;
    }
    QCoro::Task<std::optional<SosRequestAnswer>> asking = SosRequestDialog::ask(this, sosLanguage(), *m_position,
                                                                                details, phone);
    const std::optional<SosRequestAnswer> answer = co_await std::move(asking);
    // Cancelling sends nothing and leaves an earlier pending request as it was.
    if (!answer || !guard.ok())
        co_return;
    // Recorded before anything is sent, so a failure in a later step still finds it. An unchanged
    // retry sends its draft under the same request id, while a changed one gets a new id; the
    // comparison covers account, vessel, details and phone.
    if (!m_pendingRequest
        || !sosRequestIsTheSame(*m_pendingRequest, uid, networkBoatId, answer->details, answer->phone))
        m_pendingRequest = SosPendingRequest{networkBoatId, answer->details, answer->phone,
                                             MarivoChatService::instance().createRequestId(), uid};
    const SosPendingRequest request = *m_pendingRequest;

    // Set ahead of each remote step, so that a throw is reported by withMarivo() under the step
    // that failed.
    m_step = {"ενημέρωση θέσης GPS", "GPS position update"};
    // The dialog may have stood open for a while, so the position is read again. The fix shared
    // with the network is this one, not the m_position shown in the dialog.
    QCoro::Task<PositionFix> reading = readMarivoPosition(true);
    const PositionFix fix = co_await std::move(reading);
    if (!guard.ok())
        co_return;
    QCoro::Task<> sharing = shareMarivoPosition(networkBoatId, fix);
    co_await std::move(sharing);
    if (!guard.ok())
        co_return;

    m_step = {"καταχώριση αιτήματος", "request creation"};
    // An empty phone is passed as no value rather than as an empty string.
    QCoro::Task<JsonValue> drafting = MarivoChatService::instance().createSosDraft(
        networkBoatId, request.phone.isEmpty() ? std::nullopt : std::optional<QString>(request.phone), request.details,
        request.requestId);
    const JsonValue draft = co_await std::move(drafting);
    if (!guard.ok())
        co_return;

    m_step = {"αποστολή αιτήματος", "request dispatch"};
    // The draft has to come first, since its incidentId tells the dispatch what to send.
    QCoro::Task<JsonValue> dispatching = MarivoChatService::instance().dispatchMySos(
        networkBoatId, draft.value(QStringLiteral("incidentId")).toString());
    const JsonValue result = co_await std::move(dispatching);
    // The dispatch has returned by now, so the pending request is dropped as long as the screen
    // lives, even if the fuller check fails. Kept, it would lend its id to the next identical
    // request. Only the message waits for the fuller check.
    if (!guard.screenAlive())
        co_return;
    m_pendingRequest.reset();
    if (!guard.ok())
        co_return;
    helpMessage(sosReceiptText(result.value(QStringLiteral("recipients")), !request.phone.isEmpty(),
                               draft.value(QStringLiteral("contactPhoneSaved")), sosLanguage()));
}

// Needs neither a sign-in nor a linked vessel, as it does not go through withMarivo(). A failed
// reading still opens the dialog, with the error text and no coordinates.
QCoro::Task<> BoatSosScreen::showGpsPosition()
{
    if (m_busy || m_locating)
        co_return;
    ScreenGuard guard(this);
    QCoro::Task<> locating = getPosition();
    co_await std::move(locating);
    if (!guard.ok())
        co_return;
    const QString language = sosLanguage();
    QCoro::Task<> shown = SosGpsPositionDialog::present(
        this, language, sosGpsText(m_position, m_locationError, language),
        m_position ? std::optional<QString>(sosCoordinates(*m_position)) : std::nullopt);
    co_await std::move(shown);
}

QCoro::Task<> BoatSosScreen::showInstructions(bool mayday)
{
    QCoro::Task<> shown = SosRadioScriptPort::instance().present(this, mayday, m_boatName);
    co_await std::move(shown);
}

// Does not test m_busy or m_locating, so the emergency number stays within reach while a request
// is being sent.
QCoro::Task<> BoatSosScreen::call112()
{
    ScreenGuard guard(this);
    const QString language = sosLanguage();
    QCoro::Task<bool> asking = Dialogs::confirm(this, pickText(language, "Κλήση στο 112", "Call 112"),
                                                pickText(language, "Θέλεις να ανοίξεις το τηλέφωνο με τον αριθμό 112;",
                                                         "Open the phone dialer with emergency number 112?"),
                                                pickText(language, "Συνέχεια", "Continue"),
                                                pickText(language, "Ακύρωση", "Cancel"));
    const bool confirmed = co_await std::move(asking);
    if (!confirmed || !guard.ok())
        co_return;
    // Two failures are told apart: a false result means the dialer did not open, while an
    // exception is reported as calling being unavailable on the device.
    try {
        QCoro::Task<bool> opening = UrlLauncher::openExternal(QUrl(QStringLiteral("tel:112")));
        const bool opened = co_await std::move(opening);
        if (guard.ok() && !opened)
            helpMessage(pickText(sosLanguage(), "Δεν ήταν δυνατό το άνοιγμα του τηλεφώνου.",
                                 "Could not open the phone dialer."));
    } catch (const std::exception&) {
        if (guard.ok())
            helpMessage(pickText(sosLanguage(), "Η τηλεφωνική κλήση δεν υποστηρίζεται σε αυτή τη συσκευή.",
                                 "Phone calling is unavailable on this device."));
    }
}

} // namespace pelorin
