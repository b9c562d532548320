/*
 * Works the dialog's money steps through their real widgets and checks the amounts they derive.
 * Keys and choices go into one set of editor values shared by the four pages, and the platform
 * deductions are written back there as text. The figure boxes then turn the same values into the
 * sums on screen. A page takes up changes made elsewhere when it is shown, so the helpers bring a
 * page to the front before typing in it or reading it. The pages exist only after build(), which
 * each test calls once its starting values are set.
 */
#include "app/charters/charter_editor_values.h"
#include "app/charters/charter_figure_box.h"
#include "app/charters/charter_step_costs.h"
#include "app/charters/charter_step_payments.h"
#include "app/charters/charter_step_platform.h"
#include "app/charters/charter_step_totals.h"
#include "app/ui/app_theme.h"
#include "app/ui/control_style.h"
#include "app/ui/theme_controller.h"
#include "tests/support/screen_test.h"
#include "tests/support/test_environment.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTest>
#include <QToolButton>

using namespace pelorin;

namespace {

// The English text a figure box shows in place of a sum when an amount cannot be used.
const char* const kCheckAmounts = "Check amounts (up to 2 decimals).";

// The four money steps over one set of editor values, stacked as the dialog shows them: one at
// a time, so a step shown after another was typed in must take up what changed.
class CharterStepsTest : public test::ScreenTest<test::TestEnvironment> {
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        m_values.language = QStringLiteral("en");
        // A test that types nothing on the platform page thus starts with no deductions and no
        // payout.
        m_values.texts.insert(QStringLiteral("platform_withheld_cents"), QStringLiteral("0.00"));
        m_values.texts.insert(QStringLiteral("platform_net_input"), QStringLiteral("0.00"));
    }
    void TearDown() override
    {
        // Destroys the pages along with the stack before the base fixture is torn down. The step
        // pointers are not valid after this.
        m_stack.reset();
        ScreenTest::TearDown();
    }

    // May be called again within a test: the new stack replaces the old one and deletes its pages.
    // The editor values stay, so the new pages start from the texts typed before.
    void build(bool readOnly = false)
    {
        m_stack = std::make_unique<QStackedWidget>();
        m_stack->resize(620, 880);
        m_platform = new CharterStepPlatform(m_values, readOnly);
        m_payments = new CharterStepPayments(m_values, readOnly);
        m_costs = new CharterStepCosts(m_values, readOnly);
        m_totals = new CharterStepTotals(m_values, readOnly);
        // Adding a page makes the stack its owner, which is why the pages are plain pointers and
        // are not deleted by hand.
        for (QWidget* step : steps())
            m_stack->addWidget(step);
        // A widget counts as visible only if its window is shown, and the deposit tests ask for
        // exactly that.
        m_stack->show();
    }
    std::vector<CharterStepPage*> steps() const { return {m_platform, m_payments, m_costs, m_totals}; }

