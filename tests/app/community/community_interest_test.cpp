/*
 * Exercises the path of an interest in a community listing: Bob declares it with a name, phone, CV
 * or PDF, the server records it, and Ann reads it from her board or from the notification centre.
 * The tests act on widgets found by object name, start the app's own flows as tasks, or call the
 * server function's handler directly. A flow stays pending while its dialog is open, so a test
 * starts the task, waits for the dialog, acts on it and only then waits for done. The fixture
 * shares the signed-in user, the file picker's record and Ann's uid, which has to be set before
 * anything is published or read as her.
 */
#include "app/account/cloud_authentication.h"
#include "app/account/feature_drive_files.h"
#include "app/community/community_interest.h"
#include "app/community/community_interest_dialog.h"
#include "app/community/community_interest_errors.h"
#include "app/community/community_interest_member_rules.h"
#include "app/community/community_interest_members.h"
#include "app/community/community_interest_rules.h"
#include "app/community/community_route_names.h"
#include "app/community/community_routes.h"
#include "app/community/listing_draft_storage.h"
#include "app/community/marine_community_screen.h"
#include "app/community/marine_community_service.h"
#include "app/core/language_controller.h"
#include "app/dashboard/notification_settings_screen.h"
#include "app/marine_services/marine_services_routes.h"
#include "app/maritime_cv/maritime_cv_routes.h"
#include "app/maritime_cv/maritime_cv_storage.h"
#include "app/ui/dialogs.h"
#include "app/ui/form_dialog.h"
#include "app/ui/list_tile.h"
#include "app/ui/modal_overlay.h"
#include "app/ui/root_navigator.h"
#include "app/ui/route_names.h"
#include "app/ui/section_table.h"
#include "app/ui/transient_bar.h"
#include "platform/engine/channel_names.h"
#include "tests/app/backup/drive_backup_fixture.h"
#include "tests/app/community/community_pages.h"
#include "tests/app/dashboard/fake_url_launcher.h"
#include "tests/app/ui/theme_switch_check.h"
#include "tests/app/ui/ui_test_support.h"
#include "tests/support/screen_test.h"
#include "tests/support/scripted_function.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSet>
#include <QTest>

using namespace pelorin;

namespace {

using cloud::Json;

constexpr const char* kInterestBob = "bob@example.com";
constexpr const char* kInterestOfferBody = "Σκάφος: Catamaran 45\nΠεριοχή: Ιόνιο\nFull season, accommodation on board.";
// The first line marks a post by someone looking for work. Under the crew category this body gets
// a confirmation without the CV and PDF boxes, while the offer body above gets them.
constexpr const char* kInterestSeekingBody = "Αγγελία: Αναζητώ εργασία\nΠεριοχή: Κυκλάδες\nΜάγειρας με εμπειρία";

// Ann (the fixture's owner) publishes; Bob declares interest. The drive stand-in holds Bob's
// CV and its PDF; the file picker writes what it is handed into the test's folder.
class CommunityInterestTest : public test::ScreenTest<test::DriveBackupFixture> {
protected:
    // The base class comes first, since the server, channels and folder used below belong to it.
    // The routes have to be registered before a test pushes a page by name.
    void SetUp() override
    {
        ScreenTest::SetUp();
        ListingDraftStorage::resetForTesting();
        registerCommunityRoutes();
        registerMarineServicesRoutes();
        registerMaritimeCvRoutes();
        // The notification centre's route is registered by hand, as two tests push it by this
        // name.
        RootNavigator::instance().registerRoute(QLatin1String(routes::kNotificationSettings),
                                                &NotificationSettingsScreen::fromRoute);
        // An empty root page gives popUntilRoot something to return to, and showing the navigator
        // is what lets isVisible hold for the pages and dialogs on top of it.
        RootNavigator::instance().setRoot(new QWidget);
        RootNavigator::instance().show();
        // Most expected texts, and the title interestTile looks for, are the English ones, so the
        // language is fixed before a page is built.
        LanguageController::instance().setLanguage(QStringLiteral("en"));
        // Stands in for the platform's save dialog: it writes the bytes it is handed and answers
        // the path, as if the user had chosen that place.
        channels().setHandler(channels::kFilePicker,
                              [this](const QString&, const QVariant& arguments, engine::ChannelReply reply) {
            const QVariantMap map = arguments.toMap();
            // The name is recorded before the path is built, so the first file is saved-1.pdf, the
            // second saved-2.pdf. checkBobAndDownload rebuilds the path from the same count.
            suggestedNames << map.value(QStringLiteral("fileName")).toString();
            QString path = QDir(root()).filePath(QStringLiteral("saved-%1.pdf").arg(suggestedNames.size()));
            QFile file(path);
            // QFile::write answers -1 on failure. Either failure turns the answer into an empty
            // path, and the reply is still sent, so the caller is not left waiting.
            if (!file.open(QIODevice::WriteOnly) || file.write(map.value(QStringLiteral("bytes")).toByteArray()) < 0)
                path.clear();
            reply(QVariant(path));
        });
    }
    // Runs against the order of SetUp: the screens close while the server and channels still
    // exist, and the base goes last.
    void TearDown() override
    {
        closeScreens();
        test::resetCommunityPages();
        ScreenTest::TearDown();
    }

    // Calls the registered handler itself, without a request from the app, so the app's signed-in
    // user does not change. That is how a test can publish or read as Ann while Bob is signed in.
    // The function has to be registered on the server.
    Json callAs(const QString& uid, const QString& email, Json data)
    {
        const std::optional<cloud::RegisteredFunction> function = server().service().functions().find(
            "marineCommunity");
        // The caller is taken as stated: no sign-in stands behind this uid, and the address counts
        // as verified.
        cloud::VerifiedCaller caller;
        caller.uid = uid;
        caller.email = email;
        caller.emailVerified = true;
        return function->handler(cloud::CallContext{"marineCommunity", caller, std::move(data)});
    }
    // Ann's post; answers its id.
    QString publishAsAnn(const char* title, const char* body)
    {
        // Moves the test clock by 61 seconds before the post, so two posts of one test lie at
        // least that far apart.
        time().advance(std::chrono::seconds(61));
        // The counter is raised before use, so the ids run request-1, request-2 and a later post
        // does not repeat an earlier id. The crew category matters too: it is the one the CV boxes
        // depend on.
        const Json answer = callAs(annUid, kOwner,
                                   Json{{"op", "publish"},
                                        {"category", "crew"},
                                        {"specialty", "chef"},
                                        {"title", title},
                                        {"body", body},
                                        {"requestId", "request-" + std::to_string(++requests)}});
        // at() throws when the answer holds no id, so a refused publish ends the test here instead
        // of handing an empty id to the steps that follow.
        return QString::fromStdString(answer.at("id").get<std::string>());
    }
    // Reads what the server holds for the author, whoever is signed in to the app. The tests use
    // an empty result as proof that a stopped flow sent nothing.
    Json interestsOfAnn(const QString& postId)
    {
        return callAs(annUid, kOwner, Json{{"op", "listInterests"}, {"postId", postId.toStdString()}}).at("members");
    }

