/*
 * Guides the user through two registration steps and then records that the registration is
 * complete. The page is a function of its members: a change of state sets the fields and calls
 * build(), which clears the list and draws it all again, and a change of language or theme does
 * the same. Reading the steps also notes the account they belong to, and finishing compares
 * against that note before it writes. The coroutines hold a guard across their awaits, because the
 * page may be closed while they wait.
 */
#include "app/community/community_onboarding_screen.h"

#include "app/community/community_onboarding_service.h"
#include "app/community/community_onboarding_steps.h"
#include "app/core/diagnostics.h"
#include "app/core/errors.h"
#include "app/core/language_controller.h"
#include "app/core/texts.h"
#include "app/ui/app_theme.h"
#include "app/ui/button_text.h"
#include "app/ui/centred_list.h"
#include "app/ui/community_signs.h"
#include "app/ui/nautical_app_bar.h"
#include "app/ui/nautical_icons.h"
#include "app/ui/page_frame.h"
#include "app/ui/plain_label.h"
#include "app/ui/root_navigator.h"
#include "app/ui/route_names.h"
#include "app/ui/screen_guard.h"
#include "app/ui/theme_controller.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace pelorin {

namespace {

// The fixed texts of one step card in both languages, so that a single function can draw either
// card.
struct OnboardingStepTexts {
    const char* objectName;
    const char* greekTitle;
    const char* englishTitle;
    const char* greekText;
    const char* englishText;
};

const OnboardingStepTexts kIdentityStep{"onboardingStepIdentity", "Ναυτικό προφίλ", "Maritime profile",
                                        "Συμπλήρωσε και αποθήκευσε τα προσωπικά σου στοιχεία.",
                                        "Complete and save your personal details."};
const OnboardingStepTexts kCvStep{"onboardingStepCv", "Ναυτικό βιογραφικό", "Maritime CV",
                                  "Δήλωσε ειδικότητα και εμπειρία και πάτησε Αποθήκευση.",
                                  "Enter your role and experience, then tap Save."};

// Asked anew on each call, so a rebuild after a language change shows the new language.
QString onboardingLanguage()
{
    return LanguageController::instance().language();
}

QFrame* onboardingCard(const QString& objectName, QWidget* parent)
{
    auto* card = new QFrame(parent);
    card->setObjectName(objectName);
    card->setProperty("card", true);
    return card;
}

// The parent must not be null, as its pixel ratio decides how sharp the pixmap is. The fixed size
// keeps a layout from stretching the label.
QLabel* iconLabel(NauticalIcon icon, int size, const QColor& colour, QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setPixmap(nauticalPixmap(icon, size, colour, parent->devicePixelRatioF()));
    label->setFixedSize(size, size);
    return label;
}

} // namespace

QWidget* CommunityOnboardingScreen::fromRoute(const QVariant&)
{
    return new CommunityOnboardingScreen;
}

CommunityOnboardingScreen::CommunityOnboardingScreen(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("communityOnboardingScreen"));
    const PageFrame frame = addPageFrame(this, 720, QMargins(16, 16, 16, 24));
    m_bar = frame.bar;
    m_list = frame.list;
    m_list->column()->setSpacing(12);
    // Both signals lead to build() and not to refresh(): the texts and colours change, but the
    // steps need not be read again.
    connect(&LanguageController::instance(), &LanguageController::changed, this, &CommunityOnboardingScreen::build);
    connect(&ThemeController::instance(), &ThemeController::changed, this, &CommunityOnboardingScreen::build);
    build();
    // The returned task is dropped on purpose of the call: a QCoro task starts at once and runs on
    // without being awaited.
    refresh();
}