    void show(QWidget* step) { m_stack->setCurrentWidget(step); }
    // Types the text into the field as a user would, replacing what was there.
    void type(QWidget* step, const QString& key, const QString& text)
    {
        show(step);
        auto* edit = step->findChild<QLineEdit*>(QStringLiteral("charterField_") + key);
        // A failed ASSERT leaves only this helper, not the test that called it.
        ASSERT_NE(edit, nullptr) << key.toStdString();
        // The field is emptied by selecting all and pressing Backspace. This matters for an empty
        // text, for which keyClicks sends nothing, so that the old content would otherwise stay.
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Backspace);
        QTest::keyClicks(edit, text);
    }
    // Selects by the item's stored value and not by its label, so it does not depend on the
    // language. A value that is not in the list would clear the selection, as findData gives -1
    // for it.
    void choose(QWidget* step, const char* name, const QString& value)
    {
        show(step);
        auto* box = step->findChild<QComboBox*>(QLatin1String(name));
        ASSERT_NE(box, nullptr) << name;
        box->setCurrentIndex(box->findData(value));
    }
    // What the figure box shows; the step it is on is shown first, as a user would see it.
    QString figure(QWidget* step, const char* kind)
    {
        show(step);
        return figureBox(step, kind)->figureText();
    }
    static CharterFigureBox* figureBox(QWidget* step, const char* kind)
    {
        auto* box = step->findChild<CharterFigureBox*>(QStringLiteral("charterFigure_") + QLatin1String(kind));
        // ASSERT works only in functions that return void, so a missing box is reported with
        // EXPECT here.
        EXPECT_NE(box, nullptr) << kind;
        return box;
    }
    // Gives the style of the amount's own label, where the colour for a negative balance is set.
    static QString figureStyle(CharterFigureBox* box)
    {
        return box->findChild<QLabel*>(QStringLiteral("charterFigureValue"))->styleSheet();
    }
    // Reads the derived text from the values, not from the screen: it has a decimal point and no
    // currency, as in "199.00", where the figure box shows "199,00 €". "-1" stands for deductions
    // that cannot be derived.
    QString withheld() const { return m_values.text(QStringLiteral("platform_withheld_cents")); }
    // Collects the six figures, one from the platform page and five from the totals page; the
    // other two pages have none. Reading them leaves the totals page in front.
    std::vector<QString> everyFigure()
    {
        std::vector<QString> figures{figure(m_platform, "withholding")};
        for (const char* kind : {"platform_net", "customer_total", "costs", "owner_net", "balance"})
            figures.push_back(figure(m_totals, kind));
        return figures;
    }

    // Declared before the stack and so destroyed after it, which keeps the values alive as long as
    // the pages that work on them.
    CharterEditorValues m_values;
    std::unique_ptr<QStackedWidget> m_stack;
    // These point to the pages of the latest build() and are owned by the stack.
    CharterStepPlatform* m_platform = nullptr;
    CharterStepPayments* m_payments = nullptr;
    CharterStepCosts* m_costs = nullptr;
    CharterStepTotals* m_totals = nullptr;
};

TEST_F(CharterStepsTest, PlatformPaymentAndPayoutDeriveTheDeductions)
{
    struct Case {
        const char* paid;
        const char* net;
        const char* withheld;
        const char* deductions;
        const char* platformNet;
    };
    // Deductions are the payment less the payout: 839 - 640 = 199. An empty payout counts as zero,
    // so the full 839 is withheld. Comma and point are both read as decimal marks: 839,5 - 640.25
    // = 199.25. A payout above the payment, or one with three decimals, gives "-1" and the
    // warning.
    for (const Case& c :
         {Case{"839", "640", "199.00", "199,00 €", "640,00 €"}, Case{"839", "", "839.00", "839,00 €", "0,00 €"},
          Case{"839,5", "640.25", "199.25", "199,25 €", "640,25 €"},
          Case{"839", "900", "-1", kCheckAmounts, kCheckAmounts},
          Case{"839", "640.123", "-1", kCheckAmounts, kCheckAmounts}}) {
        SCOPED_TRACE(std::string(c.paid) + " / " + c.net);
        build();
        type(m_platform, QStringLiteral("platform_paid_cents"), QLatin1String(c.paid));
        type(m_platform, QStringLiteral("platform_net_input"), QLatin1String(c.net));
        EXPECT_EQ(withheld(), QLatin1String(c.withheld));
        // The euro sign takes several bytes in these strings, so they are decoded as UTF-8; read
        // as Latin-1 it would come out as other characters.
        EXPECT_EQ(figure(m_platform, "withholding"), QString::fromUtf8(c.deductions));
        EXPECT_EQ(figure(m_totals, "platform_net"), QString::fromUtf8(c.platformNet));
    }
}

