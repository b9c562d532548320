/*
 * Operates the crew dialog as a user would, finding its widgets by object name and reading the
 * choice it returns. show() starts the dialog in the background and waits for its overlay; a test
 * then clicks and types, and waits for `result` to be done before it reads the value. The value is
 * empty after a cancel, and otherwise holds the embarkation details and the chosen uids. The page,
 * the member list and the latest result are shared through the fixture, so a second show()
 * replaces the first result.
 */
#include "app/charters/crew_manifest_dialog.h"
#include "app/core/language_controller.h"
#include "app/core/texts.h"
#include "app/ui/app_theme.h"
#include "app/ui/modal_overlay.h"
#include "app/ui/root_navigator.h"
#include "app/ui/theme_controller.h"
#include "tests/app/ui/ui_test_support.h"
#include "tests/support/screen_test.h"
#include "tests/support/test_environment.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

using namespace pelorin;

namespace {

// The crew dialog of one charter over a page of the navigator.
class CrewManifestDialogTest : public test::ScreenTest<test::TestEnvironment> {
protected:
    // The list has two members who may be chosen, m and n. The other two each miss one condition:
    // i has consent but is not ready, while x is ready but gave no consent. x also has no name,
    // and neither i nor x has a role.
    void SetUp() override
    {
        ScreenTest::SetUp();
        RootNavigator::instance().setRoot(page = new QWidget);
        RootNavigator::instance().show();
        members = crewManifestMembers(
            JsonValue::parse(R"([{"uid":"m","name":"Maria <b>Pappa</b>","role":"captain","consent":true,"ready":true},)"
                             R"({"uid":"n","name":"Nikos & Sons","role":"crew","consent":true,"ready":true},)"
                             R"({"uid":"i","name":"Ioanna","consent":true,"ready":false},)"
                             R"({"uid":"x","consent":false,"ready":true}])"));
    }

    // Opens with a valid date and time but an empty port, so a test that wants to export must fill
    // in the port first. The helper returns a value, which rules out ASSERT inside it; callers
    // have to check the overlay themselves before using it.
    ModalOverlay* show(const CrewManifestSelection& selection)
    {
        result = test::awaitInBackground(CrewManifestDialog::ask(
            page, members, selection, {QStringLiteral("2025-06-01"), QStringLiteral("11:00"), QString()},
            LanguageController::instance().language()));
        ModalOverlay* overlay = nullptr;
        EXPECT_TRUE(test::waitUntil([&] { return (overlay = ModalOverlay::topmost(page)) != nullptr; }));
        return overlay;
    }
    // Widgets that were replaced may still wait for their deferred deletion and would be found
    // under the same name. Running the deletions first leaves the current ones. For the same
    // reason, look a widget up again after a click that may rebuild it.
    template <typename T = QWidget> T* child(ModalOverlay* overlay, const char* name) const
    {
        test::runDeferredDeletes();
        return overlay->findChild<T*>(QString::fromLatin1(name));
    }
    // The boxes share one object name and are told apart by their "uid" property. An unknown uid
    // gives null.
    QCheckBox* box(ModalOverlay* overlay, const char* uid) const
    {
        test::runDeferredDeletes();
        for (QCheckBox* check : overlay->findChildren<QCheckBox*>(QStringLiteral("crewManifestCheck"))) {
            if (check->property("uid").toString() == QLatin1String(uid))
                return check;
        }
        return nullptr;
    }

    QWidget* page = nullptr;
    std::vector<CrewManifestMember> members;
    std::shared_ptr<test::Awaited<std::optional<CrewManifestChoice>>> result;
};

} // namespace

