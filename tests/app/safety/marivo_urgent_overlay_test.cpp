/*
 * Drives the real application window and checks the urgent card that covers it while the signed-in
 * account has an unread, unexpired request. Incidents come in two ways: raiseIncidentFromAToB()
 * sends one through the cloud server between two accounts, and answerInbox() puts a canned list in
 * place of the next server answer. MarivoAlerts takes in the list, and the overlay then shows,
 * keeps, replaces or removes its layer and card. The window must be open before answerInbox() is
 * used, and the helpers that look inside the card need it to be showing.
 */
#include "app/boats/boat_records.h"
#include "app/core/app_foreground.h"
#include "app/core/language_controller.h"
#include "app/crew/crew_access_service.h"
#include "app/dashboard/dashboard_model.h"
#include "app/dashboard/dashboard_screen.h"
#include "app/safety/marivo_alerts.h"
#include "app/safety/marivo_chat_service.h"
#include "app/safety/marivo_position.h"
#include "app/safety/marivo_urgent_layer.h"
#include "app/safety/marivo_urgent_overlay.h"
#include "app/safety/sos_push_service.h"
#include "app/safety/urgent_marivo_dialog.h"
#include "app/shell/pelorin_app.h"
#include "app/store/account_database.h"
#include "app/ui/dialogs.h"
#include "app/ui/modal_overlay.h"
#include "app/ui/quick_add_table.h"
#include "app/ui/root_navigator.h"
#include "app/ui/section_table.h"
#include "app/ui/system_theme.h"
#include "app/ui/theme_controller.h"
#include "tests/app/account/cloud_fixture.h"
#include "tests/app/core/fake_tone_player.h"
#include "tests/app/dashboard/fake_url_launcher.h"
#include "tests/app/safety/fake_geolocation.h"
#include "tests/app/store/record_test.h"
#include "tests/app/ui/theme_switch_check.h"
#include "tests/app/ui/ui_test_support.h"
#include "tests/support/screen_test.h"
#include "tests/support/task_result.h"

#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QTest>
#include <set>

using namespace pelorin;

namespace {

// The whole application against pelorin-cloud: the sending account A and the receiving account
// B take turns signing in, and B's window shows the urgent card.
class MarivoUrgentOverlayTest : public test::ScreenTest<test::CloudFixture> {
protected:
    // The base fixture starts first because the fakes attach to its channels. Light system colours
    // and the foreground state are set here so that results don't depend on the desktop the tests
    // run on.
    void SetUp() override
    {
        ScreenTest::SetUp();
        SosPushService::resetForTesting();
        setSystemPrefersDarkForTesting(false);
        AppForeground::instance().setForeground(true);
        geolocation.install(channels());
    }
    // The window goes first, while the services it uses are still up. The process-wide state is
    // reset next, so that the following test doesn't inherit it, and the base fixture is torn down
    // last.
    void TearDown() override
    {
        m_app.reset();
        closeScreens();
        SectionTable::resetForTesting();
        QuickAddTable::resetForTesting();
        setSystemPrefersDarkForTesting(std::nullopt);
        SosPushService::resetForTesting();
        ScreenTest::TearDown();
    }

    // Waits for the task and gives its value. A time-out or an error is recorded as a failure and
    // yields a default T, so the test goes on with an empty value instead of reading a missing
    // one.
    template <typename T> static T finish(QCoro::Task<T> task)
    {
        auto probe = test::startTask(std::move(task));
        EXPECT_TRUE(test::waitUntil([&] { return probe->done; }));
        EXPECT_FALSE(probe->error) << test::errorTextOf(probe->error).toStdString();
        return probe->value.value_or(T{});
    }
    static void finishVoid(QCoro::Task<> task)
    {
        auto probe = test::startTask(std::move(task));
        EXPECT_TRUE(test::waitUntil([&] { return probe->done; }));
        EXPECT_FALSE(probe->error) << test::errorTextOf(probe->error).toStdString();
    }
    static QString createBoat(const QString& requestId, const QString& name)
    {
        JsonValue arguments = JsonValue::object();
        arguments.insert(QStringLiteral("requestId"), requestId);
        arguments.insert(QStringLiteral("name"), name);
        return finish(CrewAccessService::instance().call(QStringLiteral("createBoat"), arguments))
            .value(QStringLiteral("id"))
            .toString();
    }
    // Sends the fake device's current place as the boat's position. The stamp is taken from the
    // fixture's clock at each call, so the fix is fresh; the read doesn't ask for permission, so
    // the fake must already grant it.
    void sharePosition(const QString& boatId)
    {
        geolocation.timestampMs = double(time().nowUtc().toMSecsSinceEpoch());
        const PositionFix fix = finish(readMarivoPosition(false));
        finishVoid(shareMarivoPosition(boatId, fix));
    }
    // The chat calls share this one path, so a fault set on it hits whichever of them comes next.
    // Set it right before the call it is meant for.
    cloud::FaultTarget chatTarget() const { return {server().functionsHost().toStdString(), "/marivoChat"}; }

