/*
 * Drives the public services panel and its dialog as a user would, by clicking buttons found by
 * object name and reading back the cards. The first test runs against the cloud fixture's own
 * function and switches between two accounts to follow an entry from creation to deletion. The
 * other two replace that function's replies with scripted ones, to bring about failures and to
 * give fixed content for the screenshots. Loading and saving are asynchronous, so a click or
 * refresh is followed by a wait for its visible result before anything is checked.
 */
#include "app/marine_services/marine_public_service_dialog.h"
#include "app/marine_services/marine_public_services_panel.h"
#include "app/ui/modal_overlay.h"
#include "app/ui/switch.h"
#include "tests/app/marine_services/marine_panels_fixture.h"
#include "tests/support/scripted_function.h"

#include <QLabel>
#include <memory>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

using namespace pelorin;

namespace {

using cloud::Json;

class MarinePublicServicesPanelTest : public test::MarinePanelsTest {
protected:
    // Builds a new panel for whoever is signed in, so signIn comes first. Waiting for the load is
    // not enough: the events processed afterwards let the queued show of the new cards run, and
    // names would miss them without it.
    MarinePublicServicesPanel* open()
    {
        auto* panel = place(new MarinePublicServicesPanel);
        EXPECT_TRUE(test::waitUntil([&] { return !panel->isLoading(); }));
        QCoreApplication::processEvents();
        return panel;
    }
    // isVisibleTo asks whether a label would show if the panel did, so cards still hidden are left
    // out whether or not the window itself is on screen.
    static QStringList names(MarinePublicServicesPanel* panel)
    {
        QStringList out;
        for (QLabel* label : panel->findChildren<QLabel*>(QStringLiteral("marinePublicServiceName"))) {
            if (label->isVisibleTo(panel))
                out << label->text();
        }
        return out;
    }
    // Compares the exact text, spaces included, and returns the label's parent, so that later
    // button searches stay within one card. Gives null when no such card is shown.
    static QWidget* cardNamed(MarinePublicServicesPanel* panel, const QString& name)
    {
        for (QLabel* label : panel->findChildren<QLabel*>(QStringLiteral("marinePublicServiceName"))) {
            if (label->text() == name && label->isVisibleTo(panel))
                return label->parentWidget();
        }
        return nullptr;
    }
    // Returns null if no dialog appears in time, which is why callers assert the result before
    // using it.
    MarinePublicServiceDialog* dialog()
    {
        MarinePublicServiceDialog* found = nullptr;
        EXPECT_TRUE(test::waitUntil([&] {
            // A closed dialog lingers until its deferred deletion: only the open one counts.
            test::runDeferredDeletes();
            found = RootNavigator::instance().findChild<MarinePublicServiceDialog*>(
                QStringLiteral("marinePublicServiceDialog"));
            return found != nullptr && found->isVisible();
        }));
        return found;
    }
    // Replaces the whole text of the field; the field's key completes the object name, as in
    // marinePublicServiceField_name.
    static void type(MarinePublicServiceDialog* dialog, const char* field, const QString& text)
    {
        find<QPlainTextEdit>(dialog, QStringLiteral("marinePublicServiceField_") + QLatin1String(field))
            ->setPlainText(text);
    }
    // Saves the open dialog and waits for the panel to list again.
    void save(MarinePublicServicesPanel* panel, MarinePublicServiceDialog* form, const std::function<bool()>& until)
    {
        QTest::mouseClick(find<QPushButton>(form, QStringLiteral("marinePublicServiceSave")), Qt::LeftButton);
        // The caller's condition must be false before the click, or the wait ends before the save
        // has done anything. A failed ASSERT leaves only this helper, not the test that called it.
        ASSERT_TRUE(test::waitUntil(until)) << names(panel).join(u',').toStdString();
    }
};

} // namespace

