/*
 * Reads the setting that picks the position source and turns it into a PositionSource.
 * positionSourceSetting() fetches the raw text, parsePositionSource() sorts it by prefix and hands
 * the rest to a helper for serial or TCP, and nmeaSource() writes the result in the form the nmea
 * plugin takes. A result holds either a source or a problem text, and nothing is opened or
 * contacted here.
 */
#include "platform/plugins/position_source.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

namespace pelorin::plugins {

namespace {

ParsedPositionSource refused(const QString& problem)
{
    return {std::nullopt, problem};
}

// Splits at the last "@": "/dev/ttyUSB0@9600" gives that port at 9600 baud, and without "@" the
// rate stays 4800. An "@" with nothing after it is refused, as an empty text is no number.
ParsedPositionSource serialSource(const QString& rest)
{
    QString port = rest;
    int baudRate = PositionSource::kDefaultBaudRate;
    const qsizetype at = rest.lastIndexOf(QLatin1Char('@'));
    if (at >= 0) {
        bool ok = false;
        baudRate = rest.mid(at + 1).toInt(&ok);
        if (!ok || baudRate <= 0)
            return refused(QStringLiteral("%1 gives the baud rate \"%2\", which is no positive whole number.")
                               .arg(QLatin1String(kPositionSourceSetting), rest.mid(at + 1)));
        port = rest.left(at);
    }
    if (port.isEmpty())
        return refused(QStringLiteral("%1 names no serial port (serial:/dev/ttyUSB0, for one).")
                           .arg(QLatin1String(kPositionSourceSetting)));
    return {PositionSource{PositionSource::Kind::Serial, port, baudRate}, {}};
}

ParsedPositionSource tcpSource(const QString& rest)
{
    const qsizetype colon = rest.lastIndexOf(QLatin1Char(':'));
    bool ok = false;
    // The colon must not come first, so ":10110" is refused for its empty host. Taking the last
    // colon lets "[::1]:10110" give port 10110.
    const int port = colon > 0 ? rest.mid(colon + 1).toInt(&ok) : 0;
    if (!ok || port <= 0 || port > 65535)
        return refused(QStringLiteral("%1 names no host and port (tcp://192.168.1.10:10110, for one).")
                           .arg(QLatin1String(kPositionSourceSetting)));
    return {PositionSource{PositionSource::Kind::Tcp, rest, PositionSource::kDefaultBaudRate}, {}};
}

} // namespace

ParsedPositionSource parsePositionSource(const QString& setting)
{
    const QString text = setting.trimmed();
    if (text.isEmpty() || text == QLatin1String("system"))
        return {PositionSource{}, {}};
    if (text.startsWith(QLatin1String("serial:")))
        return serialSource(text.mid(7));
    if (text.startsWith(QLatin1String("tcp://")))
        return tcpSource(text.mid(6));
    // Whatever matched no prefix above is taken as a path, so "C:\track.nmea" works despite its
    // colon. Whether the file exists is not checked here.
    const QString path = text.startsWith(QLatin1String("file:")) ? text.mid(5) : text;
    if (path.isEmpty())
        return refused(QStringLiteral("%1 names no file.").arg(QLatin1String(kPositionSourceSetting)));
    return {PositionSource{PositionSource::Kind::File, QFileInfo(path).absoluteFilePath(),
                           PositionSource::kDefaultBaudRate},
            {}};
}

// The baud rate is not part of this text; a caller needing it reads baudRate. The system source
// gives an empty string.
QString PositionSource::nmeaSource() const
{
    switch (kind) {
    case Kind::Serial:
        return QStringLiteral("serial:") + target;
    case Kind::Tcp:
        return QStringLiteral("socket://") + target;
    case Kind::File:
        return target;
    case Kind::System:
        break;
    }
    return {};
}

QString positionSourceSetting()
{
    const QString variable = qEnvironmentVariable(kPositionSourceSetting);
    // A variable holding only blanks counts as unset and lets the settings file decide.
    if (!variable.trimmed().isEmpty())
        return variable;
    // The program's own settings file; the platform layer reads its one key itself.
    const QString file = QDir(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation))
                             .filePath(QStringLiteral("pelorin/preferences.ini"));
    if (!QFileInfo::exists(file))
        return {};
    return QSettings(file, QSettings::IniFormat).value(QLatin1String(kPositionSourceSetting)).toString();
}

} // namespace pelorin::plugins
