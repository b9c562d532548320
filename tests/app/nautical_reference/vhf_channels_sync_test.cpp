/*
 * Drives the VHF channel guide against a loopback cloud service and checks that local edits, the
 * outbox of each account and the cloud list come to agree. The tests open the guide by its route,
 * add channels through its real dialog, and then compare the names on screen, the operations in
 * the stored outbox and the names the cloud function returns. Faults queued on the function make
 * its next requests fail or wait, so where a test arms them decides which request they hit. A sync
 * runs in the background, which is why settle() comes before the outbox or the cloud is read.
 */
#include "app/account/cloud_authentication.h"
#include "app/account/current_user.h"
#include "app/core/language_controller.h"
#include "app/medical_kit/medical_kit_routes.h"
#include "app/nautical_reference/nautical_reference_route_names.h"
#include "app/nautical_reference/nautical_reference_routes.h"
#include "app/nautical_reference/vhf_channel_book.h"
#include "app/nautical_reference/vhf_channel_dialog.h"
#include "app/nautical_reference/vhf_channels_screen.h"
#include "app/safety/safety_routes.h"
#include "app/ui/dialogs.h"
#include "app/ui/root_navigator.h"
#include "tests/app/account/cloud_fixture.h"
#include "tests/app/ui/ui_test_support.h"
#include "tests/cloud/cloud_test_client.h"
#include "tests/support/debug_capture.h"
#include "tests/support/screen_test.h"

#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace pelorin;

namespace {

// The guide opened by its route, with vhfChannels on the loopback server and accounts signed
// in through the OAuth stand-in.
class VhfChannelsSyncTest : public test::ScreenTest<test::CloudFixture> {
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        RootNavigator::instance().setRoot(new QWidget);
        RootNavigator::instance().show();
        // open() pushes the guide by name, so its route has to be registered before a test starts.
        registerSafetyRoutes();
        registerMedicalKitRoutes();
        registerNauticalReferenceRoutes();
    }

    // Returns only after the sync started by the opening has ended, so a caller sees the state
    // after the outbox was sent and the list was taken. A test that needs the sync still running
    // pushes the route itself.
    VhfChannelsScreen* open()
    {
        RootNavigator::instance().pushNamed(QLatin1String(routes::kVhfChannels));
        auto* screen = qobject_cast<VhfChannelsScreen*>(RootNavigator::instance().currentPage());
        EXPECT_TRUE(screen);
        settle(screen);
        return screen;
    }
    // Once the book reports no sync, deferred deletes run so that widgets replaced by the new list
    // are no longer found by name.
    static void settle(VhfChannelsScreen* screen)
    {
        EXPECT_TRUE(test::waitUntil([&] { return !screen->book().syncing(); }));
        test::runDeferredDeletes();
    }
    // Runs the deferred deletes at once so that the old page is gone before the next open(). The
    // pointer open() gave is not to be used after this.
    static void close()
    {
        RootNavigator::instance().pop();
        test::runDeferredDeletes();
    }

    // Fills the add dialog and presses Save; the dialog's own check decides whether it closes.
    static QString addThroughDialog(VhfChannelsScreen* screen, const QString& name, const QString& channel)
    {
        // The result is empty on success and otherwise names the step that stopped, so a failed
        // comparison in a test says what went wrong.
        screen->add();
        auto* dialog = RootNavigator::instance().findChild<VhfChannelDialog*>();
        if (!dialog)
            return QStringLiteral("no dialog");
        dialog->findChild<QLineEdit*>(QStringLiteral("vhfName"))->setText(name);
        dialog->findChild<QLineEdit*>(QStringLiteral("vhfArea"))->setText(QStringLiteral("Saronic"));
        dialog->findChild<QLineEdit*>(QStringLiteral("vhfChannel"))->setText(channel);
        // Counted before the click, because the wait below looks for growth. Counted afterwards,
        // the number could already include the new channel and the wait would never succeed.
        const size_t before = screen->book().channels().size();
        dialog->findChild<QPushButton*>(QStringLiteral("vhfSaveButton"))->click();
        test::runDeferredDeletes();
        // An accepted dialog is gone once deferred deletes have run; one that is still found has
        // refused the form.
        if (RootNavigator::instance().findChild<VhfChannelDialog*>())
            return QStringLiteral("still open");
        // The answer reaches the screen on the next turn of the event loop.
        return test::waitUntil([&] { return screen->book().channels().size() > before; }) ? QString()
                                                                                          : QStringLiteral("not added");
    }

