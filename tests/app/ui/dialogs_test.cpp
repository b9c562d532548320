/*
 * Drives Dialogs, ModalOverlay and presentForm through the results they hand back. A test usually
 * starts a dialog over the fixture's page with awaitInBackground, finds its widgets by object name
 * in the topmost overlay, clicks or types, and waits for the result before checking its value.
 * Queued answers take another path: the call completes at once, no overlay appears, and the
 * request is kept for reading. The overlay has to be looked up anew for each dialog, because
 * answering one removes its overlay from the page.
 */
#include "app/core/texts.h"
#include "app/ui/app_theme.h"
#include "app/ui/dialogs.h"
#include "app/ui/form_dialog.h"
#include "app/ui/modal_overlay.h"
#include "app/ui/theme_controller.h"
#include "tests/app/ui/theme_switch_check.h"
#include "tests/app/ui/ui_test_support.h"

#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTextLayout>
#include <functional>
#include <optional>

namespace {

struct TypedTestForm {
    QString name;
    int count = 0;
};

} // namespace

// Lets a QVariant carry the form, which is how ModalOverlay::close takes a value. The macro has to
// stand outside any namespace, so the unnamed one is closed before it and opened again below.
Q_DECLARE_METATYPE(TypedTestForm)

using namespace pelorin;

namespace {

class DialogsTest : public test::UiTest {
protected:
    QWidget* page = nullptr;

    // The page becomes the navigator's root before any dialog opens, since the tests measure
    // overlays against its rect and judge visibility through the navigator.
    void SetUp() override
    {
        UiTest::SetUp();
        page = new QWidget;
        page->setObjectName(QStringLiteral("page"));
        navigatorWithRoot(page);
    }

    // Gives null both when no overlay is open and when the topmost one has no T of that name.
    // Widgets of the page itself are not searched.
    template <typename T> T* inDialog(const char* name)
    {
        ModalOverlay* overlay = ModalOverlay::topmost(page);
        return overlay ? overlay->findChild<T*>(QString::fromUtf8(name)) : nullptr;
    }
};

// This is no coroutine: it passes on the task from Dialogs::confirm, so an exception thrown while
// the question is being asked reaches the caller directly.
QCoro::Task<bool> confirmDelete(QWidget* parent)
{
    return Dialogs::confirm(parent, QStringLiteral("Delete boat?"), QStringLiteral("This cannot be undone."),
                            QStringLiteral("Delete"), QStringLiteral("Cancel"));
}

} // namespace

TEST_F(DialogsTest, QueuedAnswersAreGivenAtOnceWithoutShowingAnything)
{
    // The answers are queued in the order of the five calls below, each of the kind its call
    // expects. A choice is an index, so 2 means Catamaran, and nullopt stands for a dismissed
    // choice.
    Dialogs::answerNextConfirmForTesting(true);
    Dialogs::answerNextChoiceForTesting(2);
    Dialogs::answerNextChoiceForTesting(std::nullopt);
    Dialogs::answerNextPromptForTesting(QStringLiteral("Aura"));
    Dialogs::answerNextConfirmForTesting(false);

    auto confirmed = test::awaitInBackground(confirmDelete(page));
    const QStringList options{"Sail", "Motor", "Catamaran"};
    auto chosen = test::awaitInBackground(Dialogs::choose(page, QStringLiteral("Type"), options));
    auto dismissed = test::awaitInBackground(Dialogs::choose(page, QStringLiteral("Type"), options));
    auto typed = test::awaitInBackground(Dialogs::prompt(page, QStringLiteral("Name"), QStringLiteral("Boat name"),
                                                         QString(), QStringLiteral("OK"), QStringLiteral("Cancel")));
    // With an answer waiting, a null page is accepted, as no overlay has to be placed on it.
    auto declined = test::awaitInBackground(
        Dialogs::confirm(nullptr, QStringLiteral("Sign out?"), QString(), QStringLiteral("Sign out"), QString()));

    // Complete without the event loop running and without any overlay.
    ASSERT_TRUE(confirmed->done && chosen->done && dismissed->done && typed->done && declined->done);
    EXPECT_EQ(ModalOverlay::topmost(page), nullptr);
    EXPECT_TRUE(confirmed->value);
    EXPECT_EQ(chosen->value, std::optional<int>(2));
    EXPECT_EQ(dismissed->value, std::nullopt);
    EXPECT_EQ(typed->value, std::optional<QString>(QStringLiteral("Aura")));
    EXPECT_FALSE(declined->value);
    EXPECT_EQ(Dialogs::pendingAnswersForTesting(), 0);

    // What was asked stays readable, texts and all.
    const QList<DialogRequest> asked = Dialogs::requestsForTesting();
    ASSERT_EQ(asked.size(), 5);
    EXPECT_EQ(asked[0].kind, DialogRequest::Kind::Confirm);
    EXPECT_EQ(asked[0].title, QStringLiteral("Delete boat?"));
    EXPECT_EQ(asked[0].message, QStringLiteral("This cannot be undone."));
    EXPECT_EQ(asked[0].options, (QStringList{"Delete", "Cancel"}));
    EXPECT_EQ(asked[1].kind, DialogRequest::Kind::Choose);
    EXPECT_EQ(asked[1].options, options);
    EXPECT_EQ(asked[3].kind, DialogRequest::Kind::Prompt);
    EXPECT_EQ(asked[3].message, QStringLiteral("Boat name"));
    // An empty cancel text is not recorded as an option, whereas the first question listed both of
    // its buttons.
    EXPECT_EQ(asked[4].options, QStringList{"Sign out"});
}

