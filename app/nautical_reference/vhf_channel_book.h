#pragma once

#include "app/core/json_value.h"
#include "app/nautical_reference/vhf_channel.h"
#include "app/nautical_reference/vhf_channel_storage.h"

#include <chrono>
#include <functional>
#include <memory>
#include <vector>

#include <qcoro/qcorotask.h>

namespace pelorin {

// The personal VHF channels of one account as the guide shows them, kept in the preferences
// and mirrored to the cloud function vhfChannels through an outbox. Every change takes effect
// locally first; a sync sends the outbox in order, each operation leaving only after its call
// succeeded, then the function's list replaces the local one. A sync runs once at a time and
// goes on after its screen closed (it then keeps the list the screen last held).
class VhfChannelBook : public std::enable_shared_from_this<VhfChannelBook> {
public:
    static constexpr std::chrono::seconds kTimeout{70};

    // The book of whoever is signed in (the signed-out keys when nobody is); an account takes
    // over what was changed while signed out. A book whose sync still runs after its screen
    // closed is handed to the next screen, so one account never has two syncs at once.
    static std::shared_ptr<VhfChannelBook> forCurrentUser();
    explicit VhfChannelBook(QString uid);

    // The screen went away: nothing is shown any more, answers no longer replace the list.
    void detach();
    // A screen shows the book again.
    void attach(std::function<void()> changed);

    const std::vector<VhfChannel>& channels() const { return m_custom; }
    bool syncing() const { return m_syncing; }

    // The stored list (an unreadable one is ignored), then a sync.
    QCoro::Task<> load();
    // Returns at once while a sync runs or when this account is not the one signed in. A
    // failure is written to the debug line only; what was not sent stays in the outbox.
    QCoro::Task<> sync();
    // The channel goes last (its id made unique among the shown ones), then its put is queued.
    QCoro::Task<> add(VhfChannel channel);
    QCoro::Task<> remove(QString id);

private:
    QCoro::Task<> queue(JsonValue operation);
    QCoro::Task<JsonValue> call(JsonValue data);
    // Drops the operation just sent from the head of the outbox as it is now, keeping every
    // operation queued while it was under way.
    void dropSent(const JsonValue& sent);
    void notify();

    VhfChannelStorage m_storage;
    std::vector<VhfChannel> m_custom;
    std::function<void()> m_changed;
    bool m_shown = true;
    bool m_syncing = false;
};

} // namespace pelorin