    // Bob signed in, his CV saved with its PDF on his drive, the PDF named under driveEmail.
    void signInBobWithCv(const QString& driveEmail)
    {
        // The sign-in has to come first, as the upload and the save below act for the current
        // user.
        signIn(QString::fromLatin1(kInterestBob));
        // The upload yields the file id that the CV has to carry, so it runs before the CV is put
        // together.
        const QString fileId = test::taskResult(
            FeatureDriveFiles::uploadMaritimeCvPdf(std::nullopt, bobPdf, QStringLiteral("Βιογραφικό Bob.pdf")));
        // The JSON is joined from raw bytes, so driveEmail must hold no quote or backslash. It
        // only labels the PDF: the file itself lies on Bob's drive whatever is passed, which is
        // how a test makes the label and the account disagree.
        const JsonValue cv = JsonValue::parse(
            QByteArray(R"({"crewTitle":"chef","years":"6","summary":"Cook on sailing yachts.",
            "certificateKeys":["stcw_basic"],"certificates":"STCW Basic Safety","pdfName":"Βιογραφικό Bob.pdf",
            "pdfDriveId":")")
            + fileId.toUtf8() + QByteArray(R"(","pdfDriveEmail":")") + driveEmail.toUtf8() + QByteArray("\"}"));
        test::taskResult(MaritimeCvStorage::save(cv, std::nullopt, std::nullopt));
    }
    // Opens the jobs list and returns its page. The cast gives null when the current page is
    // something else, so callers check the result before using it.
    MarineCommunityScreen* openBoard()
    {
        MarineCommunityArguments arguments;
        arguments.showList = true;
        arguments.jobsMode = true;
        RootNavigator::instance().pushNamed(QLatin1String(routes::kMarineCommunity), arguments.toMap());
        return qobject_cast<MarineCommunityScreen*>(RootNavigator::instance().currentPage());
    }
    // Builds just the fields these flows need. With mine set, postAction opens the member list;
    // without it, the confirmation. A later insert under the same key replaces the value, as the
    // category loop relies on.
    static JsonValue post(const QString& id, const char* body, bool mine = false)
    {
        JsonValue post = JsonValue::object();
        post.insert(QStringLiteral("id"), id);
        post.insert(QStringLiteral("category"), QStringLiteral("crew"));
        post.insert(QStringLiteral("body"), QString::fromUtf8(body));
        post.insert(QStringLiteral("isMine"), mine);
        return post;
    }

