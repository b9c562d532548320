#pragma once

#include <QImage>
#include <QString>

#include <qcoro/qcorotask.h>

namespace pelorin {

// Whether the signed-in user administers the marine directory: the ID token's pelorinAdmin
// claim, read from the token as the sign-in holds it (not renewed for this). False when nobody
// is signed in or the claim is anything but true.
QCoro::Task<bool> signedInUserIsMarineAdministrator();

// The picture at an https address, fetched through the endpoints' address rewrite and decoded
// within the banner limits. Throws the transport's error, AppError "HTTP <status>" for a
// refusal, or the decoder's FormatError.
QCoro::Task<QImage> fetchMarinePicture(QString address);

} // namespace pelorin
