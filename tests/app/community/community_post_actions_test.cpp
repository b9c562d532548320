/*
 * Drives the community board as a member would and checks what its post and draft buttons do on
 * screen, in the clipboard, in the launched links and in the community function's database. A test
 * signs in, seeds drafts or scripts posts, opens the board by its route, presses buttons and waits
 * for the bar text or titles that should follow. Seeding comes before opening, because the board
 * loads its drafts as it starts, and an answer to a confirmation is queued before the press that
 * asks for it. The clock, the launcher and single server failures are under the tests' control, so
 * rate limits, links nobody opens and failed calls can be produced at will.
 */
#include "app/account/cloud_authentication.h"
#include "app/account/current_user.h"
#include "app/community/community_board_model.h"
#include "app/community/community_copy_dialog.h"
#include "app/community/community_post_action_row.h"
#include "app/community/community_post_card.h"
#include "app/community/community_report_dialog.h"
#include "app/community/community_routes.h"
#include "app/community/listing_draft_storage.h"
#include "app/community/listing_publishing.h"
#include "app/community/marine_community_screen.h"
#include "app/community/marine_community_service.h"
#include "app/core/language_controller.h"
#include "app/core/preference_keys.h"
#include "app/core/preferences.h"
#include "app/ui/dialogs.h"
#include "app/ui/root_navigator.h"
#include "app/ui/transient_bar.h"
#include "cloud/callable_error.h"
#include "tests/app/backup/drive_backup_fixture.h"
#include "tests/app/community/community_pages.h"
#include "tests/app/dashboard/fake_url_launcher.h"
#include "tests/app/ui/theme_switch_check.h"
#include "tests/app/ui/ui_test_support.h"
#include "tests/support/screen_test.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>
#include <QUrlQuery>

using namespace pelorin;

namespace {

using cloud::Json;
using Action = CommunityPostAction;

// A plain http address is accepted here because it is the loopback one; the chat address test
// shows http to another host being refused. The faked launcher only records the links built on it.
constexpr const char* kChatAddress = "http://127.0.0.1:9";

// The id tells the community function which listing a draft belongs to: publishing the same id
// twice gives one post. Drafts seeded together therefore need different ids.
JsonValue actionsDraft(const char* id, const char* category, const char* title)
{
    JsonValue draft = JsonValue::object();
    draft.insert(QStringLiteral("id"), id);
    draft.insert(QStringLiteral("category"), category);
    draft.insert(QStringLiteral("specialty"), "");
    draft.insert(QStringLiteral("title"), title);
    draft.insert(QStringLiteral("body"), "Περιγραφή");
    draft.insert(QStringLiteral("updatedAt"), "");
    return draft;
}

// The board by its route over a plain root page, against pelorin-cloud (its community function
// scripted where a test lists posts of its own), with the URL launcher faked.
class CommunityPostActionsTest : public test::ScreenTest<test::DriveBackupFixture> {
protected:
    static inline const QString kModerator = QStringLiteral("moderator@example.com");
    static inline const QString kOther = QStringLiteral("bob@example.com");

    // Moderator rights come from this list alone, so signing in with that address is enough to
    // read reports and no test has to grant a role.
    cloud::StandinSettings standinSettings() const override
    {
        cloud::StandinSettings settings;
        settings.moderatorEmails = {kModerator};
        return settings;
    }
    void SetUp() override
    {
        // The base fixture comes up first, then the routes and the root page, since open() pushes
        // a named route on top of that root.
        ScreenTest::SetUp();
        test::showCommunityRoot();
        Preferences::instance().setString(PreferenceKeys::communityChatAddress.name, QString::fromLatin1(kChatAddress));
    }
    void TearDown() override
    {
        // The reverse of SetUp: the pages close while the section table and the draft storage they
        // use are still in place, and the base fixture goes last.
        closeScreens();
        test::resetCommunityPages();
        ScreenTest::TearDown();
    }

    // Signs in through the test browser; the fake launcher takes its channel afterwards.
    QString signInAs(const QString& email)
    {
        browser().install(channels());
        const QString uid = signIn(email).user->uid;
        // Links pressed after this are recorded in launcher.launched instead of reaching the
        // browser. A test that does not sign in has to install the launcher itself.
        launcher.install(channels());
        return uid;
    }
    // Opens the board in list form and returns it once its start-up loads have ended, so callers
    // can read titles at once. A failure is recorded but does not stop the test, and the returned
    // pointer may then be null.
    MarineCommunityScreen* open(const QString& language = QStringLiteral("en"))
    {
        // Set before the push, so the page is built in this language from the start.
        LanguageController::instance().setLanguage(language);
        MarineCommunityArguments arguments;
        arguments.showList = true;
        RootNavigator::instance().pushNamed(QLatin1String(routes::kMarineCommunity), arguments.toMap());
        auto* screen = qobject_cast<MarineCommunityScreen*>(RootNavigator::instance().currentPage());
        // The null check comes first, as boardSettled reads the screen's model.
        EXPECT_TRUE(screen && test::boardSettled(screen));
        return screen;
    }
    void close()
    {
        // The pop alone may leave the page waiting for deletion. Running the deferred deletions
        // here keeps its widgets out of later searches.
        RootNavigator::instance().pop();
        test::runDeferredDeletes();
    }
    // The widgets of that name shown now; a rebuilt section's old ones wait hidden for deletion.
    template <typename T> static QList<T*> shown(QWidget* root, const QString& name = {})
    {
        // Lets pending rebuilds and layout events run first, so the search sees the current
        // widgets.
        QCoreApplication::processEvents();
        QList<T*> out;
        for (T* widget : root->findChildren<T*>(name)) {
            // isVisibleTo asks whether the widget would show if root did, so this also works on a
            // board covered by another page, where isVisible would be false throughout.
            if (widget->isVisibleTo(root))
                out << widget;
        }
        return out;
    }
    // Returns the texts in the order the widget tree yields them. Tests compare whole lists, so a
    // wrong order or a leftover card fails as well as a missing title.
    static QStringList titles(QWidget* root, const char* name)
    {
        QStringList texts;
        for (QLabel* label : shown<QLabel>(root, QString::fromLatin1(name)))
            texts << label->text();
        return texts;
    }
    // The shown card with that title.
    template <typename Card> static Card* card(QWidget* root, const QString& title, const char* titleName)
    {
        // The title must match exactly, blanks and markup included. With two cards of the same
        // title the first one wins, so tests keep the titles on a board distinct.
        for (Card* candidate : shown<Card>(root)) {
            for (QLabel* label : candidate->template findChildren<QLabel*>(QString::fromLatin1(titleName))) {
                if (label->text() == title)
                    return candidate;
            }
        }
        return nullptr;
    }
    static CommunityPostActionRow* row(QWidget* root, const QString& title)
    {
        // Gives null when no shown card has the title. press() checks for that, but a caller that
        // reads the row directly does not. Rows are looked up anew after a reload because the old
        // ones may be gone.
        auto* post = card<CommunityPostCard>(root, title, "postTitle");
        return post ? post->findChild<CommunityPostActionRow*>() : nullptr;
    }
    static void press(CommunityPostActionRow* actions, Action action)
    {
        // ASSERT only leaves this helper: the failure is recorded and the calling test goes on to
        // its next line.
        ASSERT_TRUE(actions && actions->control(action));
        QTest::mouseClick(actions->control(action), Qt::LeftButton);
    }
    static void pressDraft(QWidget* root, const QString& title, const char* button)
    {
        auto* draft = card<CommunityDraftCard>(root, title, "draftTitle");
        ASSERT_TRUE(draft);
        // Looked up as QAbstractButton, so the object name decides and the button may be a push
        // button or a tool button.
        auto* control = draft->findChild<QAbstractButton*>(QString::fromLatin1(button));
        ASSERT_TRUE(control);
        QTest::mouseClick(control, Qt::LeftButton);
    }
    static bool said(const QString& text)
    {
        // Waits for exactly this text, so another message does not pass and the wait ends in
        // false.
        const bool seen = test::waitUntil(
            [&] { return TransientBar::visibleText(&RootNavigator::instance()) == text; });
        // Dismissed once seen; otherwise two equal messages in a row, such as "Listing published."
        // twice, could let the second check pass on the first bar.
        if (seen)
            TransientBar::find(&RootNavigator::instance())->dismiss();
        return seen;
    }
    template <typename Dialog> static Dialog* dialogShown()
    {
        Dialog* dialog = nullptr;
        // Searches the whole window because the dialogs lie over the page, not inside the board.
        // The first match is taken, so an earlier dialog of the same type must be gone before this
        // is called; a timeout returns null.
        test::waitUntil([&] { return (dialog = RootNavigator::instance().window()->findChild<Dialog*>()) != nullptr; });
        return dialog;
    }
    // A closed overlay goes with the deferred deletions.
    static bool dialogGone(const char* name)
    {
        // The deletions run inside the poll, because the overlay may only be queued for deletion
        // some rounds after the click that closed it.
        return test::waitUntil([&] {
            test::runDeferredDeletes();
            return !RootNavigator::instance().window()->findChild<QWidget*>(QString::fromLatin1(name));
        });
    }
    static QString dialogText(QWidget* dialog, const char* name)
    {
        auto* label = dialog->findChild<QLabel*>(QString::fromLatin1(name));
        // The marker keeps a missing label apart from one that is there but empty.
        return label ? label->text() : QStringLiteral("<none>");
    }