    // Pending events run first, so a dialog that is about to appear is counted. Hidden matches are
    // passed over, such as a closed dialog that still waits for its deletion. Gives null when
    // nothing visible has the name.
    template <typename T> static T* shownChild(const char* name)
    {
        QCoreApplication::processEvents();
        for (T* widget : RootNavigator::instance().findChildren<T*>(QString::fromLatin1(name))) {
            if (widget->isVisible())
                return widget;
        }
        return nullptr;
    }
    // Repeats the search until it succeeds or the wait runs out. The outcome of the wait is not
    // passed on except as a null pointer, so the caller has to check it.
    template <typename T> static T* waitFor(const char* name)
    {
        T* found = nullptr;
        test::waitUntil([&] { return (found = shownChild<T>(name)) != nullptr; });
        return found;
    }
    // Visibility is judged relative to root, so a hidden message label is left out even though it
    // exists, and an empty list means that no such text is shown. The texts come in the order of
    // the widget tree, so comparing lists checks the order as well.
    static QStringList shownTexts(QWidget* root, const char* name)
    {
        QStringList texts;
        for (QLabel* label : root->findChildren<QLabel*>(QString::fromLatin1(name))) {
            if (label->isVisibleTo(root))
                texts << label->text();
        }
        return texts;
    }
    // Waits for the bar to show exactly this text; a message that merely contains it does not
    // count.
    static bool messageShown(const QString& text)
    {
        return test::waitUntil([&] { return TransientBar::visibleText(&RootNavigator::instance()) == text; });
    }
    // The last question the result dialog asked: title and text.
    static QStringList lastResult()
    {
        // The recorded requests include those answered in advance. With none recorded the list is
        // empty, which differs from any expected pair of title and text.
        const QList<DialogRequest> requests = Dialogs::requestsForTesting();
        return requests.isEmpty() ? QStringList() : QStringList{requests.last().title, requests.last().message};
    }
    // Fills the open confirmation and sends it.
    static void confirm(const QString& name, const QString& mobile, bool shareCv, bool attachPdf)
    {
        auto* dialog = waitFor<QWidget>("interestDialog");
        // A failed assertion leaves only this helper, not the test that called it, so the caller
        // goes on and fails at its own next wait.
        ASSERT_TRUE(dialog);
        dialog->findChild<QLineEdit*>(QStringLiteral("interestNameField"))->setText(name);
        dialog->findChild<QLineEdit*>(QStringLiteral("interestMobileField"))->setText(mobile);
        // The boxes exist only on a crew offer, and findChild gives null elsewhere. Pass false for
        // both on a form without them.
        if (shareCv)
            dialog->findChild<QCheckBox*>(QStringLiteral("interestShareCv"))->setChecked(true);
        if (attachPdf)
            dialog->findChild<QCheckBox*>(QStringLiteral("interestAttachPdf"))->setChecked(true);
        // The click runs the field checks. With a bad name or number the dialog stays open and the
        // flow that waits for it does not end.
        dialog->findChild<QPushButton*>(QStringLiteral("interestSendButton"))->click();
    }
    // Checks the members dialog shows Bob with his CV, then downloads his PDF from the contact
    // dialog and closes both.
    void checkBobAndDownload()
    {
        // Called once from the board and once from the notification centre, with the same
        // expectations, so both ways must lead to the same member list.
        auto* members = waitFor<QWidget>("interestMembersDialog");
        ASSERT_TRUE(members);
        const QList<ListTile*> rows = members->findChildren<ListTile*>(QStringLiteral("interestMemberRow"));
        // Asserted rather than expected, because the next lines index the first row.
        ASSERT_EQ(rows.size(), 1);
        EXPECT_EQ(rows[0]->title(), QStringLiteral("Βασίλης"));
        // Bob typed spaces, brackets, a dot and a dash; what the author sees is the plus sign and
        // the digits alone.
        EXPECT_EQ(rows[0]->subtitle(), QStringLiteral("+306912345678"));
        // Bob left both a phone and a CV. The mark is the document one, so the CV takes precedence
        // over the phone.
        EXPECT_EQ(rows[0]->property("interestMark").toInt(), int(InterestMemberMark::Document));
        rows[0]->click();
        auto* contact = waitFor<QWidget>("interestContactDialog");
        ASSERT_TRUE(contact);
        // Both lists are compared in order, so each label is also tied to its value. The saved
        // code chef appears here as the label Chef.
        EXPECT_EQ(shownTexts(contact, "interestCvLabel"),
                  (QStringList{"Role", "Years of experience", "Certificates", "Professional summary"}));
        EXPECT_EQ(shownTexts(contact, "interestCvValue"),
                  (QStringList{"Chef", "6", "STCW Basic Safety", "Cook on sailing yachts."}));
        EXPECT_EQ(shownTexts(contact, "interestContactValue"), QStringList{"+306912345678"});
        EXPECT_EQ(shownTexts(contact, "interestPdfName"), QStringList{"Βιογραφικό Bob.pdf"});
        auto* download = contact->findChild<QPushButton*>(QStringLiteral("interestPdfDownload"));
        // Counted before the click, because an earlier call in the same test has already left a
        // name in the list.
        const qsizetype saved = suggestedNames.size();
        download->click();
        EXPECT_FALSE(download->isEnabled());
        EXPECT_EQ(download->text(), QStringLiteral("Downloading…"));
        // The button is disabled while the download runs, and click() on a disabled button does
        // nothing. The count below therefore grows by one and not by two.
        download->click();
        ASSERT_TRUE(test::waitUntil([&] { return download->isEnabled(); }));
        ASSERT_EQ(suggestedNames.size(), saved + 1);
        EXPECT_EQ(suggestedNames.last(), QStringLiteral("Βιογραφικό Bob.pdf"));
        // Mirrors the picker's numbering: with two names recorded the file is saved-2.pdf.
        QFile file(QDir(root()).filePath(QStringLiteral("saved-%1.pdf").arg(suggestedNames.size())));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), bobPdf);
        // The file went where the user chose; the author is told where that is.
        EXPECT_TRUE(messageShown(QStringLiteral("✅ Saved: ") + QDir::toNativeSeparators(file.fileName())));
        // The contact dialog lies over the member list, so it is closed first. Closing the list
        // afterwards is what lets the flow that opened it finish.
        contact->findChild<QPushButton*>(QStringLiteral("interestContactClose"))->click();
        members->findChild<QPushButton*>(QStringLiteral("interestMembersClose"))->click();
    }

    // The read marks of the signed-in user's interest events.
    static std::vector<bool> interestEvents()
    {
        // Asks through the app's own service, so it answers for whoever is signed in. One entry
        // per interest event: {false} says both that there is exactly one and that it is unread.
        std::vector<bool> marks;
        for (const JsonValue& event : test::taskResult(MarineCommunityService::instance().notifications())) {
            if (event.value(QStringLiteral("type")).toString() == QLatin1String("interest"))
                marks.push_back(event.value(QStringLiteral("read")).toBool());
        }
        return marks;
    }
    // Searches afresh on each call and may find nothing while the list loads. Callers that wait
    // for a change call it again rather than keep the old pointer.
    static ListTile* interestTile()
    {
        QCoreApplication::processEvents();
        for (ListTile* tile : RootNavigator::instance().findChildren<ListTile*>(QStringLiteral("listingTile"))) {
            if (tile->isVisible() && tile->title() == QLatin1String("New listing interest"))
                return tile;
        }
        return nullptr;
    }

    // Only the members dialog test installs it, after its sign-in; elsewhere it stays idle.
    test::FakeUrlLauncher launcher;
    // One entry per call of the file picker. Its size also numbers the saved files, so removing an
    // entry would break the paths.
    QStringList suggestedNames;
    // Empty until a test signs Ann in. publishAsAnn and interestsOfAnn pass it as the caller's
    // uid, so it has to be set before either is used.
    QString annUid;
    // The 3000 filler bytes make the file more than a bare header and trailer. The download is
    // compared with it byte for byte, so lost or changed content shows.
    const QByteArray bobPdf = QByteArray("%PDF-1.4\n% Bob's maritime CV\n") + QByteArray(3000, '\x7f')
        + QByteArray("\n%%EOF\n");
    // Starts at 0 for each test, since the test framework builds a new fixture object every time.
    int requests = 0;
};