TEST_F(DialogsTest, AnAnswerThatDoesNotFitTheQuestionFailsLoudly)
{
    Dialogs::answerNextChoiceForTesting(1);
    // The exception has to leave the call itself. The task is dropped without being awaited, so
    // one stored inside it would never reach EXPECT_THROW.
    EXPECT_THROW(confirmDelete(page), StateError);
    // A confirmation does not use up a choice that was queued, so the mismatch leaves it waiting.
    // The reset keeps it out of the next check.
    EXPECT_EQ(Dialogs::pendingAnswersForTesting(), 1);
    Dialogs::resetForTesting();

    // Two options have the indexes 0 and 1, so 3 fits neither.
    Dialogs::answerNextChoiceForTesting(3);
    EXPECT_THROW(Dialogs::choose(page, QStringLiteral("Type"), {"Sail", "Motor"}), StateError);
    EXPECT_THROW(Dialogs::choose(page, QStringLiteral("Type"), {}), ArgumentError);
    EXPECT_THROW(confirmDelete(nullptr), ArgumentError);
}

TEST_F(DialogsTest, ConfirmationShowsOverThePageAndAnswersByButtonOrDismissal)
{
    const struct {
        const char* action;
        bool expected;
    } cases[] = {{"dialogConfirmButton", true}, {"dialogCancelButton", false}, {"escape", false}, {"scrim", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.action);
        auto result = test::awaitInBackground(confirmDelete(page));
        ModalOverlay* overlay = ModalOverlay::topmost(page);
        ASSERT_NE(overlay, nullptr);
        EXPECT_EQ(overlay->parentWidget(), page);
        EXPECT_EQ(overlay->geometry(), page->rect());
        ASSERT_NE(inDialog<QWidget>("confirmDialog"), nullptr);
        EXPECT_EQ(inDialog<QLabel>("dialogTitle")->text(), QStringLiteral("Delete boat?"));
        EXPECT_EQ(inDialog<QLabel>("dialogMessage")->text(), QStringLiteral("This cannot be undone."));
        // The overlay's geometry equals the page's rect, so both share an origin and the card's
        // place can be tested against the page.
        EXPECT_TRUE(page->rect().contains(overlay->content()->geometry()));

        // Two of the actions are gestures and not object names. Escape goes to the confirm button,
        // so it must work from a widget inside the card, and the scrim is clicked at 2, 2, near
        // the overlay's corner and away from the card.
        const QString action = QString::fromUtf8(c.action);
        if (action == QStringLiteral("escape"))
            QTest::keyClick(inDialog<QPushButton>("dialogConfirmButton"), Qt::Key_Escape);
        else if (action == QStringLiteral("scrim"))
            QTest::mouseClick(overlay, Qt::LeftButton, {}, QPoint(2, 2));
        else
            QTest::mouseClick(inDialog<QPushButton>(c.action), Qt::LeftButton);
        // Checked before any waiting, so the overlay must leave the page at once, even if the
        // awaiting coroutine resumes later.
        EXPECT_EQ(ModalOverlay::topmost(page), nullptr);
        ASSERT_TRUE(test::waitUntil([&] { return result->done; }));
        EXPECT_EQ(result->value, c.expected);
    }
}