QCoro::Task<> CommunityOnboardingScreen::refresh()
{
    // Set before build(), which then shows the busy bar instead of cards with old results. A
    // message from an earlier finish attempt goes as well.
    m_loading = true;
    m_error.reset();
    build();
    ScreenGuard guard(this);
    // Noted before the read starts. If the account changes while the steps are being read, the
    // note is already out of date and finish() refuses; noting it afterwards would tie the old
    // account's steps to the new one.
    m_stepsAccount = AccountTurn();
    // Needs no try block: the reader catches the failure of either step itself and returns that
    // step as not done.
    QCoro::Task<CommunityOnboardingSteps> reading = readCommunityOnboardingSteps();
    const CommunityOnboardingSteps steps = co_await std::move(reading);
    if (!guard.ok())
        co_return;
    // The results are stored together after the last await, and m_loading falls before build(),
    // which would otherwise draw the busy bar again.
    m_identityDone = steps.identity;
    m_cvDone = steps.cv;
    m_cvGaps = steps.cvGaps;
    m_loading = false;
    build();
}

QCoro::Task<> CommunityOnboardingScreen::openStep(Step step)
{
    ScreenGuard guard(this);
    // The await lasts until the step's page has closed. What that page returns is not used; the
    // saved data is read again instead.
    QCoro::Task<QVariant> page = step == Step::Identity
        ? RootNavigator::of(this).pushNamed(QLatin1String(routes::kMaritimeIdentity))
        : RootNavigator::of(this).pushNamed(QLatin1String(routes::kMaritimeCv), MaritimeCvArguments{false}.toMap());
    co_await std::move(page);
    // Being alive is not enough: when another page lies on top, the read is left out.
    if (guard.ok() && RootNavigator::of(this).isCurrent(this))
        co_await refresh();
}

QCoro::Task<> CommunityOnboardingScreen::finish()
{
    // The button is disabled in these cases too, but this method is public and can be called
    // without it.
    if (m_finishing || !m_identityDone || !m_cvDone)
        co_return;
    // Set before the first await, so a second call during the write is turned away by the check
    // above. The rebuild shows the busy form of the button.
    m_finishing = true;
    m_error.reset();
    build();
    ScreenGuard guard(this);
    // The outcome is kept in a local, so the failure can be logged at once while the page's
    // members wait for the guard.
    bool completed = true;
    try {
        // The steps shown were done by the account they were read for, not by one signed in since.
        if (!m_stepsAccount.stillSame())
            throw StateError(QStringLiteral("Account changed during onboarding."),
                             QStringLiteral("Ο λογαριασμός άλλαξε κατά την εγγραφή."));
        QCoro::Task<> completing = CommunityOnboardingService::complete();
        co_await std::move(completing);
    } catch (const std::exception& error) {
        completed = false;
        debugLine(QStringLiteral("Community registration not completed: ") + errorText(error));
    }
    if (!guard.ok())
        co_return;
    if (!completed) {
        // Also under another page: the user finds the retry message, not a page busy for good.
        m_error = pickText(onboardingLanguage(), "Δεν αποθηκεύτηκε η εγγραφή στον λογαριασμό. Δοκίμασε ξανά.",
                           "Could not save registration to your account. Please retry.");
        // Must fall before build(), or the button would be drawn busy and disabled and the user
        // could not retry.
        m_finishing = false;
        build();
        co_return;
    }
    // Closed or covered meanwhile: the completion stands, and nothing is put in the page's place.
    if (!RootNavigator::of(this).isCurrent(this))
        co_return;
    // Replaces this page instead of stacking on it, so going back from the community home does not
    // lead into the finished guide.
    RootNavigator::of(this).pushReplacementNamed(QLatin1String(routes::kCommunityHome),
                                                 CommunityHomeArguments{false}.toMap());
}