TEST_F(CharterStepsTest, AnUnreadableAmountTurnsEveryFigureIntoTheWarning)
{
    build();
    type(m_platform, QStringLiteral("platform_paid_cents"), QStringLiteral("839"));
    type(m_platform, QStringLiteral("platform_net_input"), QStringLiteral("900"));
    EXPECT_EQ(withheld(), QStringLiteral("-1"));
    // The mistake is on the platform page, yet the figures on the totals page must show the
    // warning as well.
    for (const QString& shown : everyFigure())
        EXPECT_EQ(shown, QLatin1String(kCheckAmounts));
    type(m_platform, QStringLiteral("platform_net_input"), QStringLiteral("640"));
    // One corrected amount brings the sums back. With 199 withheld and no costs, 640 of the 839 is
    // left.
    EXPECT_EQ(figure(m_totals, "owner_net"), QStringLiteral("640,00 €"));

    // In turn: too many decimals, a negative amount, a thousands separator, and no number at all.
    // Each one replaces the text before it in the same field.
    for (const char* bad : {"12.345", "-5", "1,000.00", "abc"}) {
        type(m_costs, QStringLiteral("diesel_cents"), QLatin1String(bad));
        for (const QString& shown : everyFigure())
            EXPECT_EQ(shown, QLatin1String(kCheckAmounts)) << bad;
        // The deductions do not follow the costs: only the platform amounts may make them "-1".
        EXPECT_EQ(withheld(), QStringLiteral("199.00")) << bad;
    }
    // The field still holds "abc", so the balance shows the warning, which must not have the
    // weight set for an amount.
    EXPECT_FALSE(figureStyle(figureBox(m_totals, "balance")).contains(QStringLiteral("font-weight")));
}

TEST_F(CharterStepsTest, ADepositThroughThePlatformCountsAsPlatformPayment)
{
    build();
    show(m_payments);
    auto* toggle = m_payments->findChild<QToolButton*>(QStringLiteral("charterDepositToggle"));
    auto* section = m_payments->findChild<QWidget*>(QStringLiteral("charterDepositSection"));
    // The deposit fields start folded away and appear on the first click.
    EXPECT_FALSE(section->isVisible());
    toggle->click();
    EXPECT_TRUE(section->isVisible());
    auto* method = m_payments->findChild<QComboBox*>(QStringLiteral("charterDepositMethod"));
    ASSERT_EQ(method->count(), 4);
    EXPECT_EQ((QStringList{method->itemText(0), method->itemText(1), method->itemText(2), method->itemText(3)}),
              (QStringList{"Bank", "Card", "Cash", "Platform"}));
    // Bank is the method before anything has been chosen.
    EXPECT_EQ(method->currentData().toString(), QStringLiteral("bank"));

    type(m_payments, QStringLiteral("deposit_cents"), QStringLiteral("100"));
    choose(m_payments, "charterDepositMethod", QStringLiteral("platform"));
    type(m_platform, QStringLiteral("platform_paid_cents"), QStringLiteral("500"));
    type(m_platform, QStringLiteral("platform_net_input"), QStringLiteral("560"));
    // The deposit joins the platform payment: 500 + 100 = 600, and less the payout of 560 that
    // leaves 40. Without it the payout would be above the payment.
    EXPECT_EQ(withheld(), QStringLiteral("40.00"));
    EXPECT_EQ(figure(m_platform, "withholding"), QStringLiteral("40,00 €"));
    EXPECT_EQ(figure(m_totals, "customer_total"), QStringLiteral("600,00 €"));

    // A change of method alone re-derives the deductions: 560 paid out is above the 500.
    choose(m_payments, "charterDepositMethod", QStringLiteral("bank"));
    EXPECT_EQ(m_values.depositMethod, QStringLiteral("bank"));
    EXPECT_EQ(withheld(), QStringLiteral("-1"));
    EXPECT_EQ(figure(m_platform, "withholding"), QLatin1String(kCheckAmounts));
    choose(m_payments, "charterDepositMethod", QStringLiteral("platform"));
    // Going back restores the result without any retyping, because the amounts themselves were not
    // changed.
    EXPECT_EQ(withheld(), QStringLiteral("40.00"));
}

