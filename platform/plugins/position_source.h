#pragma once

#include <QString>
#include <optional>

namespace pelorin::plugins {

// The name of the setting that picks the geolocation plugin's source: an environment variable,
// and the same key in the program's settings file (the variable wins).
inline constexpr char kPositionSourceSetting[] = "PELORIN_POSITION_SOURCE";

// Where positions come from. Empty or "system": the system's location service. Otherwise an
// NMEA 0183 source: "serial:PORT" or "serial:PORT@BAUD" (4800 baud unless given), "tcp://HOST:PORT",
// or a file of recorded sentences ("file:PATH" or a plain path).
struct PositionSource {
    enum class Kind { System, Serial, Tcp, File };
    Kind kind = Kind::System;
    QString target; // the port's name, HOST:PORT, or the file's absolute path
    int baudRate = 4800;

    static constexpr int kDefaultBaudRate = 4800;

    // The text the nmea positioning plugin takes as "nmea.source".
    QString nmeaSource() const;
};

// The source a setting names, or the reason it names none.
struct ParsedPositionSource {
    std::optional<PositionSource> source;
    QString problem;
};
ParsedPositionSource parsePositionSource(const QString& setting);

// The setting as this computer gives it: the variable when it is set, else the key in the
// settings file, else empty.
QString positionSourceSetting();

} // namespace pelorin::plugins
