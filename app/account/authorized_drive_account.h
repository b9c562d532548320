#pragma once

#include "app/account/drive_folders.h"

namespace pelorin {

// The drive account a user action (a restore, a PDF action) may use. The desktop has no platform
// drive sign-in: drive calls carry the browser sign-in's token, so the account is the signed-in
// user's e-mail while that token is the user's own. Throws AppError "Sign in is required." when
// nobody is signed in, "Google Drive authorization is required." when the token is missing or
// another account's.
DriveFolders::Account authorizedDriveAccount();

} // namespace pelorin
