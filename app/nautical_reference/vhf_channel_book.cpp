/*
 * Keeps one account's personal channels on the device and in step with the cloud function. A
 * change updates the list in memory, then the stored list, then the outbox, and last asks for a
 * sync. The sync empties the outbox, fetches the function's list and stores it. Each coroutine
 * that works on the book holds a shared pointer to it, so it must be owned by a shared_ptr, as
 * forCurrentUser arranges. One flag keeps syncs from overlapping, and the account is checked again
 * around each call.
 */
#include "app/nautical_reference/vhf_channel_book.h"

#include "app/account/callable_function.h"
#include "app/account/current_user.h"
#include "app/account/operation_request.h"
#include "app/core/diagnostics.h"
#include "app/core/errors.h"

#include <algorithm>
#include <map>

namespace pelorin {

namespace {

// The books alive now, by account; one outlives its screen only while its sync runs.
std::map<QString, std::weak_ptr<VhfChannelBook>>& vhfChannelBooks()
{
    // Weak pointers let a book die with its last user. An entry may therefore be expired, and
    // forCurrentUser then fills it anew.
    static std::map<QString, std::weak_ptr<VhfChannelBook>> books;
    return books;
}

} // namespace

std::shared_ptr<VhfChannelBook> VhfChannelBook::forCurrentUser()
{
    const QString uid = CurrentUser::instance().uid();
    // Comes before the lookup, so signed-out changes are taken over even when a running book is
    // handed back.
    VhfChannelStorage(uid).adoptSignedOutChanges();
    std::weak_ptr<VhfChannelBook>& held = vhfChannelBooks()[uid];
    if (std::shared_ptr<VhfChannelBook> running = held.lock())
        return running;
    auto book = std::make_shared<VhfChannelBook>(uid);
    held = book;
    return book;
}

VhfChannelBook::VhfChannelBook(QString uid) : m_storage(std::move(uid))
{
}

void VhfChannelBook::attach(std::function<void()> changed)
{
    m_shown = true;
    m_changed = std::move(changed);
}

void VhfChannelBook::detach()
{
    // Clearing the callback as well keeps a sync that is still running from calling into a closed
    // screen.
    m_shown = false;
    m_changed = nullptr;
}

void VhfChannelBook::notify()
{
    if (m_changed)
        m_changed();
}

QCoro::Task<> VhfChannelBook::load()
{
    // Keeps the book alive while the coroutine is suspended, even if the screen drops its own
    // pointer meanwhile.
    const std::shared_ptr<VhfChannelBook> self = shared_from_this();
    if (std::optional<std::vector<VhfChannel>> stored = m_storage.channels(); stored && m_shown) {
        m_custom = std::move(*stored);
        notify();
    }
    QCoro::Task<> syncing = sync();
    co_await std::move(syncing);
}

QCoro::Task<> VhfChannelBook::sync()
{
    // Nothing is awaited between this test and setting m_syncing, so a second call cannot slip in
    // between. With no account the changes simply wait in the outbox.
    if (m_syncing || m_storage.uid().isEmpty() || CurrentUser::instance().uid() != m_storage.uid())
        co_return;
    const std::shared_ptr<VhfChannelBook> self = shared_from_this();
    m_syncing = true;
    notify();
    try {
        for (;;) {
            // The outbox is read from storage again on each round, because add and remove can
            // append to it while a call is awaited.
            for (JsonValue waiting = m_storage.outbox(); waiting.size() > 0; waiting = m_storage.outbox()) {
                const JsonValue operation = waiting.at(0);
                QCoro::Task<JsonValue> sending = call(operation);
                co_await std::move(sending);
                // Reached only if the call did not throw. A failed operation stays at the head and
                // is sent again by the next sync, so the function may receive the same one twice
                // if only its answer was lost.
                dropSent(operation);
            }
            JsonValue list = JsonValue::object();
            list.insert(QStringLiteral("op"), QStringLiteral("list"));
            QCoro::Task<JsonValue> listing = call(list);
            const JsonValue answer = co_await std::move(listing);
            const JsonValue* items = answer.isObject() ? answer.find(QStringLiteral("items")) : nullptr;
            if (!items || !items->isArray())
                throw FormatError(QStringLiteral("The VHF channel list has no items."));
            // A change made while the list was on its way is sent first; this answer lacks it.
            if (m_storage.outbox().size() > 0)
                continue;
            // From the outbox test above to the saving below nothing is awaited, so no local
            // change can be overwritten by this answer.
            if (m_shown) {
                std::vector<VhfChannel> channels;
                for (const JsonValue& item : items->items())
                    channels.push_back(VhfChannel::fromJson(item));
                m_custom = std::move(channels);
            }
            m_storage.saveChannels(m_custom);
            break;
        }
    } catch (const std::exception& error) {
        debugLine(QStringLiteral("VHF sync deferred: ") + errorText(error));
    }
    // Runs after success and failure alike; if it stayed true, this book could never sync again.
    m_syncing = false;
    notify();
}

void VhfChannelBook::dropSent(const JsonValue& sent)
{
    JsonValue waiting = m_storage.outbox();
    // Compares the head with what was sent, so if the outbox has changed at its front nothing is
    // removed by mistake.
    if (waiting.size() == 0 || !(waiting.at(0) == sent))
        return;
    JsonValue rest = JsonValue::array();
    for (qsizetype i = 1; i < waiting.size(); ++i)
        rest.append(waiting.at(i));
    m_storage.saveOutbox(rest);
}

QCoro::Task<> VhfChannelBook::add(VhfChannel channel)
{
    const std::shared_ptr<VhfChannelBook> self = shared_from_this();
    // Two channels added within one clock tick still get ids of their own.
    while (std::any_of(m_custom.begin(), m_custom.end(), [&](const VhfChannel& held) { return held.id == channel.id; }))
        channel.id = QString::number(channel.id.toLongLong() + 1);
    m_custom.push_back(channel);
    m_storage.saveChannels(m_custom);
    notify();
    JsonValue operation = JsonValue::object();
    operation.insert(QStringLiteral("op"), QStringLiteral("put"));
    operation.insert(QStringLiteral("item"), channel.toJson());
    QCoro::Task<> queued = queue(std::move(operation));
    co_await std::move(queued);
}

QCoro::Task<> VhfChannelBook::remove(QString id)
{
    const std::shared_ptr<VhfChannelBook> self = shared_from_this();
    // An unknown id removes nothing here, but its delete is still queued.
    std::erase_if(m_custom, [&](const VhfChannel& channel) { return channel.id == id; });
    m_storage.saveChannels(m_custom);
    notify();
    JsonValue operation = JsonValue::object();
    operation.insert(QStringLiteral("op"), QStringLiteral("delete"));
    operation.insert(QStringLiteral("id"), id);
    QCoro::Task<> queued = queue(std::move(operation));
    co_await std::move(queued);
}

QCoro::Task<> VhfChannelBook::queue(JsonValue operation)
{
    // Stored before the sync, so the operation survives a failed one. If a sync is already
    // running, the new call returns at once and the running one picks the operation up.
    m_storage.append(operation);
    QCoro::Task<> syncing = sync();
    co_await std::move(syncing);
}

QCoro::Task<JsonValue> VhfChannelBook::call(JsonValue data)
{
    const StateError otherAccount(QStringLiteral("Another account is signed in."),
                                  QStringLiteral("Έχει συνδεθεί άλλος λογαριασμός."));
    if (CurrentUser::instance().uid() != m_storage.uid())
        throw otherAccount;
    const QString token = co_await signedInIdToken();
    // The account may have changed while the token was awaited. Without this second test, one
    // account's operation could go out with another's token. The exception ends the sync and
    // leaves the outbox as it is.
    if (CurrentUser::instance().uid() != m_storage.uid())
        throw otherAccount;
    QCoro::Task<JsonValue> called = callCallable(callableRequest(QStringLiteral("vhfChannels"), data, token, kTimeout),
                                                 {QStringLiteral("The VHF channel list did not answer in time."),
                                                  QStringLiteral("The VHF channel list answered unreadably (HTTP %1)."),
                                                  QStringLiteral("The VHF channel list could not be synced.")});
    co_return co_await std::move(called);
}

} // namespace pelorin
