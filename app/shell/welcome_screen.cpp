/*
 * Shows the start page and carries a sign-in through to the page after it. build() makes the
 * content in the current language, and choosing another language throws that content away and
 * builds it anew, while the screen, its scroll area and the sign-in control stay. The state is
 * m_busy, m_problem and whether the control waits for the browser; updateSignInButton turns these
 * into what the card shows. continueWithGoogle runs signInRoad, which signs in, restores and
 * sweeps, then has openFirstPage replace this page. The browser wait's page is built after the
 * first paint or when first needed.
 */
#include "app/shell/welcome_screen.h"

#include "app/account/browser_sign_in.h"
#include "app/account/cloud_authentication.h"
#include "app/backup/drive_backup_account.h"
#include "app/backup/sign_in_restore.h"
#include "app/backup/staged_attachment_sweep.h"
#include "app/boats/boat_records.h"
#include "app/boats/my_boats_screen.h"
#include "app/boats/default_boat_service.h"
#include "app/core/diagnostics.h"
#include "app/core/errors.h"
#include "app/shell/language_button.h"
#include "app/core/language_controller.h"
#include "app/core/texts.h"
#include "app/safety/sos_push_service.h"
#include "app/store/account_database.h"
#include "app/ui/app_icon.h"
#include "app/ui/app_theme.h"
#include "app/ui/button_text.h"
#include "app/ui/control_style.h"
#include "app/ui/diagonal_gradient.h"
#include "app/ui/nautical_icons.h"
#include "app/ui/own_face_font.h"
#include "app/ui/plain_label.h"
#include "app/ui/root_navigator.h"
#include "app/ui/route_names.h"
#include "app/ui/screen_guard.h"
#include "app/ui/transient_bar.h"
#include "app/ui/wrapping_label.h"

#include <QApplication>
#include <QFontMetrics>
#include <QFrame>
#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPaintEvent>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace pelorin {

namespace {

constexpr int kWelcomeMaxWidth = 460;
constexpr int kWelcomeMargin = 22;
// The browser wait's page under the sign-in button: its top margin, spacing and fixed heights.
constexpr int kWaitTop = 14;
constexpr int kWaitSpacing = 10;
constexpr int kWaitBarHeight = 4;
constexpr int kCancelHeight = 44;
const QColor kWelcomeAccent = QColor::fromRgba(0xFF43D6DA);

// The small white arc the busy sign-in button shows in place of its icon.
QIcon welcomeProgressIcon()
{
    // 36 device pixels at a ratio of 2 make an icon 18 wide. The arc's box runs from 2 to 16, and
    // half of the 2.2 pen brings the stroke to between 0.9 and 17.1, still inside.
    QPixmap pixmap(QSize(36, 36));
    pixmap.setDevicePixelRatio(2.0);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::white, 2.2, Qt::SolidLine, Qt::RoundCap));
    // Qt counts angles in sixteenths of a degree, counter-clockwise from three o'clock: the arc
    // starts at twelve and runs 270 degrees, leaving the upper right quarter open.
    p.drawArc(QRectF(2, 2, 14, 14), 90 * 16, 270 * 16);
    return QIcon(pixmap);
}

// A stack lays out only its shown page; a kept page keeps its room while another is shown.
void keepRoomWhenHidden(QWidget* page)
{
    QSizePolicy policy = page->sizePolicy();
    policy.setRetainSizeWhenHidden(true);
    page->setSizePolicy(policy);
}

} // namespace