    // A sends a request from its vessel; B's vessel, 2 nm away, listens. B is signed in after.
    QString raiseIncidentFromAToB()
    {
        signIn(QStringLiteral("a@example.com"));
        m_senderBoat = createBoat(QStringLiteral("a"), QStringLiteral("Thalassa"));
        sharePosition(m_senderBoat);

        signIn(QStringLiteral("b@example.com"));
        m_receiverBoat = createBoat(QStringLiteral("b"), QStringLiteral("Aura"));
        // B has to opt in for its boat; the alert is switched on here before A sends anything.
        finish(MarivoChatService::instance().setMySosAlertPreference(m_receiverBoat, true));
        // One minute of latitude is about one nautical mile, so 2.0 / 60 degrees is 2 nm. The
        // change stays in the fake, and the next shared position uses it.
        geolocation.latitude += 2.0 / 60;
        sharePosition(m_receiverBoat);

        signIn(QStringLiteral("a@example.com"));
        auto& chat = MarivoChatService::instance();
        // Sending takes two steps: the draft creates the incident and returns its id, then the
        // dispatch delivers it. The count of 1 shows that B's boat was reached and that A's own
        // boat was not counted.
        const JsonValue draft = finish(chat.createSosDraft(m_senderBoat, QStringLiteral("+306912345678"),
                                                           QStringLiteral("Taking water <b>fast</b>"),
                                                           chat.createRequestId()));
        const QString incidentId = draft.value(QStringLiteral("incidentId")).toString();
        EXPECT_EQ(finish(chat.dispatchMySos(m_senderBoat, incidentId)).value(QStringLiteral("recipients")).toInt(), 1);

        // B must be the last to sign in, because the window opened next shows the inbox of the
        // current account.
        signIn(QStringLiteral("b@example.com"));
        return incidentId;
    }

    // B's application window at 1280 by 720 with the page on top, shown and active.
    void openApp(QWidget* root)
    {
        // The page is handed to the navigator before the window is built. The wait at the end
        // matters for the focus checks: Qt reports a focus widget just for an active window. A
        // failed assertion here leaves this helper, not the test that called it.
        RootNavigator::instance().setRoot(root);
        m_app = std::make_unique<PelorinApp>();
        m_app->resize(1280, 720);
        m_app->show();
        m_app->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(m_app.get()));
    }
    DashboardScreen* openDashboard()
    {
        // The dashboard reads its boat from the local database, so a row is inserted first and its
        // id passed on. The wait lets the model finish loading before a test touches the page.
        const qint64 boatId = test::taskResult(
            BoatRecords::insertBoat(AccountDatabase::instance(), test::sampleBoat(QStringLiteral("Aura"))));
        auto* dashboard = new DashboardScreen(boatId, QStringLiteral("Aura"), QStringLiteral("en"));
        openApp(dashboard);
        EXPECT_TRUE(test::waitUntil([&] { return !dashboard->model().loading(); }));
        return dashboard;
    }
    // B's inbox answered with these incidents at the next read.
    void answerInbox(const JsonValue& incidents)
    {
        // The list is wrapped the way a function answers, {"result":{"incidents":[...]}}, and
        // handed out once with status 200. The refresh that follows consumes it, so no other chat
        // call may slip in between. The server's own records stay as they were. Deferred deletes
        // are run so that a replaced card is gone on return.
        JsonValue result = JsonValue::object();
        result.insert(QStringLiteral("incidents"), incidents);
        server().service().faults().answerNext(chatTarget(), 200,
                                               QByteArray("{\"result\":" + result.serialize() + "}").toStdString());
        finishVoid(MarivoAlerts::instance().refresh());
        test::runDeferredDeletes();
    }

