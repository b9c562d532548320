#include "cloud/cloud_settings.h"

#include "app/core/errors.h"
#include "app/core/paths.h"

#include <QCommandLineParser>
#include <QDir>
#include <QHostAddress>
#include <QRegularExpression>

namespace pelorin::cloud {

namespace {

struct SettingsOptions {
    QCommandLineOption port{QStringLiteral("port"), QStringLiteral("Port to listen on; 0 picks a free one."), QStringLiteral("N"), QStringLiteral("0")};
    QCommandLineOption host{QStringLiteral("host"), QStringLiteral("Address to listen on (default 127.0.0.1)."), QStringLiteral("ADDRESS"), QStringLiteral("127.0.0.1")};
    QCommandLineOption allowRemote{QStringLiteral("allow-remote"), QStringLiteral("Allow an address other than loopback.")};
    QCommandLineOption dataDir{QStringLiteral("data-dir"), QStringLiteral("Folder for the server's data (created when missing)."), QStringLiteral("DIR")};
    QCommandLineOption project{QStringLiteral("project"), QStringLiteral("Cloud project id (default pelorin-local)."), QStringLiteral("ID"), QStringLiteral("pelorin-local")};
    QCommandLineOption tokenSecretFile{QStringLiteral("token-secret-file"), QStringLiteral("File holding the ID-token signing secret (else PELORIN_CLOUD_TOKEN_SECRET, else one kept in the data folder)."), QStringLiteral("FILE")};
    QCommandLineOption printPort{QStringLiteral("print-port"), QStringLiteral("Print the bound port as the first line of standard output.")};
    QCommandLineOption help{{QStringLiteral("h"), QStringLiteral("help")}, QStringLiteral("Show this help.")};

    void addTo(QCommandLineParser& parser) const
    {
        parser.setApplicationDescription(QStringLiteral("pelorin-cloud: Pelorin's cloud functions and loopback stand-ins of the vendor services."));
        parser.addOptions({port, host, allowRemote, dataDir, project, tokenSecretFile, printPort, help});
    }
};

bool isLoopback(const QString& host)
{
    if (host.compare(QStringLiteral("localhost"), Qt::CaseInsensitive) == 0)
        return true;
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
}

} // namespace

CloudSettings CloudSettings::fromArguments(const QStringList& arguments)
{
    const SettingsOptions options;
    QCommandLineParser parser;
    options.addTo(parser);
    if (!parser.parse(arguments))
        throw ArgumentError(parser.errorText());
    if (!parser.positionalArguments().isEmpty())
        throw ArgumentError(QStringLiteral("Unexpected argument: ") + parser.positionalArguments().first());

    CloudSettings settings;
    settings.showHelp = parser.isSet(options.help);

    bool ok = false;
    settings.port = parser.value(options.port).toInt(&ok);
    if (!ok || settings.port < 0 || settings.port > 65535)
        throw ArgumentError(QStringLiteral("Invalid port: ") + parser.value(options.port));

    settings.allowRemote = parser.isSet(options.allowRemote);
    settings.host = parser.value(options.host);
    if (!settings.allowRemote && !isLoopback(settings.host))
        throw ArgumentError(QStringLiteral("Refusing to listen on %1: not a loopback address (use --allow-remote).").arg(settings.host));

    settings.project = parser.value(options.project);
    // The project id becomes part of host names and token issuers.
    static const QRegularExpression projectPattern(QStringLiteral("^[a-z0-9][a-z0-9-]*$"));
    if (!projectPattern.match(settings.project).hasMatch())
        throw ArgumentError(QStringLiteral("Invalid project id: ") + settings.project);

    settings.dataDir = parser.isSet(options.dataDir)
        ? parser.value(options.dataDir)
        : QDir(AppPaths::localAppData()).filePath(QStringLiteral("Pelorin/Cloud"));
    if (settings.dataDir.isEmpty())
        throw ArgumentError(QStringLiteral("The data folder may not be empty."));
    settings.tokenSecretFile = parser.value(options.tokenSecretFile);
    settings.printPort = parser.isSet(options.printPort);
    return settings;
}

QString CloudSettings::usage()
{
    const SettingsOptions options;
    QCommandLineParser parser;
    options.addTo(parser);
    return parser.helpText();
}

} // namespace pelorin::cloud
