/*
 * Turns the command line into a checked CloudSettings and produces the matching help text. One
 * struct defines the options with their defaults, and both the parser and the help are built from
 * it, so the two describe the same set. Defaults are stored as text and pass through the same
 * conversions and range checks as typed values. The first bad value throws ArgumentError, so a
 * caller gets either complete settings or none. Listening off loopback has to be asked for
 * explicitly, and the address for vendor calls is tried out here rather than at the first call.
 */
#include "cloud/cloud_settings.h"

#include "app/core/errors.h"
#include "app/core/paths.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFile>
#include <QHostAddress>
#include <QRegularExpression>

namespace pelorin::cloud {

namespace {

// The members serve twice: addTo() registers them with a parser, and fromArguments() later passes
// the same objects to value() and isSet(), which look them up by name. A new option therefore
// needs a member here, an entry in addTo() and a read in fromArguments(). Options without a value
// name, such as allow-remote, are plain switches.
struct SettingsOptions {
    QCommandLineOption port{QStringLiteral("port"), QStringLiteral("Port to listen on; 0 picks a free one."),
                            QStringLiteral("N"), QStringLiteral("0")};
    // The default stands both in the help text and as the last argument, so change the two
    // together. It must also satisfy isLoopback(), or a start without options would be refused.
    QCommandLineOption host{QStringLiteral("host"), QStringLiteral("Address to listen on (default 127.0.0.1)."),
                            QStringLiteral("ADDRESS"), QStringLiteral("127.0.0.1")};
    QCommandLineOption allowRemote{QStringLiteral("allow-remote"),
                                   QStringLiteral("Allow an address other than loopback.")};
    // Has no default value here, because fromArguments() tells "not given" from "given but empty"
    // with isSet() and works out the fallback folder itself.
    QCommandLineOption dataDir{QStringLiteral("data-dir"),
                               QStringLiteral("Folder for the server's data (created when missing)."),
                               QStringLiteral("DIR")};
    QCommandLineOption project{QStringLiteral("project"), QStringLiteral("Cloud project id (default pelorin-local)."),
                               QStringLiteral("ID"), QStringLiteral("pelorin-local")};
    // Without a default, value() returns an empty string when the option is missing, and
    // fromArguments() passes that on unchanged.
    QCommandLineOption tokenSecretFile{
        QStringLiteral("token-secret-file"),
        QStringLiteral(
            "File holding the ID-token signing secret (else PELORIN_CLOUD_TOKEN_SECRET, else one kept in the data folder)."),
        QStringLiteral("FILE")};
    QCommandLineOption oauthClientId{
        QStringLiteral("oauth-client-id"),
        QStringLiteral("OAuth client id the sign-in stand-in accepts (default pelorin-desktop.apps.local)."),
        QStringLiteral("ID"), QStringLiteral("pelorin-desktop.apps.local")};
    QCommandLineOption oauthClientSecretFile{
        QStringLiteral("oauth-client-secret-file"),
        QStringLiteral("File holding that client's secret (default: the client has none and must send none)."),
        QStringLiteral("FILE")};
    QCommandLineOption apiKey{
        QStringLiteral("api-key"),
        QStringLiteral("API key the identity and secure-token stand-ins want (default pelorin-local-api-key)."),
        QStringLiteral("KEY"), QStringLiteral("pelorin-local-api-key")};
    // Lifetimes are whole seconds and go through lifetimeFrom(), so a new default has to lie
    // between 1 and 604800.
    QCommandLineOption accessTokenLifetime{QStringLiteral("access-token-lifetime"),
                                           QStringLiteral("Seconds an OAuth access token lives (default 3599)."),
                                           QStringLiteral("SECONDS"), QStringLiteral("3599")};
    QCommandLineOption idTokenLifetime{QStringLiteral("id-token-lifetime"),
                                       QStringLiteral("Seconds an ID token lives (default 3600)."),
                                       QStringLiteral("SECONDS"), QStringLiteral("3600")};
    QCommandLineOption adminEmail{
        QStringLiteral("admin-email"),
        QStringLiteral(
            "Give the account with this e-mail the administrator claim at its next sign-in; may be repeated."),
        QStringLiteral("EMAIL")};
    QCommandLineOption moderatorEmail{
        QStringLiteral("moderator-email"),
        QStringLiteral(
            "Give the account with this e-mail the community moderator claim at its next sign-in; may be repeated."),
        QStringLiteral("EMAIL")};
    QCommandLineOption seedFirstBackup{
        QStringLiteral("seed-first-backup"),
        QStringLiteral(
            "Start each new account's drive with the backup of an empty account, so that a first sign-in can restore.")};
    QCommandLineOption signInEmail{QStringLiteral("sign-in-email"),
                                   QStringLiteral("E-mail the sign-in page offers, unless the request names one."),
                                   QStringLiteral("EMAIL")};
    // The same constant fills %1 in the help and, as text, the default value, so the two cannot
    // drift apart. The default is parsed back like a typed number and must pass the same limits.
    QCommandLineOption maxBodyBytes{
        QStringLiteral("max-body-bytes"),
        QStringLiteral(
            "Largest request body accepted, in bytes; larger ones are answered 413 (default %1, a little above Pelorin's largest upload).")
            .arg(defaultMaxBodyBytes),
        QStringLiteral("BYTES"), QString::number(defaultMaxBodyBytes)};
    // The constant counts milliseconds while the option counts seconds, hence the division by
    // 1000. It drops fractions: a constant of 2500 would be offered as 2, and one below 1000 would
    // become 0, which the range check refuses.
    QCommandLineOption headTimeout{
        QStringLiteral("head-timeout"),
        QStringLiteral("Seconds a caller has to send a request's line and headers (default %1).")
            .arg(defaultRequestHeadTimeout.count() / 1000),
        QStringLiteral("SECONDS"), QString::number(defaultRequestHeadTimeout.count() / 1000)};
    QCommandLineOption answerTimeout{
        QStringLiteral("answer-timeout"),
        QStringLiteral(
            "Seconds a caller has to read an answer whole (default %1); it must also read 64 KiB a second after the first.")
            .arg(defaultAnswerTimeout.count() / 1000),
        QStringLiteral("SECONDS"), QString::number(defaultAnswerTimeout.count() / 1000)};
    QCommandLineOption idleTimeout{
        QStringLiteral("idle-timeout"),
        QStringLiteral("Seconds a kept-alive connection waits for its next request (default %1).")
            .arg(defaultIdleTimeout.count() / 1000),
        QStringLiteral("SECONDS"), QString::number(defaultIdleTimeout.count() / 1000)};
    // The quotas' help texts say what each default leaves room for.
    QCommandLineOption recordsQuota{
        QStringLiteral("quota-shared-records"),
        QStringLiteral(
            "Shared records a crew workspace may keep (default %1, ten times the largest shared boat Pelorin is measured with).")
            .arg(StoreQuotas().sharedRecordsPerWorkspace),
        QStringLiteral("COUNT"), QString::number(StoreQuotas().sharedRecordsPerWorkspace)};
    // A default-constructed StoreQuotas supplies the number for both the help and the default
    // value, so a quota's default is changed in that struct and not here.
    QCommandLineOption recordBytesQuota{
        QStringLiteral("quota-shared-record-bytes"),
        QStringLiteral("Bytes of shared record data a crew workspace may keep (default %1).")
            .arg(StoreQuotas().sharedRecordBytesPerWorkspace),
        QStringLiteral("BYTES"), QString::number(StoreQuotas().sharedRecordBytesPerWorkspace)};
    QCommandLineOption attachmentBytesQuota{
        QStringLiteral("quota-attachment-bytes"),
        QStringLiteral("Bytes of shared attachments a crew workspace may keep (default %1).")
            .arg(StoreQuotas().attachmentBytesPerWorkspace),
        QStringLiteral("BYTES"), QString::number(StoreQuotas().attachmentBytesPerWorkspace)};
    QCommandLineOption documentsQuota{
        QStringLiteral("quota-documents"),
        QStringLiteral(
            "Documents an account may keep in the document database (default %1, thirteen copies of a 200 MiB backup).")
            .arg(StoreQuotas().documentsPerAccount),
        QStringLiteral("COUNT"), QString::number(StoreQuotas().documentsPerAccount)};
    QCommandLineOption driveBytesQuota{QStringLiteral("quota-drive-bytes"),
                                       QStringLiteral("Bytes of files an account may keep on the drive, their content "
                                                      "and metadata (default %1).")
                                           .arg(StoreQuotas().driveBytesPerAccount),
                                       QStringLiteral("BYTES"), QString::number(StoreQuotas().driveBytesPerAccount)};
    QCommandLineOption workspacesQuota{
        QStringLiteral("quota-workspaces"),
        QStringLiteral("Crew workspaces an account may own (default %1, five times the boats of the largest account).")
            .arg(StoreQuotas().workspacesPerAccount),
        QStringLiteral("COUNT"), QString::number(StoreQuotas().workspacesPerAccount)};
    QCommandLineOption tasksQuota{QStringLiteral("quota-shared-tasks"),
                                  QStringLiteral("Shared tasks a crew workspace may keep (default %1).")
                                      .arg(StoreQuotas().sharedTasksPerWorkspace),
                                  QStringLiteral("COUNT"), QString::number(StoreQuotas().sharedTasksPerWorkspace)};
    QCommandLineOption answerBytesQuota{
        QStringLiteral("quota-commit-answer-bytes"),
        QStringLiteral("Bytes of change-set answers a crew workspace keeps for a week (default %1).")
            .arg(StoreQuotas().commitAnswerBytesPerWorkspace),
        QStringLiteral("BYTES"), QString::number(StoreQuotas().commitAnswerBytesPerWorkspace)};
    QCommandLineOption calendarEventsQuota{
        QStringLiteral("quota-calendar-events"),
        QStringLiteral("Calendar events an account may keep, deleted ones included (default %1).")
            .arg(StoreQuotas().calendarEventsPerAccount),
        QStringLiteral("COUNT"), QString::number(StoreQuotas().calendarEventsPerAccount)};
    QCommandLineOption calendarBytesQuota{QStringLiteral("quota-calendar-bytes"),
                                          QStringLiteral("Bytes of calendar events an account may keep (default %1).")
                                              .arg(StoreQuotas().calendarEventBytesPerAccount),
                                          QStringLiteral("BYTES"),
                                          QString::number(StoreQuotas().calendarEventBytesPerAccount)};
    // The default comes from a default-constructed VendorCalls and goes through the same route()
    // check as a typed address.
    QCommandLineOption viesUrl{
        QStringLiteral("vies-url"),
        QStringLiteral("Address of the EU VAT register's check (default %1).").arg(VendorCalls().viesUrl),
        QStringLiteral("URL"), VendorCalls().viesUrl};
    // An empty value means that no root was given; the word "self" is a special case handled in
    // fromArguments(), not an address.
    QCommandLineOption vendorRoot{
        QStringLiteral("vendor-root"),
        QStringLiteral(
            "Send the functions' vendor calls to this stand-in root (http://127.0.0.1:PORT), or to this server itself with \"self\"."),
        QStringLiteral("URL")};
    QCommandLineOption printPort{QStringLiteral("print-port"),
                                 QStringLiteral("Print the bound port as the first line of standard output.")};
    QCommandLineOption verbose{
        QStringLiteral("verbose"),
        QStringLiteral(
            "Print each request on the standard error instead of writing it to requests.log in the data folder.")};
    // Registered as an ordinary option under two names, -h and --help, so parsing merely records
    // it. The caller learns of it through showHelp and decides what to print.
    QCommandLineOption help{{QStringLiteral("h"), QStringLiteral("help")}, QStringLiteral("Show this help.")};