TEST_F(CharterStepsTest, TheBalanceAgainstTheAgreedPriceTurnsRedBelowZero)
{
    // Written with its alpha part, the form in which the style sheet is searched for it below.
    const QString error = AppTheme::current().scheme.error.name(QColor::HexArgb);
    build();
    type(m_payments, QStringLiteral("bank_paid_cents"), QStringLiteral("700"));
    type(m_payments, QStringLiteral("card_paid_cents"), QStringLiteral("500"));
    // With no agreed price entered, the balance is zero and not minus the 1200 already paid.
    EXPECT_EQ(figure(m_totals, "balance"), QStringLiteral("0,00 €"));
    EXPECT_EQ(figure(m_totals, "customer_total"), QStringLiteral("1200,00 €"));
    EXPECT_FALSE(figureStyle(figureBox(m_totals, "balance")).contains(error));

    type(m_totals, QStringLiteral("gross_cents"), QStringLiteral("1000"));
    // 1000 agreed less 1200 paid leaves -200. Only the balance takes the error colour; the
    // customer total beside it keeps its own.
    EXPECT_EQ(figure(m_totals, "balance"), QStringLiteral("-200,00 €"));
    EXPECT_TRUE(figureStyle(figureBox(m_totals, "balance")).contains(error));
    EXPECT_FALSE(figureStyle(figureBox(m_totals, "customer_total")).contains(error));

    type(m_totals, QStringLiteral("gross_cents"), QStringLiteral("1500"));
    EXPECT_EQ(figure(m_totals, "balance"), QStringLiteral("300,00 €"));
    // At 1500 the balance is 300 again, and the colour must go as well as come.
    EXPECT_FALSE(figureStyle(figureBox(m_totals, "balance")).contains(error));
}

TEST_F(CharterStepsTest, CleaningCountsInTheCostsUnlessTheChartererPays)
{
    build();
    type(m_payments, QStringLiteral("bank_paid_cents"), QStringLiteral("1000"));
    type(m_costs, QStringLiteral("diesel_cents"), QStringLiteral("120"));
    type(m_costs, QStringLiteral("cleaning_cents"), QStringLiteral("80"));
    // Diesel is 120 and cleaning 80. Paid by the owner or included in the price, cleaning counts,
    // so costs are 200 and 800 of the 1000 remains. Paid by the charterer it drops out, leaving
    // 120 and 880.
    for (const auto& [payer, costs, ownerNet] :
         {std::tuple{"owner", "200,00 €", "800,00 €"}, std::tuple{"charterer", "120,00 €", "880,00 €"},
          std::tuple{"included", "200,00 €", "800,00 €"}}) {
        choose(m_costs, "charterCleaningPaidBy", QLatin1String(payer));
        EXPECT_EQ(m_values.cleaningPaidBy, QLatin1String(payer));
        EXPECT_EQ(figure(m_totals, "costs"), QString::fromUtf8(costs)) << payer;
        EXPECT_EQ(figure(m_totals, "owner_net"), QString::fromUtf8(ownerNet)) << payer;
    }
    // The deductions figure always counts the cleaning as the owner's; it has no cost in it.
    EXPECT_EQ(figure(m_platform, "withholding"), QStringLiteral("0,00 €"));
}

TEST_F(CharterStepsTest, TheDirectCashReceiptIsKeptApartFromEveryFigure)
{
    build();
    type(m_payments, QStringLiteral("cash_paid_cents"), QStringLiteral("300"));
    // Taken with 300 in cash already entered, so the comparison is not between figures that are
    // all zero.
    const std::vector<QString> before = everyFigure();
    type(m_payments, QStringLiteral("direct_cash_receipt"), QStringLiteral("150,50"));
    EXPECT_EQ(m_values.directCashReceipt, QStringLiteral("150,50"));
    // The receipt has a member of its own. It must not appear among the texts, although its field
    // is found by name like the others.
    EXPECT_FALSE(m_values.texts.contains(QStringLiteral("direct_cash_receipt")));
    EXPECT_EQ(everyFigure(), before);
    // Not even an unreadable one.
    type(m_payments, QStringLiteral("direct_cash_receipt"), QStringLiteral("12,345"));
    EXPECT_EQ(everyFigure(), before);
}

