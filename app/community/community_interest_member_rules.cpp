/*
 * Turns one interested member's JSON into the texts, sign, contact link and PDF name used to show
 * that member. interestMemberView checks the type of each value it reads, so a missing or mistyped
 * one becomes an empty string or is left out, and then derives the row's title, subtitle and mark
 * from what remains. interestContactLink works on the finished view, while interestPdfFileName
 * needs only the sent name. Nothing is kept between calls.
 */
#include "app/community/community_interest_member_rules.h"

#include "app/community/community_interest_rules.h"
#include "app/core/safe_file_name.h"
#include "app/core/texts.h"

namespace pelorin {

namespace {

struct InterestCvLabel {
    const char* key;
    const char* greek;
    const char* english;
};

// The table's order is the order of the rows in view.cv. The keys must match the ones
// interestCvExtract writes, as a key without an entry here is not shown.
constexpr InterestCvLabel kInterestCvLabels[] = {
    {"role", "Ειδικότητα", "Role"},
    {"years", "Έτη εμπειρίας", "Years of experience"},
    {"experience", "Προϋπηρεσία", "Previous positions"},
    {"vessels", "Εμπειρία σε σκάφη", "Vessel experience"},
    {"certificates", "Διπλώματα και πιστοποιητικά", "Certificates"},
    {"languages", "Γλώσσες", "Languages"},
    {"skills", "Δεξιότητες", "Skills"},
    {"summary", "Επαγγελματική παρουσίαση", "Professional summary"},
};

QString interestMemberText(const JsonValue& map, const char* key)
{
    const JsonValue value = map.isObject() ? map.value(QString::fromLatin1(key)) : JsonValue();
    return value.isString() ? value.toString() : QString();
}

} // namespace

InterestMemberView interestMemberView(const JsonValue& member, int position, const QString& language)
{
    InterestMemberView view;
    view.uid = interestMemberText(member, "uid");
    const JsonValue contact = member.isObject() ? member.value(QStringLiteral("contact")) : JsonValue();
    view.name = interestMemberText(contact, "name");
    view.phone = interestMemberText(contact, "phone");
    view.email = interestMemberText(contact, "email");
    const JsonValue cv = member.isObject() ? member.value(QStringLiteral("cv")) : JsonValue();
    for (const InterestCvLabel& label : kInterestCvLabels) {
        const JsonValue value = cv.isObject() ? cv.value(QString::fromLatin1(label.key)) : JsonValue();
        if (value.isString())
            view.cv.emplace_back(pickText(language, label.greek, label.english), value.toString());
    }
    view.pdfName = interestMemberText(member, "pdfName");

    // Without a name, the row is numbered by its place in the list: position 3 gives "Member 3" in
    // English.
    view.title = !view.name.isEmpty() ? view.name : pickText(language, "Μέλος ", "Member ") + QString::number(position);
    view.subtitle = !view.phone.isEmpty() ? view.phone
        : !view.email.isEmpty()           ? view.email
                                : pickText(language, "Χωρίς στοιχεία επικοινωνίας", "No contact details");
    // The first match wins, so a member with both a CV value and a phone gets Document, not Phone.
    if (!view.cv.empty() || !view.pdfName.isEmpty())
        view.mark = InterestMemberMark::Document;
    else if (!view.phone.isEmpty())
        view.mark = InterestMemberMark::Phone;
    else if (!view.email.isEmpty())
        view.mark = InterestMemberMark::Mail;
    return view;
}

QUrl interestContactLink(const InterestMemberView& member)
{
    const QString value = member.contactValue().trimmed();
    if (value.isEmpty())
        return {};
    QUrl link;
    // The scheme follows the same phone-first choice as contactValue(), so scheme and value belong
    // together.
    link.setScheme(member.phone.isEmpty() ? QStringLiteral("mailto") : QStringLiteral("tel"));
    link.setPath(value, QUrl::DecodedMode);
    return link.isValid() ? link : QUrl();
}

QString interestPdfFileName(const QString& sentName)
{
    static const QString pdf = QStringLiteral(".pdf");
    QString base = safeFileName(sentName);
    // Taking off an ending in any letter case first keeps "cv.PDF" from becoming "cv.PDF.pdf".
    if (base.endsWith(pdf, Qt::CaseInsensitive))
        base.chop(pdf.size());
    // The base gets 90 - 4 = 86 code points, leaving room for ".pdf" within the limit. An empty
    // base gives "_.pdf".
    base = firstCodePoints(base, kInterestPdfNameLength - pdf.size());
    return (base.isEmpty() ? QStringLiteral("_") : base) + pdf;
}

} // namespace pelorin
