/*
 * Turns a post's JSON into the texts, calendar and contact choice that the work profile shows. It
 * builds no widgets, and fields that are missing or of another type fall back to defaults.
 */
#include "app/community/community_work_profile.h"

#include "app/community/community_board_rules.h"
#include "app/community/community_post_action_rules.h"
#include "app/core/texts.h"
#include "app/maritime_cv/listing_options.h"

namespace pelorin {

namespace {

// A missing key and a value that is not text both give an empty string, which callers treat as not
// given.
QString workProfileText(const JsonValue& post, const char* key)
{
    const JsonValue* value = post.find(QLatin1String(key));
    return value && value->isString() ? value->toString() : QString();
}

WorkProfileContact workProfileContact(const JsonValue& post)
{
    const JsonValue* mine = post.find(QStringLiteral("isMine"));
    // Ownership is decided before the chat test, so one's own post offers no contact even with a
    // phone. Only a boolean true counts as one's own.
    if (mine && mine->isBool() && mine->toBool())
        return WorkProfileContact::None;
    return communityChatsByWhatsApp(post) ? WorkProfileContact::WhatsApp : WorkProfileContact::Interested;
}

} // namespace

WorkProfileContent workProfileContent(const JsonValue& post, const QString& language)
{
    WorkProfileContent content;
    content.author = workProfileText(post, "authorName");
    if (content.author.isEmpty())
        content.author = pickText(language, "Μέλος", "Member");
    const QString specialty = workProfileText(post, "specialty");
    // An empty code skips the name lookup and stays empty.
    content.specialty = specialty.isEmpty() ? QString() : listingSpecialtyName(specialty, language);
    for (const auto& [label, value] : workProfileFields(post)) {
        if (value.isEmpty())
            continue;
        // The body's labels stay Greek in both languages; only the free text is renamed.
        const bool summary = label == QStringLiteral("Περιγραφή");
        content.fields.emplace_back(
            summary ? pickText(language, "Επαγγελματική παρουσίαση", "Professional summary") : label, value);
    }
    content.calendar = ListingAvailability::publishedCalendar(post);
    content.contact = workProfileContact(post);
    return content;
}

} // namespace pelorin
