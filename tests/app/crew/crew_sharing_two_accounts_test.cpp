#include "app/crew/crew_access_editor_screen.h"
#include "app/crew/crew_access_screen.h"
#include "app/crew/crew_task_editor_screen.h"
#include "app/ui/switch.h"
#include "tests/app/crew/crew_boat_fixture.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QToolButton>

using namespace pelorin;
using namespace pelorin::test;

namespace {

const QString kDeckhand = QStringLiteral("deck-d@example.com");

// The owner and a new crew member meet each other only through the app's own screens and the
// crew function on loopback: invitation, answer, tasks, a right taken away, the revoke.
class CrewSharingTwoAccountsTest : public CrewBoatFixture {
protected:
    template <typename T>
    static T* onTop()
    {
        return qobject_cast<T*>(RootNavigator::instance().currentPage());
    }

    // Every switch of the editor to exactly the keys given.
    static void grantOnly(CrewAccessEditorScreen* editor, const QSet<QString>& keys)
    {
        for (int pass = 0; pass < 3; ++pass) {
            for (Switch* toggle : editor->findChildren<Switch*>(QRegularExpression(QStringLiteral("^permission_")))) {
                const QString key = toggle->objectName().mid(QStringLiteral("permission_").size());
                if (toggle->isChecked() != keys.contains(key))
                    toggle->click();
            }
        }
    }

    static void type(QWidget* page, const char* field, const QString& text)
    {
        auto* line = page->findChild<QLineEdit*>(QLatin1String(field));
        ASSERT_TRUE(line);
        line->selectAll();
        typeText(line, text);
    }

    static ListTile* cardByEmail(QWidget* screen, const QString& email)
    {
        for (ListTile* card : cards(screen, QStringLiteral("memberCard"))) {
            if (card->subtitle().startsWith(email))
                return card;
        }
        return nullptr;
    }
};

} // namespace