// Follows one interest through the system: the confirmation, the stored member, the author's board
// and the notification tile. The order matters, because the event must still be unread when the
// tile is reached.
TEST_F(CommunityInterestTest, BobsInterestWithPhoneCvAndPdfReachesAnnOnHerBoardAndInHerNotificationCentre)
{
    annUid = signIn(kOwner).user->uid;
    const QString postId = publishAsAnn("Μάγειρας για τη σεζόν", kInterestOfferBody);
    // The PDF's drive address is given in capitals while Bob signs in with small letters. The PDF
    // still goes through, so the two are compared without regard to case.
    signInBobWithCv(QString::fromLatin1(kInterestBob).toUpper());

    MarineCommunityScreen* board = openBoard();
    ASSERT_TRUE(board);
    // Queued before the flow starts, since the result dialog appears at its end and takes this
    // answer. Choice 0 is its single option, OK.
    Dialogs::answerNextChoiceForTesting(0);
    auto sending = test::startTask(postAction(*board, post(postId, kInterestOfferBody)));
    auto* dialog = waitFor<QWidget>("interestDialog");
    ASSERT_TRUE(dialog);
    // A verified e-mail would let the mobile stay empty; the line follows the field.
    auto* mobile = dialog->findChild<QLineEdit*>(QStringLiteral("interestMobileField"));
    auto* shareCv = dialog->findChild<QCheckBox*>(QStringLiteral("interestShareCv"));
    ASSERT_TRUE(shareCv);
    // Cleared first, so the checks do not depend on what the field starts with.
    mobile->clear();
    EXPECT_EQ(shownTexts(dialog, "interestContactEmail"),
              QStringList{QStringLiteral("Contact email: ") + kInterestBob});
    // Taken while the e-mail line is visible, to compare with the place after the line has gone.
    const QPoint boxAt = shareCv->mapTo(dialog, QPoint());
    mobile->setText(QStringLiteral("69"));
    // The two digits 69 are no valid number, yet the line already goes: it depends on whether the
    // field is empty and not on whether its content is valid.
    EXPECT_TRUE(shownTexts(dialog, "interestContactEmail").isEmpty());
    // The line's place stays: the boxes do not move under the pointer while the number is typed.
    EXPECT_EQ(shareCv->mapTo(dialog, QPoint()), boxAt);
    mobile->clear();
    // Layout changes are applied through events, so the position is checked again once they have
    // run.
    QCoreApplication::processEvents();
    EXPECT_EQ(shareCv->mapTo(dialog, QPoint()), boxAt);
    EXPECT_EQ(shownTexts(dialog, "interestAttachPdfNote"), QStringList{"Βιογραφικό Bob.pdf"});
    // The signs are allowed and dropped: +30, 69, 12, 34 and 5678 become +306912345678, which the
    // member's contact must hold below.
    confirm(QStringLiteral("Βασίλης"), QStringLiteral("+30 (69) 12.34-5678"), true, true);
    ASSERT_TRUE(test::waitUntil([&] { return sending->done; }));
    EXPECT_FALSE(sending->error);
    EXPECT_EQ(lastResult(),
              (QStringList{"Interest registered", "The author can see you in the list of interested members."}));
    // The post is marked busy while its flow runs; a mark left behind would keep the post from
    // being used again.
    EXPECT_TRUE(board->busyPostIds().isEmpty());

    // Bob is still signed in here; the handler is asked as Ann, so this shows the stored member
    // before any screen of hers is involved.
    const Json members = interestsOfAnn(postId);
    ASSERT_EQ(members.size(), 1u);
    EXPECT_EQ(members[0].at("contact").at("phone"), "+306912345678");
    // Comparing the whole text fixes the order of the keys and rules out extra ones: the
    // certificate keys and the drive id from the saved CV must not reach the author.
    EXPECT_EQ(members[0].at("cv").dump(),
              R"({"role":"Chef","years":"6","certificates":"STCW Basic Safety","summary":"Cook on sailing yachts."})");
    EXPECT_EQ(members[0].at("pdfName"), "Βιογραφικό Bob.pdf");

    // Ann's own post on her board: the interested members, never the confirmation.
    RootNavigator::instance().popUntilRoot();
    signIn(kOwner);
    // One event and still unread, before Ann has opened anything.
    EXPECT_EQ(interestEvents(), (std::vector<bool>{false}));
    board = openBoard();
    // The last argument marks the post as her own, which is what turns the same action into the
    // member list.
    auto own = test::startTask(postAction(*board, post(postId, kInterestOfferBody, true)));
    checkBobAndDownload();
    ASSERT_TRUE(test::waitUntil([&] { return own->done; }));
    EXPECT_EQ(shownChild<QWidget>("interestDialog"), nullptr);

    // The same from the notification centre's tile, which marks the event read afterwards.
    RootNavigator::instance().popUntilRoot();
    RootNavigator::instance().pushNamed(QLatin1String(routes::kNotificationSettings),
                                        NotificationSettingsArguments{false, QStringLiteral("en")}.toMap());
    QWidget* centre = RootNavigator::instance().currentPage();
    QTest::mouseClick(centre->findChild<QWidget*>(QStringLiteral("listingsTile")), Qt::LeftButton);
    ListTile* tile = nullptr;
    ASSERT_TRUE(test::waitUntil([&] { return (tile = interestTile()) != nullptr; }));
    // Looking at the members from the board has not marked the event; only the way through the
    // tile does.
    EXPECT_TRUE(tile->property("unread").toBool());
    tile->click();
    checkBobAndDownload();
    // The mark follows the closing of the dialog and arrives later, so the tile is looked up anew
    // in each round until it no longer shows as unread.
    ASSERT_TRUE(test::waitUntil([&] {
        ListTile* now = interestTile();
        return now && !now->property("unread").toBool();
    }));
    // The tile alone could be changed on the screen only, so the event is read back from the
    // service as well.
    EXPECT_EQ(interestEvents(), (std::vector<bool>{true}));
}

// Covers three failures on Ann's side: the members do not load from the tile, the read mark fails
// after they were shown, and the members do not load from the board. Each has its own message.
TEST_F(CommunityInterestTest, TheCentreSaysWhenTheMembersCannotOpenAndWhenTheTileStaysUnread)
{
    annUid = signIn(kOwner).user->uid;
    const QString postId = publishAsAnn("Deckhand wanted", kInterestOfferBody);
    // Bob's interest goes straight to the handler, so Ann stays signed in to the app and needs no
    // second sign-in.
    callAs(QStringLiteral("bob-uid"), QString::fromLatin1(kInterestBob),
           Json{{"op", "interestWithContact"},
                {"postId", postId.toStdString()},
                {"name", "Bob"},
                {"phone", "+306912345678"}});
    // A fault is tied to this host and path. failNext affects one request, so it has to be set
    // right before the step that should fail.
    const cloud::FaultTarget community{server().functionsHost().toStdString(), "/marineCommunity"};

    RootNavigator::instance().pushNamed(QLatin1String(routes::kNotificationSettings),
                                        NotificationSettingsArguments{false, QStringLiteral("en")}.toMap());
    QWidget* centre = RootNavigator::instance().currentPage();
    QTest::mouseClick(centre->findChild<QWidget*>(QStringLiteral("listingsTile")), Qt::LeftButton);
    ListTile* tile = nullptr;
    ASSERT_TRUE(test::waitUntil([&] { return (tile = interestTile()) != nullptr; }));

    // The members do not load: said, and the event stays unread.
    server().service().faults().failNext(community, 503);
    // This click uses up the fault. The next one reaches the server, although nothing was reset in
    // between.
    tile->click();
    EXPECT_TRUE(messageShown(QStringLiteral("Could not open interested members.")));
    EXPECT_EQ(shownChild<QWidget>("interestMembersDialog"), nullptr);

    // The dialog shown, then the read mark fails once it is closed.
    tile->click();
    auto* members = waitFor<QWidget>("interestMembersDialog");
    ASSERT_TRUE(members);
    EXPECT_EQ(members->findChild<ListTile*>(QStringLiteral("interestMemberRow"))->title(), QStringLiteral("Bob"));
    // Set only now that the members have loaded. Set earlier, it would hit their request and the
    // dialog would not open; here the next request is the read mark that closing sends.
    server().service().faults().failNext(community, 503);
    members->findChild<QPushButton*>(QStringLiteral("interestMembersClose"))->click();
    EXPECT_TRUE(messageShown(QStringLiteral("The notification is still unread.")));
    // The server agrees with the message: the failed call changed nothing.
    EXPECT_EQ(interestEvents(), (std::vector<bool>{false}));

    // The board's own post, when its members do not load.
    RootNavigator::instance().popUntilRoot();
    MarineCommunityScreen* board = openBoard();
    ASSERT_TRUE(board);
    // Ann is signed in, so the post on the board is hers and carries the button for its members.
    auto* own = waitFor<QPushButton>("postInterestedMembersButton");
    ASSERT_TRUE(own);
    server().service().faults().failNext(community, 503);
    own->click();
    EXPECT_TRUE(messageShown(QStringLiteral("Unable to load interested members.")));
    EXPECT_EQ(shownChild<QWidget>("interestMembersDialog"), nullptr);
    // A failed load must not fall back to the confirmation, which would let the author declare
    // interest in her own post.
    EXPECT_EQ(shownChild<QWidget>("interestDialog"), nullptr);
}