TEST_F(DialogsTest, ChoiceAndPromptReturnWhatTheUserPicksOrTypes)
{
    auto chosen = test::awaitInBackground(Dialogs::choose(page, QStringLiteral("Type"), {"Sail", "Motor"}));
    // Options are numbered from 0, so dialogOption1 is Motor, and its click gives back the same
    // index, 1.
    auto* motor = inDialog<QPushButton>("dialogOption1");
    ASSERT_NE(motor, nullptr);
    EXPECT_EQ(motor->text(), QStringLiteral("Motor"));
    QTest::mouseClick(motor, Qt::LeftButton);
    ASSERT_TRUE(test::waitUntil([&] { return chosen->done; }));
    EXPECT_EQ(chosen->value, std::optional<int>(1));

    auto typed = test::awaitInBackground(Dialogs::prompt(page, QStringLiteral("Name"), QString(), QStringLiteral("Aur"),
                                                         QStringLiteral("OK"), QString()));
    auto* field = inDialog<QLineEdit>("dialogTextField");
    ASSERT_NE(field, nullptr);
    // An empty cancel text makes no button at all, rather than one without a label.
    EXPECT_EQ(inDialog<QPushButton>("dialogCancelButton"), nullptr);
    // Moves the cursor behind "Aur" and drops any selection, so the typed letter is added to the
    // text instead of replacing it.
    field->end(false);
    QTest::keyClicks(field, QStringLiteral("a"));
    QTest::keyClick(field, Qt::Key_Return);
    ASSERT_TRUE(test::waitUntil([&] { return typed->done; }));
    EXPECT_EQ(typed->value, std::optional<QString>(QStringLiteral("Aura")));

    // Cancelling a prompt is nothing, not an empty text.
    auto cancelled = test::awaitInBackground(Dialogs::prompt(page, QStringLiteral("Name"), QString(), QString(),
                                                             QStringLiteral("OK"), QStringLiteral("Cancel")));
    QTest::mouseClick(inDialog<QPushButton>("dialogCancelButton"), Qt::LeftButton);
    ASSERT_TRUE(test::waitUntil([&] { return cancelled->done; }));
    EXPECT_EQ(cancelled->value, std::nullopt);
}

TEST_F(DialogsTest, ADeletionHasATextCancelAndARedDeleteAndAChoiceMarksTheCurrentOption)
{
    for (ConfirmStyle style : {ConfirmStyle::Emphasised, ConfirmStyle::Destructive}) {
        auto result = test::awaitInBackground(Dialogs::confirm(page, QStringLiteral("Delete boat?"), QString(),
                                                               QStringLiteral("Delete"), QStringLiteral("Cancel"),
                                                               style));
        auto* cancel = inDialog<QPushButton>("dialogCancelButton");
        auto* confirm = inDialog<QPushButton>("dialogConfirmButton");
        ASSERT_TRUE(cancel && confirm);
        EXPECT_TRUE(cancel->isFlat());
        EXPECT_FALSE(confirm->isFlat());
        // Cancel is flat and confirm is not in both styles. Only the destructive one may set the
        // property, use the theme's error colour and be recorded as destructive.
        const bool destructive = style == ConfirmStyle::Destructive;
        EXPECT_EQ(confirm->property("destructive").toBool(), destructive);
        EXPECT_EQ(confirm->styleSheet().contains(AppTheme::current().scheme.error.name()), destructive);
        EXPECT_EQ(Dialogs::requestsForTesting().constLast().destructive, destructive);
        QTest::mouseClick(cancel, Qt::LeftButton);
        ASSERT_TRUE(test::waitUntil([&] { return result->done; }));
    }

    auto chosen = test::awaitInBackground(
        Dialogs::choose(page, QStringLiteral("Expiry window"), {"30", "60", "90"}, 1));
    // Option 1 is marked as current but option 2 is clicked further down, so the result cannot be
    // the preselected index merely handed back.
    EXPECT_EQ(Dialogs::requestsForTesting().constLast().selected, std::optional<int>(1));
    for (int i = 0; i < 3; ++i) {
        auto* option = inDialog<QPushButton>(QStringLiteral("dialogOption%1").arg(i).toUtf8().constData());
        ASSERT_NE(option, nullptr);
        EXPECT_EQ(option->isChecked(), i == 1) << i;
    }
    QTest::mouseClick(inDialog<QPushButton>("dialogOption2"), Qt::LeftButton);
    ASSERT_TRUE(test::waitUntil([&] { return chosen->done; }));
    EXPECT_EQ(chosen->value, std::optional<int>(2));
}

