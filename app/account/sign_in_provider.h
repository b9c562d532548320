#pragma once

#include "app/account/cloud_user.h"

#include <QString>
#include <QStringList>

namespace pelorin {

// The label of the way a user signs in, the same in both languages: "Google", "Apple", "Email"
// or "Phone" by the first of them the user's providers hold, whenNone without providers, else
// the provider ids joined by ", " in the order met.
QString signInProviderLabel(const CloudUser& user, const QString& whenNone);

// The addresses of the account's photo to try in order, without repeats: the user's own, then
// the first one a Google provider entry has.
QStringList accountPhotoUrls(const CloudUser& user);

} // namespace pelorin