    MarivoUrgentOverlay* overlay() const { return m_app->urgentOverlay(); }
    // Looked up afresh at each call, since a newer incident brings another card; null while
    // nothing covers the window.
    UrgentMarivoDialog* dialog() const { return overlay()->layer() ? overlay()->layer()->dialog() : nullptr; }
    // Needs a card on show. The result is null when the card has no child of that name and type.
    template <typename T = QPushButton> T* inDialog(const char* name) const
    {
        return dialog()->findChild<T*>(QString::fromLatin1(name));
    }
    // Asks whether the widget is hidden within the card, whatever the state of the window around
    // it. A missing widget counts as not shown.
    bool shownInDialog(const char* name) const
    {
        QWidget* widget = inDialog<QWidget>(name);
        return widget && widget->isVisibleTo(dialog());
    }
    QString textOf(const char* name) const { return inDialog<QLabel>(name)->text(); }
    // Shown whole inside the card's scrolling content, not below its visible part.
    bool inSight(const char* name) const
    {
        QWidget* widget = inDialog<QWidget>(name);
        auto* content = dialog()->findChild<QScrollArea*>(QStringLiteral("urgentMarivoContent"));
        if (!widget || !content || !widget->isVisibleTo(dialog()))
            return false;
        // The widget's place is taken relative to the viewport, so scrolling counts. In a viewport
        // 200 high, a label 40 high at y 180 ends at 220 and is out of sight. The scroll area must
        // also lie wholly inside the card, or its lower part would be cut off.
        const QRect shown(widget->mapTo(content->viewport(), QPoint(0, 0)), widget->size());
        return content->viewport()->rect().contains(shown) && dialog()->rect().contains(content->geometry());
    }
    // isAncestorOf is false for the widget itself, so both comparisons are needed. No focus at all
    // counts as outside.
    static bool focusIn(const QWidget* widget)
    {
        QWidget* focused = QApplication::focusWidget();
        return focused && (focused == widget || widget->isAncestorOf(focused));
    }
    // Every object assistive technology reaches from the window down.
    std::set<QObject*> accessibleObjects() const
    {
        // A depth-first walk with the vector as its stack. The set holds what has been reached and
        // also stops an object offered twice from being walked again; null interfaces are skipped.
        std::set<QObject*> seen;
        std::vector<QAccessibleInterface*> open{QAccessible::queryAccessibleInterface(m_app.get())};
        while (!open.empty()) {
            QAccessibleInterface* at = open.back();
            open.pop_back();
            if (!at || !seen.insert(at->object()).second)
                continue;
            for (int i = 0; i < at->childCount(); ++i)
                open.push_back(at->child(i));
        }
        return seen;
    }
    // The widget drawn at that point of the window.
    QWidget* drawnAt(QPoint point) const { return m_app->childAt(point); }
    // childAt gives the deepest visible child at the point, which is what the user sees and would
    // click. The layer counts with everything inside it, and it must exist when this is called.
    bool layerDrawnAt(QPoint point) const
    {
        QWidget* top = drawnAt(point);
        return top && (top == overlay()->layer() || overlay()->layer()->isAncestorOf(top));
    }

    test::FakeGeolocation geolocation;
    test::FakeTonePlayer tones;
    // Installed just by the tests that press the links; it records the addresses and can be told
    // to refuse them.
    test::FakeUrlLauncher launcher;
    std::unique_ptr<PelorinApp> m_app;
    QString m_senderBoat;
    QString m_receiverBoat;
};

// The defaults make an urgent incident: active, unread, with a place and a valid phone. It stays
// urgent while expiresAt lies ahead of the fixture's clock, and sentAt decides which of several is
// shown. Tests replace or remove fields to build their special cases.
JsonValue urgentTestIncident(const char* id, qint64 sentAt, qint64 expiresAt)
{
    JsonValue incident = JsonValue::object();
    incident.insert(QStringLiteral("id"), QString::fromLatin1(id));
    incident.insert(QStringLiteral("status"), QStringLiteral("active"));
    incident.insert(QStringLiteral("read"), false);
    incident.insert(QStringLiteral("boatName"), QStringLiteral("Boat ") + QString::fromLatin1(id));
    incident.insert(QStringLiteral("details"), QStringLiteral("Engine failure"));
    incident.insert(QStringLiteral("latitude"), 37.9421);
    incident.insert(QStringLiteral("longitude"), 23.6465);
    incident.insert(QStringLiteral("contactPhone"), QStringLiteral("+306912345678"));
    incident.insert(QStringLiteral("sentAt"), sentAt);
    incident.insert(QStringLiteral("expiresAt"), expiresAt);
    return incident;
}

} // namespace