TEST_F(CrewManifestDialogTest, OnlyEligibleCrewCanBeChosenAndTheToggleCoversExactlyThem)
{
    // Starts with one eligible member chosen, so the toggle has something left to add.
    CrewManifestSelection selection(members, {QStringLiteral("n")});
    ModalOverlay* overlay = show(selection);
    ASSERT_TRUE(overlay);
    EXPECT_EQ(child<QLabel>(overlay, "crewManifestCount")->text(), QStringLiteral("Selected crew: 1"));
    EXPECT_TRUE(box(overlay, "m")->isEnabled());
    EXPECT_FALSE(box(overlay, "i")->isEnabled());
    EXPECT_FALSE(box(overlay, "x")->isEnabled());
    // A name from the cloud is text, never markup; a member without one is "Crew".
    EXPECT_EQ(box(overlay, "m")->text(), QStringLiteral("Maria <b>Pappa</b>"));
    EXPECT_EQ(box(overlay, "x")->text(), QStringLiteral("Crew"));
    // A doubled ampersand is how a box shows one rather than underlining the next letter.
    EXPECT_EQ(box(overlay, "n")->text(), QStringLiteral("Nikos && Sons"));
    QStringList subtitles;
    for (QLabel* label : overlay->findChildren<QLabel*>(QStringLiteral("crewManifestSubtitle")))
        subtitles << label->text();
    // The rows follow the shown names in alphabetical order, Crew, Ioanna, Maria, Nikos, and not
    // the order of the JSON. The two who cannot be chosen show the reason where the others show
    // their role.
    EXPECT_EQ(subtitles, (QStringList{"Consent required", "Incomplete identity", "captain", "crew"}));

    auto* toggle = child<QPushButton>(overlay, "crewManifestToggleAll");
    EXPECT_EQ(toggle->text(), QStringLiteral("Select all eligible crew"));
    // With n already chosen, the toggle adds m and the count becomes 2 of 4. i and x stay out, and
    // once each eligible member is chosen the button offers the opposite action.
    toggle->click();
    EXPECT_TRUE(box(overlay, "n")->isChecked() && box(overlay, "m")->isChecked());
    EXPECT_EQ(child<QLabel>(overlay, "crewManifestCount")->text(), QStringLiteral("Selected crew: 2"));
    EXPECT_EQ(child<QPushButton>(overlay, "crewManifestToggleAll")->text(), QStringLiteral("Deselect all"));
    child<QPushButton>(overlay, "crewManifestToggleAll")->click();
    EXPECT_FALSE(box(overlay, "n")->isChecked() || box(overlay, "m")->isChecked());
    EXPECT_EQ(child<QLabel>(overlay, "crewManifestCount")->text(), QStringLiteral("Selected crew: 0"));
    // An empty selection disables the export, so the dialog cannot return an empty crew this way.
    EXPECT_FALSE(child<QPushButton>(overlay, "crewManifestExportButton")->isEnabled());

    box(overlay, "m")->click();
    EXPECT_EQ(child<QLabel>(overlay, "crewManifestCount")->text(), QStringLiteral("Selected crew: 1"));
    // The spaces around the port come back unchanged in the result: the dialog does not trim what
    // was typed.
    child<QLineEdit>(overlay, "crewManifestPort")->setText(QStringLiteral(" Lavrio "));
    child<QPushButton>(overlay, "crewManifestExportButton")->click();
    // The dialog finishes asynchronously, so the value can be read only after this wait. The next
    // check guards the dereferences that follow.
    ASSERT_TRUE(test::waitUntil([&] { return result->done; }));
    ASSERT_TRUE(result->value);
    EXPECT_EQ(result->value->embarkation.date, QStringLiteral("2025-06-01"));
    EXPECT_EQ(result->value->embarkation.time, QStringLiteral("11:00"));
    EXPECT_EQ(result->value->embarkation.port, QStringLiteral(" Lavrio "));
    EXPECT_EQ(result->value->crew, QStringList{"m"});
}

TEST_F(CrewManifestDialogTest, WithNobodyEligibleThereIsNoToggleAndNothingToSave)
{
    // Consent withdrawn since the selection was stored, and an identity that became incomplete.
    members = {{QStringLiteral("m"), QStringLiteral("Maria"), QStringLiteral("crew"), false, true},
               {QStringLiteral("n"), QStringLiteral("Nikos"), QStringLiteral("crew"), true, false}};
    // Both stored uids name members who no longer qualify. They must drop out of the selection
    // instead of staying checked behind a disabled box.
    CrewManifestSelection selection(members, {QStringLiteral("m"), QStringLiteral("n")});
    ModalOverlay* overlay = show(selection);
    ASSERT_TRUE(overlay);
    EXPECT_EQ(child(overlay, "crewManifestToggleAll"), nullptr);
    EXPECT_FALSE(box(overlay, "m")->isChecked());
    EXPECT_FALSE(child<QPushButton>(overlay, "crewManifestExportButton")->isEnabled());
    // Cancelling still completes the request, with an empty value, so a caller waiting for the
    // dialog is not left hanging.
    child<QPushButton>(overlay, "crewManifestCancelButton")->click();
    ASSERT_TRUE(test::waitUntil([&] { return result->done; }));
    EXPECT_FALSE(result->value);

    // The first dialog is finished by now, so the overlay found next belongs to the one opened
    // with an empty list.
    members.clear();
    CrewManifestSelection none(members, {});
    ModalOverlay* empty = show(none);
    EXPECT_EQ(child<QLabel>(empty, "crewManifestEmpty")->text(), QStringLiteral("No active crew members found."));
}