TEST_F(DialogsTest, ThePageBelowGetsNoKeysWhileADialogIsOpen)
{
    auto* field = new QLineEdit(page);
    auto result = test::awaitInBackground(confirmDelete(page));
    // QTest sends keys to the widget it is given, focused or not. An empty text therefore shows
    // that the keys were held back, not that the focus had moved.
    QTest::keyClicks(field, QStringLiteral("abc"));
    EXPECT_EQ(field->text(), QString());

    // A child the page adds later goes below the dialog.
    auto* late = new QWidget(page);
    late->setGeometry(page->rect());
    late->show();
    // The children are in stacking order with the topmost last. A new child starts at the end, so
    // the overlay must have moved above it again.
    EXPECT_EQ(page->children().constLast(), ModalOverlay::topmost(page));

    QTest::mouseClick(inDialog<QPushButton>("dialogConfirmButton"), Qt::LeftButton);
    ASSERT_TRUE(test::waitUntil([&] { return result->done; }));
    // The same keys arrive now, so it was the dialog that stopped them before and not the field.
    QTest::keyClicks(field, QStringLiteral("abc"));
    EXPECT_EQ(field->text(), QStringLiteral("abc"));
}

TEST_F(DialogsTest, ADialogStaysWithItsPage)
{
    auto result = test::awaitInBackground(confirmDelete(page));
    ModalOverlay* overlay = ModalOverlay::topmost(page);
    auto& navigator = RootNavigator::instance();

    // Another page on top hides the dialog with its page; coming back shows it again.
    auto next = test::awaitInBackground(navigator.push(new QWidget));
    // isVisibleTo tells whether the overlay would show if the navigator did, so the check does not
    // need the window on screen.
    EXPECT_FALSE(overlay->isVisibleTo(&navigator));
    navigator.pop();
    EXPECT_TRUE(overlay->isVisibleTo(&navigator));

    // The page going away answers the dialog as dismissed.
    navigator.setRoot(new QWidget);
    // A page given to deleteLater goes only when its event is delivered. The overlay is a child of
    // that page, so its pointer must not be used from here on.
    test::runDeferredDeletes();
    ASSERT_TRUE(test::waitUntil([&] { return result->done && next->done; }));
    EXPECT_FALSE(result->value);
}

TEST_F(DialogsTest, AnOverlayThatIsNotDismissibleWaitsForItsContent)
{
    auto* content = new QWidget;
    auto* done = new QPushButton(QStringLiteral("Done"), content);
    done->setObjectName(QStringLiteral("doneButton"));
    done->resize(120, 40);
    content->setMinimumSize(200, 80);
    // The content is also the connection's context, so the handler is cut off when the content is
    // destroyed.
    QObject::connect(done, &QPushButton::clicked, content, [content] { ModalOverlay::close(content, 5); });
    // The false is what makes the overlay ignore Escape and clicks beside the content, which
    // leaves the Done button as the way out.
    auto result = test::awaitInBackground(
        ModalOverlay::present(page, content, ModalOptions{ModalPlacement::Sheet, false}));

    ModalOverlay* overlay = ModalOverlay::topmost(page);
    ASSERT_NE(overlay, nullptr);
    // A sheet sits on the bottom edge.
    EXPECT_EQ(content->geometry().bottom(), page->rect().bottom());
    QTest::keyClick(done, Qt::Key_Escape);
    QTest::mouseClick(overlay, Qt::LeftButton, {}, QPoint(2, 2));
    EXPECT_EQ(ModalOverlay::topmost(page), overlay);
    QTest::mouseClick(done, Qt::LeftButton);
    ASSERT_TRUE(test::waitUntil([&] { return result->done; }));
    EXPECT_EQ(result->value, QVariant(5));
    // The page is not inside an overlay, so there is nothing to close and the call reports false
    // instead of throwing.
    EXPECT_FALSE(ModalOverlay::close(page, 1));
    EXPECT_THROW(ModalOverlay::present(nullptr, new QWidget(page)), ArgumentError);

    // Content that goes away takes its overlay with it.
    auto* gone = new QWidget;
    auto closed = test::awaitInBackground(ModalOverlay::present(page, gone));
    delete gone;
    // The delete is immediate, so the overlay must be gone from the page before any event is
    // handled.
    EXPECT_EQ(ModalOverlay::topmost(page), nullptr);
    ASSERT_TRUE(test::waitUntil([&] { return closed->done; }));
    // No value was given on this way out, so the result is an invalid QVariant, which a caller can
    // tell from a real one such as the 5 above.
    EXPECT_FALSE(closed->value.isValid());
}