    // The community function answers list with these posts and no events; nothing else.
    void scriptPosts(const Json& posts)
    {
        // Replaces the whole function, so the real publish, report, block and remove are
        // unavailable afterwards: these calls end in an Internal error. The posts are captured by
        // value and may outlive the caller's copy.
        server().service().functions().replaceForTesting("marineCommunity", [posts](const cloud::CallContext& call) {
            const std::string op = call.data.value("op", "");
            if (op == "notifications")
                return Json{{"events", Json::array()}};
            if (op == "list")
                return Json{{"posts", posts}};
            throw cloud::CallableError(cloud::CallableStatus::Internal, "Not scripted.");
        });
    }
    static Json scriptedPost(const std::string& title, std::optional<std::string> phone, bool mine)
    {
        // The id is made from the title, so "Seven" becomes "p-Seven"; posts listed together need
        // different titles to have different ids.
        Json post{{"id", "p-" + title}, {"category", "discussion"}, {"specialty", ""}, {"title", title},
                  {"body", "Κείμενο"},  {"authorName", "Άννα"},     {"isMine", mine}};
        // Without a phone the key is left out altogether, which is a different input from a phone
        // of blanks only. The first test covers both.
        if (phone)
            post["authorPhone"] = *phone;
        return post;
    }
    void seedDrafts(const QString& uid, std::vector<JsonValue> drafts)
    {
        // Writes the store directly and waits for it. The uid must be that of the account the
        // board will open with, or "guest" when signed out.
        test::taskResult(ListingDraftStorage::saveLocal(uid, {}, std::move(drafts)));
    }
    // What the community function holds: its posts, reports or blocks.
    qint64 stored(const char* table)
    {
        qint64 count = 0;
        // Counts rows whatever their status, so it suits checks that nothing was written. The
        // table name goes into the SQL as it is, so pass fixed names only.
        server().service().store().withDatabase([&](Database& db) {
            count = db.scalar(QStringLiteral("SELECT COUNT(*) FROM ") + QLatin1String(table)).toInt();
        });
        return count;
    }
    cloud::FaultTarget communityOp(const char* op) const
    {
        // The body fragment narrows the fault to one operation: with "list" it matches
        // "op":"list", so a publish to the same path goes through and only the reload after it
        // fails.
        return {server().functionsHost().toStdString(), "/marineCommunity", "POST",
                std::string("\"op\":\"") + op + "\""};
    }
    std::vector<JsonValue> reportsSeenByModerator()
    {
        // This changes the signed-in account and leaves the moderator in place, so a caller that
        // goes on as someone else must sign in again.
        signInAs(kModerator);
        return test::taskResult(MarineCommunityService::instance().listReports());
    }

    // Its list of launched links grows through the whole test, so checks compare with an earlier
    // size or take the last entry. With opens set to false it still records the link, but the
    // board is told that nothing opened.
    test::FakeUrlLauncher launcher;
};

} // namespace