WelcomeScreen::WelcomeScreen(QWidget* parent) : QWidget(parent), m_language(LanguageController::instance().language())
{
    setObjectName(QStringLiteral("welcomeScreen"));
    setAttribute(Qt::WA_StyledBackground, false);
    // The sea covers every pixel: the windows behind it need not paint theirs first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Owned by the screen and not by the content, so a sign-in under way keeps its control when a
    // language change rebuilds the card.
    m_signInControl = new BrowserSignInControl(this);
    connect(m_signInControl, &BrowserSignInControl::waitingForBrowserChanged, this, &WelcomeScreen::updateSignInButton);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("welcomeScroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Its size hint is measured in its font though it shows no text: kept to the face the page's
    // texts load anyway. The page under it keeps the application's font.
    keepTextlessToDrawnFace(scroll);
    scroll->viewport()->setFont(QApplication::font());
    // The application's style sheet comes after the first frame: until then the bar, shown in
    // a window too short for the page, wears its rules itself.
    m_scrollBar = scroll->verticalScrollBar();
    m_scrollBar->setStyleSheet(scrollBarStyleSheet(AppTheme::current()));
    auto* page = new QWidget(scroll);
    page->setObjectName(QStringLiteral("welcomePage"));
    auto* outer = new QHBoxLayout(page);
    outer->setContentsMargins(kWelcomeMargin, kWelcomeMargin, kWelcomeMargin, kWelcomeMargin);
    outer->addStretch(1);
    auto* holder = new QWidget(page);
    holder->setMaximumWidth(kWelcomeMaxWidth);
    holder->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // Lasts as long as the screen; build() only exchanges the content widget inside it.
    m_column = new QVBoxLayout(holder);
    m_column->setContentsMargins(0, 0, 0, 0);
    // With a stretch of 100 against 1 on either side, the holder takes nearly all the width until
    // it reaches its maximum. In a page 1004 wide, 960 remain inside the margins; the holder stops
    // at 460 and about 250 are left on each side.
    outer->addWidget(holder, 100);
    outer->addStretch(1);
    scroll->setWidget(page);
    // The sea shows through the scroll area and the page.
    scroll->viewport()->setAutoFillBackground(false);
    page->setAutoFillBackground(false);
    layout->addWidget(scroll);
    build();
}

void WelcomeScreen::paintEvent(QPaintEvent* event)
{
    static const QGradientStops kSea{
        {0.0, QColor::fromRgba(0xFF071A2D)}, {0.5, QColor::fromRgba(0xFF123D55)}, {1.0, QColor::fromRgba(0xFF062338)}};
    QPainter p(this);
    fillDiagonalGradient(p, rect(), kSea, event->region());
    // What the card's first frame did not need comes once the frame is out.
    if (!m_browserWait && !m_browserWaitQueued) {
        // Keeps further paints from queueing a second call before the first has run.
        // buildSignInCard clears the flag along with m_browserWait, so a card rebuilt in another
        // language gets its wait page after its own next paint.
        m_browserWaitQueued = true;
        QMetaObject::invokeMethod(this, &WelcomeScreen::afterFirstFrame, Qt::QueuedConnection);
    }
}

// When PelorinApp makes this page the root, its event filter sees the paint before paintEvent does
// and queues applyStyleSheet first. Queued calls run in the order they were posted, so the
// application's sheet is in place here before the bar gives up its own. After a language change
// this runs again and finds the bar's sheet already empty.
void WelcomeScreen::afterFirstFrame()
{
    // The application's style sheet, set by now, styles the bar as every other.
    if (!m_scrollBar->styleSheet().isEmpty())
        m_scrollBar->setStyleSheet(QString());
    // The page the card keeps room for but does not show.
    buildBrowserWait();
}

void WelcomeScreen::build()
{
    // Deferred because a rebuild starts in the click of a language button that lives inside this
    // content; deleting at once would destroy the button while it is still emitting its signal.
    if (m_content)
        m_content->deleteLater();
    m_content = new QWidget(m_column->parentWidget());
    auto* column = new QVBoxLayout(m_content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // Together with the equal stretch at the end, this centres the content when the window is
    // taller than it; in a shorter window both shrink to nothing and the page scrolls.
    column->addStretch(1);

    auto* icon = new QLabel(m_content);
    icon->setObjectName(QStringLiteral("welcomeIcon"));
    icon->setPixmap(appIconPixmap(104, 30, devicePixelRatioF()));
    icon->setFixedSize(104, 104);
    // A picture label is measured in its font too, though it shows no text.
    keepTextlessToDrawnFace(icon);
    auto* glow = new QGraphicsDropShadowEffect(icon);
    // With no offset the blurred shadow spreads evenly on all sides and reads as a halo.
    glow->setBlurRadius(36);
    glow->setOffset(0, 0);
    glow->setColor(QColor(0x6F, 0xD8, 0xF2, 150));
    icon->setGraphicsEffect(glow);
    column->addWidget(icon, 0, Qt::AlignHCenter);
    column->addSpacing(18);

    QLabel* title = plainLabel(QStringLiteral("PELORIN"), 26, 900, Qt::white, m_content);
    QFont titleFont = title->font();
    titleFont.setLetterSpacing(QFont::AbsoluteSpacing, 1.8);
    title->setFont(titleFont);
    keepToOwnFace(title, title->text());
    title->setAlignment(Qt::AlignHCenter);
    column->addWidget(title);
    column->addSpacing(8);
    QLabel* tagline = plainLabel(
        pickText(m_language, "Όλα για το σκάφος σου. Σε μία εφαρμογή.", "Everything for your boat. One app."), 15, 500,
        QColor(255, 255, 255, 200), m_content);
    tagline->setObjectName(QStringLiteral("welcomeTagline"));
    keepToOwnFace(tagline, tagline->text());
    tagline->setAlignment(Qt::AlignHCenter);
    column->addWidget(tagline);
    column->addSpacing(18);

    auto* features = new QHBoxLayout;
    features->setSpacing(9);
    features->addStretch(1);
    features->addWidget(
        loginFeature(NauticalIcon::Description, pickText(m_language, "Έγγραφα", "Documents"), m_content));
    features->addWidget(loginFeature(NauticalIcon::Build, pickText(m_language, "Συντήρηση", "Maintenance"), m_content));
    features->addWidget(
        loginFeature(NauticalIcon::NotificationsActive, pickText(m_language, "Ειδοποιήσεις", "Reminders"), m_content));
    features->addStretch(1);
    column->addLayout(features);
    column->addSpacing(22);
    column->addWidget(buildSignInCard(m_content));
    column->addStretch(1);
    m_column->addWidget(m_content);
}

QWidget* WelcomeScreen::loginFeature(NauticalIcon icon, const QString& label, QWidget* parent)
{
    auto* chip = new QFrame(parent);
    chip->setObjectName(QStringLiteral("loginFeature"));
    // Selecting by object name keeps the border and background to the chip; rules without a
    // selector would pass down to the labels inside it. Alpha counts to 255 here, so 18 is about 7
    // percent white.
    chip->setStyleSheet(
        QStringLiteral("#loginFeature { background: rgba(255, 255, 255, 18); border: 1px solid rgba(255, 255, 255, 38);"
                       " border-radius: 15px; }"));
    auto* row = new QHBoxLayout(chip);
    row->setContentsMargins(12, 6, 12, 6);
    row->setSpacing(6);
    auto* sign = new QLabel(chip);
    sign->setObjectName(QStringLiteral("loginFeatureSign"));
    sign->setPixmap(nauticalPixmap(icon, 16, kWelcomeAccent, devicePixelRatioF()));
    sign->setStyleSheet(QStringLiteral("background: transparent; border: none;"));
    keepTextlessToDrawnFace(sign);
    row->addWidget(sign);
    QLabel* text = plainLabel(label, 12, 600, Qt::white, chip);
    text->setWordWrap(false);
    // Added to the label's existing sheet, since setStyleSheet replaces the whole text and would
    // drop what plainLabel had put there.
    text->setStyleSheet(text->styleSheet() + QStringLiteral(" border: none;"));
    keepToOwnFace(text, label);
    row->addWidget(text);
    return chip;
}

// Makes a new button, status stack and problem label and points the members at them, then calls
// updateSignInButton, so the new card takes over the state of the old one. A language change
// during a sign-in therefore shows the busy button again, and the wait page too if the browser is
// still out.
QWidget* WelcomeScreen::buildSignInCard(QWidget* parent)
{
    auto* card = new QFrame(parent);
    card->setObjectName(QStringLiteral("welcomeSignInCard"));
    card->setStyleSheet(QStringLiteral(
        "#welcomeSignInCard { background: #122B40; border: 1.2px solid #35566C; border-radius: 24px; }"));
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(22, 22, 22, 22);
    column->setSpacing(0);
    QLabel* welcome = plainLabel(pickText(m_language, "Καλώς ήρθες!", "Welcome aboard!"), 23, 800, Qt::white, card);
    welcome->setObjectName(QStringLiteral("welcomeTitle"));
    keepToOwnFace(welcome, welcome->text());
    column->addWidget(welcome);
    column->addSpacing(6);
    QLabel* choose = plainLabel(
        pickText(m_language, "Επίλεξε γλώσσα και συνδέσου.", "Choose your language and sign in."), 14, 400,
        QColor(255, 255, 255, 190), card);
    keepToOwnFace(choose, choose->text());
    column->addWidget(choose);
    column->addSpacing(18);
    QLabel* language = plainLabel(pickText(m_language, "Γλώσσα", "Language"), 13, 700, QColor(255, 255, 255, 210),
                                  card);
    keepToOwnFace(language, language->text());
    column->addWidget(language);
    column->addSpacing(8);

    auto* languages = new QHBoxLayout;
    languages->setSpacing(10);
    auto* english = new LanguageButton(FlagCountry::UnitedKingdom, QStringLiteral("English"),
                                       m_language == QLatin1String("en"), card);
    english->setObjectName(QStringLiteral("languageButton_en"));
    connect(english, &LanguageButton::clicked, this, [this] { chooseLanguage(QStringLiteral("en")); });
    auto* greek = new LanguageButton(FlagCountry::Greece, QString::fromUtf8("Ελληνικά"),
                                     m_language == QLatin1String("el"), card);
    greek->setObjectName(QStringLiteral("languageButton_el"));
    connect(greek, &LanguageButton::clicked, this, [this] { chooseLanguage(QStringLiteral("el")); });
    keepToOwnFace(english, english->text());
    keepToOwnFace(greek, greek->text());
    languages->addWidget(english);
    languages->addWidget(greek);
    column->addLayout(languages);
    column->addSpacing(20);

    m_signIn = new QPushButton(card);
    m_signIn->setObjectName(QStringLiteral("signInButton"));
    m_signIn->setFixedHeight(58);
    m_signIn->setCursor(Qt::PointingHandCursor);
    m_signIn->setIconSize(QSize(20, 20));
    // The text as every filled button has it; the application's style sheet, which gives it to
    // them, is set only after this page's first frame.
    const AppTheme::Button filled = AppTheme::current().filledButton;
    QFont buttonFont = m_signIn->font();
    // Qt accepts only a positive pixel size; otherwise the button keeps the size it has.
    if (filled.textSize > 0)
        buttonFont.setPixelSize(filled.textSize);
    buttonFont.setWeight(QFont::Weight(filled.textWeight));
    m_signIn->setFont(buttonFont);
    m_signIn->setStyleSheet(QStringLiteral(
        "QPushButton { background: #087E91; color: white; border: none; border-radius: 15px; padding: 0 16px; }"
        "QPushButton:hover { background: #0A8FA4; }"
        "QPushButton:disabled { background: #679CA5; color: white; }"));
    connect(m_signIn, &QPushButton::clicked, this, [this] { continueWithGoogle(); });
    column->addWidget(m_signIn);

    m_signInStatus = new QStackedWidget(card);
    m_signInStatus->setObjectName(QStringLiteral("signInStatus"));
    // The old wait page goes down with the old content. Without this reset buildBrowserWait would
    // take it for the new card's page and return without building one.
    m_browserWait = nullptr;
    m_browserWaitQueued = false;
    m_signInReady = new QWidget(m_signInStatus);
    // Until the browser wait's page is built, the ready page keeps its room: the page's fixed
    // parts and one line of its hint, measured in the "Language" line's face of the same size
    // (the faces of one family share their line height), so the first frame loads no face for
    // a line it does not show.
    m_signInReady->setMinimumHeight(kWaitTop + kWaitBarHeight + kWaitSpacing + QFontMetrics(language->font()).height()
                                    + kWaitSpacing + kCancelHeight);
    keepRoomWhenHidden(m_signInReady);
    m_signInStatus->addWidget(m_signInReady);
    // Styled when it first has a problem to tell (updateSignInButton): empty, its own face
    // would be loaded for nothing before the first frame.
    m_signInProblem = new WrappingLabel(QString(), m_signInStatus);
    m_signInProblem->setObjectName(QStringLiteral("signInProblem"));
    m_signInProblem->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_signInProblem->setContentsMargins(0, 14, 0, 0);
    // Measured with the rest of the stack even while empty.
    keepTextlessToDrawnFace(m_signInProblem);
    keepRoomWhenHidden(m_signInProblem);
    m_signInStatus->addWidget(m_signInProblem);
    column->addWidget(m_signInStatus);
    updateSignInButton();
    return card;
}

// Called after the first frame and from updateSignInButton, whichever comes first; the null check
// turns the later call into nothing. The page joins the stack without becoming the current one, so
// building it early does not change what the card shows.
void WelcomeScreen::buildBrowserWait()
{
    if (m_browserWait)
        return;
    m_browserWait = new QWidget(m_signInStatus);
    m_browserWait->setObjectName(QStringLiteral("browserWait"));
    auto* wait = new QVBoxLayout(m_browserWait);
    wait->setContentsMargins(0, kWaitTop, 0, 0);
    wait->setSpacing(kWaitSpacing);
    auto* progress = new QProgressBar(m_browserWait);
    progress->setObjectName(QStringLiteral("browserWaitProgress"));
    // An empty range makes the bar a busy indicator, as the length of the wait is not known.
    progress->setRange(0, 0);
    progress->setTextVisible(false);
    progress->setFixedHeight(kWaitBarHeight);
    // It shows no text, but its height is measured in its font.
    keepTextlessToDrawnFace(progress);
    progress->setStyleSheet(QStringLiteral("QProgressBar { background: #35566C; border: none; border-radius: 2px; }"
                                           "QProgressBar::chunk { background: %1; border-radius: 2px; }")
                                .arg(kWelcomeAccent.name()));
    wait->addWidget(progress);
    QLabel* hint = plainLabel(
        pickText(m_language, "Ολοκλήρωσε τη σύνδεση στο πρόγραμμα περιήγησης.", "Finish signing in in your browser."),
        13, 500, QColor(255, 255, 255, 200), m_browserWait);
    hint->setObjectName(QStringLiteral("browserWaitHint"));
    hint->setAlignment(Qt::AlignHCenter);
    keepToOwnFace(hint, hint->text());
    wait->addWidget(hint);
    auto* cancel = new QPushButton(buttonText(pickText(m_language, "Ακύρωση", "Cancel")), m_browserWait);
    cancel->setObjectName(QStringLiteral("cancelSignInButton"));
    cancel->setCursor(Qt::PointingHandCursor);
    cancel->setFixedHeight(kCancelHeight);
    cancel->setStyleSheet(
        QStringLiteral("QPushButton { background: transparent; color: white; border: 1px solid #35566C;"
                       " border-radius: 14px; padding: 0 16px; font-weight: 600; }"
                       "QPushButton:hover { background: rgba(255, 255, 255, 20); }"));
    keepToOwnFace(cancel, cancel->text());
    connect(cancel, &QPushButton::clicked, this, &WelcomeScreen::cancelSignIn);
    wait->addWidget(cancel);
    keepRoomWhenHidden(m_browserWait);
    m_signInStatus->addWidget(m_browserWait);
    // The page keeps its own room now, at every width.
    m_signInReady->setMinimumHeight(0);
}

// The one place that brings the button and the page below it in line with the state. It runs after
// each change of m_busy, on the control's signal and at the end of a card's building, so code that
// only sets m_problem must still lead here before the text shows.
void WelcomeScreen::updateSignInButton()
{
    // The control's signal is connected before build() has made the button.
    if (!m_signIn)
        return;
    // An empty style sheet marks the label as not yet styled, so each card's label is styled at
    // most once.
    if (!m_problem.isEmpty() && m_signInProblem->styleSheet().isEmpty())
        styleLabel(m_signInProblem, 14, 600, QColor(0xFF, 0xB4, 0xAB));
    m_signInProblem->setText(m_problem);
    if (!m_problem.isEmpty())
        keepToOwnFace(m_signInProblem, m_problem);
    // Busy alone is not enough: while signInRoad restores or sweeps, the browser is no longer
    // awaited, so the Cancel button disappears and the ready page stands below the disabled
    // button. Outside the browser wait, a problem takes precedence over the ready page.
    if (m_busy && m_signInControl->isWaitingForBrowser()) {
        buildBrowserWait();
        m_signInStatus->setCurrentWidget(m_browserWait);
    } else {
        m_signInStatus->setCurrentWidget(m_problem.isEmpty() ? m_signInReady : m_signInProblem);
    }
    m_signIn->setEnabled(!m_busy);
    if (m_busy) {
        m_signIn->setIcon(welcomeProgressIcon());
        m_signIn->setText(buttonText(pickText(m_language, "Σύνδεση...", "Signing in...")));
    } else {
        m_signIn->setIcon(nauticalIcon(NauticalIcon::AccountCircle, 20, Qt::white));
        m_signIn->setText(buttonText(pickText(m_language, "Συνέχεια με Google", "Continue with Google")));
    }
    keepToOwnFace(m_signIn, m_signIn->text());
}

void WelcomeScreen::chooseLanguage(const QString& code)
{
    try {
        // Comes before any change to this screen: if it throws, m_language and the content stay as
        // they were and the error is told in the old language.
        LanguageController::instance().setLanguage(code);
    } catch (const std::exception& error) {
        TransientBar::show(
            this, pickText(m_language, "Παρουσιάστηκε σφάλμα: ", "An error occurred: ") + errorText(error, m_language));
        return;
    }
    m_language = code;
    // The stored message is already in the old language's words, so it is dropped and not carried
    // into the new card.
    m_problem.clear();
    build();
}

void WelcomeScreen::setBusy(bool busy)
{
    m_busy = busy;
    updateSignInButton();
}

void WelcomeScreen::cancelSignIn()
{
    // Leaves m_busy alone: the button is freed by continueWithGoogle once signInRoad has ended, so
    // a new sign-in cannot start while the old one is still winding down.
    m_signInControl->cancel();
}

QCoro::Task<> WelcomeScreen::continueWithGoogle()
{
    // The button is disabled while busy, but this check also holds for a call that does not come
    // from it.
    if (m_busy)
        co_return;
    // Cleared before setBusy, whose update reads it; the other way round the old problem would
    // stay on the card during the new attempt.
    m_problem.clear();
    setBusy(true);
    // The screen may be gone after any co_await, and a successful sign-in replaces it. Members are
    // therefore touched after the wait only when guard.ok() holds, while the diagnostic lines need
    // no screen and are written regardless.
    ScreenGuard guard(this);
    try {
        QCoro::Task<> road = signInRoad();
        co_await std::move(road);
    } catch (const SignInUnreachableError& error) {
        // Only stores the text; the setBusy(false) at the end brings it to the card. Other errors
        // go to a passing bar and leave the card in its ready state.
        debugLine(QStringLiteral("Sign-in error: ") + errorText(error));
        // Said on the card and kept there until the user does something else.
        if (guard.ok())
            m_problem = pickText(m_language, "Η υπηρεσία σύνδεσης δεν είναι προσβάσιμη. Έλεγξε τη σύνδεσή σου.",
                                 "The sign-in service cannot be reached. Check your connection.");
    } catch (const std::exception& error) {
        debugLine(QStringLiteral("Sign-in error: ") + errorText(error));
        if (guard.ok())
            TransientBar::show(this,
                               pickText(m_language, "Παρουσιάστηκε σφάλμα: ", "An error occurred: ")
                                   + errorText(error, m_language));
    }
    if (guard.ok())
        setBusy(false);
}

QCoro::Task<> WelcomeScreen::signInRoad()
{
    ScreenGuard guard(this);
    QCoro::Task<std::optional<UserCredential>> signingIn = BrowserSignIn::signInWindows(BrowserSignIn::kBrowserTimeout,
                                                                                        m_signInControl);
    const std::optional<UserCredential> signedIn = co_await std::move(signingIn);
    // Called off by the user while the browser was out: back to the ready state, nothing to say.
    if (!signedIn)
        co_return;
    const UserCredential& credential = *signedIn;
    // An empty result was a cancel and ends quietly, but a credential without a user is an error
    // and is reported by continueWithGoogle.
    if (!credential.user)
        throw StateError(QStringLiteral("Firebase sign-in failed."), QStringLiteral("Η σύνδεση στο cloud απέτυχε."));
    const auto& user = CloudAuthentication::instance().currentUser();
    // Without a user the email is empty as well, so passing the next check also proves that
    // user->uid may be read below.
    const QString email = user ? user->email : QString();
    if (email.isEmpty())
        throw StateError(QStringLiteral("Google account email missing."),
                         QStringLiteral("Λείπει το email του λογαριασμού Google."));
    // The restore, the sweep and the clearing of the Drive account are finished even if the screen
    // goes away meanwhile, as the guard is asked only after them. Keep them ahead of
    // openFirstPage, which reads the boats from the account's database.
    co_await SignInRestore::ensure(user->uid, email);
    // Attachments a killed import or restore left staged are finished or removed before any
    // page can show them.
    QCoro::Task<int> sweeping = StagedAttachmentSweep::sweep();
    co_await std::move(sweeping);
    DriveBackupAccount::set(std::nullopt);
    if (!guard.ok())
        co_return;
    TransientBar::show(this, pickText(m_language, "Συνδέθηκες ως ", "Signed in as ") + email);
    co_await openFirstPage();
}

// Picks the default boat, else the first one. With boats A, B and C and C as the default it opens
// C; with a default that matches none of them it opens A. With no boats, or a chosen boat without
// an id, it opens the boats page.
QCoro::Task<> WelcomeScreen::openFirstPage()
{
    ScreenGuard guard(this);
    const std::vector<Boat> boats = co_await BoatRecords::getBoats(AccountDatabase::instance());
    if (!guard.ok())
        co_return;
    const std::optional<QString> defaultUuid = DefaultBoatService::getUuid();
    // Points into the boats vector, which must stay alive and unchanged until the route's
    // arguments have been made from it.
    const Boat* chosen = boats.empty() ? nullptr : &boats.front();
    for (const Boat& boat : boats) {
        if (defaultUuid && boat.uuid() == *defaultUuid) {
            chosen = &boat;
            break;
        }
    }
    auto& navigator = RootNavigator::instance();
    if (chosen && chosen->id()) {
        // A replacement and not a plain push, so the welcome page does not stay beneath the
        // dashboard.
        navigator.pushReplacementNamed(QLatin1String(routes::kDashboard),
                                       BoatPageArguments{*chosen->id(), chosen->name(), m_language}.toMap());
    } else {
        navigator.pushReplacement(new MyBoatsScreen);
    }
    // PelorinApp::openSos does nothing until navigation is ready. Marking it after the replacement
    // keeps the notification centre of a waiting payload from opening over the welcome page and
    // being replaced itself. No member is used here, since the screen may already be on its way
    // out.
    SosPushService::instance().markNavigationReady();
}

} // namespace pelorin