    // The personal channels the screen shows, by name, in order.
    static QStringList shown(VhfChannelsScreen* screen)
    {
        // New cards of a shown page show on the next turn of the event loop.
        QCoreApplication::processEvents();
        test::runDeferredDeletes();
        QStringList names;
        // isVisibleTo() asks whether the label would show if the screen did, so a card hidden
        // within the page is left out.
        for (const QLabel* label : screen->findChildren<QLabel*>(QStringLiteral("vhfChannelName"))) {
            if (label->isVisibleTo(screen))
                names.append(label->text());
        }
        return names.mid(2); // the two built-in channels come first
    }

    // Reads the outbox from storage and not from the open book, so it works for an account that is
    // not signed in and with the guide closed. An operation with an item reads like "put Zea
    // marina"; one without an item object shows its id in place of the name. A null uid reads what
    // was stored while signed out.
    QStringList outboxOps(const QString& uid) const
    {
        QStringList ops;
        // Kept in a variable so that it outlives the loop over its items; a temporary inside the
        // range expression could be destroyed before the first pass.
        const JsonValue outbox = VhfChannelStorage(uid).outbox();
        for (const JsonValue& operation : outbox.items()) {
            const JsonValue item = operation.value(QStringLiteral("item"));
            ops.append(operation.value(QStringLiteral("op")).toString() + QLatin1Char(' ')
                       + (item.isObject() ? item.value(QStringLiteral("name")).toString()
                                          : operation.value(QStringLiteral("id")).toString()));
        }
        return ops;
    }

    std::string vhfChannelsPath()
    {
        return (QLatin1Char('/') + server().functionsHost() + QStringLiteral("/vhfChannels")).toStdString();
    }

    // The names the function holds for the account.
    QStringList cloudNames(const QString& uid)
    {
        // Calls the function with a token issued for the given uid, not through the app's session,
        // so one account's cloud data can be read while another is signed in. It is a request to
        // the same function, so a fault still queued would hit it.
        const test::CloudReply reply = test::callCloudFunction(server().port(), vhfChannelsPath(),
                                                               cloud::Json{{"op", "list"}}, server().issueIdToken(uid));
        // A failure becomes an entry such as "HTTP 503", so it cannot pass for an account without
        // channels.
        if (reply.status != 200)
            return {QStringLiteral("HTTP %1").arg(reply.status)};
        QStringList names;
        for (const cloud::Json& item : reply.body["result"]["items"])
            names.append(QString::fromStdString(item.value("name", "")));
        return names;
    }

    // Names the same host and path that vhfChannelsPath() puts together, so that faults meet the
    // requests the guide sends.
    cloud::FaultTarget function() const
    {
        return cloud::FaultTarget(server().functionsHost().toStdString(), "/vhfChannels");
    }
};

} // namespace

TEST_F(VhfChannelsSyncTest, ChangesThatCouldNotBeSentWaitInOrderAndGoOutBeforeTheNextList)
{
    signIn(QStringLiteral("ann@example.com"));
    const QString ann = CurrentUser::instance().uid();
    VhfChannelsScreen* screen = open();
    EXPECT_EQ(shown(screen), QStringList());

    // Has to exist before the failing syncs, or their messages would not be captured.
    test::DebugCapture debug;
    // Armed after the opening has settled, so its list is not hit. The two failures cover the
    // syncs that follow the two adds.
    server().service().faults().failNext(function(), 503, 2);
    EXPECT_EQ(addThroughDialog(screen, QStringLiteral("Zea marina"), QStringLiteral("9")), QString());
    settle(screen);
    EXPECT_EQ(addThroughDialog(screen, QStringLiteral("Aegina port"), QStringLiteral("12")), QString());
    settle(screen);
    EXPECT_EQ(outboxOps(ann), QStringList({"put Zea marina", "put Aegina port"}));
    EXPECT_EQ(shown(screen), QStringList({"Zea marina", "Aegina port"}));
    EXPECT_TRUE(debug.contains(QStringLiteral("VHF sync deferred: ")));
    // The empty list also shows that both faults are spent, since a remaining one would read "HTTP
    // 503" here.
    EXPECT_EQ(cloudNames(ann), QStringList());
    close();

    // The next opening sends both, in order, then takes the function's list.
    screen = open();
    EXPECT_EQ(outboxOps(ann), QStringList());
    EXPECT_EQ(cloudNames(ann), QStringList({"Zea marina", "Aegina port"}));
    EXPECT_EQ(shown(screen), QStringList({"Zea marina", "Aegina port"}));

    // A delete leaves at once and is gone from the cloud too; a channel only this machine
    // knew (from a restored backup, say) gives way to the cloud list.
    screen->findChildren<QToolButton*>(QStringLiteral("vhfChannelDelete")).front()->click();
    // The first delete button belongs to Zea marina, so the built-in channels shown ahead of it
    // have no such button.
    settle(screen);
    EXPECT_EQ(cloudNames(ann), QStringList({"Aegina port"}));
    close();
    // Written straight to storage without an outbox entry. With no pending put to protect it, the
    // channel is replaced by the cloud list at the next opening.
    VhfChannelStorage(ann).saveChannels(
        {VhfChannel{QStringLiteral("77"), QStringLiteral("Restored only"), {}, QStringLiteral("5"), {}, {}, true}});
    screen = open();
    EXPECT_EQ(shown(screen), QStringList({"Aegina port"}));
}