// Each case gets a board of its own holding one scripted post, in the case's language, and its
// buttons are pressed for real so that the launched links can be taken apart.
TEST_F(CommunityPostActionsTest, TheRowOffersWhatThePostAllowsAndItsLinksCarryThePhoneOnlyWhereItBelongs)
{
    struct Case {
        const char* title;
        std::optional<std::string> phone;
        bool mine;
        const char* language;
        std::vector<Action> actions;
        const char* callText; // "" without a call button
        const char* telPath;
        const char* chatPath; // "" without a chat button
        const char* message; // "" when not checked
    };
    // The chat path is the phone's digits: "+30 69 1234 5678" gives 306912345678, and
    // "123456789?x=1#y" gives 1234567891 because the 1 after the equals sign counts too. The seven
    // digits of "123 4567" are too few for a chat, so Interested takes its place while Call stays.
    // A phone of blanks counts as none. The author's own post offers no contact buttons, even with
    // a phone.
    const Case cases[] = {
        {"A&B «x» ?# 1+1=2",
         "69 1234 5678",
         false,
         "en",
         {Action::Call, Action::WhatsApp, Action::Report, Action::Block},
         "Call 69 1234 5678",
         "69 1234 5678",
         "/6912345678",
         "Hello! I am interested in your listing \"A&B «x» ?# 1+1=2\" on Pelorin. Is it still available?"},
        {"Query",
         "123456789?x=1#y",
         false,
         "en",
         {Action::Call, Action::WhatsApp, Action::Report, Action::Block},
         "Call 123456789?x=1#y",
         "123456789?x=1#y",
         "/1234567891",
         ""},
        {"  Σκάφος  ",
         "+30 69 1234 5678",
         false,
         "el",
         {Action::Call, Action::WhatsApp, Action::Report, Action::Block},
         "Κλήση +30 69 1234 5678",
         "+30 69 1234 5678",
         "/306912345678",
         "Καλησπέρα! Ενδιαφέρομαι για την αγγελία «Σκάφος» στο Pelorin. Είναι ακόμη διαθέσιμη;"},
        {"Seven",
         "123 4567",
         false,
         "en",
         {Action::Call, Action::Interested, Action::Report, Action::Block},
         "Call 123 4567",
         "123 4567",
         "",
         ""},
        {"Blank",
         "   ",
         false,
         "en",
         {Action::NoPhone, Action::Interested, Action::Report, Action::Block},
         "",
         "",
         "",
         ""},
        {"None",
         std::nullopt,
         false,
         "el",
         {Action::NoPhone, Action::Interested, Action::Report, Action::Block},
         "",
         "",
         "",
         ""},
        {"Mine", "69 1234 5678", true, "en", {Action::Edit, Action::Delete, Action::InterestedMembers}, "", "", "", ""},
    };
    signInAs(kOwner);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        scriptPosts(Json::array({scriptedPost(c.title, c.phone, c.mine)}));
        MarineCommunityScreen* screen = open(QString::fromLatin1(c.language));
        CommunityPostActionRow* actions = row(screen, QString::fromUtf8(c.title));
        ASSERT_TRUE(actions);
        EXPECT_EQ(actions->actions(), c.actions);
        // NoPhone is a note and not a button, so the cast gives a label only for the rows that
        // carry it.
        if (auto* note = qobject_cast<QLabel*>(actions->control(Action::NoPhone))) {
            EXPECT_EQ(note->text(),
                      QString::fromLatin1(c.language) == QLatin1String("el")
                          ? QStringLiteral("Δεν έχει δημοσιευτεί τηλέφωνο επικοινωνίας.")
                          : QStringLiteral("No public contact phone."));
        }
        if (*c.callText) {
            EXPECT_EQ(qobject_cast<QPushButton*>(actions->control(Action::Call))->text(),
                      QString::fromUtf8(c.callText));
            // The list still holds the links of earlier cases, so the wait is for one more than
            // before, not for a fixed size.
            const qsizetype before = launcher.launched.size();
            press(actions, Action::Call);
            ASSERT_TRUE(test::waitUntil([&] { return launcher.launched.size() == before + 1; }));
            // Strict parsing refuses a badly encoded link instead of repairing it. Unencoded,
            // "123456789?x=1#y" would split into the path 123456789, a query and a fragment; the
            // three checks below hold only if the phone stayed whole in the path.
            const QUrl tel(launcher.launched.last(), QUrl::StrictMode);
            EXPECT_EQ(tel.scheme(), QStringLiteral("tel"));
            EXPECT_EQ(tel.path(QUrl::FullyDecoded), QString::fromUtf8(c.telPath));
            EXPECT_FALSE(tel.hasQuery());
            EXPECT_FALSE(tel.hasFragment());
        }
        if (*c.chatPath) {
            const qsizetype before = launcher.launched.size();
            press(actions, Action::WhatsApp);
            ASSERT_TRUE(test::waitUntil([&] { return launcher.launched.size() == before + 1; }));
            const QUrl chat(launcher.launched.last(), QUrl::StrictMode);
            EXPECT_EQ(chat.scheme() + QStringLiteral("://") + chat.authority(), QString::fromLatin1(kChatAddress));
            EXPECT_EQ(chat.path(), QString::fromLatin1(c.chatPath));
            EXPECT_FALSE(chat.hasFragment());
            // One form value: blanks as "+", everything else reserved percent-encoded.
            const QString query = chat.query(QUrl::FullyEncoded);
            ASSERT_TRUE(query.startsWith(QStringLiteral("text="))) << query.toStdString();
            // Skips the five characters of "text=".
            const QString value = query.mid(5);
            // A raw & would end the value, a raw # would start the fragment and a raw = would blur
            // name and value. The title "A&B «x» ?# 1+1=2" brings all three.
            EXPECT_FALSE(value.contains(QLatin1Char(' ')) || value.contains(QStringLiteral("%20"))
                         || value.contains(QLatin1Char('&')) || value.contains(QLatin1Char('#'))
                         || value.contains(QLatin1Char('=')))
                << value.toStdString();
            if (*c.message) {
                // Plus signs become blanks before the percent-decoding. The other way round, the
                // encoded plus of "1+1=2" would first turn into a plus and then into a blank.
                EXPECT_EQ(
                    QUrl::fromPercentEncoding(QString(value).replace(QLatin1Char('+'), QLatin1Char(' ')).toLatin1()),
                    QString::fromUtf8(c.message));
            }
        }
        close();
    }
    // Four calls and three chats: the first three cases launch both links, "Seven" only its call,
    // and the remaining three launch nothing.
    EXPECT_EQ(launcher.launched.size(), 7);
}