// Two ways in which a confirmed form still must not reach the server. In both, the stored members
// are read as Ann and have to be empty.
TEST_F(CommunityInterestTest, APdfUnderAnotherDriveAccountOrASignOutWhileTheDialogIsOpenSendsNothing)
{
    annUid = signIn(kOwner).user->uid;
    const QString postId = publishAsAnn("Deckhand wanted", kInterestOfferBody);
    // The PDF lies on Bob's drive, but the CV names another account for it, so the two do not
    // match.
    signInBobWithCv(QStringLiteral("someone.else@example.com"));
    MarineCommunityScreen* board = openBoard();
    ASSERT_TRUE(board);

    // This flow ends with a result dialog, which takes the queued answer. The second flow below
    // queues none, because no question may be asked.
    Dialogs::answerNextChoiceForTesting(0);
    auto mismatch = test::startTask(postAction(*board, post(postId, kInterestOfferBody)));
    confirm(QStringLiteral("Bob"), QStringLiteral("6912345678"), true, true);
    ASSERT_TRUE(test::waitUntil([&] { return mismatch->done; }));
    EXPECT_EQ(lastResult(),
              (QStringList{"Could not register interest",
                           "Could not read the PDF. Check that you are signed into the CV’s Google Drive account."}));
    // The whole interest is held back, not just the PDF: the name and phone are not sent without
    // it.
    EXPECT_TRUE(interestsOfAnn(postId).empty());

    // Signed out while the confirmation is open: Send then sends and says nothing.
    const qsizetype asked = Dialogs::requestsForTesting().size();
    auto signedOut = test::startTask(postAction(*board, post(postId, kInterestOfferBody)));
    ASSERT_TRUE(waitFor<QWidget>("interestDialog"));
    // The dialog stays open after the sign-out, so Send can still be clicked; the flow has to
    // notice the missing user once the form has closed.
    CloudAuthentication::instance().signOut();
    confirm(QStringLiteral("Bob"), QStringLiteral("6912345678"), false, false);
    ASSERT_TRUE(test::waitUntil([&] { return signedOut->done; }));
    // The number of questions is the same as before the flow, so no result dialog came up, neither
    // for success nor for failure.
    EXPECT_EQ(Dialogs::requestsForTesting().size(), asked);
    EXPECT_TRUE(interestsOfAnn(postId).empty());
    // The silent ending must free the post just as the others do.
    EXPECT_TRUE(board->busyPostIds().isEmpty());
}

// Checks the guard against a second flow on the same post, the form's own checks, and which posts
// offer the CV.
TEST_F(CommunityInterestTest, OneFlowPerPostAndOnlyCrewOffersOfferTheCv)
{
    annUid = signIn(kOwner).user->uid;
    const QString offer = publishAsAnn("Deckhand wanted", kInterestOfferBody);
    signInBobWithCv(QString::fromLatin1(kInterestBob));
    MarineCommunityScreen* board = openBoard();
    ASSERT_TRUE(board);

    // The card's "Interested", tapped twice: one confirmation.
    auto* interested = waitFor<QPushButton>("postInterestedButton");
    ASSERT_TRUE(interested);
    EXPECT_EQ(interested->text(), QStringLiteral("Interested"));
    // The card that holds the row.
    test::saveThemeShot(interested->parentWidget()->parentWidget(), QStringLiteral("interest_board_card_en"));
    // No events run between the two clicks, so the second one arrives before the first dialog has
    // been handled.
    interested->click();
    interested->click();
    auto* dialog = waitFor<QWidget>("interestDialog");
    ASSERT_TRUE(dialog);
    // Gives a second dialog the chance to appear before the count; without it the count could be
    // taken too early.
    QCoreApplication::processEvents();
    EXPECT_EQ(RootNavigator::instance().findChildren<QWidget*>(QStringLiteral("interestDialog")).size(), 1);
    // The set holds this one id, so it is the post that is blocked and not the board.
    EXPECT_EQ(board->busyPostIds(), QSet<QString>{offer});
    EXPECT_TRUE(dialog->findChild<QCheckBox*>(QStringLiteral("interestShareCv")));
    EXPECT_TRUE(dialog->findChild<QCheckBox*>(QStringLiteral("interestAttachPdf")));

    // Sending checks the fields and keeps the dialog open.
    dialog->findChild<QLineEdit*>(QStringLiteral("interestNameField"))->setText(QStringLiteral("  "));
    // Two blanks count as no name, and 69 12 has only four digits, so both fields report a problem
    // at once.
    dialog->findChild<QLineEdit*>(QStringLiteral("interestMobileField"))->setText(QStringLiteral("69 12"));
    dialog->findChild<QPushButton*>(QStringLiteral("interestSendButton"))->click();
    EXPECT_EQ(shownTexts(dialog, "interestNameFieldMessage"), QStringList{"Enter your name."});
    EXPECT_EQ(shownTexts(dialog, "interestMobileFieldMessage"), QStringList{"Enter a valid phone number."});
    EXPECT_TRUE(dialog->isVisible());
    dialog->findChild<QPushButton*>(QStringLiteral("interestCancelButton"))->click();
    ASSERT_TRUE(test::waitUntil([&] { return board->busyPostIds().isEmpty(); }));
    // Cancelling ends the flow without a word: the post is free again and no result dialog was
    // asked for.
    EXPECT_TRUE(Dialogs::requestsForTesting().isEmpty());

    // Each row breaks one of the two conditions: the right category with a post that seeks work,
    // then an offer outside the crew category. The CV boxes need both to hold.
    const struct {
        const char* category;
        const char* body;
    } withoutCv[] = {{"crew", kInterestSeekingBody}, {"technical", kInterestOfferBody}};
    for (const auto& c : withoutCv) {
        SCOPED_TRACE(c.category);
        JsonValue other = post(offer, c.body);
        other.insert(QStringLiteral("category"), QString::fromLatin1(c.category));
        auto flow = test::startTask(postAction(*board, other));
        auto* plain = waitFor<QWidget>("interestDialog");
        ASSERT_TRUE(plain);
        EXPECT_FALSE(plain->findChild<QCheckBox*>(QStringLiteral("interestShareCv")));
        EXPECT_FALSE(plain->findChild<QCheckBox*>(QStringLiteral("interestAttachPdf")));
        plain->findChild<QPushButton*>(QStringLiteral("interestCancelButton"))->click();
        ASSERT_TRUE(test::waitUntil([&] { return flow->done; }));
        // Removes the closed dialog, so the next round cannot come upon the old one.
        test::runDeferredDeletes();
    }
}

