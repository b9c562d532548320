/*
 * Runs the flow behind a post's interest button, with postAction as the entry point. The user's
 * own post goes to showInterested, which loads the members and lists them. Another's post goes
 * through confirmInterestContact, which gathers prefill values, asks the user and may read the
 * CV's PDF through interestPdf; the contact is then sent and showInterestResult reports the
 * outcome. These are coroutines that hold a reference to the board, so after a wait they ask a
 * ScreenGuard before touching it. The board's busyPostIds set is the shared state that keeps a
 * second flow off the same post.
 */
#include "app/community/community_interest.h"

#include "app/account/assistance_profile_port.h"
#include "app/account/authorized_drive_account.h"
#include "app/account/cloud_authentication.h"
#include "app/account/current_user.h"
#include "app/account/drive_folders.h"
#include "app/account/feature_drive_files.h"
#include "app/community/community_board_filter.h"
#include "app/community/community_interest_dialog.h"
#include "app/community/community_interest_errors.h"
#include "app/community/community_interest_members.h"
#include "app/community/community_interest_rules.h"
#include "app/community/marine_community_screen.h"
#include "app/community/marine_community_service.h"
#include "app/core/diagnostics.h"
#include "app/core/errors.h"
#include "app/core/texts.h"
#include "app/maritime_cv/maritime_cv_storage.h"
#include "app/ui/dialogs.h"
#include "app/ui/screen_guard.h"
#include "app/ui/transient_bar.h"