// Follows one real request from A's dispatch to the read mark in B's delivery row. Two ordinary
// dialogs are open on the way, one from before the card and one from after it, to show that
// neither gets in front of it or is answered by stray keys.
TEST_F(MarivoUrgentOverlayTest, AnUrgentRequestLocksBsWindowOverEveryDialogUntilBAcknowledges)
{
    const QString incidentId = raiseIncidentFromAToB();
    // B's first inbox read is held, so that the request arrives over an open dialog.
    server().service().faults().delayNext(chatTarget(), std::chrono::seconds(20));
    DashboardScreen* dashboard = openDashboard();
    ASSERT_TRUE(test::waitUntil([&] { return server().service().faults().heldCount() == 1; }));
    // The confirmation finishes when somebody answers it, so it runs in the background, and its
    // done flag later tells whether a key got through.
    auto pageDialog = test::awaitInBackground(Dialogs::confirm(dashboard, QStringLiteral("Delete boat?"), QString(),
                                                               QStringLiteral("Delete"), QStringLiteral("Cancel")));
    ModalOverlay* pageModal = ModalOverlay::topmost(dashboard);
    ASSERT_TRUE(pageModal);
    EXPECT_FALSE(overlay()->isCovering());
    // Taken with the page dialog already open, to compare after the Back keys have been tried.
    const int depth = RootNavigator::instance().depth();

    server().service().faults().releaseHeld();
    ASSERT_TRUE(test::waitUntil([&] { return overlay()->isCovering(); }));
    ASSERT_TRUE(dialog());
    EXPECT_EQ(dialog()->incidentId(), incidentId);
    EXPECT_EQ(textOf("urgentMarivoTitle"), QStringLiteral("URGENT · Marivo"));
    EXPECT_EQ(textOf("urgentMarivoBoatName"), QStringLiteral("Thalassa"));
    EXPECT_EQ(textOf("urgentMarivoDetails"), QStringLiteral("Taking water <b>fast</b>"));
    // The sender's text must appear as typed; as rich text the <b> would vanish and the word would
    // turn bold.
    EXPECT_EQ(inDialog<QLabel>("urgentMarivoDetails")->textFormat(), Qt::PlainText);
    EXPECT_TRUE(shownInDialog("urgentMarivoMapButton"));
    EXPECT_TRUE(shownInDialog("urgentMarivoCallButton"));
    EXPECT_EQ(inDialog("urgentMarivoCallButton")->text(), QStringLiteral("+306912345678"));
    EXPECT_FALSE(shownInDialog("urgentMarivoError"));

    // The barrier lies over the page, its dialog and the footer; a click on it changes nothing.
    EXPECT_EQ(overlay()->layer()->parentWidget(), m_app.get());
    EXPECT_EQ(overlay()->layer()->geometry(), m_app->rect());
    for (const QPoint point : {QPoint(5, 5), QPoint(640, 360), QPoint(1275, 715)})
        EXPECT_TRUE(layerDrawnAt(point)) << point.x() << "," << point.y();
    QTest::mouseClick(overlay()->layer(), Qt::LeftButton, {}, QPoint(5, 5));
    // A card closed by the click might go through a deferred delete, so those are run before the
    // check.
    test::runDeferredDeletes();
    EXPECT_TRUE(overlay()->isCovering());

    // The keys belong to the card: Acknowledge has them, Tab never leaves the card, and keys
    // sent to the page and its dialog do nothing there.
    EXPECT_TRUE(dialog()->acknowledgeButton()->hasFocus());
    for (int i = 0; i < 6; ++i) {
        // Each Tab goes to whatever holds the focus at that moment, so the six presses walk on
        // from one another instead of starting again at the same button.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_TRUE(focusIn(dialog())) << i;
    }
    auto* pageDelete = pageModal->content()->findChildren<QPushButton*>().value(0);
    ASSERT_TRUE(pageDelete);
    // The keys are sent straight to the covered button, not to the focused widget, so holding the
    // focus isn't enough to pass: the card has to stop them on their way.
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Space, Qt::Key_Escape})
        QTest::keyClick(pageDelete, key);
    QTest::keyClick(dashboard, Qt::Key_Escape);
    QTest::keyClick(dashboard, Qt::Key_Left, Qt::AltModifier);
    QCoreApplication::processEvents();
    EXPECT_FALSE(pageDialog->done);
    EXPECT_EQ(RootNavigator::instance().depth(), depth);
    EXPECT_TRUE(focusIn(dialog()));
    // Focus taken by code below comes back to the card.
    pageDelete->setFocus(Qt::OtherFocusReason);
    QCoreApplication::processEvents();
    EXPECT_TRUE(focusIn(dialog()));

    // Assistive technology reaches the card but not the page.
    const std::set<QObject*> announced = accessibleObjects();
    EXPECT_TRUE(announced.contains(dialog()->acknowledgeButton()));
    EXPECT_FALSE(announced.contains(dashboard));
    EXPECT_FALSE(announced.contains(pageDelete));

    // A dialog opened later on the window itself stays below the card and gets no keys.
    auto windowDialog = test::awaitInBackground(Dialogs::confirm(m_app.get(), QStringLiteral("Sign out?"), QString(),
                                                                 QStringLiteral("Sign out"), QStringLiteral("Cancel")));
    ModalOverlay* windowModal = ModalOverlay::topmost(m_app.get());
    ASSERT_TRUE(windowModal);
    // This dialog is a direct child of the window, as the layer is, so the two are siblings and
    // their stacking order decides which one is seen. A new child normally lands on top, so the
    // layer has to come back above it.
    ASSERT_EQ(windowModal->parentWidget(), m_app.get());
    QCoreApplication::processEvents();
    EXPECT_TRUE(layerDrawnAt(QPoint(640, 360)));
    EXPECT_TRUE(focusIn(dialog()));
    auto* windowConfirm = windowModal->content()->findChildren<QPushButton*>().value(0);
    ASSERT_TRUE(windowConfirm);
    QTest::keyClick(windowConfirm, Qt::Key_Return);
    QTest::keyClick(windowConfirm, Qt::Key_Escape);
    QCoreApplication::processEvents();
    EXPECT_FALSE(windowDialog->done);
    // The card's own keys still reach it through the dialog's watch on the window.
    QTest::keyClick(dialog()->acknowledgeButton(), Qt::Key_Tab);
    EXPECT_TRUE(focusIn(dialog()));

    // B acknowledges; while the answer is held the button is disabled and a second press sends
    // nothing more.
    const auto readOnServer = [&] {
        // Gives 0 for unread, 1 for read and -1 when B's boat has no delivery row, so the first
        // check for 0 also proves that the request was delivered.
        int read = -1;
        server().service().store().withDatabase([&](Database& db) {
            const SqlValue value = db.scalar(
                QStringLiteral("SELECT read FROM marivo_deliveries WHERE incident_id = ? AND boat_id = ?"),
                {incidentId, m_receiverBoat});
            if (!value.isNull())
                read = int(value.toInt());
        });
        return read;
    };
    EXPECT_EQ(readOnServer(), 0);
    // The space after the path ends the match there, so a longer path isn't counted. The
    // difference taken at the end shows that two presses made one call.
    const int callsBefore = int(server().requestLog().filter(QStringLiteral("/marivoChat ")).size());
    server().service().faults().delayNext(chatTarget(), std::chrono::seconds(20));
    QTest::keyClick(dialog()->acknowledgeButton(), Qt::Key_Space);
    ASSERT_TRUE(test::waitUntil([&] { return server().service().faults().heldCount() == 1; }));
    EXPECT_TRUE(dialog()->isBusy());
    EXPECT_FALSE(dialog()->acknowledgeButton()->isEnabled());
    QTest::mouseClick(dialog()->acknowledgeButton(), Qt::LeftButton);
    // The check is on the layer, not the card, because Qt moves the focus away from a button that
    // is disabled. It may rest elsewhere in the layer but must not fall to the page below.
    EXPECT_TRUE(focusIn(overlay()->layer()));
    server().service().faults().releaseHeld();
    ASSERT_TRUE(test::waitUntil([&] { return !overlay()->isCovering(); }));
    // The layer leaves the window through a deferred delete, so findChild could still meet it
    // without this.
    test::runDeferredDeletes();
    EXPECT_EQ(readOnServer(), 1);
    EXPECT_EQ(int(server().requestLog().filter(QStringLiteral("/marivoChat ")).size()), callsBefore + 1);
    EXPECT_FALSE(m_app->findChild<MarivoUrgentLayer*>());

    // The window is the user's again: the page is announced and the later dialog takes keys.
    EXPECT_TRUE(accessibleObjects().contains(dashboard));
    QCoreApplication::processEvents();
    QTest::keyClick(windowModal->content()->findChildren<QPushButton*>().value(0), Qt::Key_Escape);
    EXPECT_TRUE(test::waitUntil([&] { return windowDialog->done; }));
    // Escape closed just the dialog it was sent to; the older one on the page is still waiting for
    // its answer.
    EXPECT_FALSE(pageDialog->done);
}