// Skips the board and the form: the service is called directly and its outcome passed to the
// result dialog, so each server answer is tied to the text the user reads.
TEST_F(CommunityInterestTest, EachAnswerOfTheServerGivesItsResultDialog)
{
    // Takes over the function under its name, so the service gets whatever the current case
    // scripts. It has to exist before the first call.
    test::ScriptedFunction community(server(), "marineCommunity");
    signIn(QString::fromLatin1(kInterestBob));
    const JsonValue plain = interestContact(QStringLiteral("Bob"), QStringLiteral("6912345678"), QString(),
                                            std::nullopt);
    const JsonValue withCv = interestContact(QStringLiteral("Bob"), QStringLiteral("6912345678"), QString(),
                                             JsonValue::parse(QByteArray(R"({"role":"Chef"})")));
    // The status alone does not decide the text. Two cases share InvalidArgument and differ in
    // message and contact, and an answer without an error still counts as a failure when a CV was
    // sent and cvShared is false.
    const struct {
        const char* name;
        std::function<void()> script;
        JsonValue contact;
        QStringList result;
    } cases[] = {
        {"registered",
         [&] { community.answer(Json::object()); },
         plain,
         {"Interest registered", "The author can see you in the list of interested members."}},
        {"gone",
         [&] { community.fail(cloud::CallableStatus::NotFound, "Post not found."); },
         plain,
         {"Could not register interest", "This listing is no longer available."}},
        {"own post",
         [&] { community.fail(cloud::CallableStatus::FailedPrecondition, "Own post."); },
         plain,
         {"Could not register interest", "You cannot express interest in your own listing."}},
        {"refused contact",
         [&] { community.fail(cloud::CallableStatus::InvalidArgument, "Invalid phone number."); },
         plain,
         {"Could not register interest", "Check your name, phone number or verified email and try again."}},
        {"an older server",
         [&] { community.fail(cloud::CallableStatus::InvalidArgument, "Unknown operation."); },
         withCv,
         {"Could not register interest", "Sharing your CV or PDF requires a server update."}},
        {"CV not confirmed",
         [&] { community.answer(Json{{"cvShared", false}}); },
         withCv,
         {"Could not register interest", "Sharing your CV or PDF requires a server update."}},
        {"busy",
         [&] { community.fail(cloud::CallableStatus::ResourceExhausted, "Slow down."); },
         plain,
         {"Could not register interest", "Please try again in a moment."}},
    };
    QWidget* over = RootNavigator::instance().currentPage();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.script();
        // Stays true unless the call throws, and failure then stays empty; the result dialog takes
        // the two together.
        bool success = true;
        std::optional<QString> failure;
        try {
            test::taskResult(MarineCommunityService::instance().interestWithContact(QStringLiteral("p1"), c.contact));
        } catch (const std::exception& error) {
            success = false;
            // The text is made inside the handler, as the caught error does not outlive it.
            failure = interestFailureText(error, QStringLiteral("en"));
        }
        // Answers the dialog in advance, so the task below can run to its end without a click.
        Dialogs::answerNextChoiceForTesting(0);
        test::taskResult(showInterestResult(over, QStringLiteral("en"), success, failure));
        EXPECT_EQ(lastResult(), c.result);
        EXPECT_EQ(Dialogs::requestsForTesting().last().options, QStringList{"OK"});
    }
    // The last case sends a contact without a CV, so the plain form goes out under this operation
    // too.
    EXPECT_EQ(community.lastCall().at("op"), "interestWithContact");
}

