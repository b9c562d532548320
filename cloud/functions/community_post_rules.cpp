/*
 * Turns the untyped JSON of the board's calls into checked values, and holds the fixed lists and
 * naming rules those checks use. Each reader takes its fields through the same two text helpers,
 * tests them in order and throws INVALID_ARGUMENT at the first that fails, so a returned value has
 * passed every check of its reader. Nothing here uses the database or keeps state beyond constant
 * lists and patterns built on first use. A last pair of functions picks the event type for a new
 * post from its category and body.
 */
#include "cloud/functions/community_post_rules.h"

#include "app/core/person_name.h"
#include "cloud/callable_error.h"

#include <QRegularExpression>
#include <algorithm>

namespace pelorin::cloud {

namespace {

// Being noreturn, it lets the checks below go on to use an iterator or value right after the if,
// without a return of their own.
[[noreturn]] void refuseCommunityArgument(const std::string& message)
{
    throw CallableError(CallableStatus::InvalidArgument, message);
}

// A missing field, a null and a value of another type are all refused; an empty text passes, so
// callers that need content test for it themselves.
QString communityText(const Json& data, const char* name)
{
    const auto it = data.find(name);
    if (it == data.end() || !it->is_string())
        refuseCommunityArgument(std::string(name) + " must be a text.");
    return QString::fromStdString(it->get<std::string>());
}

// Absent and null read as empty.
QString optionalCommunityText(const Json& data, const char* name)
{
    // Only absence and null are forgiven: a phone sent as a number still reaches communityText and
    // is refused.
    const auto it = data.find(name);
    if (it == data.end() || it->is_null())
        return {};
    return communityText(data, name);
}

// Serves both as the list of permitted keys and as the order in which communityCvFrom walks the
// CV. A key added here is accepted and kept without further change in this code.
const QStringList& communityCvKeys()
{
    static const QStringList keys{QStringLiteral("role"),         QStringLiteral("years"),
                                  QStringLiteral("experience"),   QStringLiteral("vessels"),
                                  QStringLiteral("certificates"), QStringLiteral("languages"),
                                  QStringLiteral("skills"),       QStringLiteral("summary")};
    return keys;
}

// Standard Base64 with its padding, nothing else: no blanks, no URL alphabet, no missing "=".
bool isStrictCommunityBase64(const std::string& text)
{
    // Needed because QByteArray::fromBase64 skips invalid characters by default instead of
    // failing. An empty text passes here and is stopped later by the PDF signature check.
    if (text.size() % 4 != 0)
        return false;
    // Only the end may hold "=": for "QQ==" the padding is 2 and just "QQ" is tested, while "Q=Q="
    // fails on its inner "=". A text that ends in "=" has at least four characters by now, so the
    // subtraction stays within it.
    const size_t padding = text.ends_with("==") ? 2 : text.ends_with('=') ? 1 : 0;
    return std::all_of(text.begin(), text.end() - qsizetype(padding), [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/';
    });
}

} // namespace

const QStringList& communityCategories()
{
    static const QStringList categories{QStringLiteral("crew"), QStringLiteral("freelancers"),
                                        QStringLiteral("technical"), QStringLiteral("charters"),
                                        QStringLiteral("discussion")};
    return categories;
}

// A category without a list of its own gets the empty one, which makes communityDraftFrom refuse
// any non-empty specialty for it. The lists are static because they are returned by reference.
const QStringList& communitySpecialties(const QString& category)
{
    // The crew titles the application offers, in its order; a test holds the two lists equal.
    static const QStringList crew{QStringLiteral("captain"),
                                  QStringLiteral("skipper"),
                                  QStringLiteral("staff_captain"),
                                  QStringLiteral("chief_officer"),
                                  QStringLiteral("first_officer"),
                                  QStringLiteral("second_officer"),
                                  QStringLiteral("third_officer"),
                                  QStringLiteral("bosun"),
                                  QStringLiteral("lead_deckhand"),
                                  QStringLiteral("deckhand"),
                                  QStringLiteral("tender_driver"),
                                  QStringLiteral("watersports_instructor"),
                                  QStringLiteral("chief_engineer"),
                                  QStringLiteral("second_engineer"),
                                  QStringLiteral("third_engineer"),
                                  QStringLiteral("eto"),
                                  QStringLiteral("av_it_officer"),
                                  QStringLiteral("hostess"),
                                  QStringLiteral("chief_steward"),
                                  QStringLiteral("second_steward"),
                                  QStringLiteral("purser"),
                                  QStringLiteral("housekeeper"),
                                  QStringLiteral("laundry_steward"),
                                  QStringLiteral("chef"),
                                  QStringLiteral("sous_chef"),
                                  QStringLiteral("crew_chef"),
                                  QStringLiteral("galley_assistant"),
                                  QStringLiteral("security_officer"),
                                  QStringLiteral("medic"),
                                  QStringLiteral("other")};
    static const QStringList freelancers{QStringLiteral("mechanic"),      QStringLiteral("electrician"),
                                         QStringLiteral("refrigeration"), QStringLiteral("electronics"),
                                         QStringLiteral("cleaning"),      QStringLiteral("maintenance"),
                                         QStringLiteral("other")};
    static const QStringList none;
    if (category == QLatin1String("crew"))
        return crew;
    if (category == QLatin1String("freelancers"))
        return freelancers;
    return none;
}

CommunityDraft communityDraftFrom(const Json& data)
{
    CommunityDraft draft;
    // The category comes first because the specialty is checked against that category's list:
    // "captain" is accepted under "crew" and refused under "freelancers".
    draft.category = communityText(data, "category");
    if (!communityCategories().contains(draft.category))
        refuseCommunityArgument("Unknown category.");
    draft.specialty = optionalCommunityText(data, "specialty");
    if (!draft.specialty.isEmpty() && !communitySpecialties(draft.category).contains(draft.specialty))
        refuseCommunityArgument("Unknown specialty for this category.");
    // Trimmed before it is measured, so a title of blanks counts as empty and surrounding blanks
    // do not use up the limit.
    draft.title = communityText(data, "title").trimmed();
    if (draft.title.isEmpty() || nameLength(draft.title) > kCommunityTitleMaxLength)
        refuseCommunityArgument("The title must be 1 to 100 characters.");
    draft.body = communityText(data, "body");
    // size() counts UTF-16 units, so an emoji outside the basic plane takes two of the 2000. The
    // body is neither trimmed nor required to hold anything.
    if (draft.body.size() > kCommunityBodyMaxUnits)
        refuseCommunityArgument("The text is too long.");
    return draft;
}

QString communityRequestId(const Json& data)
{
    const QString id = communityText(data, "requestId");
    // The range runs from "!" to "~", so a space is refused too. all_of is true for an empty text,
    // which is why emptiness is tested separately.
    const bool printable = std::all_of(id.cbegin(), id.cend(),
                                       [](QChar c) { return c.unicode() > 0x20 && c.unicode() < 0x7F; });
    if (id.isEmpty() || id.size() > kCommunityRequestIdMaxLength || !printable)
        refuseCommunityArgument("requestId must be 1 to 64 printable characters.");
    return id;
}

// Checks the form only; whether the id names anything is for the caller to find out. It is not
// trimmed, so a stray blank remains part of the id.
QString communityIdArgument(const Json& data, const char* name)
{
    const QString id = communityText(data, name);
    if (id.isEmpty() || id.size() > 128)
        refuseCommunityArgument(std::string(name) + " must be a text.");
    return id;
}

QString communityReason(const Json& data)
{
    const QString reason = optionalCommunityText(data, "reason").trimmed();
    if (nameLength(reason) > kCommunityReasonMaxLength)
        refuseCommunityArgument("The reason is too long.");
    return reason;
}

CommunityContact communityContactFrom(const Json& data, const VerifiedCaller& caller)
{
    CommunityContact contact;
    contact.name = communityText(data, "name").trimmed();
    if (contact.name.isEmpty() || nameLength(contact.name) > kCommunityNameMaxLength || !isReadableName(contact.name))
        refuseCommunityArgument("The name must be 1 to 100 readable characters.");

    // Separators are removed before matching, and the number is kept without them: "+12 (345)
    // 678-90" becomes "+1234567890", ten digits. A phone made of separators alone becomes empty
    // and counts as not given.
    static const QRegularExpression separators(QStringLiteral("[\\s().\\-]"));
    static const QRegularExpression phonePattern(QStringLiteral("^\\+?[0-9]{8,15}$"));
    contact.phone = optionalCommunityText(data, "phone").remove(separators);
    if (!contact.phone.isEmpty() && !phonePattern.match(contact.phone).hasMatch())
        refuseCommunityArgument("Invalid phone number.");

    const QString email = optionalCommunityText(data, "email").trimmed();
    if (!email.isEmpty()) {
        // Only the address the identity service vouches for, so nobody leaves another's address.
        if (!caller.emailVerified || caller.email.isEmpty() || email.compare(caller.email, Qt::CaseInsensitive) != 0)
            refuseCommunityArgument("The e-mail must be the account's verified one.");
        // The token's spelling is kept, not the typed one, as the comparison ignores case.
        contact.email = caller.email;
    }
    if (contact.phone.isEmpty() && contact.email.isEmpty())
        refuseCommunityArgument("A phone number or the verified e-mail is required.");
    return contact;
}

std::optional<Json> communityCvFrom(const Json& data, bool required)
{
    // A null cv counts as missing. A cv that is present gets the full check even when it is
    // optional, so one with only blank texts is refused rather than ignored.
    const auto it = data.find("cv");
    if (it == data.end() || it->is_null()) {
        if (required)
            refuseCommunityArgument("cv must be a map of texts.");
        return std::nullopt;
    }
    if (!it->is_object())
        refuseCommunityArgument("cv must be a map of texts.");
    // Every entry is checked before the result is built; the loop further down reads values as
    // texts without testing their type again.
    for (const auto& [key, value] : it->items()) {
        if (!communityCvKeys().contains(QString::fromStdString(key)))
            refuseCommunityArgument("cv holds an unknown key.");
        if (!value.is_string())
            refuseCommunityArgument("cv must be a map of texts.");
        if (nameLength(QString::fromStdString(value.get<std::string>())) > kCommunityCvTextMaxLength)
            refuseCommunityArgument("A CV text is too long.");
    }
    // Kept in the extract's own order, without the empty ones.
    Json cv = Json::object();
    // Trimming only decides whether a text is blank; the value itself is kept as sent. {"role":
    // "Chef", "skills": "  "} becomes {"role": "Chef"}.
    for (const QString& key : communityCvKeys()) {
        const auto value = it->find(key.toStdString());
        if (value != it->end() && !QString::fromStdString(value->get<std::string>()).trimmed().isEmpty())
            cv[key.toStdString()] = value->get<std::string>();
    }
    if (cv.empty())
        refuseCommunityArgument("cv must hold at least one text.");
    return cv;
}

CommunityPdf communityPdfFrom(const Json& data)
{
    const auto it = data.find("pdf");
    if (it == data.end() || !it->is_object())
        refuseCommunityArgument("pdf must be a map.");
    CommunityPdf pdf;
    pdf.name = safeCommunityPdfName(communityText(*it, "name"));
    const auto bytes = it->find("bytes");
    if (bytes == it->end() || !bytes->is_string())
        refuseCommunityArgument("bytes must be a text.");
    // A reference avoids copying a text that can run to millions of characters.
    const std::string& encoded = bytes->get_ref<const std::string&>();
    // The length is checked before decoding, so an oversized text is never decoded. 5242880 / 3 +
    // 1 is 1747627 groups of four, or 6990508 characters, exactly what a file of the full 5 MiB
    // needs.
    if (encoded.size() > size_t(kCommunityPdfMaxBytes / 3 + 1) * 4 || !isStrictCommunityBase64(encoded))
        refuseCommunityArgument("The PDF is not valid Base64 or too large.");
    // fromRawData wraps the text without copying it, which holds because data outlives this call;
    // fromBase64 returns bytes of its own.
    pdf.bytes = QByteArray::fromBase64(QByteArray::fromRawData(encoded.data(), qsizetype(encoded.size())));
    // Still needed after the length check: 1747627 unpadded groups decode to 5242881 bytes, one
    // more than allowed.
    if (pdf.bytes.size() > kCommunityPdfMaxBytes)
        refuseCommunityArgument("The PDF is not valid Base64 or too large.");
    // The signature must be at the very start; a file with anything before it is refused.
    if (!pdf.bytes.startsWith("%PDF-"))
        refuseCommunityArgument("The file is not a PDF.");
    return pdf;
}

QString safeCommunityPdfName(const QString& name)
{
    QString safe;
    for (const QChar c : name) {
        // Each reserved character gives one "_", so "../cv.pdf" first becomes ".._cv.pdf" and,
        // once the leading dots are gone, "_cv.pdf". Format characters are included because they
        // are invisible and can change how a name is displayed, for instance its reading
        // direction.
        const bool reserved = c.unicode() < 0x20 || c.unicode() == 0x7F || QStringLiteral("/\\:*?\"<>|").contains(c)
            || c.category() == QChar::Other_Format;
        safe.append(reserved ? QChar(u'_') : c);
    }
    // No hidden file and no name Windows would cut.
    while (!safe.isEmpty() && (safe.front() == u'.' || safe.front().isSpace()))
        safe.remove(0, 1);
    while (!safe.isEmpty() && (safe.back() == u'.' || safe.back().isSpace()))
        safe.chop(1);
    QString cut;
    qsizetype count = 0;
    for (qsizetype i = 0; i < safe.size() && count < kCommunityPdfNameMaxLength; ++count) {
        // A surrogate pair is taken whole and counted once, so the cut never splits it. 89 letters
        // and an emoji make 90 characters and are all kept, though they take 91 UTF-16 units.
        const qsizetype width = safe.at(i).isHighSurrogate() && i + 1 < safe.size() ? 2 : 1;
        cut.append(safe.mid(i, width));
        i += width;
    }
    // The cut can leave a blank at the new end. A name such as "..." has nothing left by this
    // point and gets the default.
    cut = cut.trimmed();
    return cut.isEmpty() ? QStringLiteral("Maritime CV.pdf") : cut;
}

// The match is exact in case and accents, so the same words typed otherwise do not count.
// newPostEventType relies on it to tell candidates from jobs.
bool isSeekingWorkBody(const QString& body)
{
    // The board's rule: the marker line anywhere in the body.
    return body.contains(QStringLiteral("Αγγελία: Αναζητώ εργασία"));
}

// The body matters for "crew" only: a "freelancers" post with the marker line is still a
// "newListing". The results are string literals, so the caller has nothing to free.
const char* newPostEventType(const QString& category, const QString& body)
{
    if (category != QLatin1String("crew"))
        return "newListing";
    return isSeekingWorkBody(body) ? "newCandidate" : "newJob";
}

} // namespace pelorin::cloud