// Draws the whole page from the current members. While loading it stops after the busy bar;
// otherwise it adds banner, step cards, an error if there is one, finish button and footer, in
// that order.
void CommunityOnboardingScreen::build()
{
    const QString language = onboardingLanguage();
    const AppTheme theme = AppTheme::current();
    m_bar->setTitle(pickText(language, "Εγγραφή Ναυτικής Κοινότητας", "Maritime Community registration"));
    // Without this the cards of the previous build would stay and the new ones would be added
    // below them.
    m_list->clear();
    QVBoxLayout* column = m_list->column();
    // The new widgets get the widget that holds the column as their parent, so they belong to the
    // list's content and not to the page itself.
    QWidget* content = column->parentWidget();
    if (m_loading) {
        auto* progress = new QProgressBar(content);
        progress->setObjectName(QStringLiteral("onboardingProgress"));
        // A range from 0 to 0 makes Qt show a moving busy bar without a percentage, as the length
        // of the read is unknown.
        progress->setRange(0, 0);
        progress->setTextVisible(false);
        progress->setMaximumWidth(240);
        column->addSpacing(160);
        column->addWidget(progress, 0, Qt::AlignHCenter);
        column->addStretch(1);
        return;
    }

    QFrame* banner = onboardingCard(QStringLiteral("onboardingBanner"), content);
    auto* bannerRow = new QHBoxLayout(banner);
    bannerRow->setContentsMargins(20, 18, 20, 18);
    bannerRow->setSpacing(16);
    auto* group = new QLabel(banner);
    group->setPixmap(communitySignPixmap(CommunitySign::People, 40, theme.scheme.primary, devicePixelRatioF()));
    bannerRow->addWidget(group, 0, Qt::AlignTop);
    auto* bannerTexts = new QVBoxLayout;
    bannerTexts->setSpacing(6);
    bannerTexts->addWidget(
        plainLabel(pickText(language, "Φτιάξε το ναυτικό σου προφίλ", "Create your maritime profile"), 20, 700,
                   &ColorScheme::onSurface, banner));
    bannerTexts->addWidget(
        plainLabel(pickText(language, "Δύο βήματα και είσαι έτοιμος να μπεις στην κοινότητα. Εντελώς δωρεάν!",
                            "Two steps to join the community. Completely free!"),
                   14, 400, &ColorScheme::onSurfaceVariant, banner));
    bannerRow->addLayout(bannerTexts, 1);
    column->addWidget(banner);

    column->addWidget(stepCard(Step::Identity, content));
    column->addWidget(stepCard(Step::Cv, content));
    // Filled by a failed finish and emptied by the next refresh or finish, so the message survives
    // a mere change of theme. A language change keeps it in the language it was made in.
    if (m_error) {
        QLabel* error = plainLabel(*m_error, 14, 500, &ColorScheme::error, content);
        error->setObjectName(QStringLiteral("onboardingError"));
        column->addWidget(error);
    }
    column->addWidget(finishButton(content));
    QLabel* footer = plainLabel(
        pickText(language, "Η εγγραφή αποθηκεύεται στον λογαριασμό σου. Δεν θα χρειαστεί να επαναλάβεις τον οδηγό.",
                 "Registration is saved to your account. You will not repeat these steps."),
        12, 400, &ColorScheme::onSurfaceVariant, content);
    footer->setObjectName(QStringLiteral("onboardingFooter"));
    footer->setAlignment(Qt::AlignHCenter);
    column->addWidget(footer);
    column->addStretch(1);
}

