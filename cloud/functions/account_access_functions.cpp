/*
 * Tells accounts whether they are suspended, and lets administrators find, list, suspend and
 * reinstate accounts. Who an account is comes from the account directory; its suspension lives in
 * the account_access table, where accessRecord takes a missing row for not suspended. The handlers
 * bound by registerIn capture this object, so it must outlive their use by the registry. The admin
 * handlers check the claim before they look at the arguments. Suspension is read on the store's
 * read connections and written on its one locked connection.
 */
#include "cloud/functions/account_access_functions.h"

#include "cloud/callable_error.h"
#include "cloud/id_token.h"
#include "cloud/server_support.h"

namespace pelorin::cloud {

namespace {

// Returns the caller as well as checking the right, so that adminUpdateAccount can record who made
// the change.
const VerifiedCaller& requireAdministrator(const CallContext& call)
{
    const VerifiedCaller& caller = call.requireCaller();
    if (!caller.hasTrueClaim("pelorinAdmin"))
        throw CallableError(CallableStatus::PermissionDenied, "Administrator rights are required.");
    return caller;
}

// The call's data as an object; null counts as an empty one.
Json dataObject(const CallContext& call)
{
    if (call.data.is_null())
        return Json::object();
    if (!call.data.is_object())
        throw CallableError(CallableStatus::InvalidArgument, "The arguments must be an object.");
    return call.data;
}

// A missing key and an explicit null both give nullopt, so callers can fall back with value_or. A
// value of another type is refused, not converted.
std::optional<std::string> optionalText(const Json& data, const char* name)
{
    const auto it = data.find(name);
    if (it == data.end() || it->is_null())
        return std::nullopt;
    if (!it->is_string())
        throw CallableError(CallableStatus::InvalidArgument, std::string(name) + " must be a text.");
    return it->get<std::string>();
}

// A time of 0 or less stands for no time and becomes null.
Json isoTimeOrNull(qint64 ms)
{
    return ms > 0 ? Json(server::rfc3339Millis(ms)) : Json(nullptr);
}

} // namespace

AccountAccessFunctions::AccountAccessFunctions(CloudStore& store, AccountDirectory& accounts)
    : m_store(store), m_accounts(accounts)
{
}

void AccountAccessFunctions::registerIn(FunctionRegistry& functions)
{
    // The one function a suspended account may still call: it tells the account so.
    functions.add(
        "getAccountAccess", [this](const CallContext& call) { return getAccountAccess(call); },
        FunctionAccess::SignedInEvenSuspended);
    // The admin functions keep the default SignedIn access; the administrator claim is checked
    // inside each handler.
    functions.add("adminFindAccount", [this](const CallContext& call) { return adminFindAccount(call); });
    functions.add("adminListAccounts", [this](const CallContext& call) { return adminListAccounts(call); });
    functions.add("adminUpdateAccount", [this](const CallContext& call) { return adminUpdateAccount(call); });
}

bool AccountAccessFunctions::isSuspended(const VerifiedCaller& caller)
{
    // Administrators cannot be suspended, so a record left from before the claim counts for nothing.
    if (caller.hasTrueClaim("pelorinAdmin"))
        return false;
    // Every call of a function is checked: on a read connection, so that none waits for a long write.
    return m_store.withReader([&](Database& db) {
        return db.scalar(QStringLiteral("SELECT suspended FROM account_access WHERE uid = ?"), {caller.uid}).toInt()
            != 0;
    });
}

Json AccountAccessFunctions::accessRecord(const QString& uid)
{
    // Committed state is what callers are told; a read connection reads it without the writer's lock.
    return m_store.withReader([&](Database& db) {
        const Rows rows = db.query(QStringLiteral("SELECT suspended, updated_ms FROM account_access WHERE uid = ?"),
                                   {uid});
        if (rows.empty())
            return Json{{"suspended", false}, {"updatedAt", nullptr}};
        return Json{{"suspended", rows.front()["suspended"].toInt() != 0},
                    {"updatedAt", isoTimeOrNull(rows.front()["updated_ms"].toInt())}};
    });
}

// An empty e-mail and a last sign-in time of 0 or less are left out of the object, not sent as
// null. Each account costs its own read of account_access, so a page of 50 makes 50 such reads.
Json AccountAccessFunctions::accountObject(const AccountRecord& user)
{
    Json account = Json::object();
    account["uid"] = user.uid.toStdString();
    if (!user.email.isEmpty())
        account["email"] = user.email.toStdString();
    account["isAdmin"] = user.administrator;
    account["disabled"] = user.disabled;
    account["createdAt"] = server::rfc3339Millis(user.createdMs);
    if (user.lastSignInMs > 0)
        account["lastSignInAt"] = server::rfc3339Millis(user.lastSignInMs);
    account["access"] = accessRecord(user.uid);
    return account;
}

Json AccountAccessFunctions::getAccountAccess(const CallContext& call)
{
    const VerifiedCaller& caller = call.requireCaller();
    // This is the flag as stored; the exemption for administrators is applied in isSuspended, not
    // here.
    const Json access = accessRecord(caller.uid);
    return Json{{"uid", caller.uid.toStdString()},
                {"suspended", access["suspended"]},
                {"isAdmin", caller.hasTrueClaim("pelorinAdmin")},
                {"updatedAt", access["updatedAt"]}};
}

Json AccountAccessFunctions::adminFindAccount(const CallContext& call)
{
    requireAdministrator(call);
    const QString query
        = QString::fromStdString(optionalText(dataObject(call), "query").value_or(std::string())).trimmed();
    // A missing, null or blank query arrives here as an empty text, so one test covers them all.
    if (query.isEmpty() || query.size() > 320)
        throw CallableError(CallableStatus::InvalidArgument, "A uid or an e-mail address to search for is required.");
    auto user = m_accounts.findAccount(query);
    // The e-mail lookup runs only when no uid matched and the query has an "@". Finding nothing is
    // no error: the answer then has a null user.
    if (!user && query.contains(QLatin1Char('@')))
        user = m_accounts.findAccountByEmail(query);
    return Json{{"user", user ? accountObject(*user) : Json(nullptr)}};
}

Json AccountAccessFunctions::adminListAccounts(const CallContext& call)
{
    requireAdministrator(call);
    const Json data = dataObject(call);
    int pageSize = defaultPageSize;
    if (data.contains("pageSize") && !data["pageSize"].is_null()) {
        // The type is tested first, so that get is not tried on a text or an object. The range is
        // tested on 64 bits before the cast to int, which could otherwise turn 4294967297 into 1.
        if (!data["pageSize"].is_number_integer() || data["pageSize"].get<qint64>() < 1
            || data["pageSize"].get<qint64>() > 100)
            throw CallableError(CallableStatus::InvalidArgument, "pageSize must be a whole number from 1 to 100.");
        pageSize = int(data["pageSize"].get<qint64>());
    }
    // The token names the last account of the previous page.
    std::optional<QString> after;
    const std::string token = optionalText(data, "pageToken").value_or(std::string());
    if (!token.empty()) {
        const auto decoded = id_token::decodeBase64Url(token);
        // The decoded uid must still belong to an account, so a token whose account is gone is
        // refused as well.
        if (!decoded || !m_accounts.findAccount(QString::fromUtf8(*decoded)))
            throw CallableError(CallableStatus::InvalidArgument, "Invalid page token.");
        after = QString::fromUtf8(*decoded);
    }
    // One account more than the page holds is asked for, to learn whether another page follows.
    // With a pageSize of 50, 51 results mean yes and the extra one is cut off; 50 or fewer mean
    // this is the last page.
    std::vector<AccountRecord> users = m_accounts.listAccounts(after, pageSize + 1);
    const bool more = int(users.size()) > pageSize;
    if (more)
        users.resize(size_t(pageSize));
    Json list = Json::array();
    for (const AccountRecord& user : users)
        list.push_back(accountObject(user));
    // After the cut, back() is the last account sent, so the next page starts right behind it.
    // more implies at least one user, as pageSize is at least 1.
    const Json next = more ? Json(id_token::encodeBase64Url(users.back().uid.toUtf8()).toStdString()) : Json(nullptr);
    return Json{{"users", list}, {"nextPageToken", next}};
}

Json AccountAccessFunctions::adminUpdateAccount(const CallContext& call)
{
    const VerifiedCaller& caller = requireAdministrator(call);
    const Json data = dataObject(call);
    const QString uid = QString::fromStdString(optionalText(data, "uid").value_or(std::string()));
    const std::string action = optionalText(data, "action").value_or(std::string());
    if (uid.isEmpty())
        throw CallableError(CallableStatus::InvalidArgument, "The account's uid is required.");
    if (action != "suspend" && action != "unsuspend")
        throw CallableError(CallableStatus::InvalidArgument, "The action must be suspend or unsuspend.");
    const auto user = m_accounts.findAccount(uid);
    if (!user)
        throw CallableError(CallableStatus::NotFound, "No account with this uid.");
    const bool suspend = action == "suspend";
    // The target is not the caller, so its rights come from the directory record and not from a
    // token. Unsuspending an administrator stays possible, which clears an old record.
    if (suspend && user->administrator)
        throw CallableError(CallableStatus::FailedPrecondition, "An administrator cannot be suspended.");
    m_store.withDatabase([&](Database& db) {
        // An account keeps a single row: a later change overwrites the flag, the time and the
        // acting administrator's uid. Repeating an action succeeds and refreshes the time.
        db.execute(
            QStringLiteral(
                "INSERT INTO account_access (uid, suspended, updated_ms, updated_by) VALUES (?, ?, ?, ?)"
                " ON CONFLICT (uid) DO UPDATE SET suspended = excluded.suspended, updated_ms = excluded.updated_ms,"
                " updated_by = excluded.updated_by"),
            {uid, suspend, server::nowMs(), caller.uid});
    });
    // accessRecord uses a read connection, which sees committed state only, so it is called after
    // the write above has finished.
    return Json{{"uid", uid.toStdString()}, {"access", accessRecord(uid)}};
}

} // namespace pelorin::cloud
