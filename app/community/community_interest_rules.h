#pragma once

#include "app/core/json_value.h"

#include <QString>
#include <exception>
#include <optional>

namespace pelorin {

// The longest CV extract value and PDF display name, in code points.
inline constexpr int kInterestCvValueLength = 2000;
inline constexpr int kInterestPdfNameLength = 90;
inline constexpr int kInterestNameLength = 100;
inline constexpr int kInterestMobileLength = 24;

// The mobile number with whitespace and the separators "(", ")", "." and "-" taken out.
QString cleanInterestPhone(const QString& mobile);

// Whether the mobile field may be sent as it stands: its cleaned value is an optional "+" and 8
// to 15 digits, or it is empty while the account has a verified e-mail to send instead.
bool acceptsInterestMobile(const QString& mobile, bool hasVerifiedEmail);

// What the confirmation gives: name (trimmed), then the cleaned phone when there is one, else
// the verified e-mail, then the CV extract when it is shared.
JsonValue interestContact(const QString& name, const QString& mobile, const QString& verifiedEmail,
                          const std::optional<JsonValue>& cvExtract);

// The part of a CV map an interest may carry (role, years, experience, vessels, certificates,
// languages, skills, summary; empty ones left out, each cut to kInterestCvValueLength), labels in
// that language.
JsonValue interestCvExtract(const JsonValue& cv, const QString& language);

// The CV's PDF name cut to kInterestPdfNameLength, or "Maritime CV.pdf" when it has none.
QString interestPdfDisplayName(const JsonValue& cv);

// A CV map's member as text, trimmed; empty when it is missing or null.
QString interestCvText(const JsonValue& cv, const QString& key);

// Whether the drive account the PDF step reads from is the one the CV's PDF was stored under,
// letter case aside; an empty address on either side never matches.
bool interestDriveMatches(const QString& driveEmail, const QString& pdfDriveEmail);

// The text the failed registration's result dialog shows, none for "try again later".
std::optional<QString> interestFailureText(const std::exception& error, const QString& language);

// The first `count` code points of text; a surrogate pair is never split.
QString firstCodePoints(const QString& text, qsizetype count);

} // namespace pelorin