// Draws either step from the same layout; the step value picks the texts, the done flag and the
// number. The flag then decides the icon, its colour and the button's label.
QWidget* CommunityOnboardingScreen::stepCard(Step step, QWidget* parent)
{
    const QString language = onboardingLanguage();
    const AppTheme theme = AppTheme::current();
    const OnboardingStepTexts& texts = step == Step::Identity ? kIdentityStep : kCvStep;
    const bool done = step == Step::Identity ? m_identityDone : m_cvDone;
    const int number = step == Step::Identity ? 1 : 2;
    QFrame* card = onboardingCard(QString::fromLatin1(texts.objectName), parent);
    card->setProperty("done", done);
    auto* cardColumn = new QVBoxLayout(card);
    cardColumn->setContentsMargins(20, 16, 20, 16);
    cardColumn->setSpacing(8);
    auto* heading = new QHBoxLayout;
    heading->setSpacing(10);
    heading->addWidget(iconLabel(done ? NauticalIcon::CheckCircle : NauticalIcon::CircleOutline, 24,
                                 done ? theme.scheme.primary : theme.scheme.onSurfaceVariant, card));
    // The number is put in front of the translated title, so the second card reads "2. Maritime
    // CV" in English.
    QLabel* title = plainLabel(QStringLiteral("%1. ").arg(number)
                                   + pickText(language, texts.greekTitle, texts.englishTitle),
                               16, 700, &ColorScheme::onSurface, card);
    title->setObjectName(QStringLiteral("onboardingStepTitle"));
    heading->addWidget(title, 1);
    cardColumn->addLayout(heading);
    cardColumn->addWidget(plainLabel(pickText(language, texts.greekText, texts.englishText), 14, 400,
                                     &ColorScheme::onSurfaceVariant, card));
    // A CV saved without what the step asks for: the editor said it was saved, so say why the
    // step stays open.
    if (step == Step::Cv && m_cvGaps) {
        QLabel* missing = plainLabel(communityCvGapText(*m_cvGaps, language), 14, 500, &ColorScheme::error, card);
        missing->setObjectName(QStringLiteral("onboardingCvMissing"));
        cardColumn->addWidget(missing);
    }
    // A finished step keeps its button, now labelled for editing, so saved details can still be
    // changed before finishing.
    auto* button = new QPushButton(
        nauticalIcon(done ? NauticalIcon::Edit : NauticalIcon::ArrowForward, 18, theme.outlinedButton.foreground),
        buttonText(done ? pickText(language, "Επεξεργασία", "Edit") : pickText(language, "Συμπλήρωση", "Complete")),
        card);
    button->setObjectName(QStringLiteral("onboardingStepButton"));
    button->setProperty("outlined", true);
    button->setCursor(Qt::PointingHandCursor);
    // The step is captured by value, since the parameter is gone by the time the button is
    // clicked.
    connect(button, &QPushButton::clicked, this, [this, step] { openStep(step); });
    cardColumn->addWidget(button, 0, Qt::AlignLeft);
    return card;
}

// Returns the button in one of two forms: text with an icon when idle, or a row with a busy bar
// and a label while finishing. A new button is made at each build, so it need not switch between
// them.
QWidget* CommunityOnboardingScreen::finishButton(QWidget* parent)
{
    const QString language = onboardingLanguage();
    const AppTheme theme = AppTheme::current();
    const QString text = pickText(language, "Ολοκλήρωση και είσοδος", "Finish and enter community");
    auto* button = new QPushButton(parent);
    button->setObjectName(QStringLiteral("onboardingFinishButton"));
    // In the busy form the button has no text of its own, just a child label, so the name for
    // screen readers is set in both forms.
    button->setAccessibleName(text);
    button->setMinimumHeight(48);
    button->setCursor(Qt::PointingHandCursor);
    // With the identity step done and the CV step open this gives false; both must be done and no
    // write may be running.
    button->setEnabled(m_identityDone && m_cvDone && !m_finishing);
    if (m_finishing) {
        // The check mark gives way to a small busy bar in front of the text while the
        // completion is written.
        auto* row = new QHBoxLayout(button);
        row->setContentsMargins(16, 0, 16, 0);
        row->setSpacing(8);
        auto* progress = new QProgressBar(button);
        progress->setObjectName(QStringLiteral("onboardingFinishProgress"));
        progress->setRange(0, 0);
        progress->setTextVisible(false);
        progress->setFixedSize(28, 6);
        QLabel* label = plainLabel(text, 15, 600, &ColorScheme::onSurfaceVariant, button);
        // Keeps the text on one line beside the bar; the stretches on both sides then centre the
        // pair.
        label->setWordWrap(false);
        row->addStretch(1);
        row->addWidget(progress, 0, Qt::AlignVCenter);
        row->addWidget(label, 0, Qt::AlignVCenter);
        row->addStretch(1);
    } else {
        button->setText(buttonText(text));
        button->setIcon(nauticalIcon(NauticalIcon::CheckCircle, 20, theme.filledButton.foreground));
    }
    connect(button, &QPushButton::clicked, this, [this] { finish(); });
    return button;
}

} // namespace pelorin
