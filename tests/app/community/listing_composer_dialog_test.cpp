/*
 * Drives the listing composer dialog through its widgets and checks what it shows, what it refuses
 * and what it hands back. Each test opens a form with composerForm, finds widgets by object name,
 * types or chooses in them, then reads widget text, the dialog's live values or the saved result.
 * The result comes through a wait that finishes only when the event loop runs, so it is always
 * read through result(). Detail fields are looked up by their Greek labels even in English forms.
 * The date range dialog is given its answers in advance, and that state is static, so it is reset
 * after each test.
 */
#include "app/community/community_date_range_dialog.h"
#include "app/community/listing_composer_dialog.h"
#include "app/core/clock.h"
#include "app/core/language_controller.h"
#include "app/ui/form_dialog.h"
#include "app/ui/list_tile.h"
#include "app/ui/switch.h"
#include "tests/app/community/listing_test_printers.h"
#include "tests/app/ui/ui_test_support.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

using namespace pelorin;
using ListingType = ListingComposerValues::ListingType;

namespace {

// The form as the composer opens it, over a window of its own, with the form it closes with.
struct ComposerForm {
    std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
    // A borrowed pointer that nothing in this struct deletes. The CV test goes on reading and
    // switching the form after a save has closed it, so the dialog has to outlive its closing for
    // as long as the window is held.
    ListingComposerDialog* dialog = nullptr;
    std::shared_ptr<test::Awaited<std::optional<ListingComposerSaved>>> closed;

    // The form it closed with, once the event loop has handed it on; nothing while it is open.
    std::optional<ListingComposerSaved> result() const
    {
        QCoreApplication::processEvents();
        // A form that closed without saving also gives nullopt, so an empty result alone does not
        // tell a form still open from one that was cancelled.
        return closed->done ? closed->value : std::nullopt;
    }
    // findChild returns null when no child has both this name and this type. Callers use the
    // pointer unchecked, so the names here must match the dialog's object names exactly.
    template <typename T = QWidget> T* child(const QString& name) const { return dialog->findChild<T*>(name); }
    bool shows(const char* row) const
    {
        // isVisibleTo looks at the hidden state of the row and of its parents up to the dialog, so
        // the answer does not depend on whether the window is really on screen.
        return child(QStringLiteral("composerRow_") + QLatin1String(row))->isVisibleTo(dialog);
    }
    QLineEdit* detail(const char* greek) const
    {
        // The detail fields share one object name and are told apart by the detailField property,
        // which holds the Greek label. The result is null when the current form has no field with
        // that label.
        for (QLineEdit* field : dialog->findChildren<QLineEdit*>(QStringLiteral("composerDetail"))) {
            if (field->property("detailField") == QString::fromUtf8(greek))
                return field;
        }
        return nullptr;
    }
    // Captions are read from the accessible name of the field itself, not from a label widget
    // beside it, so a caption that changes with the form has to be updated there too.
    QString caption(const char* field) const { return child<QWidget>(QLatin1String(field))->accessibleName(); }
    void choose(const char* selector, const QString& data) const
    {
        auto* box = child<QComboBox>(QLatin1String(selector));
        const int index = box->findData(data);
        box->setCurrentIndex(index);
        // setCurrentIndex does not emit activated, which Qt keeps for a choice made by the user,
        // so it is emitted by hand. The index is set first because a handler may read the box's
        // current data. Data that is not in the box gives index -1, which clears the selection.
        emit box->activated(index);
    }
};

// Opens a form the way the tests need it: `existing` supplies both the setup's flag and the
// opening values, so the two cannot disagree. `published` is passed apart from it because a draft
// exists too without being published.
ComposerForm composerForm(ListingComposerBoard board, std::optional<JsonValue> existing = {}, bool published = false,
                          JsonValue cv = JsonValue::object(), const char* language = "en")
{
    ListingComposerSetup setup{board, existing.has_value(), published, QLatin1String(language)};
    ListingComposerValues values = ListingComposerRules::opening(existing, board);
    ComposerForm form;
    form.window->resize(1280, 720);
    form.window->show();
    form.dialog = new ListingComposerDialog(setup, std::move(values), std::move(cv));
    ModalOptions options;
    options.dismissible = false;
    // The wait for the form's answer runs beside the test instead of blocking it, so the test can
    // work the widgets first and read `closed` afterwards.
    form.closed = test::awaitInBackground(presentForm<ListingComposerSaved>(form.window.get(), form.dialog, options));
    return form;
}

// The values are option keys such as paros and under12, not labels, because the CV test expects
// the same keys back as the selectors' current data. The crew title serves twice, as the specialty
// and inside the generated title.
JsonValue composerCv()
{
    return JsonValue::parse(R"({"crewTitle":"deckhand","area":"paros","vesselType":"sailing","vesselSize":"under12",
        "seasonal":true,"summary":"Five seasons on charter yachts.","skills":"Knots"})");
}

