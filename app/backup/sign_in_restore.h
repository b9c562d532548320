#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

namespace pelorin {

// The first step after a browser sign-in: this machine must hold the account's database as the
// drive backup last had it before anything is shown or backed up.
class SignInRestore {
public:
    // A restore is required when the account's database file is missing, this machine's
    // database is not marked restored for uid, or no verified drive baseline is recorded for
    // the e-mail. The mark is read only when the file exists.
    static QCoro::Task<bool> isRequired(QString uid, QString email);
    // Removes the mark, restores from the drive and sets the mark again. "No accessible Drive
    // backup. Windows restore not completed." when the drive holds no backup; "Could not
    // record Windows restore completion." when the mark cannot be stored; the restore's own
    // errors unchanged. A failure leaves the mark absent, so the next sign-in restores again.
    static QCoro::Task<> restore(QString uid);
    // isRequired, then restore when it is.
    static QCoro::Task<> ensure(QString uid, QString email);
};

} // namespace pelorin