// When the launcher reports failure, the link is not lost: a dialog offers the phone as a number
// and the chat as its full link.
TEST_F(CommunityPostActionsTest, ALinkNobodyOpenedOffersItsNumberOrLinkToCopyAsPlainText)
{
    signInAs(kOwner);
    launcher.opens = false;
    // The title looks like markup and the phone has blanks around it. The dialog must show the
    // phone trimmed, and the title travels inside the chat link.
    scriptPosts(Json::array({scriptedPost("<b>Tom</b> & Jerry", " 69 1234 5678 ", false)}));
    MarineCommunityScreen* screen = open();
    CommunityPostActionRow* actions = row(screen, QStringLiteral("<b>Tom</b> & Jerry"));
    // Emptied first, so the check after Close cannot be misled by text that was there before.
    QGuiApplication::clipboard()->clear();

    press(actions, Action::Call);
    auto* phone = dialogShown<CommunityCopyDialog>();
    ASSERT_TRUE(phone);
    EXPECT_EQ(dialogText(phone, "copyDialogTitle"), QStringLiteral("Contact phone"));
    EXPECT_EQ(dialogText(phone, "copyDialogExplanation"),
              QStringLiteral("No calling app opened. You can copy the number."));
    EXPECT_EQ(dialogText(phone, "copyDialogValue"), QStringLiteral("69 1234 5678"));
    // Close copies nothing.
    QTest::mouseClick(phone->findChild<QPushButton*>(QStringLiteral("copyDialogClose")), Qt::LeftButton);
    // The old dialog must be gone before the next press, or dialogShown could return it in place
    // of the new one.
    ASSERT_TRUE(dialogGone("communityCopyDialog"));
    EXPECT_TRUE(QGuiApplication::clipboard()->text().isEmpty());
    press(actions, Action::Call);
    phone = dialogShown<CommunityCopyDialog>();
    ASSERT_TRUE(phone);
    QTest::mouseClick(phone->findChild<QPushButton*>(QStringLiteral("copyDialogCopy")), Qt::LeftButton);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("69 1234 5678"));
    ASSERT_TRUE(dialogGone("communityCopyDialog"));

    press(actions, Action::WhatsApp);
    auto* chat = dialogShown<CommunityCopyDialog>();
    ASSERT_TRUE(chat);
    EXPECT_EQ(dialogText(chat, "copyDialogTitle"), QStringLiteral("WhatsApp"));
    EXPECT_FALSE(chat->findChild<QLabel*>(QStringLiteral("copyDialogExplanation")));
    const QString link = launcher.launched.last();
    EXPECT_TRUE(link.startsWith(QStringLiteral("http://127.0.0.1:9/6912345678?text=Hello"))) << link.toStdString();
    auto* value = chat->findChild<QLabel*>(QStringLiteral("copyDialogValue"));
    EXPECT_EQ(value->text(), link);
    // A QLabel left at its default format guesses whether its text is markup; plain text shows the
    // link exactly as it will be copied.
    EXPECT_EQ(value->textFormat(), Qt::PlainText);
    EXPECT_TRUE(value->textInteractionFlags().testFlag(Qt::TextSelectableByMouse));
    auto* copy = chat->findChild<QPushButton*>(QStringLiteral("copyDialogCopy"));
    EXPECT_EQ(copy->text(), QStringLiteral("Copy link"));
    test::saveThemeShot(RootNavigator::instance().window(), QStringLiteral("post_actions_chat_copy_dialog"));
    QTest::mouseClick(copy, Qt::LeftButton);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), link);
    // Two calls and one chat: the failed launches were attempted and recorded, and copying
    // launched nothing more.
    EXPECT_EQ(launcher.launched.size(), 3);
}

TEST_F(CommunityPostActionsTest, AChatAddressThatCouldNotCarryTheLinkSafelyGivesWayToTheServicesOwn)
{
    // An https address is taken with its port, and http is taken for the loopback address but not
    // for another host. Another scheme, text that is no address and a missing setting lead to the
    // service's own address.
    const struct {
        std::optional<const char*> setting;
        const char* used;
    } cases[] = {
        {std::nullopt, "https://wa.me"},
        {"http://127.0.0.1:9", "http://127.0.0.1:9"},
        {"https://chat.example:8443", "https://chat.example:8443"},
        {"http://chat.example", "https://wa.me"},
        {"ftp://127.0.0.1", "https://wa.me"},
        {"not a link", "https://wa.me"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.used);
        // The missing setting is tested by removing the key, which is a different state from a
        // stored value that is refused.
        if (c.setting)
            Preferences::instance().setString(PreferenceKeys::communityChatAddress.name,
                                              QString::fromLatin1(*c.setting));
        else
            Preferences::instance().remove(PreferenceKeys::communityChatAddress.name);
        EXPECT_EQ(communityChatAddress(), QString::fromLatin1(c.used));
    }
    // Digits only reach the path.
    EXPECT_FALSE(communityChatLink(QStringLiteral("https://wa.me"), QStringLiteral("69/../x"), QStringLiteral("m")));
}

// Walks two drafts through the outcomes of publishing, in an order where each step builds on the
// last: publication, repetition, the one-minute limit, a failed reload, a hiding filter, a server
// failure and a removed post. Both drafts must still be there at the end.
TEST_F(CommunityPostActionsTest, PublishingSaysWhatBecameOfTheDraftAndAlwaysKeepsIt)
{
    const QString uid = signInAs(kOwner);
    seedDrafts(uid,
               {actionsDraft("1766138400000002", "technical", "Πρώτη"),
                actionsDraft("1766138400000001", "technical", "Δεύτερη")});
    MarineCommunityScreen* screen = open();

    // Cancelled: nothing is sent.
    Dialogs::answerNextConfirmForTesting(false);
    pressDraft(screen, QStringLiteral("Πρώτη"), "draftPublishButton");
    // Gives whatever follows the cancelled question a chance to run, so the count of zero below is
    // not merely taken too early.
    QCoreApplication::processEvents();
    EXPECT_EQ(stored("community_posts"), 0);
    ASSERT_EQ(Dialogs::requestsForTesting().size(), 1);
    EXPECT_EQ(Dialogs::requestsForTesting().front().title, QStringLiteral("Publish publicly?"));
    EXPECT_EQ(Dialogs::requestsForTesting().front().options, (QStringList{"Publish", "Cancel"}));

    struct Step {
        const char* draft;
        const char* said;
    };
    // The clock stands still between these steps. Repeating the first draft adds no post and is
    // answered as already published, while the second is a new listing within the same minute and
    // is refused.
    for (const Step step : {Step{"Πρώτη", "Listing published."}, Step{"Πρώτη", "Listing already published."},
                            Step{"Δεύτερη", "Wait one minute after the last publication and try again."}}) {
        SCOPED_TRACE(step.said);
        Dialogs::answerNextConfirmForTesting(true);
        pressDraft(screen, QString::fromUtf8(step.draft), "draftPublishButton");
        EXPECT_TRUE(said(QString::fromUtf8(step.said)));
        // Publishing reloads the board and rebuilds its cards, so the next press waits until the
        // loads have ended.
        ASSERT_TRUE(test::boardSettled(screen));
    }
    EXPECT_EQ(titles(screen, "postTitle"), QStringList{"Πρώτη"});
    EXPECT_EQ(titles(screen, "draftTitle"), (QStringList{"Πρώτη", "Δεύτερη"}));

    // A publication whose reload fails, one the filters hide, one the function fails.
    time().advance(std::chrono::seconds(61));
    // Only the list call fails, so the publication itself succeeds. The message has to say that
    // the post cannot be seen yet, not that publishing failed.
    server().service().faults().failNext(communityOp("list"), 503);
    Dialogs::answerNextConfirmForTesting(true);
    pressDraft(screen, QStringLiteral("Δεύτερη"), "draftPublishButton");
    EXPECT_TRUE(said(QStringLiteral("The listing is not visible yet. Refresh the published listings.")));
    ASSERT_TRUE(test::boardSettled(screen));
    CommunityBoardFilter charters;
    charters.category = QStringLiteral("charters");
    screen->setFilter(charters);
    Dialogs::answerNextConfirmForTesting(true);
    // Called directly, so the step does not depend on a draft card being shown under the charters
    // filter. The draft is technical, which is why its post is hidden. It has the same id as the
    // seeded one and so stands for the same listing.
    auto hidden = test::startTask(publishDraft(*screen, actionsDraft("1766138400000001", "technical", "Δεύτερη")));
    EXPECT_TRUE(said(QStringLiteral("The listing is published. Clear the filters to see it.")));
    // The task works on the screen by reference and must end before the filter is cleared and the
    // next step begins.
    ASSERT_TRUE(test::waitUntil([&] { return hidden->done; }));
    screen->setFilter({});
    server().service().faults().failNext(communityOp("publish"), 500);
    Dialogs::answerNextConfirmForTesting(true);
    pressDraft(screen, QStringLiteral("Πρώτη"), "draftPublishButton");
    EXPECT_TRUE(said(QStringLiteral("Publishing failed.")));

    // A removed post's draft may not come back.
    Dialogs::answerNextConfirmForTesting(true);
    press(row(screen, QStringLiteral("Πρώτη")), Action::Delete);
    // Only the second post remains, which also proves that its publication went through although
    // the reload after it had failed.
    ASSERT_TRUE(test::waitUntil([&] { return titles(screen, "postTitle") == QStringList{"Δεύτερη"}; }));
    Dialogs::answerNextConfirmForTesting(true);
    pressDraft(screen, QStringLiteral("Πρώτη"), "draftPublishButton");
    EXPECT_TRUE(said(QStringLiteral("This listing cannot be republished.")));
    EXPECT_EQ(titles(screen, "draftTitle"), (QStringList{"Πρώτη", "Δεύτερη"}));
    // Checks the store as well as the screen: neither the refusals, the failures nor the post's
    // removal touched the drafts.
    EXPECT_EQ(test::taskResult(ListingDraftStorage::readLocal(uid)).size(), 2u);
}