TEST_F(VhfChannelsSyncTest, AChannelAddedWhileTheListIsOnItsWayIsNeitherDroppedNorHidden)
{
    signIn(QStringLiteral("ann@example.com"));
    const QString ann = CurrentUser::instance().uid();
    // The five minutes are not waited out: the request stays held until releaseHeld() lets it go.
    server().service().faults().delayNext(function(), std::chrono::minutes(5));
    // Pushed by hand because open() would wait for the very sync that is being held.
    RootNavigator::instance().pushNamed(QLatin1String(routes::kVhfChannels));
    auto* screen = qobject_cast<VhfChannelsScreen*>(RootNavigator::instance().currentPage());
    ASSERT_TRUE(screen);
    // The list must be the held request before the 503 is armed below, otherwise the failure could
    // hit the list and not the put.
    ASSERT_TRUE(test::waitUntil([&] { return server().service().faults().heldCount() == 1; }));

    // The put of the new channel fails: it must stay queued, and on screen, after the list lands.
    server().service().faults().failNext(function(), 503);
    EXPECT_EQ(addThroughDialog(screen, QStringLiteral("Lavrio VTS"), QStringLiteral("14")), QString());
    // The change is in the stored outbox while the list is still held, so it does not depend on
    // that answer.
    EXPECT_EQ(outboxOps(ann), QStringList({"put Lavrio VTS"}));
    server().service().faults().releaseHeld();
    settle(screen);
    // The list was asked for before the add and does not know the channel. The refused put stays
    // queued, and that keeps the channel on screen.
    EXPECT_EQ(outboxOps(ann), QStringList({"put Lavrio VTS"}));
    EXPECT_EQ(shown(screen), QStringList({"Lavrio VTS"}));
    // Exactly one stored channel: merging the list neither dropped the local one nor doubled it.
    EXPECT_EQ(VhfChannelStorage(ann).channels().value().size(), 1u);

    // Once the function answers again the change goes out and the list agrees.
    close();
    screen = open();
    EXPECT_EQ(outboxOps(ann), QStringList());
    EXPECT_EQ(cloudNames(ann), QStringList({"Lavrio VTS"}));
    EXPECT_EQ(shown(screen), QStringList({"Lavrio VTS"}));
}

TEST_F(VhfChannelsSyncTest, EachAccountOnTheMachineKeepsItsOwnChannelsAndOutbox)
{
    // Added while signed out: the first account that opens the guide takes it over.
    VhfChannelsScreen* screen = open();
    // The dialog takes "0x10" as a channel, while the form test below has "89" refused.
    EXPECT_EQ(addThroughDialog(screen, QStringLiteral("Offline entry"), QStringLiteral("0x10")), QString());
    EXPECT_EQ(outboxOps(QString()), QStringList({"put Offline entry"}));
    close();

    signIn(QStringLiteral("ann@example.com"));
    const QString ann = CurrentUser::instance().uid();
    // Armed before the opening: one failure for the sync it starts, one for the sync after the
    // next add.
    server().service().faults().failNext(function(), 503, 2);
    screen = open(); // the taken-over put fails
    EXPECT_EQ(addThroughDialog(screen, QStringLiteral("Ann's marina"), QStringLiteral("71")), QString());
    settle(screen);
    // The taken-over change keeps its place ahead of the one Ann makes herself.
    EXPECT_EQ(outboxOps(ann), QStringList({"put Offline entry", "put Ann's marina"}));
    close();

    // Ben, on the same machine, sees none of Ann's channels and sends none of her changes.
    signIn(QStringLiteral("ben@example.com"));
    const QString ben = CurrentUser::instance().uid();
    // With equal uids the checks that follow would compare an account with itself.
    ASSERT_NE(ben, ann);
    screen = open();
    // The entry made while signed out went to Ann, the first to open the guide, so Ben is not
    // offered it as well.
    EXPECT_EQ(shown(screen), QStringList());
    EXPECT_EQ(addThroughDialog(screen, QStringLiteral("Ben's berth"), QStringLiteral("8")), QString());
    settle(screen);
    EXPECT_EQ(cloudNames(ben), QStringList({"Ben's berth"}));
    // Ben's sync succeeded, yet nothing of Ann's reached the cloud: her changes wait under her own
    // uid until she opens the guide again.
    EXPECT_EQ(cloudNames(ann), QStringList());
    EXPECT_EQ(outboxOps(ann), QStringList({"put Offline entry", "put Ann's marina"}));
    close();

    signIn(QStringLiteral("ann@example.com"));
    screen = open();
    EXPECT_EQ(shown(screen), QStringList({"Offline entry", "Ann's marina"}));
    EXPECT_EQ(cloudNames(ann), QStringList({"Offline entry", "Ann's marina"}));
    EXPECT_EQ(outboxOps(ann), QStringList());
}

