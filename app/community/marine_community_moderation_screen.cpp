/*
 * Shows the reported posts as cards and carries a moderator's answer to the model. The page keeps
 * no reports of its own: CommunityModerationModel loads them and emits changed, and rebuild then
 * replaces the whole scroll body by the model's state at that moment. A click on a card starts
 * resolve, which hands the model the report and a confirmation callback and waits for the outcome.
 * The page may close during that wait, so the code after it checks for that first.
 */
#include "app/community/marine_community_moderation_screen.h"

#include "app/core/language_controller.h"
#include "app/core/texts.h"
#include "app/ui/app_theme.h"
#include "app/ui/button_text.h"
#include "app/ui/dialogs.h"
#include "app/ui/discard_later.h"
#include "app/ui/loading_body.h"
#include "app/ui/nautical_app_bar.h"
#include "app/ui/nautical_icons.h"
#include "app/ui/plain_label.h"
#include "app/ui/screen_guard.h"
#include "app/ui/theme_controller.h"
#include "app/ui/transient_bar.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace pelorin {

namespace {

// A readable column on a wide window, as the board keeps.
constexpr int kModerationMaxWidth = 900;

// The stretches above and below hold the label in the middle. The colour comes as a ColorScheme
// member, so callers name a role such as error and not a fixed colour.
QWidget* moderationNotice(const QString& text, const char* name, SchemeColour colour, QWidget* parent)
{
    auto* body = new QWidget(parent);
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(24, 24, 24, 24);
    QLabel* label = plainLabel(text, 15, 500, colour, body);
    label->setObjectName(QLatin1String(name));
    label->setAlignment(Qt::AlignCenter);
    column->addStretch(1);
    column->addWidget(label);
    column->addStretch(1);
    return body;
}

} // namespace

// The language is read once, so the page keeps it while open. The scroll area and m_refresh must
// exist before the refresh at the end, since rebuild uses both.
MarineCommunityModerationScreen::MarineCommunityModerationScreen(QWidget* parent)
    : QWidget(parent), m_language(LanguageController::instance().language())
{
    setObjectName(QStringLiteral("marineCommunityModerationScreen"));
    m_model = new CommunityModerationModel(m_language, this);
    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(0);
    m_bar = new NauticalAppBar(this);
    m_bar->setTitle(pickText(m_language, "Διαχείριση αναφορών", "Moderation reports"));
    m_refresh = new QToolButton(m_bar);
    m_refresh->setObjectName(QStringLiteral("refreshReportsButton"));
    m_refresh->setIcon(nauticalIcon(NauticalIcon::Refresh, 24, Qt::white));
    m_refresh->setIconSize(QSize(24, 24));
    m_refresh->setToolTip(pickText(m_language, "Ανανέωση", "Refresh"));
    m_refresh->setAccessibleName(m_refresh->toolTip());
    m_refresh->setAutoRaise(true);
    m_refresh->setCursor(Qt::PointingHandCursor);
    connect(m_refresh, &QToolButton::clicked, m_model, [this] { m_model->refresh(); });
    m_bar->addAction(m_refresh);
    page->addWidget(m_bar);
    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("reportsScroll"));
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    page->addWidget(m_scroll, 1);

    // Connected before the first refresh, or a change emitted during that call would be missed and
    // the body would stay blank.
    connect(m_model, &CommunityModerationModel::changed, this, &MarineCommunityModerationScreen::rebuild);
    connect(&ThemeController::instance(), &ThemeController::changed, this, &MarineCommunityModerationScreen::rebuild);
    // Its first step shows the progress indicator.
    m_model->refresh();
}

// Reads nothing from the arguments. The page is made without a parent, so the caller has to take
// ownership of it.
QWidget* MarineCommunityModerationScreen::fromRoute(const QVariant&)
{
    return new MarineCommunityModerationScreen;
}

// Loading wins over an error and an error over an empty list, so an old error or old cards do not
// show during a reload.
void MarineCommunityModerationScreen::rebuild()
{
    m_refresh->setEnabled(!m_model->loading());
    // The old body may hold the button whose click asked for this.
    discardLater(m_scroll->takeWidget());
    QWidget* body = nullptr;
    if (m_model->loading()) {
        body = buildLoadingBody(m_scroll);
    } else if (const std::optional<QString>& error = m_model->error()) {
        body = moderationNotice(*error, "reportsError", &ColorScheme::error, m_scroll);
    } else if (m_model->reports().empty()) {
        body = moderationNotice(pickText(m_language, "Δεν υπάρχουν εκκρεμείς αναφορές.", "No pending reports."),
                                "noReports", &ColorScheme::onSurfaceVariant, m_scroll);
    } else {
        body = new QWidget(m_scroll);
        // The layout centres a child that has reached its maximum width: in a 1200 pixel body the
        // 900 pixel column leaves 150 on either side.
        auto* centring = new QHBoxLayout(body);
        centring->setContentsMargins(0, 0, 0, 0);
        auto* content = new QWidget(body);
        content->setObjectName(QStringLiteral("reportsList"));
        content->setMaximumWidth(kModerationMaxWidth);
        centring->addWidget(content);
        auto* column = new QVBoxLayout(content);
        column->setContentsMargins(16, 16, 16, 16);
        column->setSpacing(12);
        for (const ModerationReport& report : m_model->reports())
            column->addWidget(reportCard(report, content));
        column->addStretch(1);
    }
    // setWidget would delete a body the area still held; the old one was taken out above, so
    // discardLater alone decides when it goes.
    m_scroll->setWidget(body);
}

