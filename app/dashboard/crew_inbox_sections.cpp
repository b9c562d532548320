/*
 * Shows crew invitations and crew responses as two stacks of cards. The lists and their loading
 * states live in NotificationInboxSources; its changed signal makes the matching section rebuild
 * itself from list(), and cards are not updated in place. Clicks go the other way: retry buttons
 * ask the sources to reload, and accept or decline runs the respond coroutine, which reloads the
 * invitations after success. The sources are held by reference and must outlive this widget.
 */
#include "app/dashboard/crew_inbox_sections.h"

#include "app/core/errors.h"
#include "app/core/texts.h"
#include "app/crew/crew_invitations.h"
#include "app/dashboard/notification_centre_cards.h"
#include "app/ui/app_theme.h"
#include "app/ui/screen_guard.h"
#include "app/ui/theme_controller.h"
#include "app/ui/transient_bar.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace pelorin {

namespace {

using Source = NotificationInboxSources::Source;

// A missing value shows as nothing, any other in its text form.
QString crewShownText(const JsonValue& value)
{
    if (value.isNull())
        return QString();
    // Strings are taken directly because serialize would put them in quotes; a number such as 7 is
    // shown as 7.
    return value.isString() ? value.toString() : QString::fromUtf8(value.serialize());
}

// An exception_ptr can be read only by rethrowing it. It must not be null, and an exception not
// derived from std::exception would pass through to the caller.
QString crewErrorText(const std::exception_ptr& error, const QString& language)
{
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& failure) {
        return errorText(failure, language);
    }
}

} // namespace

