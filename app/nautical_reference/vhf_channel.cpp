/*
 * Holds the data rules of the channel guide: converting entries to and from JSON, the built-in
 * list, the search, and the checks on a new entry. A form goes through checkVhfChannelForm first
 * and newVhfChannel afterwards, which trims but does not check again. Nothing here stores or sends
 * an entry.
 */
#include "app/nautical_reference/vhf_channel.h"

#include "app/core/texts.h"

#include <QRegularExpression>

namespace pelorin {

namespace {

QString vhfChannelMemberText(const JsonValue& value, const char* key)
{
    // A value that is not an object is treated like one without the member, so fromJson gives
    // empty texts instead of failing.
    const JsonValue* member = value.isObject() ? value.find(QLatin1String(key)) : nullptr;
    if (!member || member->isNull())
        return {};
    if (member->isString())
        return member->toString();
    // Other kinds of value are kept as their JSON text, so a channel sent as the number 16 still
    // reads as "16".
    return QString::fromUtf8(member->serialize());
}

bool vhfChannelContains(const VhfChannel& channel, const QString& query)
{
    // The query must already be lower-cased, as only the channel's side is lowered here.
    return channel.name.toLower().contains(query) || channel.area.toLower().contains(query)
        || channel.channel.toLower().contains(query) || channel.note.toLower().contains(query);
}

} // namespace

JsonValue VhfChannel::toJson() const
{
    JsonValue object = JsonValue::object();
    object.insert(QStringLiteral("id"), id);
    object.insert(QStringLiteral("name"), name);
    object.insert(QStringLiteral("area"), area);
    object.insert(QStringLiteral("channel"), channel);
    object.insert(QStringLiteral("note"), note);
    return object;
}

VhfChannel VhfChannel::fromJson(const JsonValue& value)
{
    // The values are matched to the fields by position, so this list must follow the order of the
    // struct: the last two are the source and the custom flag.
    return VhfChannel{vhfChannelMemberText(value, "id"),
                      vhfChannelMemberText(value, "name"),
                      vhfChannelMemberText(value, "area"),
                      vhfChannelMemberText(value, "channel"),
                      vhfChannelMemberText(value, "note"),
                      QString(),
                      true};
}

const std::vector<VhfChannel>& builtInVhfChannels()
{
    static const std::vector<VhfChannel> channels{
        {QString(), QStringLiteral("Distress / Calling"), QStringLiteral("International"), QStringLiteral("16"),
         QStringLiteral("Voice distress, urgency, safety and calling; follow local procedures."),
         QStringLiteral("ITU Radio Regulations / maritime VHF"), false},
        {QString(), QStringLiteral("DSC Distress"), QStringLiteral("International"), QStringLiteral("70"),
         QStringLiteral("Digital Selective Calling only. NOT a voice channel."),
         QStringLiteral("ITU Radio Regulations / maritime VHF"), false},
    };
    return channels;
}

std::vector<VhfChannel> filterVhfChannels(const QString& query, const std::vector<VhfChannel>& custom)
{
    const QString wanted = query.trimmed().toLower();
    std::vector<VhfChannel> shown;
    // Goes through pointers to the two lists, so neither is copied as a whole; only the matching
    // entries are.
    for (const auto* list : {&builtInVhfChannels(), &custom}) {
        for (const VhfChannel& channel : *list) {
            if (wanted.isEmpty() || vhfChannelContains(channel, wanted))
                shown.push_back(channel);
        }
    }
    return shown;
}

bool isVhfChannelNumber(const QString& text)
{
    // Base 10 is given when reading, so "016" is 16 and not octal. "0x58" reads as 88 and passes,
    // while "0x59" is 89 and fails. Text matching neither pattern leaves read false.
    static const QRegularExpression decimal(QStringLiteral("^[+-]?[0-9]+$"));
    static const QRegularExpression hexadecimal(QStringLiteral("^0[xX]([0-9a-fA-F]+)$"));
    const QString trimmed = text.trimmed();
    bool read = false;
    qlonglong number = 0;
    if (decimal.match(trimmed).hasMatch()) {
        number = trimmed.toLongLong(&read, 10);
    } else if (const QRegularExpressionMatch hex = hexadecimal.match(trimmed); hex.hasMatch()) {
        number = hex.captured(1).toLongLong(&read, 16);
    }
    // A number too long to read is out of range all the same.
    return read && number >= 1 && number <= 88;
}

VhfChannelFormErrors checkVhfChannelForm(const VhfChannelForm& form, const QString& language)
{
    VhfChannelFormErrors errors;
    if (form.name.trimmed().isEmpty())
        errors.name = pickText(language, "Συμπλήρωσε όνομα", "Enter a name");
    // Only the name and channel can fail; area and note may stay empty.
    if (!isVhfChannelNumber(form.channel))
        errors.channel = pickText(language, "Δώσε έγκυρο αριθμό καναλιού", "Enter a valid channel");
    return errors;
}

VhfChannel newVhfChannel(const VhfChannelForm& form, const QDateTime& now)
{
    // The clock gives whole milliseconds, so ids end in 000 and two entries made in the same
    // millisecond get the same id; VhfChannelBook::add resolves that.
    return VhfChannel{QString::number(now.toMSecsSinceEpoch() * 1000),
                      form.name.trimmed(),
                      form.area.trimmed(),
                      form.channel.trimmed(),
                      form.note.trimmed(),
                      QString(),
                      true};
}

} // namespace pelorin