TEST_F(CharterStepsTest, TypingWritesAtOnceAndTellsTheDialog)
{
    build();
    // The spies are set up after build(), so signals from creating the pages are not counted.
    QSignalSpy platformChanged(m_platform, &CharterStepPage::changed);
    QSignalSpy costsChanged(m_costs, &CharterStepPage::changed);
    type(m_platform, QStringLiteral("platform_name"), QStringLiteral("Sea"));
    EXPECT_EQ(m_values.text(QStringLiteral("platform_name")), QStringLiteral("Sea"));
    // The field starts empty, so the Backspace sent before typing changes nothing and adds no
    // signal.
    EXPECT_EQ(platformChanged.count(), 3); // one for each letter
    choose(m_costs, "charterCleaningPaidBy", QStringLiteral("charterer"));
    EXPECT_EQ(costsChanged.count(), 1);

    // What the dialog writes meanwhile (a check-out's cleaning) is taken up without counting
    // as a change.
    m_values.texts.insert(QStringLiteral("cleaning_cents"), QStringLiteral("80.00"));
    m_values.texts.insert(QStringLiteral("cleaning_provider"), QStringLiteral("Clean Co"));
    m_values.cleaningPaidBy = QStringLiteral("included");
    // The values were changed behind the page's back, so the fields show the old state until this
    // call.
    m_costs->refresh();
    EXPECT_EQ(m_costs->findChild<QLineEdit*>(QStringLiteral("charterField_cleaning_cents"))->text(),
              QStringLiteral("80.00"));
    EXPECT_EQ(m_costs->findChild<QLineEdit*>(QStringLiteral("charterField_cleaning_provider"))->text(),
              QStringLiteral("Clean Co"));
    EXPECT_EQ(m_costs->findChild<QComboBox*>(QStringLiteral("charterCleaningPaidBy"))->currentData().toString(),
              QStringLiteral("included"));
    // Still the one signal from the choice above. If refreshing counted as a change, the dialog
    // would take its own writing for the user's.
    EXPECT_EQ(costsChanged.count(), 1);
    // Cleaning that is included in the price still counts as a cost, so the 80 appears here.
    EXPECT_EQ(figure(m_totals, "costs"), QStringLiteral("80,00 €"));
}

TEST_F(CharterStepsTest, ReadOnlyShowsEverythingAndChangesNothing)
{
    // Set before build(), because the fields of a read-only page cannot be typed in.
    m_values.texts.insert(QStringLiteral("platform_paid_cents"), QStringLiteral("839.00"));
    m_values.texts.insert(QStringLiteral("platform_net_input"), QStringLiteral("640.00"));
    m_values.texts.insert(QStringLiteral("platform_withheld_cents"), QStringLiteral("199.00"));
    build(true);
    for (CharterStepPage* step : steps()) {
        show(step);
        const auto edits = step->findChildren<QLineEdit*>();
        const auto boxes = step->findChildren<QComboBox*>();
        // Without this check the loop below would pass on a page where no field was found. The
        // combo boxes have no such check.
        EXPECT_FALSE(edits.isEmpty()) << step->objectName().toStdString();
        for (QLineEdit* edit : edits)
            EXPECT_FALSE(edit->isEnabled()) << edit->objectName().toStdString();
        for (QComboBox* box : boxes)
            EXPECT_FALSE(box->isEnabled()) << box->objectName().toStdString();
    }
    EXPECT_EQ(m_platform->findChild<QLineEdit*>(QStringLiteral("charterField_platform_paid_cents"))->text(),
              QStringLiteral("839.00"));
    // The sums are still worked out from the given texts: 839 - 640 = 199.
    EXPECT_EQ(figure(m_platform, "withholding"), QStringLiteral("199,00 €"));
    EXPECT_EQ(figure(m_totals, "owner_net"), QStringLiteral("640,00 €"));
    // The deposit can still be unfolded to be read.
    show(m_payments);
    // A disabled button would ignore click(), so this also shows that the toggle stays enabled.
    m_payments->findChild<QToolButton*>(QStringLiteral("charterDepositToggle"))->click();
    EXPECT_TRUE(m_payments->findChild<QWidget*>(QStringLiteral("charterDepositSection"))->isVisible());
}