// Follows one author's two posts through a second member's reports and block, then through the
// author's own deletion, with the moderator's account as the third view. The posts and reports go
// through the community function itself, so what one account does is seen by the next.
TEST_F(CommunityPostActionsTest, AnotherMemberReportsAndBlocksAndTheOwnersDeletionLeavesTheirList)
{
    const QString ann = signInAs(kOwner);
    seedDrafts(ann,
               {actionsDraft("1766138400000002", "technical", "Κινητήρας"),
                actionsDraft("1766138400000001", "discussion", "Λιμάνι")});
    MarineCommunityScreen* owner = open();
    for (const char* title : {"Κινητήρας", "Λιμάνι"}) {
        // Just over the one-minute limit, so the second publication is not refused. It also dates
        // the two posts apart, which gives the newest-first order expected below.
        time().advance(std::chrono::seconds(61));
        Dialogs::answerNextConfirmForTesting(true);
        pressDraft(owner, QString::fromUtf8(title), "draftPublishButton");
        EXPECT_TRUE(said(QStringLiteral("Listing published.")));
        ASSERT_TRUE(test::boardSettled(owner));
    }
    close();

    signInAs(kOther);
    MarineCommunityScreen* other = open();
    EXPECT_EQ(titles(other, "postTitle"), (QStringList{"Λιμάνι", "Κινητήρας"}));
    // Ann published no phone.
    EXPECT_EQ(row(other, QStringLiteral("Λιμάνι"))->actions(),
              (std::vector<Action>{Action::NoPhone, Action::Interested, Action::Report, Action::Block}));

    // A blank reason and a cancelled dialog send nothing; the reason stops at 300 characters.
    press(row(other, QStringLiteral("Λιμάνι")), Action::Report);
    auto* report = dialogShown<CommunityReportDialog>();
    ASSERT_TRUE(report);
    // Submitting only blanks closes the dialog like a cancel: no report is stored and no message
    // is shown.
    QTest::keyClicks(report->findChild<QPlainTextEdit*>(QStringLiteral("reportReason")), QStringLiteral("   "));
    QTest::mouseClick(report->findChild<QPushButton*>(QStringLiteral("reportSubmit")), Qt::LeftButton);
    ASSERT_TRUE(dialogGone("communityReportDialog"));
    press(row(other, QStringLiteral("Λιμάνι")), Action::Report);
    report = dialogShown<CommunityReportDialog>();
    QTest::mouseClick(report->findChild<QPushButton*>(QStringLiteral("reportCancel")), Qt::LeftButton);
    ASSERT_TRUE(dialogGone("communityReportDialog"));
    QCoreApplication::processEvents();
    EXPECT_EQ(stored("community_reports"), 0);
    EXPECT_TRUE(TransientBar::visibleText(&RootNavigator::instance()).isEmpty());

    press(row(other, QStringLiteral("Λιμάνι")), Action::Report);
    report = dialogShown<CommunityReportDialog>();
    auto* reason = report->findChild<QPlainTextEdit*>(QStringLiteral("reportReason"));
    reason->insertPlainText(QString(290, QLatin1Char('a')));
    // 290 characters plus these 15 would make 305, so the limit has to cut in while typing. The
    // first part is inserted in one go, the rest arrives as key presses like a user's.
    QTest::keyClicks(reason, QStringLiteral(" spam spam spam"));
    EXPECT_EQ(reason->toPlainText().size(), CommunityReportDialog::kMaxLength);
    test::saveThemeShot(RootNavigator::instance().window(), QStringLiteral("post_actions_report_dialog"));
    QTest::mouseClick(report->findChild<QPushButton*>(QStringLiteral("reportSubmit")), Qt::LeftButton);
    ASSERT_TRUE(dialogGone("communityReportDialog"));
    EXPECT_TRUE(said(QStringLiteral("Report submitted.")));
    // The failure is told; the list stays as it was.
    server().service().faults().failNext(communityOp("report"), 500);
    // This report fails on the server, so it must not show in the moderator's list later, where
    // one report is expected.
    press(row(other, QStringLiteral("Κινητήρας")), Action::Report);
    report = dialogShown<CommunityReportDialog>();
    QTest::keyClicks(report->findChild<QPlainTextEdit*>(QStringLiteral("reportReason")), QStringLiteral("Fraud"));
    QTest::mouseClick(report->findChild<QPushButton*>(QStringLiteral("reportSubmit")), Qt::LeftButton);
    ASSERT_TRUE(dialogGone("communityReportDialog"));
    EXPECT_TRUE(said(QStringLiteral("Report failed.")));

    // Blocking: cancelled changes nothing, a failure says so, then Ann's posts are gone.
    Dialogs::answerNextConfirmForTesting(false);
    press(row(other, QStringLiteral("Λιμάνι")), Action::Block);
    QCoreApplication::processEvents();
    EXPECT_EQ(stored("community_blocks"), 0);
    server().service().faults().failNext(communityOp("block"), 500);
    Dialogs::answerNextConfirmForTesting(true);
    press(row(other, QStringLiteral("Λιμάνι")), Action::Block);
    EXPECT_TRUE(said(QStringLiteral("Blocking failed.")));
    // After a failed block the posts must still be there: the board may drop them only once the
    // function has accepted the block.
    EXPECT_EQ(titles(other, "postTitle"), (QStringList{"Λιμάνι", "Κινητήρας"}));
    Dialogs::answerNextConfirmForTesting(true);
    press(row(other, QStringLiteral("Λιμάνι")), Action::Block);
    ASSERT_TRUE(test::waitUntil([&] { return titles(other, "postTitle").isEmpty(); }));
    const DialogRequest blockAsked = Dialogs::requestsForTesting().last();
    EXPECT_EQ(blockAsked.title, QStringLiteral("Block author?"));
    EXPECT_EQ(blockAsked.message, QStringLiteral("You will no longer see posts by this user."));
    EXPECT_EQ(blockAsked.options, (QStringList{"Block", "Cancel"}));
    close();

    const std::vector<JsonValue> reports = reportsSeenByModerator();
    // One entry, counted once: the blank, cancelled and failed reports left no trace, and the
    // later block did not remove the one that was sent.
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports.front().value(QStringLiteral("title")).toString(), QStringLiteral("Λιμάνι"));
    EXPECT_EQ(reports.front().value(QStringLiteral("reportCount")).toInt(), 1);

    // Ann deletes a post: it leaves the list of a member who has not blocked her; her draft stays.
    signInAs(kOwner);
    owner = open();
    server().service().faults().failNext(communityOp("remove"), 500);
    Dialogs::answerNextConfirmForTesting(true);
    press(row(owner, QStringLiteral("Κινητήρας")), Action::Delete);
    EXPECT_TRUE(said(QStringLiteral("Removal failed.")));
    Dialogs::answerNextConfirmForTesting(true);
    press(row(owner, QStringLiteral("Κινητήρας")), Action::Delete);
    // The first attempt failed and left the post in place, so the row could be found again for the
    // second.
    ASSERT_TRUE(test::waitUntil([&] { return titles(owner, "postTitle") == QStringList{"Λιμάνι"}; }));
    EXPECT_EQ(Dialogs::requestsForTesting().last().title, QStringLiteral("Delete listing?"));
    EXPECT_EQ(titles(owner, "draftTitle"), (QStringList{"Κινητήρας", "Λιμάνι"}));
    close();
    // The second member has blocked the author and would see neither post, so the deletion is
    // checked from an account that has not.
    signInAs(kModerator);
    MarineCommunityScreen* third = open();
    EXPECT_EQ(titles(third, "postTitle"), QStringList{"Λιμάνι"});
}