TEST_F(MarivoUrgentOverlayTest, TheCardOffersOnlyTheLinksItCanOpen)
{
    signIn(QStringLiteral("b@example.com"));
    createBoat(QStringLiteral("b"), QStringLiteral("Aura"));
    auto* home = new QWidget;
    openApp(home);
    // One hour ahead in milliseconds, so the incidents of this test don't expire while it runs.
    const qint64 later = time().nowUtc().toMSecsSinceEpoch() + 3'600'000;
    const QColor page = m_app->grab().toImage().pixelColor(5, 5);
    answerInbox(JsonValue(JsonValue::Array{urgentTestIncident("dimmed", 10, later)}));
    // The barrier is black at 54 % over the page.
    const QColor dimmed = m_app->grab().toImage().pixelColor(5, 5);
    // Black at 54 % leaves 46 % of each colour channel: 200 becomes 92. The tolerance of 2 allows
    // for rounding while blending.
    for (const auto& [under, over] :
         {std::pair{page.red(), dimmed.red()}, {page.green(), dimmed.green()}, {page.blue(), dimmed.blue()}})
        EXPECT_NEAR(over, under * 0.46, 2) << under;

    // The limits themselves are valid, so 90 and -180 keep the map, while 90.0001 loses it, as
    // does a latitude sent as text. Phones are normalised before they are judged: 69 1234 5678
    // becomes +306912345678, and the seven digits 1234567 give no call button. The two links don't
    // depend on each other.
    const struct {
        const char* what;
        JsonValue latitude;
        JsonValue longitude; // null: missing
        JsonValue phone; // null: missing
        bool map;
        const char* call; // "" for no call button
    } cases[] = {
        {"on the edge of the globe", 90, -180, "69 1234 5678", true, "+306912345678"},
        {"latitude past the pole", 90.0001, 23.6, "+306912345678", false, "+306912345678"},
        {"latitude as text", "37.9", 23.6, "0030 691 234 5678", false, "+306912345678"},
        {"no longitude", 37.9, JsonValue(), "1234567", false, ""},
        {"no phone", 37.9, 23.6, JsonValue(), true, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The row's label serves as the incident id, so each row is a different incident and the
        // id check proves that its own card is up.
        JsonValue incident = urgentTestIncident(c.what, 10, later);
        incident.insert(QStringLiteral("latitude"), c.latitude);
        // Removed first and put back just when the row has a value, so a null in the table means a
        // missing key, not a key holding null.
        incident.remove(QStringLiteral("longitude"));
        if (!c.longitude.isNull())
            incident.insert(QStringLiteral("longitude"), c.longitude);
        incident.remove(QStringLiteral("contactPhone"));
        if (!c.phone.isNull())
            incident.insert(QStringLiteral("contactPhone"), c.phone);
        answerInbox(JsonValue(JsonValue::Array{incident}));
        ASSERT_TRUE(dialog());
        EXPECT_EQ(dialog()->incidentId(), QString::fromLatin1(c.what));
        EXPECT_EQ(shownInDialog("urgentMarivoMapButton"), c.map);
        const QString call = QString::fromLatin1(c.call);
        EXPECT_EQ(shownInDialog("urgentMarivoCallButton"), !call.isEmpty());
        if (!call.isEmpty()) {
            EXPECT_EQ(inDialog("urgentMarivoCallButton")->text(), call);
            EXPECT_EQ(inDialog("urgentMarivoCallButton")->layoutDirection(), Qt::LeftToRight);
        }
    }

    // Without a boat name the content line says Marivo, and no details leave an empty line.
    JsonValue nameless = urgentTestIncident("nameless", 10, later);
    nameless.remove(QStringLiteral("boatName"));
    nameless.remove(QStringLiteral("details"));
    answerInbox(JsonValue(JsonValue::Array{nameless}));
    EXPECT_EQ(textOf("urgentMarivoBoatName"), QStringLiteral("Marivo"));
    EXPECT_EQ(textOf("urgentMarivoDetails"), QString());

    // The links go to the dialer and the map search.
    launcher.install(channels());
    answerInbox(JsonValue(JsonValue::Array{urgentTestIncident("links", 10, later)}));
    QTest::mouseClick(inDialog("urgentMarivoCallButton"), Qt::LeftButton);
    QTest::mouseClick(inDialog("urgentMarivoMapButton"), Qt::LeftButton);
    ASSERT_TRUE(test::waitUntil([&] { return launcher.launched.size() == 2; }));
    EXPECT_EQ(launcher.launched[0], QStringLiteral("tel:+306912345678"));
    const QUrl map(launcher.launched[1]);
    EXPECT_EQ(map.scheme(), QStringLiteral("https"));
    // The coordinates go out latitude first, as in the incident, and the comma between them stays
    // unescaped even in the fully encoded query.
    EXPECT_EQ(map.path() + QLatin1Char('?') + map.query(QUrl::FullyEncoded),
              QStringLiteral("/maps/search/?api=1&query=37.9421,23.6465"));
    EXPECT_FALSE(shownInDialog("urgentMarivoError"));
}

TEST_F(MarivoUrgentOverlayTest, FailuresShowInTheCardAndANewerIncidentStartsAfresh)
{
    signIn(QStringLiteral("b@example.com"));
    createBoat(QStringLiteral("b"), QStringLiteral("Aura"));
    openApp(new QWidget);
    launcher.install(channels());
    // Makes the fake refuse each address, so both links fail until the test ends.
    launcher.opens = false;
    const qint64 later = time().nowUtc().toMSecsSinceEpoch() + 3'600'000;
    const JsonValue first = urgentTestIncident("first", 10, later);
    answerInbox(JsonValue(JsonValue::Array{first}));
    ASSERT_TRUE(dialog());

    // The first two rows fail on the device and the third at the server. Each button has its own
    // message, and the wait in the loop looks for that text, so an error left by the row before
    // can't satisfy it.
    const struct {
        const char* what;
        const char* button;
        bool serverFails;
        const char* english;
        const char* greek;
    } failures[] = {
        {"dialer refused", "urgentMarivoCallButton", false, "Could not open the phone dialer.",
         "Δεν άνοιξε η εφαρμογή κλήσεων."},
        {"map refused", "urgentMarivoMapButton", false, "Could not open Google Maps.", "Δεν άνοιξε το Google Maps."},
        {"acknowledgement refused", "urgentMarivoAcknowledgeButton", true, "Acknowledgment failed. Try again.",
         "Δεν καταχωρίστηκε το «Το είδα». Δοκίμασε ξανά."},
    };
    for (const auto& f : failures) {
        SCOPED_TRACE(f.what);
        // Set just before the press, so that the 500 meets the acknowledgement and no other chat
        // call.
        if (f.serverFails)
            server().service().faults().failNext(chatTarget(), 500);
        QTest::mouseClick(inDialog(f.button), Qt::LeftButton);
        ASSERT_TRUE(test::waitUntil([&] { return textOf("urgentMarivoError") == QString::fromUtf8(f.english); }));
        EXPECT_TRUE(shownInDialog("urgentMarivoError"));
        // The card grows for the error: it was laid out below the links, out of sight.
        EXPECT_TRUE(test::waitUntil([&] { return inSight("urgentMarivoError"); }));
        EXPECT_TRUE(overlay()->isCovering());
        EXPECT_FALSE(dialog()->isBusy());
        EXPECT_TRUE(dialog()->acknowledgeButton()->isEnabled());
        // The language changes while the error is on show, and its text must follow. The card
        // therefore has to remember which error it shows, not just the finished sentence. English
        // is put back afterwards because the next row waits for the English text.
        LanguageController::instance().setLanguage(QStringLiteral("el"));
        EXPECT_EQ(textOf("urgentMarivoError"), QString::fromUtf8(f.greek));
        EXPECT_EQ(textOf("urgentMarivoTitle"), QStringLiteral("ΕΠΕΙΓΟΝ · Marivo"));
        EXPECT_EQ(inDialog("urgentMarivoAcknowledgeButton")->text(), QStringLiteral("Το είδα"));
        LanguageController::instance().setLanguage(QStringLiteral("en"));
    }
    // The acknowledgement failed on the server's side: nothing was marked read.
    EXPECT_TRUE(MarivoAlerts::isUrgent(MarivoAlerts::instance().incidents().front()));

    // In a window too low for the whole card, the card scrolls its new error into sight.
    m_app->resize(1280, 300);
    // The new height reaches the card through the layout, so the press waits until the card fits
    // into the 300 pixels. The error on show is still the acknowledgement's, so the map text can
    // come from this press alone.
    ASSERT_TRUE(test::waitUntil([&] { return dialog()->height() <= 300; }));
    QTest::mouseClick(inDialog("urgentMarivoMapButton"), Qt::LeftButton);
    ASSERT_TRUE(
        test::waitUntil([&] { return textOf("urgentMarivoError") == QStringLiteral("Could not open Google Maps."); }));
    EXPECT_TRUE(test::waitUntil([&] { return inSight("urgentMarivoError"); }));
    m_app->resize(1280, 720);

    // The same incident published again keeps its card and its error; a newer one sorts first
    // and gets a fresh card.
    UrgentMarivoDialog* card = dialog();
    answerInbox(JsonValue(JsonValue::Array{first}));
    EXPECT_EQ(dialog(), card);
    EXPECT_TRUE(shownInDialog("urgentMarivoError"));
    // The newer incident stands second in the list but has sentAt 20 against 10, so the time
    // decides and not the position.
    answerInbox(JsonValue(JsonValue::Array{first, urgentTestIncident("newer", 20, later)}));
    ASSERT_TRUE(dialog());
    EXPECT_EQ(dialog()->incidentId(), QStringLiteral("newer"));
    EXPECT_NE(dialog(), card);
    EXPECT_FALSE(shownInDialog("urgentMarivoError"));
    EXPECT_TRUE(dialog()->acknowledgeButton()->isEnabled());
    EXPECT_TRUE(dialog()->acknowledgeButton()->hasFocus());

    // Expiry and sign-out are the other ways out.
    answerInbox(
        JsonValue(JsonValue::Array{urgentTestIncident("expired", 30, time().nowUtc().toMSecsSinceEpoch() - 1)}));
    EXPECT_FALSE(overlay()->isCovering());
    // The card is brought back first, since a sign-out with nothing on show would prove nothing.
    answerInbox(JsonValue(JsonValue::Array{first}));
    EXPECT_TRUE(overlay()->isCovering());
    CurrentUser::instance().setSignedOut();
    test::runDeferredDeletes();
    EXPECT_FALSE(overlay()->isCovering());
}

TEST_F(MarivoUrgentOverlayTest, TheCardOverTheDashboardFollowsLanguageAndTheme)
{
    raiseIncidentFromAToB();
    DashboardScreen* dashboard = openDashboard();
    ASSERT_TRUE(test::waitUntil([&] { return overlay()->isCovering(); }));
    test::runDeferredDeletes();
    ASSERT_TRUE(dashboard->isVisible());

    for (const char* language : {"en", "el"}) {
        LanguageController::instance().setLanguage(QString::fromLatin1(language));
        for (const ThemeMode mode : {ThemeMode::Light, ThemeMode::Dark}) {
            test::switchTheme(mode);
            test::saveThemeShot(
                m_app.get(),
                QStringLiteral("urgent-overlay-%1-%2").arg(QString::fromLatin1(language), themeModeName(mode)));
        }
        // Switched to dark while shown: no light colour is left on the card.
        EXPECT_EQ(test::lightColoursShown(overlay()->layer()), QStringList()) << language;
        // Back to light, so that the next language also reaches dark by a switch while the card is
        // shown, and the measurements below are made in light.
        test::switchTheme(ThemeMode::Light);
    }
    // The card fits the window and its texts are not cut.
    const QRect card = dialog()->geometry();
    EXPECT_TRUE(overlay()->layer()->rect().contains(card));
    for (QLabel* label : dialog()->findChildren<QLabel*>()) {
        // Hidden labels, such as the error before any failure, are left out because the layout
        // gives them no room. For the others the height must cover what the text needs at the
        // given width: a wrapped text needing 40 pixels in a label 36 high would be cut.
        if (label->isVisibleTo(dialog()) && !label->text().isEmpty()) {
            EXPECT_GE(label->height(), label->heightForWidth(label->width())) << label->objectName().toStdString();
        }
    }
}
