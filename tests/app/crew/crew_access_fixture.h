#pragma once

#include "app/core/clock.h"
#include "app/crew/crew_access_screen.h"
#include "tests/app/crew/crew_boat_fixture.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace pelorin::test {

inline const QString kCrewNewcomerD = QStringLiteral("newcomer-d@example.com");

// The crew boat fixture's workspace and people, and the crew and access page opened by its route.
class CrewAccessFixture : public CrewBoatFixture {
public:
    CrewAccessScreen* openAccess(const QString& uuid, const QString& name)
    {
        auto* screen = qobject_cast<CrewAccessScreen*>(RootNavigator::instance().makeNamed(
            QLatin1String(routes::kCrewAccess), CrewAccessArguments{uuid, name}.toMap()));
        EXPECT_TRUE(screen);
        closed = awaitInBackground(RootNavigator::instance().push(screen));
        EXPECT_TRUE(screen->isBusy());
        settleAccess(screen);
        return screen;
    }

    static void settleAccess(CrewAccessScreen* screen)
    {
        EXPECT_TRUE(waitUntil([&] { return !screen->isBusy(); }));
        QCoreApplication::processEvents();
        runDeferredDeletes();
    }

    template <typename T = QWidget> static T* shownIn(QWidget* screen, const QString& name)
    {
        for (T* widget : screen->findChildren<T*>(name)) {
            if (widget->isVisibleTo(screen))
                return widget;
        }
        return nullptr;
    }

    static QString shownText(QWidget* screen, const QString& name)
    {
        auto* label = shownIn<QLabel>(screen, name);
        return label ? label->text() : QString();
    }

    // The workspace rows as "name | position", in the order shown.
    static QStringList workspaceRows(QWidget* screen)
    {
        QStringList rows;
        for (ListTile* tile : cards(screen, QStringLiteral("workspaceRow")))
            rows << tile->title() + QStringLiteral(" | ") + tile->subtitle();
        return rows;
    }

    // The invitation cards as "boat | sender", in the order shown.
    static QStringList inviteCards(QWidget* screen)
    {
        QStringList found;
        for (int i = 0;; ++i) {
            QWidget* card = shownIn(screen, QStringLiteral("inviteCard%1").arg(i));
            if (!card)
                return found;
            found << card->findChild<QLabel*>(QStringLiteral("inviteBoatName"))->text() + QStringLiteral(" | ")
                    + card->findChild<QLabel*>(QStringLiteral("inviteSender"))->text();
        }
    }

    static void press(QWidget* screen, const QString& name)
    {
        auto* button = shownIn<QAbstractButton>(screen, name);
        ASSERT_TRUE(button) << name.toStdString();
        button->click();
    }

    // The operations since the last take, the two reads of a load (sent together) in name order.
    std::vector<std::string> takeLoadOps()
    {
        std::vector<std::string> ops = takeOps();
        for (std::size_t i = 0; i + 1 < ops.size(); ++i) {
            if ((ops[i] == "listInvites" && ops[i + 1] == "listBoats"))
                std::swap(ops[i], ops[i + 1]);
        }
        return ops;
    }

    std::size_t opCount()
    {
        std::lock_guard lock(opLog->mutex);
        return opLog->ops.size();
    }

    // The server lists workspaces and invitations by their creation time, which the fake clock
    // holds still: each row made gets the next millisecond, so the order is the order made.
    void numberCreations()
    {
        // Counted up from an hour ago: an invitation stays open for a week from its creation.
        const qint64 base = Clock::instance().nowUtc().toMSecsSinceEpoch() - 3600 * 1000;
        server().service().store().withDatabase([base](Database& db) {
            for (const char* table : {"crew_workspaces", "crew_invites"})
                db.execute(QStringLiteral("UPDATE %1 SET created_ms = ? + rowid").arg(QLatin1String(table)), {base});
        });
    }

    // A workspace of owner A named name; its id.
    QString ownerWorkspace(const char* requestId, const char* name)
    {
        signIn(kCrewOwnerA);
        return crewOk(QStringLiteral("createBoat"), crewObject({{"requestId", requestId}, {"name", name}}))
            .value(QStringLiteral("id"))
            .toString();
    }

    void inviteTo(const QString& workspace, const QString& email, JsonValue fields)
    {
        signIn(kCrewOwnerA);
        fields.insert(QStringLiteral("boatId"), workspace);
        fields.insert(QStringLiteral("email"), email);
        crewOk(QStringLiteral("invite"), std::move(fields));
    }
};

} // namespace pelorin::test