QWidget* MarineCommunityModerationScreen::reportCard(const ModerationReport& report, QWidget* parent)
{
    auto* card = new QFrame(parent);
    card->setObjectName(QStringLiteral("reportCard"));
    card->setProperty("card", true);
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(16, 14, 16, 14);
    column->setSpacing(6);
    const auto line = [&](const QString& text, const char* name, int size, int weight, SchemeColour colour) {
        QLabel* label = plainLabel(text, size, weight, colour, card);
        label->setObjectName(QLatin1String(name));
        label->setTextInteractionFlags(Qt::TextSelectableByMouse);
        column->addWidget(label);
    };
    line(report.title, "reportTitle", 17, 700, &ColorScheme::onSurface);
    line(report.body, "reportBody", 14, 400, &ColorScheme::onSurface);
    line(pickText(m_language, "Αναφορές", "Reports") + QStringLiteral(": ") + QString::number(report.reportCount),
         "reportCount", 13, 500, &ColorScheme::onSurfaceVariant);
    line(pickText(m_language, "Κατάσταση", "Status") + QStringLiteral(": ") + report.statusText(m_language),
         "reportStatus", 13, 500, &ColorScheme::onSurfaceVariant);

    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(0, 6, 0, 0);
    buttons->setSpacing(8);
    buttons->addStretch(1);
    auto* dismiss = new QPushButton(buttonText(pickText(m_language, "Απόρριψη", "Dismiss")), card);
    dismiss->setObjectName(QStringLiteral("dismissReportButton"));
    dismiss->setProperty("outlined", true);
    // The click comes after rebuild's loop and its report reference have ended, so the lambda
    // keeps a copy.
    connect(dismiss, &QPushButton::clicked, this, [this, report] { resolve(report, false); });
    buttons->addWidget(dismiss);
    auto* hide = new QPushButton(buttonText(pickText(m_language, "Απόκρυψη", "Hide post")), card);
    hide->setObjectName(QStringLiteral("hidePostButton"));
    // Only hiding depends on the report's state; dismissing stays enabled.
    hide->setEnabled(report.canHide());
    connect(hide, &QPushButton::clicked, this, [this, report] { resolve(report, true); });
    buttons->addWidget(hide);
    column->addLayout(buttons);
    return card;
}

// Both arguments are taken by value because the coroutine outlives the click that started it.
QCoro::Task<> MarineCommunityModerationScreen::resolve(ModerationReport report, bool hide)
{
    ScreenGuard guard(this);
    const QString language = m_language;
    const QString title = hide ? pickText(language, "Απόκρυψη δημοσίευσης;", "Hide this post?")
                               : pickText(language, "Απόρριψη αναφοράς;", "Dismiss this report?");
    QPointer<MarineCommunityModerationScreen> self(this);
    // The captures live in this closure and not in the coroutine's frame, so the Confirmation must
    // stay alive until the task it returned has ended. It holds a guarded pointer instead of this,
    // and a page that closed before the question counts as a no.
    CommunityModerationModel::Confirmation confirm = [self, title, language]() -> QCoro::Task<bool> {
        if (!self)
            co_return false;
        QCoro::Task<bool> asking = Dialogs::confirm(self, title, QString(),
                                                    pickText(language, "Επιβεβαίωση", "Confirm"),
                                                    pickText(language, "Άκυρο", "Cancel"));
        co_return co_await std::move(asking);
    };
    QCoro::Task<CommunityModerationModel::Outcome> resolving = m_model->resolve(std::move(report), hide,
                                                                                std::move(confirm));
    const CommunityModerationModel::Outcome outcome = co_await std::move(resolving);
    // The page may be gone after the wait, so no member may be touched before this check.
    if (!guard.ok())
        co_return;
    // Only a failure is announced here; the list is redrawn through changed.
    if (outcome == CommunityModerationModel::Outcome::Failed)
        TransientBar::show(this, pickText(language, "Η ενέργεια απέτυχε.", "Action failed."));
}

} // namespace pelorin