// Two data folders stand for two machines that share one account's drive. The deletion made on the
// first must reach the second, and the second's older copy must not bring the draft back.
TEST_F(CommunityPostActionsTest, ADeletedDraftStaysDeletedAfterTheSecondMachineSyncs)
{
    // The first machine's board puts both drafts on the drive; the second's brings them there.
    moveToFreshDataFolder(QStringLiteral("first"));
    const QString uid = signInAs(kOwner);
    seedDrafts(uid,
               {actionsDraft("1766138400000002", "technical", "Κινητήρας"),
                actionsDraft("1766138400000001", "technical", "<i>Λιμάνι</i>")});
    // open() returns only after the draft sync has ended, so the drafts are on the drive by the
    // time the page closes.
    open();
    close();
    moveToFreshDataFolder(QStringLiteral("second"));
    signInAs(kOwner);
    MarineCommunityScreen* second = open();
    // Nothing was seeded in this folder; the drafts can only have come from the drive.
    EXPECT_EQ(titles(second, "draftTitle"), (QStringList{"Κινητήρας", "<i>Λιμάνι</i>"}));
    close();

    moveToFreshDataFolder(QStringLiteral("first"));
    signInAs(kOwner);
    MarineCommunityScreen* first = open();
    // Places the deletion later than the syncs before it on the test clock.
    time().advance(std::chrono::minutes(1));
    Dialogs::answerNextConfirmForTesting(false);
    pressDraft(first, QStringLiteral("<i>Λιμάνι</i>"), "draftDeleteButton");
    QCoreApplication::processEvents();
    EXPECT_EQ(titles(first, "draftTitle").size(), 2);
    Dialogs::answerNextConfirmForTesting(true);
    pressDraft(first, QStringLiteral("<i>Λιμάνι</i>"), "draftDeleteButton");
    ASSERT_TRUE(test::waitUntil([&] { return titles(first, "draftTitle") == QStringList{"Κινητήρας"}; }));
    EXPECT_TRUE(said(QStringLiteral("Drafts synced with Drive.")));
    const DialogRequest asked = Dialogs::requestsForTesting().last();
    EXPECT_EQ(asked.title, QStringLiteral("Delete saved listing?"));
    // The draft's title is the question's message, passed on with its markup characters unchanged.
    EXPECT_EQ(asked.message, QStringLiteral("<i>Λιμάνι</i>"));
    EXPECT_EQ(asked.options, (QStringList{"Delete", "Cancel"}));
    // The deletion's sync has to finish before the page closes and the folder changes, or the
    // second machine might still find the old state.
    ASSERT_TRUE(test::boardSettled(first));
    close();

    moveToFreshDataFolder(QStringLiteral("second"));
    signInAs(kOwner);
    second = open();
    EXPECT_EQ(titles(second, "draftTitle"), QStringList{"Κινητήρας"});
}

// A draft may leave the screen only when the store has really given it up; if that fails, the card
// stays and the member is told.
TEST_F(CommunityPostActionsTest, ADraftWhoseLocalStoreCannotBeWrittenIsKeptAndTheFailureSaid)
{
    // Signed out: the drafts stay on this machine only.
    seedDrafts(QStringLiteral("guest"), {actionsDraft("1766138400000001", "technical", "Κινητήρας")});
    // There is no sign-in here to install the launcher, so the test does it.
    launcher.install(channels());
    MarineCommunityScreen* screen = open(QStringLiteral("el"));
    // Overwritten after the board has loaded the good draft, so the card is there to press while
    // the store now holds a number where a draft should be. Done before open(), there would be no
    // such card.
    Preferences::instance().set(PreferenceKeys::listingDrafts(QStringLiteral("guest")), QStringLiteral("[7]"));
    Dialogs::answerNextConfirmForTesting(true);
    pressDraft(screen, QStringLiteral("Κινητήρας"), "draftDeleteButton");
    EXPECT_TRUE(said(QStringLiteral("Η διαγραφή απέτυχε.")));
    EXPECT_EQ(titles(screen, "draftTitle"), QStringList{"Κινητήρας"});
    EXPECT_EQ(Dialogs::requestsForTesting().last().title, QStringLiteral("Διαγραφή αποθηκευμένης αγγελίας;"));
}

