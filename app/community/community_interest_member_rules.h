#pragma once

#include "app/core/json_value.h"

#include <QString>
#include <QUrl>
#include <optional>
#include <utility>
#include <vector>

namespace pelorin {

// The sign at the end of an interested member's row.
enum class InterestMemberMark { None, Document, Phone, Mail };

// One interested member as the members and contact dialogs show them. Every text is another
// member's own and is shown as plain text.
struct InterestMemberView {
    QString uid;
    QString name; // empty when the member gave none
    QString phone;
    QString email;
    // The shared CV extract's values with their labels, in the labels' order.
    std::vector<std::pair<QString, QString>> cv;
    QString pdfName;
    // The row: the name or "Member n", the phone or e-mail or "No contact details".
    QString title;
    QString subtitle;
    InterestMemberMark mark = InterestMemberMark::None;

    // The phone when there is one, else the e-mail.
    QString contactValue() const { return phone.isEmpty() ? email : phone; }
    bool canDownloadPdf() const { return !pdfName.isEmpty() && !uid.isEmpty(); }
    bool opensContact() const { return !cv.empty() || !pdfName.isEmpty() || !phone.isEmpty() || !email.isEmpty(); }
};

// The member at `position` (counted from 1) of the list interestedMembers gave.
InterestMemberView interestMemberView(const JsonValue& member, int position, const QString& language);

// The call or mail link of a contact value: tel: for a phone, mailto: for an e-mail, the value as
// the link's decoded path, so nothing in it becomes a query or another part of the link. Empty
// when there is nothing to link.
QUrl interestContactLink(const InterestMemberView& member);

// A PDF name another member sent, as the save dialog may propose it: no folder part, no
// character Windows reserves, at most kInterestPdfNameLength characters, ending in ".pdf".
QString interestPdfFileName(const QString& sentName);

} // namespace pelorin