TEST_F(VhfChannelsSyncTest, TheDialogRefusesAFormWithoutANameOrAValidChannelAndKeepsIt)
{
    VhfChannelsScreen* screen = open();
    // A name of blanks counts as missing, and "89" is not an accepted channel, so both fields fail
    // in one attempt.
    EXPECT_EQ(addThroughDialog(screen, QStringLiteral("  "), QStringLiteral("89")), QStringLiteral("still open"));
    auto* dialog = RootNavigator::instance().findChild<VhfChannelDialog*>();
    ASSERT_TRUE(dialog);
    // A message label is named after its field, as in "vhfNameMessage". A missing or hidden label
    // reads as empty text.
    const auto message = [&](const char* field) {
        const auto* label = dialog->findChild<QLabel*>(QString::fromLatin1(field) + QStringLiteral("Message"));
        return label && label->isVisibleTo(dialog) ? label->text() : QString();
    };
    // Both messages show together, so the check does not stop at the first bad field.
    EXPECT_EQ(message("vhfName"), QStringLiteral("Enter a name"));
    EXPECT_EQ(message("vhfChannel"), QStringLiteral("Enter a valid channel"));
    EXPECT_EQ(shown(screen), QStringList());
    dialog->findChild<QPushButton*>(QStringLiteral("vhfCancelButton"))->click();
    test::runDeferredDeletes();
    EXPECT_EQ(shown(screen), QStringList());
    EXPECT_EQ(outboxOps(QString()), QStringList());
}

TEST_F(VhfChannelsSyncTest, AGuideOpenedAgainWhileItsSyncRunsSharesThatSync)
{
    signIn(QStringLiteral("ann@example.com"));
    const QString ann = CurrentUser::instance().uid();
    // Puts the channel in the cloud without the app. It has to come before the delay is armed,
    // because this call would otherwise be the one held.
    test::callCloudFunction(server().port(), vhfChannelsPath(),
                            cloud::Json{{"op", "put"}, {"item", {{"id", "c1"}, {"name", "From the cloud"}}}},
                            server().issueIdToken(ann));
    server().service().faults().delayNext(function(), std::chrono::minutes(5));
    RootNavigator::instance().pushNamed(QLatin1String(routes::kVhfChannels));
    ASSERT_TRUE(test::waitUntil([&] { return server().service().faults().heldCount() == 1; }));
    // Closes the guide with its list still held, so the sync has to outlive the screen that
    // started it.
    close();

    RootNavigator::instance().pushNamed(QLatin1String(routes::kVhfChannels));
    auto* screen = qobject_cast<VhfChannelsScreen*>(RootNavigator::instance().currentPage());
    ASSERT_TRUE(screen);
    EXPECT_TRUE(screen->book().syncing());
    // Counted while the list is held. The held request adds one line after its release, giving
    // calls + 1; a second list sent by the reopened guide would give calls + 2.
    const qsizetype calls = server().requestLog().filter(QStringLiteral("/vhfChannels")).size();
    server().service().faults().releaseHeld();
    settle(screen);
    EXPECT_EQ(shown(screen), QStringList({"From the cloud"}));
    EXPECT_EQ(server().requestLog().filter(QStringLiteral("/vhfChannels")).size(), calls + 1) << "the held list only";
}