// Two languages and two widths give four rounds, each with a fresh board shown in the light theme
// and then switched to the dark one while open.
TEST_F(CommunityPostActionsTest, TheRowsAndTheDraftButtonsFollowTheLanguageTheThemeAndANarrowWindow)
{
    // One post for each kind of row: the author's own, one with call and chat, one whose five
    // digits are too few for a chat, and one without a phone.
    Json posts = Json::array();
    posts.push_back(scriptedPost("Δική μου αγγελία για θέση ελλιμενισμού", "69 1234 5678", true));
    posts.push_back(scriptedPost("Mechanic for Volvo Penta D2-40", "+30 69 1234 5678", false));
    posts.push_back(scriptedPost("Ψάχνω ηλεκτρολόγο στη Λευκάδα", "12345", false));
    posts.push_back(scriptedPost("Winter berth wanted in Syros", std::nullopt, false));
    const QString uid = signInAs(kOwner);
    seedDrafts(uid, {actionsDraft("1766138400000001", "technical", "Ηλεκτρολόγος για γεννήτρια")});
    scriptPosts(posts);
    for (const char* language : {"en", "el"}) {
        for (const int width : {1280, 400}) {
            const QString shot = QStringLiteral("post_actions_%1_%2").arg(QString::fromLatin1(language)).arg(width);
            SCOPED_TRACE(shot.toStdString());
            // Resized before the board opens, so its rows are laid out for this width from the
            // start.
            RootNavigator::instance().resize(width, 720);
            test::switchTheme(ThemeMode::Light);
            MarineCommunityScreen* screen = open(QString::fromLatin1(language));
            // Each row ends at the card's right edge, also when it wraps.
            for (CommunityPostActionRow* actions : shown<CommunityPostActionRow>(screen)) {
                // Takes the rightmost edge among the buttons. It must come within one pixel of the
                // row's inner right edge and no button may pass it, so a wrapped row still ends
                // flush and nothing is cut off.
                int right = 0;
                for (const Action action : actions->actions())
                    right = std::max(right, actions->control(action)->geometry().right());
                EXPECT_GE(right, actions->contentsRect().right() - 1);
                for (const Action action : actions->actions())
                    EXPECT_LE(actions->control(action)->geometry().right(), actions->contentsRect().right());
            }
            test::saveThemeShot(RootNavigator::instance().window(), shot + QStringLiteral("_light"));
            test::switchTheme(ThemeMode::Dark);
            // Widgets replaced by the theme switch may still wait for deletion with their light
            // colours, so they are cleared before the colours are checked.
            test::runDeferredDeletes();
            EXPECT_TRUE(test::lightColoursShown(screen).isEmpty())
                << test::lightColoursShown(screen).join(QLatin1Char('\n')).toStdString();
            test::saveThemeShot(RootNavigator::instance().window(), shot + QStringLiteral("_dark"));
            // value(0) gives null for an empty list, so a missing scroll area fails the check
            // below and does not crash.
            auto* scroll = shown<QScrollArea>(screen, QStringLiteral("boardScroll")).value(0);
            ASSERT_TRUE(scroll);
            scroll->ensureWidgetVisible(row(screen, QStringLiteral("Mechanic for Volvo Penta D2-40")));
            test::saveThemeShot(RootNavigator::instance().window(), shot + QStringLiteral("_dark_call"));
            scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
            test::saveThemeShot(RootNavigator::instance().window(), shot + QStringLiteral("_dark_end"));
            close();
        }
    }
}

// Two boards are open at once and the buttons are pressed only on the upper one. The lower one
// must take over each publication and deletion on its own, without being refreshed or brought to
// the front.
TEST_F(CommunityPostActionsTest, WhatABoardOpenedOverAnotherChangesShowsOnTheOneUnderneathWithoutItsRefresh)
{
    const QString ann = signInAs(kOwner);
    seedDrafts(ann,
               {actionsDraft("1766138400000002", "technical", "Κινητήρας"),
                actionsDraft("1766138400000001", "discussion", "Λιμάνι")});
    MarineCommunityScreen* under = open();
    EXPECT_TRUE(titles(under, "postTitle").isEmpty());
    // A second board over the first, as a notification opens one.
    MarineCommunityScreen* over = open();
    // The route has to open a new page; if it returned the one already there, the checks below
    // would compare a board with itself.
    ASSERT_NE(over, under);
    // Polls, because the change reaches the lower board some time after the press. The titles can
    // be read although that board is covered.
    const auto underShows = [&](const char* name, const QStringList& expected) {
        return test::waitUntil([&] { return titles(under, name) == expected; });
    };

    // Published there.
    Dialogs::answerNextConfirmForTesting(true);
    pressDraft(over, QStringLiteral("Κινητήρας"), "draftPublishButton");
    EXPECT_TRUE(said(QStringLiteral("Listing published.")));
    EXPECT_TRUE(underShows("postTitle", QStringList{"Κινητήρας"}));
    // A draft deleted there.
    Dialogs::answerNextConfirmForTesting(true);
    pressDraft(over, QStringLiteral("Λιμάνι"), "draftDeleteButton");
    EXPECT_TRUE(underShows("draftTitle", QStringList{"Κινητήρας"}));
    // Deleting a draft starts loads on the upper board, and these end before the next row is
    // looked up and pressed.
    ASSERT_TRUE(test::boardSettled(over));
    // The post deleted there.
    Dialogs::answerNextConfirmForTesting(true);
    press(row(over, QStringLiteral("Κινητήρας")), Action::Delete);
    EXPECT_TRUE(underShows("postTitle", QStringList{}));
    ASSERT_TRUE(test::boardSettled(over));
    ASSERT_TRUE(test::boardSettled(under));

    // The board underneath, back on top, shows the same as the one that made the changes.
    close();
    EXPECT_EQ(titles(under, "draftTitle"), QStringList{"Κινητήρας"});
    EXPECT_TRUE(titles(under, "postTitle").isEmpty());
}