CrewInboxSections::CrewInboxSections(NotificationInboxSources& sources, const QString& language, QWidget* parent)
    : QWidget(parent), m_sources(sources), m_language(language)
{
    setObjectName(QStringLiteral("crewSections"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    // Each section has its own fixed layout, so invitations stay above responses whichever of them
    // is rebuilt.
    m_invitesColumn = new QVBoxLayout;
    m_responsesColumn = new QVBoxLayout;
    column->addLayout(m_invitesColumn);
    column->addLayout(m_responsesColumn);
    // Draws the present state at once, without waiting for a signal. Both layouts must exist by
    // now, since the rebuilds fill them.
    rebuildInvites();
    rebuildResponses();
    // Rebuilds only the section whose source changed. With this as the context object, Qt drops
    // the connection when the widget is destroyed.
    connect(&sources, &NotificationInboxSources::changed, this, [this](Source source) {
        if (source == Source::Invites)
            rebuildInvites();
        else if (source == Source::Responses)
            rebuildResponses();
    });
    // Colours are taken while the cards are built, for example in the response icons, so a theme
    // change needs new cards.
    connect(&ThemeController::instance(), &ThemeController::changed, this, [this] {
        rebuildInvites();
        rebuildResponses();
    });
}

void CrewInboxSections::rebuildInvites()
{
    QVBoxLayout* column = centreFreshArea(m_invites, m_invitesColumn, this, 10);
    // Read after centreFreshArea has run, so the cards below get the area that call leaves in the
    // member as their parent.
    QWidget* area = m_invites;
    const InboxList& list = m_sources.list(Source::Invites);
    // Waiting and Failed draw their one widget and return; only Ready goes on to the list below.
    switch (list.state) {
    case InboxList::State::Waiting:
        column->addWidget(centreProgress(false, area), 0, Qt::AlignHCenter);
        return;
    case InboxList::State::Failed: {
        QFrame* card = centreCard(QStringLiteral("crewInvitesFailed"), area);
        card->layout()->addWidget(centreText(
            pickText(m_language, "Δεν φορτώθηκαν οι προσκλήσεις πληρώματος", "Could not load crew invitations"), 15,
            700, card));
        // The reason is shown under the heading here; the failed responses card has the heading
        // only.
        card->layout()->addWidget(centreText(crewErrorText(list.error, m_language), 14, 400, card));
        QPushButton* retry = centreButton(QStringLiteral("crewInvitesRetry"),
                                          pickText(m_language, "Ανανέωση", "Refresh"), CentreButtonKind::Text, card);
        // The click draws nothing itself. The section is redrawn when the sources report a change.
        connect(retry, &QPushButton::clicked, this, [this] { m_sources.reload(Source::Invites); });
        card->layout()->addWidget(retry);
        column->addWidget(card);
        return;
    }
    case InboxList::State::Ready:
        break;
    }
    // A loaded but empty list gets a card of its own, so it can be told apart from one still
    // loading.
    if (list.items.empty()) {
        QFrame* card = centreCard(QStringLiteral("crewInvitesEmpty"), area);
        card->layout()->addWidget(centreText(
            pickText(m_language, "Δεν υπάρχουν εκκρεμείς προσκλήσεις", "No pending invitations"), 15, 500, card));
        column->addWidget(card);
        return;
    }
    for (const JsonValue& invite : list.items)
        column->addWidget(inviteCard(invite, area));
}

QWidget* CrewInboxSections::inviteCard(const JsonValue& invite, QWidget* parent)
{
    QFrame* card = centreCard(QStringLiteral("crewInvite"), parent);
    // The cast is unchecked and relies on centreCard giving its card a QVBoxLayout.
    auto* column = static_cast<QVBoxLayout*>(card->layout());
    column->addWidget(centreText(crewShownText(invite.value(QStringLiteral("boatName"))), 16, 700, card));
    column->addWidget(centreText(crewShownText(invite.value(QStringLiteral("ownerEmail"))) + QStringLiteral(" · ")
                                     + crewShownText(invite.value(QStringLiteral("role"))),
                                 14, 400, card));
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(10);
    QPushButton* accept = centreButton(QStringLiteral("crewInviteAccept"), pickText(m_language, "Αποδοχή", "Accept"),
                                       CentreButtonKind::Filled, card);
    setCentreButtonIcon(accept, CentreIcon::Check, CentreButtonKind::Filled);
    QPushButton* decline = centreButton(QStringLiteral("crewInviteDecline"),
                                        pickText(m_language, "Απόρριψη", "Decline"), CentreButtonKind::Outlined, card);
    setCentreButtonIcon(decline, CentreIcon::Cross, CentreButtonKind::Outlined);
    // Copied into both handlers, because the invite reference is not valid any more when a button
    // is clicked.
    const QString id = crewShownText(invite.value(QStringLiteral("id")));
    // The returned task is dropped. A QCoro task starts running when it is called and carries on
    // without its handle.
    connect(accept, &QPushButton::clicked, this, [this, id] { respond(id, true); });
    connect(decline, &QPushButton::clicked, this, [this, id] { respond(id, false); });
    // Equal stretch gives both buttons the same share of the row, whatever the length of their
    // texts.
    buttons->addWidget(accept, 1);
    buttons->addWidget(decline, 1);
    column->addLayout(buttons);
    return card;
}

void CrewInboxSections::rebuildResponses()
{
    // Same steps as rebuildInvites, on the responses' own area and source.
    QVBoxLayout* column = centreFreshArea(m_responses, m_responsesColumn, this, 10);
    QWidget* area = m_responses;
    const InboxList& list = m_sources.list(Source::Responses);
    switch (list.state) {
    case InboxList::State::Waiting:
        column->addWidget(centreProgress(false, area), 0, Qt::AlignHCenter);
        return;
    case InboxList::State::Failed: {
        QFrame* card = centreCard(QStringLiteral("crewResponsesFailed"), area);
        card->layout()->addWidget(
            centreText(pickText(m_language, "Δεν φορτώθηκαν οι απαντήσεις πληρώματος", "Could not load crew responses"),
                       15, 700, card));
        QPushButton* retry = centreButton(QStringLiteral("crewResponsesRetry"),
                                          pickText(m_language, "Ανανέωση", "Refresh"), CentreButtonKind::Text, card);
        connect(retry, &QPushButton::clicked, this, [this] { m_sources.reload(Source::Responses); });
        card->layout()->addWidget(retry);
        column->addWidget(card);
        return;
    }
    case InboxList::State::Ready:
        break;
    }
    // An empty list leaves the area blank, as this section has no card for it.
    for (const JsonValue& response : list.items)
        column->addWidget(responseCard(response, area));
}

QWidget* CrewInboxSections::responseCard(const JsonValue& response, QWidget* parent)
{
    const AppTheme theme = AppTheme::current();
    const JsonValue status = response.value(QStringLiteral("status"));
    // Only the exact text "accepted" counts. A missing status, one that is not text or any other
    // word is shown as declined.
    const bool accepted = status.isString() && status.toString() == QLatin1String("accepted");
    QFrame* card = centreCard(QStringLiteral("crewResponse"), parent);
    card->setProperty("accepted", accepted);
    auto* row = new QHBoxLayout;
    row->setSpacing(14);
    auto* sign = new QLabel(card);
    // The colour is drawn into the pixmap, so it does not follow a later theme change. The pixel
    // ratio keeps the icon sharp on dense screens.
    sign->setPixmap(centrePixmap(accepted ? CentreIcon::CheckCircleOutline : CentreIcon::CancelOutline, 28,
                                 accepted ? theme.scheme.primary : theme.scheme.error, devicePixelRatioF()));
    row->addWidget(sign, 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(4);
    texts->addWidget(centreText(crewShownText(response.value(QStringLiteral("email"))), 15, 700, card));
    texts->addWidget(
        centreText(crewShownText(response.value(QStringLiteral("boatName"))) + QStringLiteral(" · ")
                       + crewShownText(response.value(QStringLiteral("crewTitle"))) + QStringLiteral(" · ")
                       + (accepted ? pickText(m_language, "Αποδέχτηκε την πρόσκληση", "Accepted invitation")
                                   : pickText(m_language, "Απέρριψε την πρόσκληση", "Declined invitation")),
                   13, 400, card));
    row->addLayout(texts, 1);
    static_cast<QVBoxLayout*>(card->layout())->addLayout(row);
    return card;
}

// The id is taken by value so the coroutine owns a copy; a reference could dangle once it is
// suspended.
QCoro::Task<> CrewInboxSections::respond(QString inviteId, bool accept)
{
    // The widget may be gone by the time the answer arrives, so guard.ok() is tested before this
    // is used after the await.
    ScreenGuard guard(this);
    try {
        QCoro::Task<> answering = CrewInvitations::respond(inviteId, accept);
        co_await std::move(answering);
    } catch (const std::exception& error) {
        // On failure the list is not reloaded, so the invitation's card stays and can be answered
        // again. With the screen gone the error is dropped.
        if (guard.ok())
            TransientBar::show(this, errorText(error, m_language));
        co_return;
    }
    if (!guard.ok())
        co_return;
    TransientBar::show(this,
                       accept ? pickText(m_language, "Η πρόσκληση έγινε αποδεκτή", "Invitation accepted")
                              : pickText(m_language, "Η πρόσκληση απορρίφθηκε", "Invitation declined"));
    // Fetches the list again rather than removing the card here, so the section keeps showing what
    // the source holds.
    m_sources.reload(Source::Invites);
}

} // namespace pelorin
