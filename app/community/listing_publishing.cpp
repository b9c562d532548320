/*
 * Carries out the board's actions on single listings: publishing a draft, deleting a draft and
 * opening a post in the composer. The first two ask for confirmation and then work across awaits,
 * during which the screen may close or the account may change. A PublishingGuard made at the start
 * is therefore checked before the board is used again, and the coroutine ends quietly when it no
 * longer holds. Outcomes are shown in a TransientBar on the board.
 */
#include "app/community/listing_publishing.h"

#include "app/community/community_board_model.h"
#include "app/community/community_function_error.h"
#include "app/community/listing_composer.h"
#include "app/community/listing_draft_storage.h"
#include "app/community/marine_community_screen.h"
#include "app/community/marine_community_service.h"
#include "app/core/texts.h"
#include "app/ui/dialogs.h"
#include "app/ui/screen_guard.h"
#include "app/ui/transient_bar.h"

#include <optional>

namespace pelorin {

namespace {

QString publishingText(const JsonValue& map, const char* key)
{
    const JsonValue value = map.value(QLatin1String(key));
    return value.isString() ? value.toString() : QString();
}

// A value as the composer takes it: a text as it stands, a number or truth value written out,
// anything missing empty.
QString publishingValueText(const JsonValue& map, const char* key)
{
    const JsonValue value = map.value(QLatin1String(key));
    if (value.isString())
        return value.toString();
    if (value.isNumber() || value.isBool())
        return QString::fromUtf8(value.serialize());
    // Lists and objects end up empty here too.
    return QString();
}

// Only two refusal codes have a text of their own; other codes and other kinds of exception get
// the general message.
QString publishingFailure(const std::exception& error, const QString& language)
{
    if (const auto* refused = dynamic_cast<const CommunityFunctionError*>(&error)) {
        if (refused->code() == QLatin1String("resource-exhausted"))
            return pickText(language, "Περίμενε ένα λεπτό από την τελευταία δημοσίευση και δοκίμασε ξανά.",
                            "Wait one minute after the last publication and try again.");
        if (refused->code() == QLatin1String("failed-precondition"))
            return pickText(language, "Η αγγελία δεν μπορεί να δημοσιευτεί ξανά.",
                            "This listing cannot be republished.");
    }
    return pickText(language, "Η δημοσίευση απέτυχε.", "Publishing failed.");
}

// The board still shown for the account (or guest) it started with: drafts are kept per account,
// and a guest's too.
class PublishingGuard {
public:
    // Notes the account at construction, so it must be made before the first await; made later, it
    // could take a changed account for the original one.
    explicit PublishingGuard(MarineCommunityScreen& board)
        : m_screen(&board), m_account(ListingDraftStorage::accountKey())
    {
    }
    // The account key is read anew on each call, so signing in, signing out or switching users
    // makes this false even while the screen is open.
    bool ok() const { return m_screen.ok() && ListingDraftStorage::accountKey() == m_account; }
    const QString& account() const { return m_account; }

private:
    ScreenGuard m_screen;
    QString m_account;
};

} // namespace

// The draft is taken by value so that it lives in the coroutine through all its awaits. The board
// is only a reference and may be used after an await only once guard.ok() has confirmed it.
QCoro::Task<> publishDraft(MarineCommunityScreen& board, JsonValue draft)
{
    PublishingGuard guard(board);
    const QString language = board.language();
    QCoro::Task<bool> asked = Dialogs::confirm(
        &board, pickText(language, "Δημόσια δημοσίευση;", "Publish publicly?"),
        pickText(
            language,
            "Ο τίτλος και η περιγραφή θα είναι ορατά σε άλλους συνδεδεμένους χρήστες. Μην περιλαμβάνεις προσωπικά στοιχεία.",
            "The title and description will be visible to other signed-in users. Do not include personal information."),
        pickText(language, "Δημοσίευση", "Publish"), pickText(language, "Άκυρο", "Cancel"), ConfirmStyle::Emphasised);
    // The dialog must be awaited first: the guard then tells the state after the answer, not the
    // one before the question.
    if (!co_await std::move(asked) || !guard.ok())
        co_return;
    CommunityPublishResult result;
    try {
        QCoro::Task<CommunityPublishResult> published = MarineCommunityService::instance().publish(draft);
        result = co_await std::move(published);
    } catch (const std::exception& error) {
        if (guard.ok())
            TransientBar::show(&board, publishingFailure(error, language));
        co_return;
    }
    if (!guard.ok())
        co_return;
    // The posts are loaded again so that the new listing can be looked up by the id the service
    // returned.
    QCoro::Task<> reload = board.model().refreshPosts();
    co_await std::move(reload);
    if (!guard.ok())
        co_return;
    // Stays empty when the reload failed, when the id is not in the list or when the post is not
    // marked as the user's own.
    std::optional<JsonValue> mine;
    if (!board.model().postsError()) {
        for (const JsonValue& post : board.model().posts()) {
            if (publishingText(post, "id") == result.id && post.value(QStringLiteral("isMine")) == JsonValue(true)) {
                mine = post;
                break;
            }
        }
    }
    QString said;
    // The order matters: showsPost needs a post that was found, and a listing hidden by the
    // filters is reported as such before the choice between newly published and already published,
    // which result.created makes.
    if (!mine)
        said = pickText(language, "Η αγγελία δεν εμφανίζεται ακόμη. Ανανέωσε τις δημοσιευμένες αγγελίες.",
                        "The listing is not visible yet. Refresh the published listings.");
    else if (!board.showsPost(*mine))
        said = pickText(language, "Η αγγελία είναι δημοσιευμένη. Καθάρισε τα φίλτρα για να τη δεις.",
                        "The listing is published. Clear the filters to see it.");
    else if (result.created)
        said = pickText(language, "Η αγγελία δημοσιεύτηκε.", "Listing published.");
    else
        said = pickText(language, "Η αγγελία είναι ήδη δημοσιευμένη.", "Listing already published.");
    TransientBar::show(&board, said);
}

QCoro::Task<> deleteDraft(MarineCommunityScreen& board, JsonValue draft)
{
    PublishingGuard guard(board);
    const QString language = board.language();
    // The title is the user's own text, shown as it stands (the dialog's text is plain).
    QCoro::Task<bool> asked = Dialogs::confirm(
        &board, pickText(language, "Διαγραφή αποθηκευμένης αγγελίας;", "Delete saved listing?"),
        publishingText(draft, "title"), pickText(language, "Διαγραφή", "Delete"), pickText(language, "Άκυρο", "Cancel"),
        ConfirmStyle::Destructive);
    if (!co_await std::move(asked) || !guard.ok())
        co_return;
    // The list is read only after the answer, so drafts that reached the model while the dialog
    // was open are kept.
    const QString id = publishingText(draft, "id");
    std::vector<JsonValue> kept;
    for (const JsonValue& saved : board.model().drafts()) {
        if (publishingText(saved, "id") != id)
            kept.push_back(saved);
    }
    try {
        // Saves under the account noted at the start. Success brings no message from here; only a
        // failure does.
        QCoro::Task<> saved = board.model().saveDrafts(guard.account(), std::move(kept));
        co_await std::move(saved);
    } catch (const std::exception&) {
        if (guard.ok())
            TransientBar::show(&board, pickText(language, "Η διαγραφή απέτυχε.", "Could not delete draft."));
    }
}

// Does nothing for a post whose id is not a text, since the composer is handed that id as the post
// to edit.
QCoro::Task<> editPost(MarineCommunityScreen& board, JsonValue post)
{
    const JsonValue id = post.value(QStringLiteral("id"));
    if (!id.isString())
        co_return;
    // Only these five values are passed on, each as a text, so the composer finds every one of the
    // keys even when the post lacks it.
    JsonValue existing = JsonValue::object();
    for (const char* key : {"id", "title", "body", "category", "specialty"})
        existing.insert(QLatin1String(key), publishingValueText(post, key));
    QCoro::Task<> composed = composeListing(board, std::move(existing), id.toString());
    co_await std::move(composed);
}

} // namespace pelorin