TEST_F(MarinePublicServicesPanelTest, AnAdministratorsChangesReachTheUsersNextRefresh)
{
    // The user's panel stays open in a window of its own while the administrator works.
    signIn(QString::fromLatin1(kSailor));
    auto userWindow = std::make_unique<QWidget>();
    userWindow->resize(800, 600);
    // This panel belongs to its own window, so the root pages set for the administrator do not
    // replace it.
    auto* userPanel = new MarinePublicServicesPanel(userWindow.get());
    userWindow->show();
    ASSERT_TRUE(test::waitUntil([&] { return !userPanel->isLoading(); }));
    EXPECT_FALSE(userPanel->isAdministrator());
    // Users are not offered the add button at all, rather than a disabled one.
    EXPECT_FALSE(find<QToolButton>(userPanel, QStringLiteral("marinePublicServicesAdd")));
    EXPECT_TRUE(names(userPanel).isEmpty());

    signIn(QString::fromLatin1(kAdmiral));
    MarinePublicServicesPanel* admin = open();
    ASSERT_TRUE(admin->isAdministrator());
    QTest::mouseClick(find<QToolButton>(admin, QStringLiteral("marinePublicServicesAdd")), Qt::LeftButton);
    MarinePublicServiceDialog* form = dialog();
    ASSERT_TRUE(form);
    // A new entry starts out published.
    EXPECT_TRUE(find<Switch>(form, QStringLiteral("marinePublicServicePublished"))->isChecked());
    // The outer spaces are deliberate: they must come back unchanged in the card and in the edit
    // form.
    type(form, "name", QStringLiteral(" Zea Marina "));
    type(form, "category", QStringLiteral("marina"));
    type(form, "region", QStringLiteral("Attica"));
    type(form, "phone", QStringLiteral("+30 210 4280 (VHF 09)"));
    type(form, "website", QStringLiteral("http://zea.example.com"));
    type(form, "description", QStringLiteral("Berths for 670 boats"));
    save(admin, form, [&] { return names(admin) == QStringList{QStringLiteral(" Zea Marina ")}; });
    QWidget* card = cardNamed(admin, QStringLiteral(" Zea Marina "));
    ASSERT_TRUE(card);
    // Any phone gives "Call"; an http website gives no "Website".
    EXPECT_TRUE(find<QPushButton>(card, QStringLiteral("marinePublicServiceCall")));
    EXPECT_FALSE(find<QPushButton>(card, QStringLiteral("marinePublicServiceWebsite")));
    // Kept as a copy, to prove after the edit that the same entry was changed and no second one
    // was added.
    const QString id = admin->visibleEntries().front().value(QStringLiteral("id")).toString();

    // Editing keeps the entry (the id went first) and an https website shows its button.
    QTest::mouseClick(find<QToolButton>(card, QStringLiteral("marinePublicServiceEdit")), Qt::LeftButton);
    form = dialog();
    ASSERT_TRUE(form);
    EXPECT_EQ(find<QPlainTextEdit>(form, QStringLiteral("marinePublicServiceField_name"))->toPlainText(),
              QStringLiteral(" Zea Marina "));
    type(form, "name", QStringLiteral("Zea Marina"));
    type(form, "website", QStringLiteral("https://zea.example.com"));
    save(admin, form, [&] { return names(admin) == QStringList{QStringLiteral("Zea Marina")}; });
    ASSERT_EQ(admin->visibleEntries().size(), 1u);
    EXPECT_EQ(admin->visibleEntries().front().value(QStringLiteral("id")).toString(), id);
    // The card is looked up again because the panel has listed anew since the save, and the
    // earlier pointer may no longer be valid.
    EXPECT_TRUE(find<QPushButton>(cardNamed(admin, QStringLiteral("Zea Marina")),
                                  QStringLiteral("marinePublicServiceWebsite")));

    // The user sees it published; after the administrator unpublishes it the user's next
    // refresh lacks it, while the administrator still lists it.
    signIn(QString::fromLatin1(kSailor));
    // The account is switched back before the refresh so that the call is made as the user. The
    // panel is refreshed explicitly; nothing here relies on it noticing changes by itself.
    auto seen = test::startTask(userPanel->refresh());
    ASSERT_TRUE(test::waitUntil([&] { return seen->done; }));
    EXPECT_EQ(names(userPanel), QStringList{QStringLiteral("Zea Marina")});

    signIn(QString::fromLatin1(kAdmiral));
    admin = open();
    QTest::mouseClick(
        find<QToolButton>(cardNamed(admin, QStringLiteral("Zea Marina")), QStringLiteral("marinePublicServiceEdit")),
        Qt::LeftButton);
    form = dialog();
    ASSERT_TRUE(form);
    find<Switch>(form, QStringLiteral("marinePublicServicePublished"))->setChecked(false);
    QTest::mouseClick(find<QPushButton>(form, QStringLiteral("marinePublicServiceSave")), Qt::LeftButton);
    // The name stays the same this time, so waiting for it would succeed at once. The stored
    // "active" turning false is what shows that the save arrived.
    ASSERT_TRUE(test::waitUntil([&] {
        return !admin->visibleEntries().empty()
            && admin->visibleEntries().front().value(QStringLiteral("active")) == JsonValue(false);
    }));
    EXPECT_EQ(names(admin), QStringList{QStringLiteral("Zea Marina")});

    signIn(QString::fromLatin1(kSailor));
    auto after = test::startTask(userPanel->refresh());
    ASSERT_TRUE(test::waitUntil([&] { return after->done; }));
    EXPECT_TRUE(names(userPanel).isEmpty());
    // An empty list could also come from a failed call; the empty error text rules that out.
    EXPECT_EQ(userPanel->errorText(), QString());
    // Destroys the window together with userPanel, which must not be used after this.
    userWindow.reset();

    // Deleting asks first; "Cancel" keeps it, "Delete" removes it.
    signIn(QString::fromLatin1(kAdmiral));
    admin = open();
    // The answer has to be queued before the click, because the confirmation takes it as soon as
    // it is asked.
    Dialogs::answerNextConfirmForTesting(false);
    QTest::mouseClick(
        find<QToolButton>(cardNamed(admin, QStringLiteral("Zea Marina")), QStringLiteral("marinePublicServiceDelete")),
        Qt::LeftButton);
    // No pending answers means that the question was asked and answered. The next click finds the
    // card by name again, which depends on "Cancel" having kept it.
    ASSERT_TRUE(test::waitUntil([&] { return Dialogs::pendingAnswersForTesting() == 0; }));
    EXPECT_EQ(Dialogs::requestsForTesting().back().title, QStringLiteral("Delete service?"));
    Dialogs::answerNextConfirmForTesting(true);
    QTest::mouseClick(
        find<QToolButton>(cardNamed(admin, QStringLiteral("Zea Marina")), QStringLiteral("marinePublicServiceDelete")),
        Qt::LeftButton);
    ASSERT_TRUE(test::waitUntil([&] { return admin->visibleEntries().empty(); }));
}