    // The order of this list is the order of the options in the help text. A member left out is
    // unknown to the parser, which then rejects it on the command line as an unknown option.
    void addTo(QCommandLineParser& parser) const
    {
        parser.setApplicationDescription(
            QStringLiteral("pelorin-cloud: Pelorin's cloud functions and loopback stand-ins of the vendor services."));
        parser.addOptions({port,
                           host,
                           allowRemote,
                           dataDir,
                           project,
                           tokenSecretFile,
                           oauthClientId,
                           oauthClientSecretFile,
                           apiKey,
                           accessTokenLifetime,
                           idTokenLifetime,
                           adminEmail,
                           moderatorEmail,
                           seedFirstBackup,
                           signInEmail,
                           maxBodyBytes,
                           headTimeout,
                           answerTimeout,
                           idleTimeout,
                           recordsQuota,
                           recordBytesQuota,
                           attachmentBytesQuota,
                           documentsQuota,
                           driveBytesQuota,
                           workspacesQuota,
                           tasksQuota,
                           answerBytesQuota,
                           calendarEventsQuota,
                           calendarBytesQuota,
                           viesUrl,
                           vendorRoot,
                           printPort,
                           verbose,
                           help});
    }
};

bool isLoopback(const QString& host)
{
    if (host.compare(QStringLiteral("localhost"), Qt::CaseInsensitive) == 0)
        return true;
    // QHostAddress parses numeric addresses and becomes null for other text, which is why
    // "localhost" is compared by name beforehand.
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
}

// Reads a token lifetime of 1 second up to 7 days (604800 seconds). "3599" gives 3599 s; "0",
// "604801" and "1h" throw ArgumentError quoting the text as typed.
std::chrono::seconds lifetimeFrom(const QCommandLineParser& parser, const QCommandLineOption& option)
{
    bool ok = false;
    // On text that is not a whole number, or one too large for 64 bits, ok becomes false and the
    // result is 0, so ok has to be tested along with the range.
    const qint64 seconds = parser.value(option).toLongLong(&ok);
    if (!ok || seconds < 1 || seconds > 7 * 24 * 3600)
        throw ArgumentError(QStringLiteral("Invalid token lifetime: ") + parser.value(option));
    return std::chrono::seconds(seconds);
}

// Returns the file's content as the secret, less one final line ending. A file that cannot be
// opened or holds no secret throws; the messages name the path and leave the content out.
QString clientSecretFrom(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw ArgumentError(QStringLiteral("Cannot read the OAuth client secret file: ") + path);
    QByteArray secret = file.readAll();
    // Editors commonly end a file with a line break that is not part of the secret. Exactly one is
    // removed, "\n" or "\r\n": "abc\r\n" becomes "abc", but "abc\n\n" keeps one "\n". Spaces are
    // kept as well.
    if (secret.endsWith('\n'))
        secret.chop(secret.endsWith("\r\n") ? 2 : 1);
    // Tested after the line ending is cut, so a file holding just a line break is refused too,
    // instead of yielding an empty secret.
    if (secret.isEmpty())
        throw ArgumentError(QStringLiteral("The OAuth client secret file is empty: ") + path);
    return QString::fromUtf8(secret);
}

// Reads one quota as a positive 64-bit count. Zero is refused, so it cannot be used to mean
// "unlimited" or "nothing allowed"; the sole upper limit is what the type can hold.
std::int64_t quotaFrom(const QCommandLineParser& parser, const QCommandLineOption& option)
{
    bool ok = false;
    const qint64 value = parser.value(option).toLongLong(&ok);
    // The message names the option because ten quotas share this check. Both texts go into one
    // arg() call, which replaces the markers in a single pass, so a typed value containing "%1" is
    // shown as it is.
    if (!ok || value < 1)
        throw ArgumentError(
            QStringLiteral("Invalid quota for --%1: %2").arg(option.names().constFirst(), parser.value(option)));
    return value;
}

} // namespace

// Expects the program's name as the first element, as QCommandLineParser does, and treats the rest
// as options. Values are checked in the order below and the first failure throws, so a command
// line with several mistakes reports one at a time.
CloudSettings CloudSettings::fromArguments(const QStringList& arguments)
{
    const SettingsOptions options;
    QCommandLineParser parser;
    options.addTo(parser);
    // parse() reports unknown options and missing values by returning false, whereas process()
    // would print a message and end the program. This leaves the reaction to the caller.
    if (!parser.parse(arguments))
        throw ArgumentError(parser.errorText());
    // Catches options typed without their dashes: "port 8080" would otherwise be ignored and the
    // server would start on the default port.
    if (!parser.positionalArguments().isEmpty())
        throw ArgumentError(QStringLiteral("Unexpected argument: ") + parser.positionalArguments().first());

    CloudSettings settings;
    // Asking for help does not skip the checks below: --help together with --port 70000 still
    // throws.
    settings.showHelp = parser.isSet(options.help);

    // Shared by the number conversions below. Each one overwrites it, so it must be tested before
    // the next conversion runs.
    bool ok = false;
    settings.port = parser.value(options.port).toInt(&ok);
    // 0 is allowed and asks for a free port; 65535 is the highest TCP port.
    if (!ok || settings.port < 0 || settings.port > 65535)
        throw ArgumentError(QStringLiteral("Invalid port: ") + parser.value(options.port));

    settings.allowRemote = parser.isSet(options.allowRemote);
    settings.host = parser.value(options.host);
    // With --allow-remote the host is taken as typed, without a check that it is an address at
    // all; without the switch it must satisfy isLoopback().
    if (!settings.allowRemote && !isLoopback(settings.host))
        throw ArgumentError(QStringLiteral("Refusing to listen on %1: not a loopback address (use --allow-remote).")
                                .arg(settings.host));

    settings.project = parser.value(options.project);
    // The project id becomes part of host names and token issuers.
    static const QRegularExpression projectPattern(QStringLiteral("^[a-z0-9][a-z0-9-]*$"));
    // "pelorin-local" matches; an empty id, "Pelorin" with its capital and "-local" with its
    // leading hyphen do not.
    if (!projectPattern.match(settings.project).hasMatch())
        throw ArgumentError(QStringLiteral("Invalid project id: ") + settings.project);

    // isSet() rather than an empty-string test picks the fallback, so "--data-dir=" reaches the
    // check below and is refused instead of quietly using the per-user folder.
    settings.dataDir = parser.isSet(options.dataDir)
        ? parser.value(options.dataDir)
        : QDir(AppPaths::localAppData()).filePath(QStringLiteral("Pelorin/Cloud"));
    if (settings.dataDir.isEmpty())
        throw ArgumentError(QStringLiteral("The data folder may not be empty."));
    // Just the path is kept. Unlike the OAuth client secret's file, this one is not opened here,
    // so a wrong path goes unnoticed at this point.
    settings.tokenSecretFile = parser.value(options.tokenSecretFile);
    const qulonglong maxBody = parser.value(options.maxBodyBytes).toULongLong(&ok);
    // The upper limit is what the storage can hold, so the server cannot be told to accept a body
    // it could not keep. At the lower end 1024 is accepted and 1023 refused.
    if (!ok || maxBody < 1024 || maxBody > maxStorableBytes)
        throw ArgumentError(QStringLiteral("Invalid body size limit: ") + parser.value(options.maxBodyBytes));
    settings.maxBodyBytes = size_t(maxBody);
    // The time-outs are whole seconds: "1.5" fails the conversion. Converting std::chrono::seconds
    // to a finer unit is exact, so no scaling by hand is needed.
    const int headSeconds = parser.value(options.headTimeout).toInt(&ok);
    if (!ok || headSeconds < 1 || headSeconds > 300)
        throw ArgumentError(QStringLiteral("Invalid head time-out: ") + parser.value(options.headTimeout));
    settings.headTimeout = std::chrono::seconds(headSeconds);
    // May be as long as an hour, where the head and idle time-outs stop at 300 seconds.
    const int answerSeconds = parser.value(options.answerTimeout).toInt(&ok);
    if (!ok || answerSeconds < 1 || answerSeconds > 3600)
        throw ArgumentError(QStringLiteral("Invalid answer time-out: ") + parser.value(options.answerTimeout));
    settings.answerTimeout = std::chrono::seconds(answerSeconds);
    const int idleSeconds = parser.value(options.idleTimeout).toInt(&ok);
    if (!ok || idleSeconds < 1 || idleSeconds > 300)
        throw ArgumentError(QStringLiteral("Invalid idle time-out: ") + parser.value(options.idleTimeout));
    settings.idleTimeout = std::chrono::seconds(idleSeconds);
    // Each field is paired with its option by hand, and quotaFrom() returns the same type for all
    // of them, so the compiler would not notice two swapped options.
    settings.quotas.sharedRecordsPerWorkspace = quotaFrom(parser, options.recordsQuota);
    settings.quotas.sharedRecordBytesPerWorkspace = quotaFrom(parser, options.recordBytesQuota);
    settings.quotas.attachmentBytesPerWorkspace = quotaFrom(parser, options.attachmentBytesQuota);
    settings.quotas.documentsPerAccount = quotaFrom(parser, options.documentsQuota);
    settings.quotas.driveBytesPerAccount = quotaFrom(parser, options.driveBytesQuota);
    settings.quotas.workspacesPerAccount = quotaFrom(parser, options.workspacesQuota);
    settings.quotas.sharedTasksPerWorkspace = quotaFrom(parser, options.tasksQuota);
    settings.quotas.commitAnswerBytesPerWorkspace = quotaFrom(parser, options.answerBytesQuota);
    settings.quotas.calendarEventsPerAccount = quotaFrom(parser, options.calendarEventsQuota);
    settings.quotas.calendarEventBytesPerAccount = quotaFrom(parser, options.calendarBytesQuota);
    // Must be set before the vendor root is examined, because both checks below route this
    // address.
    settings.vendorCalls.viesUrl = parser.value(options.viesUrl);
    // Trimmed first, so a value of blanks counts as not given.
    const QString vendorRoot = parser.value(options.vendorRoot).trimmed();
    // The comparison is exact: "Self" is not recognised and is treated as a root address, which
    // then has to pass the check below.
    settings.vendorCalls.toSelf = vendorRoot == QLatin1String("self");
    if (!vendorRoot.isEmpty() && !settings.vendorCalls.toSelf) {
        settings.vendorCalls.root = vendorRoot;
        // The root is tested by routing a real vendor address through it; an empty result means
        // that route() refuses the combination.
        if (settings.vendorCalls.route(settings.vendorCalls.viesUrl).isEmpty())
            throw ArgumentError(QStringLiteral("Invalid vendor root (http only on loopback): ") + vendorRoot);
    }
    // Stands outside the branch above so that the register's address is also checked when no root
    // was given or when it was "self".
    if (settings.vendorCalls.route(settings.vendorCalls.viesUrl).isEmpty())
        throw ArgumentError(QStringLiteral("Invalid VAT register address (https, or http on loopback): ")
                            + settings.vendorCalls.viesUrl);
    settings.printPort = parser.isSet(options.printPort);
    settings.verbose = parser.isSet(options.verbose);

    // A reference, so the assignments below land in the settings that are returned.
    StandinSettings& standins = settings.standins;
    standins.oauthClientId = parser.value(options.oauthClientId);
    standins.apiKey = parser.value(options.apiKey);
    // Both options have defaults, so this catches an explicitly empty value such as "--api-key=".
    if (standins.oauthClientId.isEmpty() || standins.apiKey.isEmpty())
        throw ArgumentError(QStringLiteral("The OAuth client id and the API key may not be empty."));
    // The file is read just when the option is given; otherwise the secret keeps its initial
    // value. Calling clientSecretFrom() with the empty default path would throw.
    if (parser.isSet(options.oauthClientSecretFile))
        standins.oauthClientSecret = clientSecretFrom(parser.value(options.oauthClientSecretFile));
    standins.accessTokenLifetime = lifetimeFrom(parser, options.accessTokenLifetime);
    standins.idTokenLifetime = lifetimeFrom(parser, options.idTokenLifetime);
    // values() returns one entry for each time the option was given, and an empty list when it was
    // not, so no administrators is a valid setting. The "@" test catches slips such as a bare
    // name; it does not validate the address.
    for (const QString& email : parser.values(options.adminEmail)) {
        if (!email.contains(QLatin1Char('@')))
            throw ArgumentError(QStringLiteral("Invalid administrator e-mail: ") + email);
        // Stored trimmed and in lower case, so whatever is compared with this list must be
        // lower-cased as well.
        standins.adminEmails.append(email.trimmed().toLower());
    }
    // Same rules as for administrators but a separate list; an address may be given to both
    // options.
    for (const QString& email : parser.values(options.moderatorEmail)) {
        if (!email.contains(QLatin1Char('@')))
            throw ArgumentError(QStringLiteral("Invalid moderator e-mail: ") + email);
        standins.moderatorEmails.append(email.trimmed().toLower());
    }
    standins.seedFirstBackup = parser.isSet(options.seedFirstBackup);
    // Trimmed but, unlike the two lists above, left in the case it was typed. Empty is valid and
    // means that no address was configured.
    standins.signInEmail = parser.value(options.signInEmail).trimmed();
    if (!standins.signInEmail.isEmpty() && !standins.signInEmail.contains(QLatin1Char('@')))
        throw ArgumentError(QStringLiteral("Invalid sign-in e-mail: ") + standins.signInEmail);
    return settings;
}

// Builds a fresh parser and parses nothing, so the text is available even when fromArguments()
// throws. The defaults shown are the built-in ones, not values from the current command line.
QString CloudSettings::usage()
{
    const SettingsOptions options;
    QCommandLineParser parser;
    options.addTo(parser);
    return parser.helpText();
}

} // namespace pelorin::cloud