namespace pelorin {

namespace {

// Anything other than a string under the key reads as an empty string, so callers test isEmpty()
// instead of the JSON type.
QString interestPostText(const JsonValue& post, const char* key)
{
    const JsonValue value = post.value(QString::fromLatin1(key));
    return value.isString() ? value.toString() : QString();
}

// The CV's PDF read from the drive the browser sign-in authorises, which must be the account
// the PDF was stored under; every failure is InterestPdfDriveUnavailable.
QCoro::Task<JsonValue> interestPdf(QString driveId, QString driveEmail, QString displayName)
{
    try {
        const DriveFolders::Account account = authorizedDriveAccount();
        QCoro::Task<DriveApi> opening = DriveFolders::getDriveApi(account);
        DriveApi drive = co_await std::move(opening);
        QCoro::Task<QString> asking = drive.userEmail();
        const QString email = co_await std::move(asking);
        // The account is compared before the download, so a drive ID is never looked up in an
        // account other than the one the CV names.
        if (!interestDriveMatches(email, driveEmail)) {
            debugLine(QStringLiteral("Interest PDF: the drive account is not the CV's."));
            throw InterestPdfDriveUnavailable();
        }
        QCoro::Task<QByteArray> reading = FeatureDriveFiles::downloadMaritimeCvPdf(account, driveId);
        const QByteArray bytes = co_await std::move(reading);
        JsonValue pdf = JsonValue::object();
        pdf.insert(QStringLiteral("name"), displayName);
        // Base64 output is plain ASCII, so the bytes fit in a JSON string at a third more length:
        // a 300,000-byte PDF becomes 400,000 characters.
        pdf.insert(QStringLiteral("bytes"), JsonValue::fromPlainAscii(bytes.toBase64()));
        co_return pdf;
    } catch (const InterestPdfDriveUnavailable&) {
        // The account mismatch was already logged where it was thrown, so it passes on as it is;
        // other failures are logged below and turned into the same error.
        throw;
    } catch (const std::exception& error) {
        debugLine(QStringLiteral("Interest PDF not read: ") + errorText(error));
        throw InterestPdfDriveUnavailable();
    }
}

} // namespace

QCoro::Task<> showInterestResult(QWidget* over, const QString& language, bool success, std::optional<QString> failure)
{
    const QString title = success ? pickText(language, "Το ενδιαφέρον σου καταχωρίστηκε", "Interest registered")
                                  : pickText(language, "Η καταχώριση απέτυχε", "Could not register interest");
    const QString text = success
        ? pickText(language, "Ο δημιουργός της αγγελίας μπορεί να σε δει στη λίστα ενδιαφερομένων.",
                   "The author can see you in the list of interested members.")
        : failure.value_or(pickText(language, "Δοκίμασε ξανά σε λίγο.", "Please try again in a moment."));
    // There is only one button, so the answer is awaited but not looked at.
    QCoro::Task<std::optional<int>> asking = Dialogs::ask(over, title, text, {pickText(language, "Εντάξει", "OK")},
                                                          true);
    co_await std::move(asking);
}

QCoro::Task<> showInterested(MarineCommunityScreen& board, QString postId)
{
    ScreenGuard guard(&board);
    std::vector<JsonValue> members;
    try {
        // The post's ID is needed again for the members dialog, so it is not moved until the load
        // is over.
        QCoro::Task<std::vector<JsonValue>> loading = MarineCommunityService::instance().interestedMembers(postId);
        members = co_await std::move(loading);
    } catch (const std::exception& error) {
        debugLine(QStringLiteral("Interested members not loaded: ") + errorText(error));
        if (guard.ok())
            TransientBar::show(
                &board,
                pickText(board.language(), "Αποτυχία φόρτωσης ενδιαφερομένων.", "Unable to load interested members."));
        co_return;
    }
    if (!guard.ok())
        co_return;
    // The members are shown only if the board outlived the load, because the dialog is placed over
    // it and uses its language.
    QCoro::Task<> showing = showCommunityInterestMembers(&board, board.language(), std::move(members),
                                                         std::move(postId));
    co_await std::move(showing);
}

QCoro::Task<std::optional<JsonValue>> confirmInterestContact(MarineCommunityScreen& board, bool offerCv)
{
    // This is a reference into the authentication singleton, so it is read only before the first
    // co_await; later steps use the copies in values.
    const std::optional<CloudUser>& user = CloudAuthentication::instance().currentUser();
    if (!CurrentUser::instance().isSignedIn() || !user)
        co_return std::nullopt;
    ScreenGuard guard(&board, ScreenGuard::Account::Same);
    const QString language = board.language();
    InterestDialogValues values;
    // An unverified address counts as none: the dialog then shows no contact e-mail, and its
    // mobile check is told that there is no address to fall back on.
    values.verifiedEmail = user->emailVerified ? user->email.trimmed() : QString();
    values.name = user->displayName.trimmed();

    try {
        QCoro::Task<JsonValue> asking = AssistanceProfilePort::instance().getMyProfile();
        const JsonValue profile = co_await std::move(asking);
        // The profile wins over the account's data, but an empty profile name does not erase the
        // account's display name.
        if (const QString phone = interestCvText(profile, QStringLiteral("phone"));
            profile.isObject() && profile.contains(QStringLiteral("phone")))
            values.phone = phone;
        if (const QString name = interestCvText(profile, QStringLiteral("displayName")); !name.isEmpty())
            values.name = name;
    } catch (const std::exception& error) {
        // The profile only prefills the dialog, so a failure here leaves the account's values in
        // place and the flow goes on.
        debugLine(QStringLiteral("Interest prefill without the profile: ") + errorText(error));
    }
    if (!guard.ok())
        co_return std::nullopt;

    // The CV stays an empty object when it is not offered or cannot be read. The drive ID below is
    // then empty too, so the dialog has no PDF to offer.
    JsonValue cv = JsonValue::object();
    if (offerCv) {
        try {
            QCoro::Task<MaritimeCvRecord> reading = MaritimeCvStorage::read();
            cv = (co_await std::move(reading)).data;
        } catch (const std::exception& error) {
            debugLine(QStringLiteral("Interest without the CV: ") + errorText(error));
        }
    }
    const JsonValue extract = interestCvExtract(cv, language);
    const QString pdfDriveId = interestPostText(cv, "pdfDriveId");
    const QString pdfDriveEmail = interestPostText(cv, "pdfDriveEmail");
    values.offerCv = !extract.members().empty();
    values.pdfName = pdfDriveId.isEmpty() ? QString() : interestPdfDisplayName(cv);
    // The CV read may have taken a while, so the board and the account are checked again before a
    // dialog is opened over the board.
    if (!guard.ok())
        co_return std::nullopt;

    QCoro::Task<std::optional<InterestDialogAnswer>> asking = CommunityInterestDialog::ask(&board, values, language);
    const std::optional<InterestDialogAnswer> answer = co_await std::move(asking);
    if (!answer)
        co_return std::nullopt;
    JsonValue contact = interestContact(answer->name, answer->mobile, values.verifiedEmail,
                                        answer->shareCv ? std::optional(extract) : std::nullopt);
    if (answer->attachPdf && guard.ok()) {
        QCoro::Task<JsonValue> reading = interestPdf(pdfDriveId, pdfDriveEmail, values.pdfName);
        JsonValue pdf = co_await std::move(reading);
        // If the board or the account went during the read, the contact is still returned, without
        // the PDF. The caller must check its own guard before sending, as postAction does.
        if (guard.ok())
            contact.insert(QStringLiteral("pdf"), std::move(pdf));
    }
    co_return contact;
}

QCoro::Task<> postAction(MarineCommunityScreen& board, JsonValue post)
{
    const QString postId = interestPostText(post, "id");
    // Only a real boolean true marks the post as the user's own; a missing or differently typed
    // value takes the path for another's post.
    const JsonValue mine = post.value(QStringLiteral("isMine"));
    if (mine.isBool() && mine.toBool()) {
        QCoro::Task<> showing = showInterested(board, postId);
        co_await std::move(showing);
        co_return;
    }
    if (board.busyPostIds().contains(postId))
        co_return;
    // The post is marked before the first co_await, so a second click during any later wait finds
    // it and returns.
    board.busyPostIds().insert(postId);
    ScreenGuard guard(&board, ScreenGuard::Account::Same);
    const QString language = board.language();
    const bool offerCv = interestPostText(post, "category") == QLatin1String("crew") && !isSeekingWork(post);
    // Both flags stay false when the user cancels or the guard fails, and the flow then ends
    // without a result dialog.
    bool sent = false;
    std::optional<QString> failure;
    bool failed = false;
    try {
        QCoro::Task<std::optional<JsonValue>> confirming = confirmInterestContact(board, offerCv);
        const std::optional<JsonValue> contact = co_await std::move(confirming);
        if (contact && guard.ok()) {
            QCoro::Task<> sending = MarineCommunityService::instance().interestWithContact(postId, *contact);
            co_await std::move(sending);
            sent = true;
        }
    } catch (const std::exception& error) {
        debugLine(QStringLiteral("Interest not registered: ") + errorText(error));
        // The failure is only recorded here, because C++ does not allow co_await inside a catch
        // handler; the dialog is shown after it.
        failed = true;
        failure = interestFailureText(error, language);
    }
    if (guard.ok() && (sent || failed)) {
        QCoro::Task<> showing = showInterestResult(&board, language, sent, failure);
        co_await std::move(showing);
    }
    // This asks screenAlive() and not ok(), so that a changed account still frees the post on a
    // living board. Otherwise its button would do nothing from then on.
    if (guard.screenAlive())
        board.busyPostIds().remove(postId);
}

} // namespace pelorin