TEST_F(CrewSharingTwoAccountsTest, AnInvitedMemberJoinsIsHeldToTheRightsGivenAndIsToldWhenRevoked)
{
    // The owner invites with a limited map: maintenance read and create, nothing else.
    signIn(kCrewOwnerA);
    CrewBoatScreen* members = openScreen(true, false);
    members->findChild<QPushButton*>(QStringLiteral("inviteByEmail"))->click();
    auto* invite = onTop<CrewAccessEditorScreen>();
    ASSERT_TRUE(invite);
    type(invite, "accessEmail", kDeckhand);
    type(invite, "accessFirstName", QStringLiteral("Νίκος"));
    type(invite, "accessLastName", QStringLiteral("Ζάχος"));
    grantOnly(invite, {QStringLiteral("maintenance.read"), QStringLiteral("maintenance.create")});
    invite->findChild<QPushButton*>(QStringLiteral("accessSave"))->click();
    ASSERT_TRUE(waitUntil([&] { return RootNavigator::instance().currentPage() == members; }))
        << TransientBar::visibleText(invite).toStdString();
    settle(members);
    ASSERT_TRUE(cardTitled(members, QStringLiteral("inviteCard"), QStringLiteral("Νίκος Ζάχος")));

    // The member accepts on the crew page that lists the invitation.
    signIn(kDeckhand);
    auto* access = qobject_cast<CrewAccessScreen*>(
        RootNavigator::instance().makeNamed(QLatin1String(routes::kCrewAccess), CrewAccessArguments{}.toMap()));
    ASSERT_TRUE(access);
    auto accessClosed = awaitInBackground(RootNavigator::instance().push(access));
    ASSERT_TRUE(waitUntil([&] { return !access->isBusy(); }));
    auto* accept = access->findChild<QPushButton*>(QStringLiteral("inviteAccept0"));
    ASSERT_TRUE(accept);
    accept->click();
    ASSERT_TRUE(waitUntil([&] { return !access->isBusy() && access->findChild<QWidget*>(QStringLiteral("workspaceRow0")); }));

    // Back on the owner's members page: the member is listed without a refresh press.
    signIn(kCrewOwnerA);
    takeOps();
    RootNavigator::instance().popPage(access);
    QCoreApplication::processEvents();
    settle(members);
    EXPECT_EQ(takeOps(), (std::vector<std::string>{"listBoats", "roster", "listTasks"}));
    ListTile* joined = cardByEmail(members, kDeckhand);
    ASSERT_TRUE(joined);
    EXPECT_EQ(joined->title(), QStringLiteral("Νίκος Ζάχος"));
    EXPECT_TRUE(cards(members, QStringLiteral("inviteCard")).empty());

    // The member starts a task; meanwhile the owner takes the create right away.
    signIn(kDeckhand);
    CrewBoatScreen* tasks = openScreen(false, true);
    EXPECT_EQ(errorCard(tasks), QString());
    tasks->findChild<QPushButton*>(QStringLiteral("newTask"))->click();
    auto* task = onTop<CrewTaskEditorScreen>();
    ASSERT_TRUE(task);
    typeText(task->findChild<QLineEdit*>(QStringLiteral("taskTitle")), QStringLiteral("Έλεγχος αντλίας"));
    const QString notes = QStringLiteral("Σεντίνα πρύμνης, φλοτέρ κολλάει");
    task->findChild<QPlainTextEdit*>(QStringLiteral("taskNotes"))->setPlainText(notes);

    signIn(kCrewOwnerA);
    JsonValue entry;
    const JsonValue roster = crewOk(QStringLiteral("roster"), onBoat()).value(QStringLiteral("members"));
    for (const JsonValue& member : roster.items()) {
        if (member.value(QStringLiteral("email")) == JsonValue(kDeckhand))
            entry = member;
    }
    ASSERT_TRUE(entry.isObject());
    crewOk(QStringLiteral("updateMember"),
           onBoat(crewObject({{"memberId", entry.value(QStringLiteral("id"))},
                              {"revision", entry.value(QStringLiteral("revision"))},
                              {"role", "crew"},
                              {"firstName", "Νίκος"},
                              {"lastName", "Ζάχος"},
                              {"phone", ""},
                              {"crewTitle", "other"},
                              {"customCrewTitle", ""},
                              {"permissions", CrewAccessForm::fromRecord(crewObject({{"permissions", crewObject({{"maintenance.read", true}})}}))
                                                  .permissions()}})));
    signIn(kDeckhand);
    task->findChild<QPushButton*>(QStringLiteral("taskSave"))->click();
    ASSERT_TRUE(waitUntil([&] { return task->findChild<QLabel*>(QStringLiteral("taskSaveFailureText")) != nullptr; }));
    EXPECT_EQ(task->findChild<QLabel*>(QStringLiteral("taskSaveFailureText"))->text(),
              QStringLiteral("Saving failed: Bad state: This needs the maintenance.create permission."));
    EXPECT_EQ(onTop<CrewTaskEditorScreen>(), task);
    EXPECT_EQ(task->findChild<QLineEdit*>(QStringLiteral("taskTitle"))->text(), QStringLiteral("Έλεγχος αντλίας"));
    EXPECT_EQ(task->findChild<QPlainTextEdit*>(QStringLiteral("taskNotes"))->toPlainText(), notes);

    // The owner removes the member from his members page (on this one stack, opened above the
    // member's pages); the member's next save says why it failed.
    signIn(kCrewOwnerA);
    members = openScreen(true, false);
    ListTile* card = cardByEmail(members, kDeckhand);
    ASSERT_TRUE(card);
    Dialogs::answerNextConfirmForTesting(true);
    card->findChildren<QToolButton*>(QRegularExpression(QStringLiteral("^removeMember"))).at(0)->click();
    ASSERT_TRUE(waitUntil([&] { return !members->isLoading() && !cardByEmail(members, kDeckhand); })) << errorCard(members).toStdString();
    RootNavigator::instance().popPage(members);
    QCoreApplication::processEvents();
    ASSERT_EQ(onTop<CrewTaskEditorScreen>(), task);

    signIn(kDeckhand);
    task->findChild<QPushButton*>(QStringLiteral("taskSave"))->click();
    ASSERT_TRUE(waitUntil([&] {
        auto* reason = task->findChild<QLabel*>(QStringLiteral("taskSaveFailureText"));
        return reason && reason->text().endsWith(QStringLiteral("Your access was revoked."));
    }));
    EXPECT_EQ(task->findChild<QLabel*>(QStringLiteral("taskSaveFailureText"))->text(),
              QStringLiteral("Saving failed: Bad state: Your access was revoked."));
    EXPECT_EQ(task->findChild<QPlainTextEdit*>(QStringLiteral("taskNotes"))->toPlainText(), notes);
    RootNavigator::instance().goBack();
    QCoreApplication::processEvents();
    tasks->findChild<QToolButton*>(QStringLiteral("crewBoatRefresh"))->click();
    settle(tasks);
    EXPECT_EQ(errorCard(tasks), QStringLiteral("Bad state: Your access was revoked."));
}