TEST_F(CharterStepsTest, StepsSpeakGreek)
{
    // Replaces the English set in SetUp and has to come before build(), so that the pages are
    // created with it.
    m_values.language = QStringLiteral("el");
    build();
    // Taken as an amount with three decimals, not as one thousand and more, so the warning
    // appears.
    type(m_platform, QStringLiteral("platform_net_input"), QStringLiteral("1.234"));
    EXPECT_EQ(figure(m_platform, "withholding"), QStringLiteral("Έλεγξε τα ποσά (έως 2 δεκαδικά)."));
    auto* method = m_payments->findChild<QComboBox*>(QStringLiteral("charterDepositMethod"));
    // The order is the same as in English: the fourth entry is the platform.
    EXPECT_EQ(method->itemText(3), QStringLiteral("Πλατφόρμα"));
    auto* payer = m_costs->findChild<QComboBox*>(QStringLiteral("charterCleaningPaidBy"));
    EXPECT_EQ(payer->itemText(2), QStringLiteral("Περιλαμβάνεται στο ναύλο"));
    EXPECT_EQ(m_costs->findChild<QLineEdit*>(QStringLiteral("charterField_laundry_cents"))->accessibleName(),
              QStringLiteral("Καθαριστήριο (€)"));
}

// Renders every step in both languages and themes when PELORIN_SHOTS_DIR names a folder.
TEST_F(CharterStepsTest, RendersInBothLanguagesAndThemes)
{
    // Empty when the variable is not set. The pages are then still built and checked, but no
    // pictures are written.
    const QString shots = qEnvironmentVariable("PELORIN_SHOTS_DIR");
    for (const bool dark : {false, true}) {
        // The mode is set before the theme is read, so that the palette and style sheet below
        // belong to it. Both apply to the whole application and are in place before the pages are
        // built.
        ThemeController::instance().setMode(dark ? ThemeMode::Dark : ThemeMode::Light);
        const AppTheme theme = AppTheme::current();
        QApplication::setPalette(theme.palette());
        qApp->setStyleSheet(theme.styleSheet() + controlStyleSheet(theme));
        for (const char* language : {"en", "el"}) {
            for (const bool readOnly : {false, true}) {
                // The values outlast build(), so they are reset here; otherwise texts from the
                // previous pass would show up in this one.
                m_values = CharterEditorValues();
                m_values.language = QLatin1String(language);
                // Disabled fields ignore the typing below, so a read-only page shows these
                // deductions as given. An editable one derives the same 199 from 839 and 640.
                m_values.texts.insert(QStringLiteral("platform_withheld_cents"), QStringLiteral("199.00"));
                build(readOnly);
                type(m_platform, QStringLiteral("platform_paid_cents"), QStringLiteral("839"));
                type(m_platform, QStringLiteral("platform_net_input"), QStringLiteral("640"));
                type(m_payments, QStringLiteral("bank_paid_cents"), QStringLiteral("500"));
                type(m_costs, QStringLiteral("cleaning_cents"), QStringLiteral("80"));
                type(m_totals, QStringLiteral("gross_cents"), QStringLiteral("1200"));
                m_payments->findChild<QToolButton*>(QStringLiteral("charterDepositToggle"))->click();
                for (CharterStepPage* step : steps()) {
                    show(step);
                    // Lets pending layout and paint events run, so that the picture shows the
                    // finished page.
                    QCoreApplication::processEvents();
                    // The counts match what everyFigure() reads: five on the totals page and one
                    // on the platform page.
                    EXPECT_EQ(step->findChildren<CharterFigureBox*>().size(),
                              step == m_totals         ? 5
                                  : step == m_platform ? 1
                                                       : 0);
                    // A full run writes 32 pictures: four pages in two languages, two themes and
                    // two modes. The name is made of page, language and theme, with "-readonly"
                    // added where it applies. The folder must already exist, as save() does not
                    // create it.
                    if (!shots.isEmpty())
                        m_stack->grab().save(QStringLiteral("%1/%2-%3-%4%5.png")
                                                 .arg(shots, step->objectName(), QLatin1String(language),
                                                      dark ? QStringLiteral("dark") : QStringLiteral("light"),
                                                      readOnly ? QStringLiteral("-readonly") : QString()));
                }
            }
        }
    }
}

} // namespace