// In each case an action is started by one account and its question is left open. Then another
// account signs in and the question is answered with yes. Neither account's data may change: not
// the post, not the drafts, not the blocks or reports.
TEST_F(CommunityPostActionsTest, AnotherAccountSignedInWhileAnActionAsksGetsNothingWritten)
{
    const QString ann = signInAs(kOwner);
    const std::vector<JsonValue> drafts{actionsDraft("1766138400000002", "technical", "Κινητήρας"),
                                        actionsDraft("1766138400000001", "discussion", "Λιμάνι")};
    seedDrafts(ann, drafts);
    MarineCommunityScreen* first = open();
    Dialogs::answerNextConfirmForTesting(true);
    pressDraft(first, QStringLiteral("Λιμάνι"), "draftPublishButton");
    ASSERT_TRUE(said(QStringLiteral("Listing published.")));
    close();
    // Takes the publishing case past the one-minute limit. Otherwise the function could refuse the
    // draft for that reason, and the case would pass without showing anything about the account
    // change.
    time().advance(std::chrono::seconds(61));

    // Counts only posts with published status, so a removal shows as 0 and an extra publication as
    // 2, even if a removed post's row stays in the table.
    const auto published = [&] {
        qint64 count = 0;
        server().service().store().withDatabase([&](Database& db) {
            count
                = db.scalar(QStringLiteral("SELECT COUNT(*) FROM community_posts WHERE status = 'published'")).toInt();
        });
        return count;
    };
    // Finds the real confirmation button. The queued answers used elsewhere would settle the
    // question at once and leave no moment in which to change the account.
    const auto confirmShown = [] {
        QPushButton* confirm = nullptr;
        test::waitUntil([&] {
            return (confirm = RootNavigator::instance().window()->findChild<QPushButton*>(
                        QStringLiteral("dialogConfirmButton")))
                != nullptr;
        });
        return confirm;
    };
    struct Case {
        const char* name;
        QString actor;
        std::function<void(MarineCommunityScreen*)> start;
        // Answers the action's question once the other account is in.
        std::function<void()> answer;
    };
    const auto confirm = [&] {
        QPushButton* button = confirmShown();
        ASSERT_TRUE(button);
        QTest::mouseClick(button, Qt::LeftButton);
    };
    const Case cases[] = {
        {"publishing a draft", kOwner, [](MarineCommunityScreen* s) { pressDraft(s, QStringLiteral("Κινητήρας"), "draftPublishButton"); }, confirm},
        {"deleting a draft", kOwner, [](MarineCommunityScreen* s) { pressDraft(s, QStringLiteral("Κινητήρας"), "draftDeleteButton"); }, confirm},
        {"deleting a post", kOwner, [](MarineCommunityScreen* s) { press(row(s, QStringLiteral("Λιμάνι")), Action::Delete); }, confirm},
        {"blocking its author", kOther, [](MarineCommunityScreen* s) { press(row(s, QStringLiteral("Λιμάνι")), Action::Block); }, confirm},
        {"reporting it", kOther, [](MarineCommunityScreen* s) { press(row(s, QStringLiteral("Λιμάνι")), Action::Report); },
         [] {
             auto* report = dialogShown<CommunityReportDialog>();
             ASSERT_TRUE(report);
             QTest::keyClicks(report->findChild<QPlainTextEdit*>(QStringLiteral("reportReason")), QStringLiteral("Spam"));
             QTest::mouseClick(report->findChild<QPushButton*>(QStringLiteral("reportSubmit")), Qt::LeftButton);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        signInAs(c.actor);
        MarineCommunityScreen* board = open();
        // Only the author has drafts; the other member's cases start from a post card.
        if (c.actor == kOwner) {
            EXPECT_EQ(titles(board, "draftTitle"), (QStringList{"Κινητήρας", "Λιμάνι"}));
        }
        EXPECT_EQ(titles(board, "postTitle"), QStringList{"Λιμάνι"});
        // Returns with the dialog still open. Signing in and answering must follow in this order,
        // since the case is about an answer given under a different account.
        c.start(board);
        signInAs(QStringLiteral("cy@example.com"));
        c.answer();
        ASSERT_TRUE(test::boardSettled(board));
        // A few more event rounds, so that a late write would have happened before the counts are
        // taken.
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
        EXPECT_EQ(published(), 1);
        EXPECT_EQ(stored("community_blocks"), 0);
        EXPECT_EQ(stored("community_reports"), 0);
        EXPECT_EQ(test::taskResult(ListingDraftStorage::readLocal(ann)), drafts);
        // The current user is now the newly signed-in account; a draft carried over from the
        // author's board would show up here.
        EXPECT_TRUE(test::taskResult(ListingDraftStorage::readLocal(CurrentUser::instance().uid())).empty());
        // Returns to the root whatever pages the case has left on the stack, so the next case
        // starts clean.
        RootNavigator::instance().popUntilRoot();
        test::runDeferredDeletes();
    }
}

// The post and its draft are edited through the same composer but are separate once published: a
// change to the post reaches other members and leaves the draft's old title alone.
TEST_F(CommunityPostActionsTest, AnEditedPostReachesTheOtherMemberAndItsDraftStaysAsItWas)
{
    const QString ann = signInAs(kOwner);
    JsonValue draft = actionsDraft("1766138400000001", "technical", "Μηχανικός");
    seedDrafts(ann, {draft});
    MarineCommunityScreen* owner = open();
    Dialogs::answerNextConfirmForTesting(true);
    pressDraft(owner, QStringLiteral("Μηχανικός"), "draftPublishButton");
    EXPECT_TRUE(said(QStringLiteral("Listing published.")));
    ASSERT_TRUE(test::boardSettled(owner));

    // The draft's Edit opens the composer on the draft, not on the post.
    pressDraft(owner, QStringLiteral("Μηχανικός"), "draftEditButton");
    QWidget* composer = nullptr;
    ASSERT_TRUE(test::waitUntil([&] {
        composer = RootNavigator::instance().window()->findChild<QWidget*>(QStringLiteral("listingComposerDialog"));
        return composer != nullptr;
    }));
    EXPECT_EQ(composer->findChild<QLineEdit*>(QStringLiteral("composerTitleField"))->text(),
              QStringLiteral("Μηχανικός"));
    QTest::mouseClick(composer->findChild<QPushButton*>(QStringLiteral("composerCancel")), Qt::LeftButton);
    // Both composers have the same object name, so the first must be deleted before the next wait,
    // or that wait could find a dialog about to disappear.
    ASSERT_TRUE(dialogGone("listingComposerDialog"));

    press(row(owner, QStringLiteral("Μηχανικός")), Action::Edit);
    ASSERT_TRUE(test::waitUntil([&] {
        composer = RootNavigator::instance().window()->findChild<QWidget*>(QStringLiteral("listingComposerDialog"));
        return composer != nullptr;
    }));
    auto* title = composer->findChild<QLineEdit*>(QStringLiteral("composerTitleField"));
    EXPECT_EQ(title->text(), QStringLiteral("Μηχανικός"));
    // The field starts with the old title, so it is cleared first; otherwise the typed text would
    // be added to it.
    title->clear();
    QTest::keyClicks(title, QStringLiteral("Volvo Penta mechanic"));
    QTest::mouseClick(composer->findChild<QPushButton*>(QStringLiteral("composerSave")), Qt::LeftButton);
    EXPECT_TRUE(said(QStringLiteral("Listing updated.")));
    ASSERT_TRUE(test::boardSettled(owner));
    // The two cards now differ: the post shows the new title and the draft the old one, on the
    // author's own board.
    EXPECT_EQ(titles(owner, "postTitle"), QStringList{"Volvo Penta mechanic"});
    EXPECT_EQ(titles(owner, "draftTitle"), QStringList{"Μηχανικός"});
    close();

    signInAs(kOther);
    MarineCommunityScreen* other = open();
    EXPECT_EQ(titles(other, "postTitle"), QStringList{"Volvo Penta mechanic"});
}