// Feeds the member list directly and opens three of its four rows. The members differ in what they
// carry: an e-mail, a phone with a CV, a uid alone, and a PDF without a uid.
TEST_F(CommunityInterestTest, TheMembersDialogShowsEachMemberAndItsContact)
{
    signIn(kOwner);
    // After the sign-in, which goes through the browser on this channel.
    launcher.install(channels());
    std::vector<JsonValue> members;
    for (const char* member : {R"({"uid":"e","contact":{"name":"Ελένη","email":"a@b.c?attach=/home/ann/.ssh/id_rsa"}})",
                               R"({"uid":"p","contact":{"name":"<b>Πέτρος</b>","phone":"+306912345678"},
                                   "cv":{"skills":"Ψάρεμα","role":"Ναύτης","unknown":"x"}})",
                               R"({"uid":"u3"})", R"({"pdfName":"cv.pdf","contact":{"name":"Χωρίς uid"}})"})
        members.push_back(JsonValue::parse(QByteArray(member)));
    // The language is an argument of the dialog, so the texts are Greek although the app itself is
    // set to English.
    auto shown = test::startTask(showCommunityInterestMembers(RootNavigator::instance().currentPage(),
                                                              QStringLiteral("el"), members, QStringLiteral("p1")));
    auto* dialog = waitFor<QWidget>("interestMembersDialog");
    ASSERT_TRUE(dialog);
    const QList<ListTile*> rows = dialog->findChildren<ListTile*>(QStringLiteral("interestMemberRow"));
    ASSERT_EQ(rows.size(), 4);
    // A CV or a PDF gives the document mark even beside a phone, an e-mail alone gives the mail
    // mark, and nothing gives none. The nameless member is called by its place counted from one,
    // so index 2 becomes Μέλος 3.
    const struct {
        QString title;
        QString subtitle;
        InterestMemberMark mark;
    } expected[] = {
        {QStringLiteral("Ελένη"), QStringLiteral("a@b.c?attach=/home/ann/.ssh/id_rsa"), InterestMemberMark::Mail},
        {QStringLiteral("<b>Πέτρος</b>"), QStringLiteral("+306912345678"), InterestMemberMark::Document},
        {QStringLiteral("Μέλος 3"), QStringLiteral("Χωρίς στοιχεία επικοινωνίας"), InterestMemberMark::None},
        {QStringLiteral("Χωρίς uid"), QStringLiteral("Χωρίς στοιχεία επικοινωνίας"), InterestMemberMark::Document},
    };
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(rows[i]->title(), expected[i].title);
        EXPECT_EQ(rows[i]->subtitle(), expected[i].subtitle);
        EXPECT_EQ(rows[i]->property("interestMark").toInt(), int(expected[i].mark));
    }
    // Another member's name stays text.
    for (QLabel* label : rows[1]->findChildren<QLabel*>()) {
        if (!label->text().isEmpty()) {
            EXPECT_EQ(label->textFormat(), Qt::PlainText) << label->text().toStdString();
        }
    }

    // The uid-only member is inert.
    rows[2]->click();
    // Lets a dialog appear if the click had opened one, so that finding none means something.
    QCoreApplication::processEvents();
    EXPECT_EQ(shownChild<QWidget>("interestContactDialog"), nullptr);

    // E-mail only: "Send email" through a mailto link whose address keeps its query inside.
    launcher.opens = false;
    rows[0]->click();
    auto* mail = waitFor<QWidget>("interestContactDialog");
    ASSERT_TRUE(mail);
    EXPECT_EQ(shownTexts(mail, "interestContactTitle"), QStringList{"Ελένη"});
    EXPECT_TRUE(mail->findChildren<QLabel*>(QStringLiteral("interestCvHeading")).isEmpty());
    auto* reach = mail->findChild<QPushButton*>(QStringLiteral("interestContactReach"));
    EXPECT_EQ(reach->text(), QStringLiteral("Αποστολή email"));
    reach->click();
    EXPECT_TRUE(messageShown(QStringLiteral("Μπορείς να αντιγράψεις τα στοιχεία επικοινωνίας.")));
    ASSERT_EQ(launcher.launched.size(), 1);
    const QUrl link(launcher.launched[0]);
    EXPECT_EQ(link.scheme(), QStringLiteral("mailto"));
    EXPECT_EQ(link.path(), QStringLiteral("a@b.c?attach=/home/ann/.ssh/id_rsa"));
    EXPECT_FALSE(link.hasQuery());
    // A refused launch leaves the dialog open, so the details can still be copied.
    EXPECT_TRUE(mail->isVisible());
    mail->findChild<QPushButton*>(QStringLiteral("interestContactClose"))->click();
    // The next contact dialog has the same object name, so this one is deleted first.
    test::runDeferredDeletes();

    // CV and phone: the CV first, in the labels' order, a separator, then the phone and "Call".
    launcher.opens = true;
    rows[1]->click();
    auto* phone = waitFor<QWidget>("interestContactDialog");
    ASSERT_TRUE(phone);
    // The member's data has skills before role and a key called unknown. The dialog puts the role
    // first and leaves the unknown key out.
    EXPECT_EQ(shownTexts(phone, "interestCvLabel"), (QStringList{"Ειδικότητα", "Δεξιότητες"}));
    EXPECT_EQ(shownTexts(phone, "interestCvValue"), (QStringList{"Ναύτης", "Ψάρεμα"}));
    auto* separator = phone->findChild<QFrame*>(QStringLiteral("interestContactSeparator"));
    // value(0) gives null on an empty list, which the assertion then reports; indexing would stop
    // the whole run.
    auto* value = phone->findChildren<QLabel*>(QStringLiteral("interestContactValue")).value(0);
    ASSERT_TRUE(separator && value);
    // y grows downwards, so the two comparisons put the last CV value above the line and the phone
    // below it.
    EXPECT_LT(separator->y(), value->y());
    EXPECT_LT(phone->findChildren<QLabel*>(QStringLiteral("interestCvValue")).last()->y(), separator->y());
    EXPECT_TRUE(value->textInteractionFlags() & Qt::TextSelectableByMouse);
    EXPECT_EQ(phone->findChild<QPushButton*>(QStringLiteral("interestContactReach"))->text(), QStringLiteral("Κλήση"));
    EXPECT_FALSE(phone->findChild<QPushButton*>(QStringLiteral("interestPdfDownload")));
    phone->findChild<QPushButton*>(QStringLiteral("interestContactReach"))->click();
    // The refused mailto link was recorded too, so this launch is the second.
    ASSERT_TRUE(test::waitUntil([&] { return launcher.launched.size() == 2; }));
    EXPECT_EQ(launcher.launched[1], QStringLiteral("tel:+306912345678"));
    phone->findChild<QPushButton*>(QStringLiteral("interestContactClose"))->click();
    test::runDeferredDeletes();

    // A PDF without the member's uid cannot be downloaded.
    rows[3]->click();
    auto* noUid = waitFor<QWidget>("interestContactDialog");
    ASSERT_TRUE(noUid);
    EXPECT_FALSE(noUid->findChild<QPushButton*>(QStringLiteral("interestPdfDownload")));
    // This member has a name but neither phone nor e-mail, so there is nobody to call or write to.
    EXPECT_FALSE(noUid->findChild<QPushButton*>(QStringLiteral("interestContactReach")));
    noUid->findChild<QPushButton*>(QStringLiteral("interestContactClose"))->click();
    dialog->findChild<QPushButton*>(QStringLiteral("interestMembersClose"))->click();
    ASSERT_TRUE(test::waitUntil([&] { return shown->done; }));

    // Nobody yet.
    auto empty = test::startTask(showCommunityInterestMembers(RootNavigator::instance().currentPage(),
                                                              QStringLiteral("en"), {}, QStringLiteral("p1")));
    auto* none = waitFor<QWidget>("interestMembersDialog");
    ASSERT_TRUE(none);
    EXPECT_EQ(shownTexts(none, "interestMembersEmpty"), QStringList{"No interested members."});
    none->findChild<QPushButton*>(QStringLiteral("interestMembersClose"))->click();
    EXPECT_TRUE(test::waitUntil([&] { return empty->done; }));
}

} // namespace

