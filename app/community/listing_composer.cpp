/*
 * Runs one round of writing a listing: it prepares the values, asks through the dialog, and then
 * stores a draft or updates the published post. Everything needed from the screen is copied before
 * the first wait; afterwards the screen is reached through a QPointer. After the waits the account
 * is compared again, so a text written under one account does not end up with another.
 */
#include "app/community/listing_composer.h"

#include "app/community/community_board_model.h"
#include "app/community/listing_composer_dialog.h"
#include "app/community/listing_cv_fill.h"
#include "app/community/listing_draft_storage.h"
#include "app/community/marine_community_service.h"
#include "app/community/marine_community_screen.h"
#include "app/core/account_turn.h"
#include "app/core/clock.h"
#include "app/core/diagnostics.h"
#include "app/core/errors.h"
#include "app/core/language_controller.h"
#include "app/core/texts.h"
#include "app/ui/transient_bar.h"

#include <QPointer>

namespace pelorin {

namespace {

// The board must still exist on entry, because its mode and drafts are read before the first wait;
// composeListing tests it just before the call.
QCoro::Task<> composerStoreDraft(QPointer<MarineCommunityScreen> board, QString accountKey, JsonValue listing,
                                 QString language)
{
    const bool jobsMode = board->arguments().jobsMode;
    // The drafts are taken from the board now, after the dialog has closed, so changes made while
    // it was open are included.
    std::vector<JsonValue> drafts = ListingComposerRules::placeDraft(board->model().drafts(), listing);
    try {
        QCoro::Task<> saving = board->model().saveDrafts(accountKey, std::move(drafts));
        co_await std::move(saving);
    } catch (const std::exception& error) {
        debugLine(QStringLiteral("Draft not saved: ") + errorText(error));
        // After a change of account the failure concerns drafts no longer in view, so nothing is
        // shown.
        if (board && accountKey == ListingDraftStorage::accountKey())
            TransientBar::show(board, pickText(language, "Η αποθήκευση απέτυχε.", "Could not save draft."));
        co_return;
    }
    if (!board || jobsMode || accountKey != ListingDraftStorage::accountKey())
        co_return;
    // The saved draft in view.
    CommunityBoardFilter filter = board->filter();
    // The filter moves to the draft's category, and the specialty is cleared because another one
    // could hide the draft.
    filter.category = listing.value(QStringLiteral("category")).toString();
    filter.specialty.reset();
    board->setFilter(filter);
}

QCoro::Task<> composerUpdatePost(QPointer<MarineCommunityScreen> board, AccountTurn turn, QString postId,
                                 JsonValue listing, QString language)
{
    try {
        QCoro::Task<> updating = MarineCommunityService::instance().update(postId, std::move(listing));
        co_await std::move(updating);
        // A board that is gone or a changed account ends the work without a message, and the posts
        // are not loaded again.
        if (!board || !turn.stillSame())
            co_return;
        QCoro::Task<> refreshing = board->model().refreshPosts();
        co_await std::move(refreshing);
    } catch (const std::exception& error) {
        debugLine(QStringLiteral("Listing not updated: ") + errorText(error));
        if (board)
            TransientBar::show(board,
                               pickText(language, "Η ενημέρωση απέτυχε. Οι αλλαγές δεν αποθηκεύτηκαν.",
                                        "Update failed. Changes were not saved."));
        co_return;
    }
    // Loading the posts waited once more, so both conditions are tested again before the message.
    if (board && turn.stillSame())
        TransientBar::show(board, pickText(language, "Η αγγελία ενημερώθηκε.", "Listing updated."));
}

} // namespace

QCoro::Task<> composeListing(MarineCommunityScreen& screen, std::optional<JsonValue> existing,
                             std::optional<QString> publishedPostId)
{
    // The reference is not used after the first wait, since the screen may be destroyed meanwhile;
    // the pointer then becomes null.
    QPointer<MarineCommunityScreen> board(&screen);
    // The account the listing is written for: drafts are kept per account (a guest's too), and
    // a published listing is changed only by the account that signed in to it.
    const QString accountKey = ListingDraftStorage::accountKey();
    const AccountTurn turn;
    ListingComposerSetup setup;
    setup.board = {screen.arguments().jobsMode, screen.arguments().seekingWork, screen.filter().category};
    setup.editing = existing.has_value();
    setup.published = publishedPostId.has_value();
    setup.language = LanguageController::instance().language();
    const QString language = setup.language;

    ListingComposerValues values = ListingComposerRules::opening(existing, setup.board);
    JsonValue cv = JsonValue::object();
    // When no CV is read first, the dialog gets an empty object and its later steps treat that as
    // no saved CV.
    if (ListingComposerRules::readsCvFirst(setup.board, setup.editing)) {
        QCoro::Task<JsonValue> reading = ListingCvFill::readSavedCv();
        cv = co_await std::move(reading);
    }
    // An existing listing keeps its own text; the CV fills in new ones alone.
    if (!existing && values.listingType == ListingComposerValues::ListingType::Work)
        ListingCvFill::fillFromCv(cv, values, language);
    if (!board || accountKey != ListingDraftStorage::accountKey())
        co_return;

    QCoro::Task<std::optional<ListingComposerSaved>> asking = ListingComposerDialog::ask(
        board, setup, std::move(values), std::move(cv));
    const std::optional<ListingComposerSaved> saved = co_await std::move(asking);
    // Nothing saved means the dialog was closed without Save. A published listing must pass the
    // stricter test of the same sign-in too.
    if (!saved || !board || accountKey != ListingDraftStorage::accountKey() || (publishedPostId && !turn.stillSame()))
        co_return;
    std::optional<QString> existingId;
    // The id is handed on when it is text; a new listing passes none.
    if (existing && existing->isObject() && existing->value(QStringLiteral("id")).isString())
        existingId = existing->value(QStringLiteral("id")).toString();
    JsonValue listing = ListingComposerRules::resultMap(saved->values, saved->body, existingId,
                                                        Clock::instance().now());
    if (publishedPostId) {
        QCoro::Task<> updating = composerUpdatePost(board, turn, *publishedPostId, std::move(listing), language);
        co_await std::move(updating);
    } else {
        QCoro::Task<> storing = composerStoreDraft(board, accountKey, std::move(listing), language);
        co_await std::move(storing);
    }
}

} // namespace pelorin
