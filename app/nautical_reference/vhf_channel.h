#pragma once

#include "app/core/json_value.h"

#include <QDateTime>
#include <QString>
#include <optional>
#include <vector>

namespace pelorin {

// One entry of the VHF channel guide: a built-in channel, or a personal one the user added.
struct VhfChannel {
    QString id;
    QString name; // station or service
    QString area;
    QString channel; // the number as typed
    QString note;
    QString source;
    bool custom = false;

    // The five members "id", "name", "area", "channel" and "note", in that order.
    JsonValue toJson() const;
    // Any JSON value: each member as its text, empty when missing or null. Always personal,
    // without a source.
    static VhfChannel fromJson(const JsonValue& value);

    bool operator==(const VhfChannel&) const = default;
};

// The two distress channels shown before the personal ones, the same in both languages.
const std::vector<VhfChannel>& builtInVhfChannels();

// The built-in channels, then the personal ones, keeping those whose name, area, channel or
// note contains the trimmed, lower-cased query (the source is not searched).
std::vector<VhfChannel> filterVhfChannels(const QString& query, const std::vector<VhfChannel>& custom);

// What the add dialog takes, as typed.
struct VhfChannelForm {
    QString name;
    QString area;
    QString channel;
    QString note;
};

struct VhfChannelFormErrors {
    std::optional<QString> name;
    std::optional<QString> channel;
    bool ok() const { return !name && !channel; }
};

// Whether the trimmed text reads as a whole number from 1 to 88: decimal digits with an
// optional sign, or hexadecimal digits after "0x".
bool isVhfChannelNumber(const QString& text);
VhfChannelFormErrors checkVhfChannelForm(const VhfChannelForm& form, const QString& language);

// A new personal channel from a checked form: every value trimmed, the id the moment in
// microseconds since the epoch.
VhfChannel newVhfChannel(const VhfChannelForm& form, const QDateTime& now);

} // namespace pelorin
