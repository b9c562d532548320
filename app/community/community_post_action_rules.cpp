/*
 * Decides which actions a post offers and builds the links and the text they use. The functions
 * keep no state of their own: the digits, the WhatsApp test and the action list all build on
 * communityAuthorPhone, so they agree on what counts as a phone. The address setting is checked by
 * running communityChatLink itself, which keeps a single rule for acceptable addresses.
 */
#include "app/community/community_post_action_rules.h"

#include "app/core/cloud_endpoints.h"
#include "app/core/preference_keys.h"
#include "app/core/preferences.h"
#include "app/core/texts.h"

#include <QUrlQuery>

namespace pelorin {

std::vector<CommunityPostAction> communityPostActions(const JsonValue& post)
{
    // Only a JSON true marks the post as the member's own; another value, such as the text "true",
    // leads to the list for someone else's post.
    if (post.value(QStringLiteral("isMine")) == JsonValue(true))
        return {CommunityPostAction::Edit, CommunityPostAction::Delete, CommunityPostAction::InterestedMembers};
    std::vector<CommunityPostAction> actions;
    actions.push_back(communityAuthorPhone(post).isEmpty() ? CommunityPostAction::NoPhone : CommunityPostAction::Call);
    actions.push_back(communityChatsByWhatsApp(post) ? CommunityPostAction::WhatsApp : CommunityPostAction::Interested);
    actions.push_back(CommunityPostAction::Report);
    actions.push_back(CommunityPostAction::Block);
    return actions;
}

QString communityAuthorPhone(const JsonValue& post)
{
    const JsonValue phone = post.value(QStringLiteral("authorPhone"));
    return phone.isString() ? phone.toString().trimmed() : QString();
}

QString communityPhoneDigits(const JsonValue& post)
{
    // Signs, blanks and letters drop out, as do digits of other scripts: "+12 34-56 78" gives
    // "12345678", whose 8 digits are just enough for WhatsApp.
    QString digits;
    for (const QChar c : communityAuthorPhone(post)) {
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            digits += c;
    }
    return digits;
}

bool communityChatsByWhatsApp(const JsonValue& post)
{
    return communityPhoneDigits(post).size() >= kCommunityChatDigits;
}

std::optional<QUrl> communityCallLink(const QString& number)
{
    if (number.isEmpty())
        return std::nullopt;
    QUrl link;
    link.setScheme(QStringLiteral("tel"));
    // Decoded: "?" and "#" in what the author typed stay inside the path.
    link.setPath(number, QUrl::DecodedMode);
    if (!link.isValid())
        return std::nullopt;
    return link;
}

QString communityChatMessage(const QString& title, const QString& language)
{
    const QString trimmed = title.trimmed();
    return pickText(language,
                    QStringLiteral("Καλησπέρα! Ενδιαφέρομαι για την αγγελία «") + trimmed
                        + QStringLiteral("» στο Pelorin. Είναι ακόμη διαθέσιμη;"),
                    QStringLiteral("Hello! I am interested in your listing \"") + trimmed
                        + QStringLiteral("\" on Pelorin. Is it still available?"));
}

std::optional<QUrl> communityChatLink(const QString& address, const QString& digits, const QString& message)
{
    const QUrl base(address, QUrl::StrictMode);
    const bool secure = base.scheme() == QLatin1String("https");
    const bool loopback = base.scheme() == QLatin1String("http") && CloudEndpoints::isLoopbackHost(base.host());
    // Plain http passes only for a loopback host. Empty digits are refused here because the loop
    // below would let them through.
    if (!base.isValid() || base.host().isEmpty() || !(secure || loopback) || digits.isEmpty())
        return std::nullopt;
    for (const QChar c : digits) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
    }
    QUrl link;
    link.setScheme(base.scheme());
    link.setHost(base.host());
    // Scheme, host and port are all that is taken from address; its path and query are dropped.
    // Without a port, port() is -1, which leaves the link's port unset too.
    link.setPort(base.port());
    link.setPath(QLatin1Char('/') + digits);
    // A form value: UTF-8, every reserved character percent-encoded and a blank as "+". Given
    // encoded, the query keeps "%2B" for a typed plus apart from the blanks' "+".
    QString value = QString::fromLatin1(QUrl::toPercentEncoding(message));
    // A percent sign typed in the message is already "%25" here, so a typed "%20" reads "%2520"
    // and is not mistaken for a blank.
    value.replace(QStringLiteral("%20"), QStringLiteral("+"));
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("text"), value);
    link.setQuery(query);
    return link;
}

QString communityChatAddress()
{
    const PreferenceKey<QString>& setting = PreferenceKeys::communityChatAddress;
    // Probed below with the digit "0" and an empty message. Both satisfy the link's other rules,
    // so a refusal can only come from the address.
    const QString address = Preferences::instance().get(setting);
    // A setting that could not carry the link safely is not used.
    return communityChatLink(address, QStringLiteral("0"), QString()) ? address : setting.fallback;
}

} // namespace pelorin