TEST_F(CrewManifestDialogTest, AWrongDateTimeOrPortKeepsTheDialogOpenWithTheReasonAtTheField)
{
    CrewManifestSelection selection(members, {QStringLiteral("m")});
    ModalOverlay* overlay = show(selection);
    ASSERT_TRUE(overlay);
    auto* date = child<QLineEdit>(overlay, "crewManifestDate");
    auto* time = child<QLineEdit>(overlay, "crewManifestTime");
    auto* port = child<QLineEdit>(overlay, "crewManifestPort");
    // Each field fails in its own way: 30 February has the right form but is no real day, 7:30
    // lacks the leading zero of HH:MM, and the port is still empty. One press must report the
    // three together.
    date->setText(QStringLiteral("2025-02-30"));
    time->setText(QStringLiteral("7:30"));
    child<QPushButton>(overlay, "crewManifestExportButton")->click();
    // Gives a result time to arrive; without this, the check that the dialog is still open could
    // pass just because nothing had run yet.
    QCoreApplication::processEvents();
    EXPECT_FALSE(result->done);
    EXPECT_EQ(ModalOverlay::topmost(page), overlay);
    // Gives empty text for a missing label as well as for a hidden one, so a test need not know
    // which way the dialog removes a message. Visibility is judged relative to the overlay.
    const auto message = [&](const char* name) {
        QLabel* line = child<QLabel>(overlay, name);
        return line && line->isVisibleTo(overlay) ? line->text() : QString();
    };
    EXPECT_EQ(message("crewManifestDateMessage"), QStringLiteral("Enter a valid embarkation date (YYYY-MM-DD)."));
    EXPECT_EQ(message("crewManifestTimeMessage"), QStringLiteral("Enter a valid embarkation time (HH:MM)."));
    EXPECT_EQ(message("crewManifestPortMessage"), QStringLiteral("Enter the embarkation port."));
    // The refused text stays as typed and the crew stays checked, so the user corrects the entry
    // instead of starting again.
    EXPECT_EQ(date->text(), QStringLiteral("2025-02-30"));
    EXPECT_EQ(time->text(), QStringLiteral("7:30"));
    EXPECT_TRUE(box(overlay, "m")->isChecked());
    // The date is the first of the three wrong fields, and the focus goes there.
    EXPECT_EQ(overlay->focusWidget(), date);

    // An edit takes its field's reason away; the next press checks everything again.
    date->setText(QStringLiteral("2025-02-28"));
    EXPECT_EQ(message("crewManifestDateMessage"), QString());
    port->setText(QStringLiteral("Lavrio"));
    // Date and port are good now and the time is still wrong, so one remaining error is enough to
    // keep the dialog open.
    child<QPushButton>(overlay, "crewManifestExportButton")->click();
    QCoreApplication::processEvents();
    EXPECT_FALSE(result->done);
    EXPECT_EQ(message("crewManifestTimeMessage"), QStringLiteral("Enter a valid embarkation time (HH:MM)."));
    // With the leading zero added the last error is gone, and the same button now finishes the
    // dialog.
    time->setText(QStringLiteral("07:30"));
    child<QPushButton>(overlay, "crewManifestExportButton")->click();
    ASSERT_TRUE(test::waitUntil([&] { return result->done; }));
    ASSERT_TRUE(result->value);
    EXPECT_EQ(result->value->embarkation.date, QStringLiteral("2025-02-28"));
    EXPECT_EQ(result->value->embarkation.time, QStringLiteral("07:30"));
    EXPECT_EQ(result->value->embarkation.port, QStringLiteral("Lavrio"));
}

TEST_F(CrewManifestDialogTest, TheDialogReadsInBothLanguagesInLightAndDark)
{
    // PELORIN_CREW_MANIFEST_SHOTS names a folder for pictures of each variant, to look at.
    const QString shots = qEnvironmentVariable("PELORIN_CREW_MANIFEST_SHOTS");
    // Two modes and two languages give four dialogs, opened one after another over the same page.
    for (const ThemeMode mode : {ThemeMode::Light, ThemeMode::Dark}) {
        ThemeController::instance().setMode(mode);
        const AppTheme theme = AppTheme::current();
        // The palette and style sheet are applied to the application before the dialog is built,
        // so each picture shows the theme its file name states.
        QApplication::setPalette(theme.palette());
        qApp->setStyleSheet(theme.styleSheet());
        for (const char* language : {"en", "el"}) {
            // Has to come before show(), which passes the current language to the dialog as it
            // opens.
            LanguageController::instance().setLanguage(QLatin1String(language));
            CrewManifestSelection selection(members, {QStringLiteral("m")});
            ModalOverlay* overlay = show(selection);
            ASSERT_TRUE(overlay);
            EXPECT_EQ(child<QLabel>(overlay, "crewManifestTitle")->text(),
                      pickText(QLatin1String(language), "Πλήρωμα ναύλωσης", "Charter crew manifest"));
            EXPECT_EQ(child<QPushButton>(overlay, "crewManifestExportButton")->text(),
                      pickText(QLatin1String(language), "Αποθήκευση && Excel", "Save && export Excel"));
            // The scroll bars settle once the overlay has been laid out.
            QCoreApplication::processEvents();
            if (!shots.isEmpty())
                RootNavigator::instance().grab().save(QDir(shots).filePath(
                    QStringLiteral("crew_dialog_%1_%2.png").arg(QLatin1String(language), themeModeName(mode))));
            // Closes the dialog without pressing its buttons and waits until the request ends. An
            // overlay left open could be taken by the next show() for its own.
            ModalOverlay::close(overlay->content());
            ASSERT_TRUE(test::waitUntil([&] { return result->done; }));
        }
    }
}