namespace {

// Opens the dialogs in both languages and switches the theme while they are on the screen, so
// colours that are set only when a dialog is built come to light.
TEST_F(CommunityInterestTest, TheDialogsFollowTheLanguageAndAThemeSwitchWhileOpen)
{
    signIn(QString::fromLatin1(kInterestBob));
    const std::vector<JsonValue> members{
        JsonValue::parse(QByteArray(R"({"uid":"b","contact":{"name":"Βασίλης Παπαδόπουλος","phone":"+306912345678"},
            "cv":{"role":"Μάγειρας","years":"6","certificates":"STCW Basic Safety; Δίπλωμα Ιστιοπλοΐας",
                  "summary":"Μάγειρας σε ιστιοφόρα και καταμαράν, έξι σεζόν στις Κυκλάδες και στο Ιόνιο."},"pdfName":"Βιογραφικό.pdf"})")),
        JsonValue::parse(QByteArray(R"({"uid":"e","contact":{"name":"Eleni","email":"eleni@example.com"}})")),
        JsonValue::parse(QByteArray(R"({"uid":"c"})")),
    };
    for (const char* language : {"el", "en"}) {
        SCOPED_TRACE(language);
        LanguageController::instance().setLanguage(QString::fromLatin1(language));
        const QString suffix = QString::fromLatin1(language);
        QWidget* over = RootNavigator::instance().currentPage();
        QStringList names;
        // Takes the window in light and dark, with the check for leftover light colours while dark
        // is on. It ends in light, so the next dialog is again built under the theme it then has
        // to leave.
        const auto shoot = [&](const QString& name) {
            test::switchTheme(ThemeMode::Light);
            test::saveThemeShot(&RootNavigator::instance(), name + QStringLiteral("_light_") + suffix);
            test::switchTheme(ThemeMode::Dark);
            EXPECT_EQ(test::lightColoursShown(&RootNavigator::instance()), QStringList()) << name.toStdString();
            test::saveThemeShot(&RootNavigator::instance(), name + QStringLiteral("_dark_") + suffix);
            test::switchTheme(ThemeMode::Light);
        };

        InterestDialogValues values{QStringLiteral("Βασίλης"), QString(), QString::fromLatin1(kInterestBob), true,
                                    QStringLiteral("Βιογραφικό.pdf")};
        auto asked = test::startTask(CommunityInterestDialog::ask(over, values, suffix));
        auto* confirmation = waitFor<QWidget>("interestDialog");
        ASSERT_TRUE(confirmation);
        shoot(QStringLiteral("interest_confirmation"));
        // An empty name and a two-digit number bring up both messages, so they are included in the
        // theme check.
        confirmation->findChild<QLineEdit*>(QStringLiteral("interestNameField"))->clear();
        confirmation->findChild<QLineEdit*>(QStringLiteral("interestMobileField"))->setText(QStringLiteral("12"));
        confirmation->findChild<QPushButton*>(QStringLiteral("interestSendButton"))->click();
        shoot(QStringLiteral("interest_confirmation_problems"));
        confirmation->findChild<QPushButton*>(QStringLiteral("interestCancelButton"))->click();
        ASSERT_TRUE(test::waitUntil([&] { return asked->done; }));
        test::runDeferredDeletes();

        // No answer is queued this time, so the dialog really appears and stays open for the
        // pictures.
        auto result = test::startTask(
            showInterestResult(over, suffix, false, interestFailureText(InterestPdfDriveUnavailable(), suffix)));
        QCoreApplication::processEvents();
        shoot(QStringLiteral("interest_result"));
        // Ends the dialog through its overlay with an empty value, which lets the waiting task
        // finish without a button being looked up.
        ModalOverlay::topmost(over)->finish(QVariant());
        ASSERT_TRUE(test::waitUntil([&] { return result->done; }));
        test::runDeferredDeletes();

        auto shown = test::startTask(showCommunityInterestMembers(over, suffix, members, QStringLiteral("p1")));
        auto* list = waitFor<QWidget>("interestMembersDialog");
        ASSERT_TRUE(list);
        shoot(QStringLiteral("interest_members"));
        // The first member has a phone, a CV and a PDF, so its contact dialog shows the most
        // parts.
        list->findChildren<ListTile*>(QStringLiteral("interestMemberRow")).first()->click();
        auto* contact = waitFor<QWidget>("interestContactDialog");
        ASSERT_TRUE(contact);
        shoot(QStringLiteral("interest_contact"));
        contact->findChild<QPushButton*>(QStringLiteral("interestContactClose"))->click();
        list->findChild<QPushButton*>(QStringLiteral("interestMembersClose"))->click();
        ASSERT_TRUE(test::waitUntil([&] { return shown->done; }));
        // Clears the closed dialogs before the next language opens ones with the same names.
        test::runDeferredDeletes();
    }
}

} // namespace

// Builds the form directly in a window of its own, without a post, a sign-in or a server, so that
// only the field checks decide the outcome.
TEST_F(CommunityInterestTest, EachFieldOfTheConfirmationRefusesABadValueAtTheField)
{
    struct Case {
        const char* name;
        QString typedName;
        QString mobile;
        QString verifiedEmail;
        const char* nameMessage; // empty: none
        const char* mobileMessage;
    };
    const QString bob = QString::fromLatin1(kInterestBob);
    // An empty mobile passes only with a verified e-mail. A typed one is checked even then: 10 and
    // 12 digits pass, 7 and 16 do not, letters are refused, and a plus sign is accepted only at
    // the front.
    const Case cases[] = {
        {"a name and a mobile", QStringLiteral("Βασίλης"), QStringLiteral("6912345678"), QString(), "", ""},
        {"a blank name", QStringLiteral("   "), QStringLiteral("6912345678"), bob, "Enter your name.", ""},
        {"a name cut at 100 characters", QString(120, u'β'), QString(), bob, "", ""},
        {"no mobile with a verified e-mail", QStringLiteral("Bob"), QString(), bob, "", ""},
        {"no mobile without one", QStringLiteral("Bob"), QString(), QString(), "", "Enter a valid phone number."},
        {"a mobile written with signs", QStringLiteral("Bob"), QStringLiteral("+30 (69) 12.34-5678"), QString(), "",
         ""},
        {"seven digits", QStringLiteral("Bob"), QStringLiteral("6912345"), bob, "", "Enter a valid phone number."},
        {"sixteen digits", QStringLiteral("Bob"), QStringLiteral("1234567890123456"), bob, "",
         "Enter a valid phone number."},
        {"letters", QStringLiteral("Bob"), QStringLiteral("69x12345678"), bob, "", "Enter a valid phone number."},
        {"a plus sign inside", QStringLiteral("Bob"), QStringLiteral("69+12345678"), bob, "",
         "Enter a valid phone number."},
        {"both wrong", QStringLiteral(""), QStringLiteral("12"), QString(), "Enter your name.",
         "Enter a valid phone number."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        InterestDialogValues values;
        values.verifiedEmail = c.verifiedEmail;
        QWidget window;
        window.resize(1280, 720);
        window.show();
        auto* dialog = new CommunityInterestDialog(values, QStringLiteral("en"));
        // The answer arrives in the background, so done stays false for as long as the form is
        // open.
        auto answer = test::awaitInBackground(presentForm<InterestDialogAnswer>(&window, dialog, ModalOptions{}));
        auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("interestNameField"));
        auto* mobile = dialog->findChild<QLineEdit*>(QStringLiteral("interestMobileField"));
        // The limits cut the text as it is set: 120 letters become 100 and pass without a message.
        // The longest mobile here has 19 characters, so 24 leaves it whole.
        EXPECT_EQ(name->maxLength(), 100);
        EXPECT_EQ(mobile->maxLength(), 24);
        name->setText(c.typedName);
        mobile->setText(c.mobile);
        dialog->findChild<QPushButton*>(QStringLiteral("interestSendButton"))->click();
        QCoreApplication::processEvents();
        // An empty expectation becomes an empty list, which is what shownTexts gives when the
        // message label is hidden.
        const QStringList nameMessage = *c.nameMessage ? QStringList{QString::fromUtf8(c.nameMessage)} : QStringList{};
        const QStringList mobileMessage = *c.mobileMessage ? QStringList{QString::fromUtf8(c.mobileMessage)}
                                                           : QStringList{};
        EXPECT_EQ(shownTexts(dialog, "interestNameFieldMessage"), nameMessage);
        EXPECT_EQ(shownTexts(dialog, "interestMobileFieldMessage"), mobileMessage);
        const bool sent = nameMessage.isEmpty() && mobileMessage.isEmpty();
        // Only a form without a problem closes with its values; the first faulty field has the focus.
        EXPECT_EQ(answer->done, sent);
        // Compared with the field and not with the typed name, since the long one was cut to 100.
        // For a form still open both sides are empty.
        EXPECT_EQ(answer->value ? answer->value->name : QString(), sent ? name->text() : QString());
        if (!sent) {
            // focusWidget remembers the child that last asked for focus, even if the window is not
            // active. With both fields wrong it is the name, the first of the two.
            EXPECT_EQ(dialog->focusWidget(), nameMessage.isEmpty() ? mobile : name);
        }
    }
}
