/*
 * Turns a post, draft, event or account record into the plain values the board shows, with no
 * widgets and no stored state beyond one fixed label table. Text is read from the JSON through one
 * tolerant helper, so a malformed record gives blank text. A card for a member seeking work goes
 * through the labelled-line parser for its area, while other cards and drafts take their body from
 * ListingBody's visible text. The caller supplies the user's own photo address, which a card uses
 * only as a fallback.
 */
#include "app/community/community_board_rules.h"

#include "app/community/listing_body.h"
#include "app/core/texts.h"
#include "app/maritime_cv/listing_options.h"

#include <algorithm>
#include <array>

namespace pelorin {

namespace {

// A missing key and a value that is not a string both come back as an empty string, so callers
// test only for emptiness.
QString boardText(const JsonValue& map, const char* key)
{
    const JsonValue* value = map.find(QLatin1String(key));
    return value && value->isString() ? value->toString() : QString();
}

// The body labels a work profile reads; other labelled lines stay in the description.
const std::array<QString, 12>& boardProfileLabels()
{
    // Built on the first call and then shared. A line counts as labelled only when the text before
    // its first ": " equals one of these entries exactly, so a changed spelling here sends such
    // lines to the description.
    static const std::array<QString, 12> labels{
        ListingBody::kAreaLabel,
        ListingBody::kVesselLabel,
        ListingBody::kEmploymentLabel,
        ListingBody::kDatesLabel,
        ListingBody::kPayLabel,
        QStringLiteral("Εμπειρία"),
        QStringLiteral("Πιστοποιητικά / διπλώματα"),
        QStringLiteral("Γλώσσες"),
        QStringLiteral("Δεξιότητες"),
        QStringLiteral("Επαγγελματικά χαρακτηριστικά"),
        QStringLiteral("Εμπειρία σε σκάφη"),
        QStringLiteral("Επιπλέον περιοχές"),
    };
    return labels;
}

} // namespace

QString communityBoardTitle(bool jobsMode, std::optional<bool> seekingWork, const QString& language)
{
    if (!jobsMode)
        return pickText(language, "Αγγελίες & Συζητήσεις", "Listings & Discussions");
    if (!seekingWork)
        return pickText(language, "Εύρεση Πληρώματος", "Find Crew");
    return *seekingWork ? pickText(language, "Μέλη που αναζητούν εργασία", "Crew seeking work")
                        : pickText(language, "Θέσεις εργασίας", "Crew job openings");
}

std::vector<JsonValue> communityBoardEvents(const std::vector<JsonValue>& events)
{
    std::vector<JsonValue> counted;
    for (const JsonValue& event : events) {
        // An event without a type reads as empty text, matches none of the four names and is left
        // out.
        const QString type = boardText(event, "type");
        if (type == QLatin1String("interest") || type == QLatin1String("newJob") || type == QLatin1String("newListing")
            || type == QLatin1String("newCandidate"))
            counted.push_back(event);
    }
    return counted;
}

int unreadCommunityEvents(const std::vector<JsonValue>& events)
{
    return int(std::count_if(events.begin(), events.end(), [](const JsonValue& event) {
        const JsonValue* read = event.find(QStringLiteral("read"));
        // A missing flag, or the text "true" in place of a boolean, still counts as unread.
        return !(read && read->isBool() && read->toBool());
    }));
}

// Walks the body line by line and sends each line one of three ways: into a labelled field,
// dropped as a marker, or into the description.
WorkProfileFields workProfileFields(const JsonValue& post)
{
    const auto& labels = boardProfileLabels();
    const QString availability = ListingBody::kAvailabilityLabel + QStringLiteral(": ");
    WorkProfileFields fields;
    QStringList description;
    for (const QString& line : boardText(post, "body").split(QLatin1Char('\n'))) {
        const qsizetype colon = line.indexOf(QStringLiteral(": "));
        // Only the first ": " splits the line, and it must have text before it. "Γλώσσες: Αγγλικά:
        // άριστα" gives the label "Γλώσσες" and the value "Αγγλικά: άριστα", while a line starting
        // with ": " has its colon at 0 and stays in the description.
        if (colon > 0 && std::find(labels.begin(), labels.end(), line.left(colon)) != labels.end()) {
            const QString label = line.left(colon);
            const QString value = line.mid(colon + 2).trimmed();
            auto known = std::find_if(fields.begin(), fields.end(),
                                      [&](const auto& field) { return field.first == label; });
            // Overwriting in place keeps one entry per label at its first position, which lets
            // readers take a matching label without looking for a later one.
            if (known != fields.end())
                known->second = value;
            else
                fields.emplace_back(label, value);
            continue;
        }
        // The seeking-work marker and the availability line are neither fields nor description, so
        // they are left out of the result.
        if (line == ListingBody::kSeekingWorkLine || line.startsWith(availability))
            continue;
        description << line;
    }
    // Added even when no line is left over, so the result is never empty and its last entry can be
    // relied on.
    fields.emplace_back(QStringLiteral("Περιγραφή"), description.join(QLatin1Char('\n')).trimmed());
    return fields;
}

QString ownPhotoAddress(const std::optional<CloudUser>& user)
{
    if (!user)
        return {};
    if (const QString own = user->photoUrl.trimmed(); !own.isEmpty())
        return own;
    for (const CloudUserProvider& provider : user->providers) {
        if (provider.providerId != QLatin1String("google.com"))
            continue;
        // A Google entry with a blank photo does not end the search; a later Google entry may
        // still supply one.
        if (const QString photo = provider.photoUrl.trimmed(); !photo.isEmpty())
            return photo;
    }
    return {};
}

PublishedCardContent publishedCardContent(const JsonValue& post, bool shortProfile, const QString& ownPhoto,
                                          const QString& language)
{
    PublishedCardContent card;
    card.category = listingCategoryName(boardText(post, "category"), language);
    card.title = boardText(post, "title");
    card.shortProfile = shortProfile;
    if (shortProfile) {
        const QString specialty = boardText(post, "specialty");
        // An empty specialty stays empty and is not passed to the name lookup.
        card.specialty = specialty.isEmpty() ? QString() : listingSpecialtyName(specialty, language);
        // The area comes from the parsed body, not from a key of the post; without such a line it
        // stays empty.
        for (const auto& [label, value] : workProfileFields(post)) {
            if (label == ListingBody::kAreaLabel)
                card.area = value;
        }
    } else {
        card.body = ListingBody::visibleListingBody(boardText(post, "body"));
    }
    card.author = boardText(post, "authorName");
    if (card.author.isEmpty())
        card.author = pickText(language, "Μέλος", "Member");
    // Presence of the key decides which spelling is read, not whether it holds text.
    const char* photoKey = post.contains(QStringLiteral("authorPhotoUrl")) ? "authorPhotoUrl" : "authorPhotoURL";
    QString photo = boardText(post, photoKey).trimmed();
    const JsonValue* mine = post.find(QStringLiteral("isMine"));
    // The caller's photo stands in only when the post has none and isMine is a true boolean.
    if (photo.isEmpty() && mine && mine->isBool() && mine->toBool())
        photo = ownPhoto;
    if (photo.startsWith(QLatin1String("https://")))
        card.avatarAddress = photo;
    return card;
}

DraftCardContent draftCardContent(const JsonValue& draft, const QString& language)
{
    return {listingCategoryName(boardText(draft, "category"), language), boardText(draft, "title"),
            ListingBody::visibleListingBody(boardText(draft, "body"))};
}

} // namespace pelorin
