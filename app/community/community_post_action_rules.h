#pragma once

#include "app/core/json_value.h"

#include <QString>
#include <QUrl>
#include <optional>
#include <vector>

namespace pelorin {

// The controls of a published post's action row, in the row's order.
enum class CommunityPostAction {
    Edit,
    Delete,
    Call,
    // Not a button: the line that the author published no phone.
    NoPhone,
    WhatsApp,
    // Another's post without a chat phone: the interest flow.
    Interested,
    // Own post: who declared interest.
    InterestedMembers,
    Report,
    Block,
};

// Own post: Edit, Delete, Interested members. Another member's: Call (or the no-phone line),
// WhatsApp when the phone has at least kCommunityChatDigits digits (else Interested), Report,
// Block.
std::vector<CommunityPostAction> communityPostActions(const JsonValue& post);

inline constexpr int kCommunityChatDigits = 8;

// The author's published phone, trimmed; empty when missing or not a text.
QString communityAuthorPhone(const JsonValue& post);
// Only the digits 0 to 9 of that phone.
QString communityPhoneDigits(const JsonValue& post);
bool communityChatsByWhatsApp(const JsonValue& post);

// A tel link whose path is the number as written; nothing when it cannot be made.
std::optional<QUrl> communityCallLink(const QString& number);
// The prefilled chat text about the post's title (trimmed), in the board's language.
QString communityChatMessage(const QString& title, const QString& language);
// The click-to-chat link on address: path "/" + digits, the message as the form value "text".
// Nothing when address is not https (or http to a loopback host) or digits holds anything but
// the digits 0 to 9.
std::optional<QUrl> communityChatLink(const QString& address, const QString& digits, const QString& message);

// The click-to-chat address setting (PreferenceKeys::communityChatAddress): the messaging
// service's own address when unset or when communityChatLink would refuse it.
QString communityChatAddress();

} // namespace pelorin
