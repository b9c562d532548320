/*
 * Runs the action chosen on a post's row as a coroutine against the board. Delete, block and
 * report first ask the user, then send through postActionsSend, which turns a failure into a
 * message and a false result; delete and block finish by reloading the posts. Call and WhatsApp
 * hand a link to the desktop and fall back to a copy dialog. Since the board may go during any
 * wait, each flow sets up its ScreenGuard before the first one and consults it before touching the
 * board again.
 */
#include "app/community/community_post_actions.h"

#include "app/community/community_board_model.h"
#include "app/community/community_copy_dialog.h"
#include "app/community/community_interest.h"
#include "app/community/community_report_dialog.h"
#include "app/community/listing_publishing.h"
#include "app/community/marine_community_screen.h"
#include "app/community/marine_community_service.h"
#include "app/core/texts.h"
#include "app/core/url_launcher.h"
#include "app/ui/dialogs.h"
#include "app/ui/screen_guard.h"
#include "app/ui/transient_bar.h"

namespace pelorin {

namespace {

// An id that is not a text becomes an empty string.
QString postActionsId(const JsonValue& post)
{
    const JsonValue id = post.value(QStringLiteral("id"));
    return id.isString() ? id.toString() : QString();
}

// Whether the desktop took the link; a plugin failure counts as nothing opened.
QCoro::Task<bool> postActionsOpen(QUrl link)
{
    // Both starting the launcher and waiting for it sit inside the try, so a throw at either point
    // becomes false and the callers need only one fallback path. The link is taken by value and so
    // lives in the coroutine's frame during the wait.
    try {
        QCoro::Task<bool> opened = UrlLauncher::openExternal(link);
        co_return co_await std::move(opened);
    } catch (const std::exception&) {
        co_return false;
    }
}

// Sends one change of the post; false (with the failure said when the board is still there)
// when the function failed or the board went.
QCoro::Task<bool> postActionsSend(MarineCommunityScreen& board, QCoro::Task<> call, QString failure)
{
    // Account::Same makes a change of account during the wait count like a lost board, so neither
    // the message nor the caller's next step reaches a different account's screen.
    ScreenGuard guard(&board, ScreenGuard::Account::Same);
    try {
        co_await std::move(call);
    } catch (const std::exception&) {
        // The board is the parent of the bar, so it is used only after the guard confirms it.
        // Without it the failure stays unsaid and the caller still gets false.
        if (guard.ok())
            TransientBar::show(&board, failure);
        co_return false;
    }
    // The change itself has succeeded here; false then means only that the board can no longer be
    // used, which makes the callers skip their reload or confirmation.
    co_return guard.ok();
}

} // namespace

// The flows below are started without being awaited: a QCoro task runs as soon as it is called and
// carries on after its returned object is dropped. They take the post by value, so the caller's
// reference need not outlive this call. Both interest actions go to the same function, and NoPhone
// has nothing to run.
void runCommunityPostAction(MarineCommunityScreen& board, CommunityPostAction action, const JsonValue& post)
{
    switch (action) {
    case CommunityPostAction::Edit:
        editPost(board, post);
        return;
    case CommunityPostAction::Delete:
        removePost(board, post);
        return;
    case CommunityPostAction::Call:
        callAuthor(board, post);
        return;
    case CommunityPostAction::WhatsApp:
        openWhatsApp(board, post);
        return;
    case CommunityPostAction::Report:
        reportPost(board, post);
        return;
    case CommunityPostAction::Block:
        blockAuthor(board, post);
        return;
    case CommunityPostAction::Interested:
    case CommunityPostAction::InterestedMembers:
        postAction(board, post);
        return;
    case CommunityPostAction::NoPhone:
        return;
    }
}

QCoro::Task<> removePost(MarineCommunityScreen& board, JsonValue post)
{
    // Set up before the dialog opens, so that it also covers the time the question stays on
    // screen.
    ScreenGuard guard(&board, ScreenGuard::Account::Same);
    const QString language = board.language();
    QCoro::Task<bool> asked = Dialogs::confirm(&board, pickText(language, "Διαγραφή αγγελίας;", "Delete listing?"),
                                               QString(), pickText(language, "Διαγραφή", "Delete"),
                                               pickText(language, "Άκυρο", "Cancel"), ConfirmStyle::Destructive);
    // The answer is awaited first and the guard read afterwards; the other way round, a board lost
    // while the dialog was open would go unnoticed.
    if (!co_await std::move(asked) || !guard.ok())
        co_return;
    QCoro::Task<bool> sent = postActionsSend(board, MarineCommunityService::instance().remove(postActionsId(post)),
                                             pickText(language, "Η απόσυρση απέτυχε.", "Removal failed."));
    // True also vouches for the board, so the reload may use it without another guard check.
    if (!co_await std::move(sent))
        co_return;
    QCoro::Task<> reload = board.model().refreshPosts();
    co_await std::move(reload);
}

QCoro::Task<> blockAuthor(MarineCommunityScreen& board, JsonValue post)
{
    ScreenGuard guard(&board, ScreenGuard::Account::Same);
    const QString language = board.language();
    QCoro::Task<bool> asked = Dialogs::confirm(&board, pickText(language, "Αποκλεισμός δημιουργού;", "Block author?"),
                                               pickText(language, "Δεν θα βλέπεις πλέον δημοσιεύσεις αυτού του χρήστη.",
                                                        "You will no longer see posts by this user."),
                                               pickText(language, "Αποκλεισμός", "Block"),
                                               pickText(language, "Άκυρο", "Cancel"), ConfirmStyle::Destructive);
    // Declining and losing the board end the same way, before any request is made.
    if (!co_await std::move(asked) || !guard.ok())
        co_return;
    QCoro::Task<bool> sent = postActionsSend(board, MarineCommunityService::instance().block(postActionsId(post)),
                                             pickText(language, "Ο αποκλεισμός απέτυχε.", "Blocking failed."));
    if (!co_await std::move(sent))
        co_return;
    // The whole list is fetched again rather than one card removed, as the block concerns the
    // author and not just this post.
    QCoro::Task<> reload = board.model().refreshPosts();
    co_await std::move(reload);
}

QCoro::Task<> reportPost(MarineCommunityScreen& board, JsonValue post)
{
    ScreenGuard guard(&board, ScreenGuard::Account::Same);
    const QString language = board.language();
    QCoro::Task<std::optional<QString>> asked = CommunityReportDialog::ask(&board, language);
    const std::optional<QString> reason = co_await std::move(asked);
    // No value means the dialog was cancelled; an empty text is treated the same. The guard comes
    // last, after the wait for the dialog.
    if (!reason || reason->isEmpty() || !guard.ok())
        co_return;
    QCoro::Task<bool> sent = postActionsSend(board,
                                             MarineCommunityService::instance().report(postActionsId(post), *reason),
                                             pickText(language, "Η αναφορά απέτυχε.", "Report failed."));
    if (co_await std::move(sent))
        TransientBar::show(&board, pickText(language, "Η αναφορά καταχωρίστηκε.", "Report submitted."));
}

QCoro::Task<> callAuthor(MarineCommunityScreen& board, JsonValue post)
{
    // Unlike the sending flows, this guard is not given Account::Same: opening a link changes
    // nothing on the service.
    ScreenGuard guard(&board);
    const QString language = board.language();
    const QString number = communityAuthorPhone(post);
    if (number.isEmpty())
        co_return;
    // A number that makes no link skips the launcher and goes straight to the copy dialog, so the
    // user can still get at it.
    if (const std::optional<QUrl> link = communityCallLink(number)) {
        QCoro::Task<bool> opened = postActionsOpen(*link);
        // An opened link ends the flow whatever became of the board; the guard matters only when
        // the dialog is still to be shown on it.
        if (co_await std::move(opened) || !guard.ok())
            co_return;
    }
    QCoro::Task<> shown = CommunityCopyDialog::show(
        &board,
        {pickText(language, "Τηλέφωνο επικοινωνίας", "Contact phone"),
         pickText(language, "Δεν άνοιξε εφαρμογή κλήσεων. Μπορείς να αντιγράψεις τον αριθμό.",
                  "No calling app opened. You can copy the number."),
         number, pickText(language, "Αντιγραφή", "Copy")},
        language);
    co_await std::move(shown);
}

QCoro::Task<> openWhatsApp(MarineCommunityScreen& board, JsonValue post)
{
    ScreenGuard guard(&board);
    const QString language = board.language();
    // The same test that puts the WhatsApp button on the row, repeated for callers that come
    // another way. Passing it also means the digits given to the link are not empty.
    if (!communityChatsByWhatsApp(post))
        co_return;
    // A title that is not a text becomes empty, and the message then carries empty quotation
    // marks.
    const JsonValue title = post.value(QStringLiteral("title"));
    const std::optional<QUrl> link = communityChatLink(
        communityChatAddress(), communityPhoneDigits(post),
        communityChatMessage(title.isString() ? title.toString() : QString(), language));
    if (!link)
        co_return;
    QCoro::Task<bool> opened = postActionsOpen(*link);
    if (co_await std::move(opened) || !guard.ok())
        co_return;
    // The link is offered fully encoded, so a pasted copy keeps "%2B" and the other escapes of the
    // message intact.
    QCoro::Task<> shown = CommunityCopyDialog::show(&board,
                                                    {QStringLiteral("WhatsApp"), QString(),
                                                     link->toString(QUrl::FullyEncoded),
                                                     pickText(language, "Αντιγραφή συνδέσμου", "Copy link")},
                                                    language);
    co_await std::move(shown);
}

} // namespace pelorin