// A stored listing with a fixed id and title; tests compare against "Old title" to show that
// nothing replaced it. The body holds any "label: value" lines first, then an empty line, then the
// description.
JsonValue composerDraft(const char* category, const QString& body)
{
    JsonValue draft = JsonValue::object();
    draft.insert(QStringLiteral("id"), QStringLiteral("d1"));
    draft.insert(QStringLiteral("category"), QString::fromLatin1(category));
    draft.insert(QStringLiteral("title"), QStringLiteral("Old title"));
    draft.insert(QStringLiteral("body"), body);
    return draft;
}

class ListingComposerDialogTest : public test::UiTest {
protected:
    void TearDown() override
    {
        // The prepared answers and the recorded requests are static to the dialog class. Left in
        // place they would carry over into the next test of the same process and upset its count
        // of requests.
        CommunityDateRangeDialog::resetForTesting();
        UiTest::TearDown();
    }
};

} // namespace

// Compares the complete set of visible rows for each kind of form, so a row that appears where it
// should not fails the case just as an absent one does.
TEST_F(ListingComposerDialogTest, EveryFormShowsItsRowsAndLabelsUnderTheirConditions)
{
    // The visible rows are collected in this order and the lists are compared in order, so each
    // expected list must follow it. A new row has to be added here before its visibility is
    // checked at all.
    const QStringList rows = {"listingType",        "category",     "noCv",  "specialty",    "area", "vessel",
                              "employment",         "areaPort",     "dates", "availability", "pay",  "crewOfferDetails",
                              "seekingWorkDetails", "requirements", "title", "description"};
    struct Case {
        const char* name;
        ListingComposerBoard board;
        std::optional<JsonValue> existing;
        bool published;
        QStringList shown;
        QString titleLabel;
        QString descriptionLabel;
        // The dates and pay captions are compared even where their rows are hidden: the technical
        // form shows neither row but still carries the general captions.
        QString datesLabel;
        QString payLabel;
        QString heading;
    };
    const QString listingTitle = QStringLiteral("Listing title");
    const QString description = QStringLiteral("Description");
    // A board reads as jobs mode, seeking-work view, category filter. In jobs mode an empty second
    // value means the view of both kinds, the one case here that offers the listingType row, since
    // the other two views already settle the type.
    const Case cases[] = {
        {"jobs, both views: a crew offer with the type selector",
         {true, std::nullopt, std::nullopt},
         {},
         false,
         {"listingType", "specialty", "area", "vessel", "employment", "dates", "pay", "crewOfferDetails",
          "requirements", "title", "description"},
         "Job title",
         "Job description",
         "Employment dates",
         "Offered pay (optional)",
         "Create listing"},
        {"jobs, seeking work without a CV: the no-CV row and the switch",
         {true, true, std::nullopt},
         {},
         false,
         {"noCv", "specialty", "area", "vessel", "employment", "dates", "availability", "pay", "seekingWorkDetails",
          "title", "description"},
         listingTitle,
         "Professional summary",
         "Availability dates",
         "Expected pay (optional)",
         "Create listing"},
        {"jobs, seeking crew",
         {true, false, std::nullopt},
         {},
         false,
         {"specialty", "area", "vessel", "employment", "dates", "pay", "crewOfferDetails", "requirements", "title",
          "description"},
         "Job title",
         "Job description",
         "Employment dates",
         "Offered pay (optional)",
         "Create listing"},
        {"freelancers",
         {false, std::nullopt, QStringLiteral("freelancers")},
         {},
         false,
         {"category", "specialty", "areaPort", "dates", "pay", "title", "description"},
         listingTitle,
         description,
         "Dates / duration",
         "Price or budget (optional)",
         "Create listing"},
        {"technical",
         {false, std::nullopt, QStringLiteral("technical")},
         {},
         false,
         {"category", "areaPort", "title", "description"},
         listingTitle,
         description,
         "Dates / duration",
         "Price or budget (optional)",
         "Create listing"},
        {"charters",
         {false, std::nullopt, QStringLiteral("charters")},
         {},
         false,
         {"category", "vessel", "areaPort", "dates", "pay", "title", "description"},
         listingTitle,
         description,
         "Dates / duration",
         "Price or budget (optional)",
         "Create listing"},
        {"discussion",
         {false, std::nullopt, std::nullopt},
         {},
         false,
         {"category", "title", "description"},
         listingTitle,
         description,
         "Dates / duration",
         "Price or budget (optional)",
         "Create listing"},
        {"a published seeking-work listing: no no-CV row",
         {true, true, std::nullopt},
         composerDraft("crew", QStringLiteral("Αγγελία: Αναζητώ εργασία\n\nText")),
         true,
         {"specialty", "area", "vessel", "employment", "dates", "availability", "pay", "seekingWorkDetails", "title",
          "description"},
         listingTitle,
         "Professional summary",
         "Availability dates",
         "Expected pay (optional)",
         "Edit listing"},
        {"a draft is still created",
         {false, std::nullopt, std::nullopt},
         composerDraft("technical", QStringLiteral("Text")),
         false,
         {"category", "areaPort", "title", "description"},
         listingTitle,
         description,
         "Dates / duration",
         "Price or budget (optional)",
         "Create listing"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // No CV is passed, so the form gets an empty object. That is why the new seeking-work case
        // shows the noCv row, which stays hidden in the test that supplies a CV.
        const ComposerForm form = composerForm(c.board, c.existing, c.published);
        QStringList shown;
        for (const QString& row : rows) {
            if (form.shows(row.toLatin1().constData()))
                shown << row;
        }
        EXPECT_EQ(shown, c.shown);
        EXPECT_EQ(form.caption("composerTitleField"), c.titleLabel);
        EXPECT_EQ(form.caption("composerDescription"), c.descriptionLabel);
        EXPECT_EQ(form.caption("composerDates"), c.datesLabel);
        EXPECT_EQ(form.caption("composerPay"), c.payLabel);
        EXPECT_EQ(form.child<QLabel>(QStringLiteral("composerHeading"))->text(), c.heading);
        // The note and the heading follow `published`, not the presence of a listing: the last
        // case opens an existing draft and still reads "Create listing" and "Saved privately".
        EXPECT_EQ(form.child<QLabel>(QStringLiteral("composerNote"))->text(),
                  c.published ? QStringLiteral("Changes will appear on the published listing.")
                              : QStringLiteral("Saved privately and synced with Google Drive when available."));
        // The error line stays hidden until a save has been refused, even though a new form opens
        // with an empty title and description.
        EXPECT_FALSE(form.child(QStringLiteral("composerError"))->isVisibleTo(form.dialog));
    }
}

TEST_F(ListingComposerDialogTest, PickingSeekingWorkFillsTheFormFromTheCvAndEverySelectorShowsTheFilledValue)
{
    const ComposerForm form = composerForm({true, std::nullopt, std::nullopt}, {}, false, composerCv());
    // Typed into the offer before the switch: kept, and never reaching a seeking-work body.
    QTest::keyClicks(form.detail("Καθήκοντα"), QStringLiteral("Deck cleaning"));
    form.choose("composerListingType", QStringLiteral("work"));

    // The title is composed rather than copied: the CV's deckhand becomes the option's label
    // inside a sentence. The selectors below are compared by key, except employment, where the
    // CV's seasonal flag turns into the text "Seasonal".
    EXPECT_EQ(form.child<QLineEdit>(QStringLiteral("composerTitleField"))->text(),
              QStringLiteral("Seeking work as Deckhand"));
    EXPECT_EQ(form.child<QComboBox>(QStringLiteral("composerSpecialty"))->currentData(), QStringLiteral("deckhand"));
    EXPECT_EQ(form.child<QComboBox>(QStringLiteral("composerArea"))->currentData(), QStringLiteral("paros"));
    EXPECT_EQ(form.child<QComboBox>(QStringLiteral("composerVesselType"))->currentData(), QStringLiteral("sailing"));
    EXPECT_EQ(form.child<QComboBox>(QStringLiteral("composerVesselSize"))->currentData(), QStringLiteral("under12"));
    EXPECT_EQ(form.child<QComboBox>(QStringLiteral("composerEmployment"))->currentText(), QStringLiteral("Seasonal"));
    EXPECT_EQ(form.detail("Δεξιότητες")->text(), QStringLiteral("Knots"));
    EXPECT_EQ(form.child<QPlainTextEdit>(QStringLiteral("composerDescription"))->toPlainText(),
              QStringLiteral("Five seasons on charter yachts."));
    EXPECT_FALSE(form.shows("noCv"));
    EXPECT_FALSE(form.shows("requirements"));

    form.child<QPushButton>(QStringLiteral("composerSave"))->click();
    // An assertion that stops the test, because the next lines read through the optional.
    ASSERT_TRUE(form.result().has_value());
    const QString body = form.result()->body;
    EXPECT_TRUE(body.contains(QStringLiteral("Δεξιότητες: Knots")));
    // The saved form carries two views of the same input: the body has only the lines of the
    // chosen listing type, while values.details keeps the entries of both.
    EXPECT_FALSE(body.contains(QStringLiteral("Deck cleaning")));
    EXPECT_EQ(form.result()->values.details.value(QStringLiteral("Καθήκοντα")), QStringLiteral("Deck cleaning"));

    // Back to the offer: what was typed there is still there.
    form.choose("composerListingType", QStringLiteral("crew"));
    EXPECT_EQ(form.detail("Καθήκοντα")->text(), QStringLiteral("Deck cleaning"));
    EXPECT_TRUE(form.shows("requirements"));

    // A title typed before the fill stays, and an edited listing is never filled.
    const ComposerForm typed = composerForm({true, std::nullopt, std::nullopt}, {}, false, composerCv());
    QTest::keyClicks(typed.child<QLineEdit>(QStringLiteral("composerTitleField")), QStringLiteral("Mine"));
    // The fill decides field by field: the typed title blocks only the title, and the empty
    // specialty still takes the CV's value.
    typed.choose("composerListingType", QStringLiteral("work"));
    EXPECT_EQ(typed.child<QLineEdit>(QStringLiteral("composerTitleField"))->text(), QStringLiteral("Mine"));
    EXPECT_EQ(typed.child<QComboBox>(QStringLiteral("composerSpecialty"))->currentData(), QStringLiteral("deckhand"));
    const ComposerForm edited = composerForm({true, std::nullopt, std::nullopt},
                                             composerDraft("crew", QStringLiteral("Text")), false, composerCv());
    // An existing listing switches type without any fill, although the CV is there. Its body has
    // no area line, so the area stays at its empty choice instead of becoming paros.
    edited.choose("composerListingType", QStringLiteral("work"));
    EXPECT_EQ(edited.child<QLineEdit>(QStringLiteral("composerTitleField"))->text(), QStringLiteral("Old title"));
    EXPECT_EQ(edited.child<QComboBox>(QStringLiteral("composerArea"))->currentData(), QString());
}

// Works through one form by repeated saves. Each save reports only the first failing rule, so
// correcting one field brings up the next message: openings, then years, then the total length.
TEST_F(ListingComposerDialogTest, NumbersTakeDigitsWithinTheirLimitAndAReadBackValueIsRefusedUntilEdited)
{
    // Neither value could be typed into its field: one has four digits and the other is a word.
    // Read back from a body they are shown unchanged, so the user sees what is refused instead of
    // finding it silently altered.
    const QString body = QStringLiteral("Αριθμός θέσεων: 1000\nΕλάχιστα έτη εμπειρίας: πολλά\n\nText");
    const ComposerForm form = composerForm({true, false, std::nullopt}, composerDraft("crew", body));
    QLineEdit* openings = form.detail("Αριθμός θέσεων");
    QLineEdit* years = form.detail("Ελάχιστα έτη εμπειρίας");
    EXPECT_EQ(openings->text(), QStringLiteral("1000"));
    EXPECT_EQ(years->text(), QStringLiteral("πολλά"));
    // The hint only asks an on-screen keyboard for digits and filters nothing by itself; the
    // filtering is tested by typing further down.
    EXPECT_TRUE(openings->inputMethodHints().testFlag(Qt::ImhDigitsOnly));

    auto* save = form.child<QPushButton>(QStringLiteral("composerSave"));
    save->click();
    // A refused save leaves the form open, with what was entered still in place for correction.
    EXPECT_FALSE(form.result().has_value());
    auto* error = form.child<QLabel>(QStringLiteral("composerError"));
    EXPECT_TRUE(error->isVisibleTo(form.dialog));
    EXPECT_EQ(error->text(), QStringLiteral("Enter between 1 and 999 openings."));

    // Moves the cursor to the end without selecting, so Backspace removes just the last zero and
    // 1000 becomes 100, which is inside the range 1 to 999.
    openings->end(false);
    QTest::keyClick(openings, Qt::Key_Backspace);
    EXPECT_EQ(openings->text(), QStringLiteral("100"));
    save->click();
    EXPECT_EQ(error->text(), QStringLiteral("Enter minimum years of experience from 0 to 99."));
    // Typing: letters are dropped and the field holds two digits at most.
    years->clear();
    QTest::keyClicks(years, QStringLiteral("1x234"));
    EXPECT_EQ(years->text(), QStringLiteral("12"));
    // The field already holds "Old title", 9 characters, so 91 of the 120 typed letters fit before
    // the limit of 100.
    QTest::keyClicks(form.child<QLineEdit>(QStringLiteral("composerTitleField")), QString(120, QLatin1Char('t')));
    EXPECT_EQ(form.child<QLineEdit>(QStringLiteral("composerTitleField"))->text().size(), 100);
    // A character of two UTF-16 units across a limit goes whole: half of it is no text to save.
    const QString ship = QStringLiteral("\U0001F6A2");
    auto* title = form.child<QLineEdit>(QStringLiteral("composerTitleField"));
    title->clear();
    QTest::keyClicks(title, QString(99, QLatin1Char('t')));
    // keyClicks sends one event for each UTF-16 unit and would split the pair itself, so a single
    // event carries both units. With 99 letters in place the pair would make 101, and the field
    // stays at 99 rather than taking one half.
    QKeyEvent typed(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, ship);
    QApplication::sendEvent(title, &typed);
    EXPECT_EQ(title->text(), QString(99, QLatin1Char('t')));
    form.child<QPlainTextEdit>(QStringLiteral("composerDescription"))
        ->setPlainText(QString(1999, QLatin1Char('d')) + ship);
    EXPECT_EQ(form.dialog->values().description, QString(1999, QLatin1Char('d')));
    form.child<QPlainTextEdit>(QStringLiteral("composerDescription"))->setPlainText(QString(2100, QLatin1Char('d')));
    EXPECT_EQ(form.dialog->values().description.size(), 2000);
    // The description alone now sits exactly at its limit. The lines for openings (100) and years
    // (12) are written into the same body and push it past 2,000, so the save is refused.
    save->click();
    EXPECT_EQ(error->text(), QStringLiteral("The description and listing details must fit within 2,000 characters."));
    form.child<QPlainTextEdit>(QStringLiteral("composerDescription"))->setPlainText(QStringLiteral("Two deckhands."));
    save->click();
    ASSERT_TRUE(form.result().has_value());
    EXPECT_EQ(form.result()->values.details.value(QStringLiteral("Ελάχιστα έτη εμπειρίας")), QStringLiteral("12"));
}

TEST_F(ListingComposerDialogTest, TheCategoryClearsTheSpecialtyTheAreaNamesThePortAndTicksAreCountedInGreek)
{
    const ComposerForm plain = composerForm({false, std::nullopt, QStringLiteral("freelancers")});
    plain.choose("composerSpecialty", QStringLiteral("electrician"));
    EXPECT_EQ(plain.dialog->values().specialty, QStringLiteral("electrician"));
    // The specialty is cleared from the values and not merely hidden with its row, so going back
    // to freelancers below finds an empty selector instead of electrician.
    plain.choose("composerCategory", QStringLiteral("charters"));
    EXPECT_TRUE(plain.dialog->values().specialty.isEmpty());
    EXPECT_FALSE(plain.shows("specialty"));
    plain.choose("composerCategory", QStringLiteral("freelancers"));
    EXPECT_EQ(plain.child<QComboBox>(QStringLiteral("composerSpecialty"))->currentData(), QString());

    // The language is set in two places: here on the shared controller, and in the setup of the
    // form opened next.
    LanguageController::instance().setLanguage(QStringLiteral("el"));
    const ComposerForm crew = composerForm({true, false, std::nullopt}, {}, false, JsonValue::object(), "el");
    auto* location = crew.child<QLineEdit>(QStringLiteral("composerLocation"));
    EXPECT_EQ(location->accessibleName(), QStringLiteral("Συγκεκριμένο λιμάνι (προαιρετικά)"));
    // With the area "other" the port field is the only place that names the area, so its caption
    // drops the word for optional. The rules refuse such a listing when the port is blank.
    crew.choose("composerArea", QStringLiteral("other"));
    EXPECT_EQ(location->accessibleName(), QStringLiteral("Η δική σου περιοχή ή λιμάνι"));
    EXPECT_EQ(location->placeholderText(), QStringLiteral("π.χ. Γαλαξίδι"));

    auto* count = crew.child<QLabel>(QStringLiteral("composerCertificatesCount"));
    EXPECT_EQ(count->text(), QStringLiteral("0 επιλεγμένα"));
    EXPECT_FALSE(crew.child(QStringLiteral("composerCertificatesEntries"))->isVisibleTo(crew.dialog));
    // The list of certificates starts folded, and only the toggle shows its entries. The count is
    // a separate label that follows the ticks.
    crew.child<QToolButton>(QStringLiteral("composerCertificatesToggle"))->click();
    EXPECT_TRUE(crew.child(QStringLiteral("composerCertificatesEntries"))->isVisibleTo(crew.dialog));
    crew.child<QCheckBox>(QStringLiteral("composerTick_first_aid"))->click();
    EXPECT_EQ(count->text(), QStringLiteral("1 επιλεγμένο"));
    crew.child<QCheckBox>(QStringLiteral("composerTick_stcw_basic"))->click();
    EXPECT_EQ(count->text(), QStringLiteral("2 επιλεγμένα"));
    // Keys are kept in the order they were ticked, and removing one leaves the others in place.
    EXPECT_EQ(crew.dialog->values().certificateKeys, (QStringList{"first_aid", "stcw_basic"}));
    crew.child<QCheckBox>(QStringLiteral("composerTick_first_aid"))->click();
    EXPECT_EQ(crew.dialog->values().certificateKeys, QStringList{"stcw_basic"});
    // Languages take a different Greek ending from certificates, so the two counts cannot share
    // one text.
    EXPECT_EQ(crew.child<QLabel>(QStringLiteral("composerLanguagesCount"))->text(), QStringLiteral("0 επιλεγμένες"));

    // A vessel read back that matches no option shows as a line under the selectors.
    const ComposerForm charter = composerForm(
        {false, std::nullopt, std::nullopt}, composerDraft("charters", QStringLiteral("Σκάφος: Γολέτα 30 μ.\n\nText")));
    EXPECT_TRUE(charter.child(QStringLiteral("composerVesselText"))->isVisibleTo(charter.dialog));
    charter.choose("composerVesselType", QStringLiteral("motor"));
    // Choosing a type replaces the text that was read back, and with no size chosen the vessel is
    // the type alone. The text is English although the controller was switched to Greek above,
    // because this form was set up with "en".
    EXPECT_EQ(charter.dialog->values().vessel, QStringLiteral("Motor yacht"));
    EXPECT_FALSE(charter.child(QStringLiteral("composerVesselText"))->isVisibleTo(charter.dialog));
}

TEST_F(ListingComposerDialogTest, TheDatesFieldTakesThePickedRangeAndACancelChangesNothing)
{
    // Taken from the application's clock, because the bounds the form asks for are counted from
    // today and are compared with this date below.
    const QDate today = Clock::instance().now().date();
    const ComposerForm form = composerForm({false, std::nullopt, QStringLiteral("charters")});
    auto* dates = form.child<QLineEdit>(QStringLiteral("composerDates"));
    // Nothing can be typed here, so a date text in this field comes from a picked range or from a
    // listing read back.
    EXPECT_TRUE(dates->isReadOnly());
    // The answer has to be waiting before the picker is triggered, because the request takes it in
    // place of a user's choice.
    CommunityDateRangeDialog::answerNextForTesting(CommunityDateRange{today.addDays(3), today.addDays(40)});
    form.child<QAction>(QStringLiteral("composerDatesPick"))->trigger();
    ASSERT_TRUE(test::waitUntil([&] { return !dates->text().isEmpty(); }));
    EXPECT_EQ(dates->text(), ListingComposerRules::datesText({today.addDays(3), today.addDays(40)}));
    ASSERT_EQ(CommunityDateRangeDialog::requestsForTesting().size(), 1);
    const CommunityDateRangeRequest asked = CommunityDateRangeDialog::requestsForTesting().front();
    // The bounds are plain day counts, 365 back and 3650 ahead. The preset is empty since no range
    // had been picked when this request was made.
    EXPECT_EQ(asked.first, today.addDays(-365));
    EXPECT_EQ(asked.last, today.addDays(3650));
    EXPECT_EQ(asked.preset, std::nullopt);

    CommunityDateRangeDialog::answerNextForTesting(std::nullopt);
    // A click on the field opens the picker just as its action does. The prepared answer is empty
    // this time, which stands for a cancel.
    QTest::mouseClick(dates, Qt::LeftButton);
    // A cancel changes no text to wait for, so the test waits for the second request instead. The
    // events are then processed so that the empty answer has its chance to reach the field before
    // the comparison.
    ASSERT_TRUE(test::waitUntil([&] { return CommunityDateRangeDialog::requestsForTesting().size() == 2; }));
    QCoreApplication::processEvents();
    EXPECT_EQ(dates->text(), ListingComposerRules::datesText({today.addDays(3), today.addDays(40)}));
    EXPECT_EQ(form.dialog->values().dates, dates->text());
}