TEST_F(DialogsTest, AFormDialogGivesItsTypedFormOnlyWhenClosedWithIt)
{
    struct Case {
        const char* what;
        std::function<void(QWidget*)> close;
        std::optional<QString> name; // the form's name when a form comes back
    };
    const Case cases[] = {
        {"confirmed",
         [](QWidget*
                form) { ModalOverlay::close(form, QVariant::fromValue(TypedTestForm{QStringLiteral("Aura"), 3})); },
         QStringLiteral("Aura")},
        {"dismissed", [this](QWidget*) { QTest::keyClick(ModalOverlay::topmost(page), Qt::Key_Escape); }, std::nullopt},
        {"closed with another value", [](QWidget* form) { ModalOverlay::close(form, true); }, std::nullopt},
        {"gone", [](QWidget* form) { delete form; }, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto* form = new QWidget;
        form->setMinimumSize(200, 80);
        auto result = test::awaitInBackground(presentForm<TypedTestForm>(page, form, 300));
        ASSERT_NE(ModalOverlay::topmost(page), nullptr);
        // This may delete the form, at once or through a deferred delete, so nothing below touches
        // the pointer.
        c.close(form);
        test::runDeferredDeletes();
        ASSERT_TRUE(test::waitUntil([&] { return result->done; }));
        // The value true is a valid QVariant but holds no TypedTestForm, so it has to give
        // nothing, just as a dismissal does.
        EXPECT_EQ(result->value.has_value(), c.name.has_value());
        // A failed EXPECT does not end the test, so the form is tested again before it is
        // dereferenced.
        if (c.name && result->value) {
            EXPECT_EQ(result->value->name, *c.name);
            EXPECT_EQ(result->value->count, 3);
        }
        EXPECT_EQ(ModalOverlay::topmost(page), nullptr);
    }
}

TEST_F(DialogsTest, ADarkCardHasAnEdgeAgainstTheDimmedPageAndALightOneNone)
{
    for (const ThemeMode mode : {ThemeMode::Dark, ThemeMode::Light}) {
        SCOPED_TRACE(mode == ThemeMode::Dark ? "dark" : "light");
        // The theme is switched before the dialog opens, so the card is built in the theme under
        // test.
        test::switchTheme(mode);
        auto result = test::awaitInBackground(confirmDelete(page));
        ModalOverlay* overlay = ModalOverlay::topmost(page);
        ASSERT_NE(overlay, nullptr);
        const QRect card = overlay->content()->geometry();
        const QImage image = overlay->grab().toImage();
        // Half-way down the card's left edge, where its rounding has ended.
        const QColor edge = image.pixelColor(card.left(), card.center().y());
        // Four pixels further in lies the card's own surface. Any line along the edge shows as a
        // difference between the two colours.
        const QColor inside = image.pixelColor(card.left() + 4, card.center().y());
        if (mode == ThemeMode::Dark)
            EXPECT_NE(edge.name(), inside.name());
        else
            EXPECT_EQ(edge.name(), inside.name());
        QTest::keyClick(overlay->content(), Qt::Key_Escape);
        ASSERT_TRUE(test::waitUntil([&] { return result->done; }));
    }
}

// Whatever the length of the expense's title, the amount of a deletion and its euro sign end up
// on one line, in both languages and themes, at the window's size the program opens with; the
// titles tried include ones that bring the sign to a line's end.
TEST_F(DialogsTest, TheEuroSignOfADeletionStaysWithItsAmount)
{
    RootNavigator::instance().resize(1280, 720);
    // The lines of the label's text as the label lays them out.
    const auto lines = [](const QLabel* label, const QString& text) {
        // The text is passed apart from the label, so the label's font and width can also lay out
        // a string that it does not show.
        QTextLayout layout(text, label->font());
        QStringList found;
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            // The width has to be set before the line's length is read and the next line is made,
            // since it decides where the text breaks.
            line.setLineWidth(label->contentsRect().width());
            // Trimming removes the space around a break, so a sign pushed to the next line is that
            // line's first character.
            found << text.mid(line.textStart(), line.textLength()).trimmed();
        }
        layout.endLayout();
        return found;
    };
    const struct {
        const char* language;
        ThemeMode mode;
    } looks[] = {{"en", ThemeMode::Light}, {"el", ThemeMode::Dark}, {"el", ThemeMode::Light}, {"en", ThemeMode::Dark}};
    // Keeps the test from passing for nothing: it records whether the message as handed in would
    // ever have broken before the sign.
    bool wouldHaveWrapped = false;
    for (const auto& look : looks) {
        const QString language = QLatin1String(look.language);
        SCOPED_TRACE(language.toStdString() + (look.mode == ThemeMode::Dark ? " dark" : " light"));
        test::switchTheme(look.mode);
        // Each added character moves the amount along its line, so the break passes over every
        // place near the sign. Once length goes beyond the words, left() returns all of them, so
        // the English title stays the same from 111 on.
        for (int length = 10; length <= 130; ++length) {
            const QString words = pickText(
                language,
                "Καθαρισμός γάστρας και αντιρρυπαντική βαφή της καρίνας στο ναυπηγείο του Λαυρίου πριν από τη "
                "θερινή περίοδο με νέα ανόδια",
                "Hull cleaning and antifouling of the keel at the yard in Lavrio marina before the summer season "
                "with new anodes");
            // A cut can fall just after a word, as at 14 with "Hull cleaning ", and trimming keeps
            // that space out of the quotes.
            const QString title = QLatin1Char('"') + words.left(length).trimmed() + QLatin1Char('"');
            const QString message = language == QLatin1String("el")
                ? QStringLiteral("Θέλεις να διαγράψεις το έξοδο %1 αξίας 148,80 €;").arg(title)
                : QStringLiteral("Delete the expense %1 for 148,80 €?").arg(title);
            auto result = test::awaitInBackground(
                Dialogs::confirm(page, pickText(language, "Διαγραφή εξόδου;", "Delete expense?"), message,
                                 pickText(language, "Διαγραφή", "Delete"), pickText(language, "Ακύρωση", "Cancel"),
                                 ConfirmStyle::Destructive));
            auto* label = inDialog<QLabel>("dialogMessage");
            ASSERT_NE(label, nullptr);
            // Pending layout events are handled first, so the width read from the label is the one
            // it is shown with.
            QCoreApplication::processEvents();
            for (const QString& line : lines(label, label->text()))
                EXPECT_FALSE(line.startsWith(QStringLiteral("€"))) << line.toStdString();
            // Only punctuation follows the sign, so a break before it leaves a last line that
            // begins with the sign. The label's font and width are the same as in the check above.
            wouldHaveWrapped = wouldHaveWrapped || lines(label, message).last().startsWith(QStringLiteral("€"));
            if (length == 68)
                test::saveThemeShot(
                    &RootNavigator::instance(),
                    QStringLiteral("delete_expense_") + language
                        + (look.mode == ThemeMode::Dark ? QStringLiteral("_dark") : QStringLiteral("_light")));
            // Closes this dialog before the next length, so that the next lookup finds the new
            // one.
            QTest::keyClick(ModalOverlay::topmost(page)->content(), Qt::Key_Escape);
            ASSERT_TRUE(test::waitUntil([&] { return result->done; }));
        }
    }
    EXPECT_TRUE(wouldHaveWrapped) << "some title must bring the sign to a line's end for this check";
}