TEST_F(MarinePublicServicesPanelTest, AFailedRefreshKeepsTheCardsWithTheFailureAndAFailedSaveSaysWhy)
{
    signIn(QString::fromLatin1(kAdmiral));
    test::ScriptedFunction function(server(), "marinePublicServices");
    // The second entry is unpublished and still gets a card, since an administrator is signed in.
    function.answer({{"items",
                      Json::array({Json{{"id", "1"}, {"name", "Port police"}, {"active", true}},
                                   Json{{"id", "2"}, {"name", "Hidden yard"}, {"active", false}}})}});
    MarinePublicServicesPanel* panel = open();
    EXPECT_EQ(names(panel), (QStringList{QStringLiteral("Port police"), QStringLiteral("Hidden yard")}));

    function.fail(cloud::CallableStatus::Unavailable, "Directory offline.");
    QTest::mouseClick(find<QToolButton>(panel, QStringLiteral("marinePublicServicesRefresh")), Qt::LeftButton);
    ASSERT_TRUE(test::waitUntil([&] { return panel->errorText() == QStringLiteral("Directory offline."); }));
    // The body built again shows its cards once the layout's queued show has run.
    EXPECT_TRUE(test::waitUntil([&] { return !names(panel).isEmpty(); }));
    // The cards from the earlier answer stay, in the same order, next to the error.
    EXPECT_EQ(names(panel), (QStringList{QStringLiteral("Port police"), QStringLiteral("Hidden yard")}));
    EXPECT_EQ(find<QLabel>(panel, QStringLiteral("marinePublicServicesError"))->text(),
              QStringLiteral("Directory offline."));

    function.fail(cloud::CallableStatus::PermissionDenied, "Only administrators may change this list.");
    QTest::mouseClick(find<QToolButton>(panel, QStringLiteral("marinePublicServicesAdd")), Qt::LeftButton);
    MarinePublicServiceDialog* form = dialog();
    ASSERT_TRUE(form);
    // Nothing has been typed: the empty form is still sent, so the refusal shown is the one
    // scripted above.
    QTest::mouseClick(find<QPushButton>(form, QStringLiteral("marinePublicServiceSave")), Qt::LeftButton);
    EXPECT_TRUE(messageShown(QStringLiteral("Only administrators may change this list.")));
    // The call itself is checked too: a new entry goes out without an id, so that it is not taken
    // for an edit, and with "active" as a real boolean.
    const Json sent = function.lastCall();
    EXPECT_EQ(sent["op"], "save");
    EXPECT_FALSE(sent["item"].contains("id"));
    EXPECT_EQ(sent["item"]["active"], true);

    // A successful refresh clears the failure.
    function.answer({{"items", Json::array()}});
    QTest::mouseClick(find<QToolButton>(panel, QStringLiteral("marinePublicServicesRefresh")), Qt::LeftButton);
    ASSERT_TRUE(test::waitUntil([&] { return names(panel).isEmpty(); }));
    EXPECT_EQ(panel->errorText(), QString());
    EXPECT_FALSE(find<QLabel>(panel, QStringLiteral("marinePublicServicesError")));
}

TEST_F(MarinePublicServicesPanelTest, PicturesInBothLanguagesAndThemes)
{
    signIn(QString::fromLatin1(kAdmiral));
    test::ScriptedFunction function(server(), "marinePublicServices");
    // Greek text, a full set of fields and a sparse unpublished entry put both alphabets and both
    // kinds of card into each picture.
    const Json items = Json::array({
        Json{{"id", "1"},
             {"name", "Λιμεναρχείο Πειραιά"},
             {"category", "port_authority"},
             {"region", "Αττική"},
             {"phone", "+30 210 4228 888"},
             {"website", "https://www.hcg.gr"},
             {"description", "24ωρη βάρδια, VHF 12"},
             {"active", true}},
        Json{{"id", "2"}, {"name", "Hidden yard"}, {"category", "boatyard"}, {"active", false}},
    });
    for (const QString& language : {QStringLiteral("en"), QStringLiteral("el")}) {
        LanguageController::instance().setLanguage(language);
        // The previous round ends in the dark theme, so each language has to go back to light
        // before its panel is built.
        test::switchTheme(ThemeMode::Light);
        function.answer({{"items", items}});
        MarinePublicServicesPanel* panel = open();
        test::saveThemeShot(&RootNavigator::instance(),
                            QStringLiteral("marine_public_services_%1_light").arg(language));
        QTest::mouseClick(find<QToolButton>(panel, QStringLiteral("marinePublicServicesAdd")), Qt::LeftButton);
        MarinePublicServiceDialog* form = dialog();
        ASSERT_TRUE(form);
        QCoreApplication::processEvents();
        test::saveThemeShot(&RootNavigator::instance(),
                            QStringLiteral("marine_public_service_dialog_%1_light").arg(language));
        // The theme changes while the dialog is open, so widgets that already exist have to
        // recolour. An empty list means that no light colours were left behind.
        test::switchTheme(ThemeMode::Dark);
        EXPECT_EQ(test::lightColoursShown(&RootNavigator::instance()), QStringList()) << language.toStdString();
        test::saveThemeShot(&RootNavigator::instance(),
                            QStringLiteral("marine_public_service_dialog_%1_dark").arg(language));
        ModalOverlay::close(form);
        // The overlay must be gone before the next picture, which shows the panel alone in the
        // dark theme.
        ASSERT_TRUE(test::waitUntil([&] { return !ModalOverlay::topmost(&RootNavigator::instance()); }));
        QCoreApplication::processEvents();
        test::saveThemeShot(&RootNavigator::instance(), QStringLiteral("marine_public_services_%1_dark").arg(language));
        EXPECT_EQ(find<QLabel>(panel, QStringLiteral("marinePublicServicesTitle"))->text(),
                  language == QLatin1String("el") ? QStringLiteral("Δημόσιος κατάλογος υπηρεσιών")
                                                  : QStringLiteral("Public services directory"));
    }
}
