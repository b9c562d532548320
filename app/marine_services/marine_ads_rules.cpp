/*
 * Plain functions without shared state that sit between advertisement JSON and the screens. Some
 * pick the advertisements of a placement and step through them; the others turn an advertisement
 * into editor text and back. marineAdForm and marineAdItem are the two halves of an edit, so a
 * member added to one must be added to the other, or the item sent lacks it.
 */
#include "app/marine_services/marine_ads_rules.h"

#include "app/marine_services/marine_directory_values.h"

namespace pelorin {

QString marineAdPlacementFlag(const QString& placement)
{
    if (placement == QLatin1String("featured"))
        return QStringLiteral("featured");
    if (placement == QLatin1String("services"))
        return QStringLiteral("inServices");
    return QStringLiteral("inCommunity");
}

std::vector<JsonValue> visibleMarineAds(const std::vector<JsonValue>& ads, const QString& placement, bool administrator)
{
    const QString flag = marineAdPlacementFlag(placement);
    std::vector<JsonValue> out;
    for (const JsonValue& ad : ads) {
        // An administrator is spared the active test but not the flag test. A missing "active"
        // counts as not active here, unlike in marineAdForm.
        if (marineMemberIsTrue(ad, flag) && (administrator || marineMemberIsTrue(ad, QStringLiteral("active"))))
            out.push_back(ad);
    }
    return out;
}

int steppedMarineAdIndex(int index, int step, int count)
{
    // The remainder below would divide by zero for an empty list; the 0 returned then points at no
    // element.
    if (count <= 0)
        return 0;
    // In C++ the remainder keeps the sign of the dividend, so adding count and reducing again
    // wraps a step back. With count 5, index 0 and step -1: -1 % 5 = -1, then (-1 + 5) % 5 = 4.
    // From 4 a step of +1 gives 5 % 5 = 0.
    return ((index + step) % count + count) % count;
}

qint64 marineAdPriority(const QString& text)
{
    bool ok = false;
    const qint64 value = text.toLongLong(&ok);
    // Empty text, "1.5" and numbers beyond 64 bits all fail the conversion and become 0.
    return ok ? value : 0;
}

QString marineAdDateText(const QDate& date)
{
    // Zero padding makes four-digit years sort as text in date order, as in 2025-03-07. An invalid
    // QDate has 0 for its parts and gives 0000-00-00.
    return QString::asprintf("%04d-%02d-%02d", date.year(), date.month(), date.day());
}

MarineAdForm marineAdForm(const std::optional<JsonValue>& ad)
{
    MarineAdForm form;
    if (!ad) {
        form.priority = QStringLiteral("0");
        return form;
    }
    const auto text = [&](const char* key) { return marineMemberText(*ad, QLatin1String(key)); };
    form.id = text("id");
    form.title = text("title");
    form.description = text("description");
    form.category = text("category");
    form.region = text("region");
    form.phone = text("phone");
    form.website = text("website");
    form.priority = text("priority");
    form.startsAt = text("startsAt");
    form.endsAt = text("endsAt");
    form.imageUrl = text("imageUrl");
    form.driveFileId = text("driveFileId");
    form.inServices = marineMemberIsTrue(*ad, QStringLiteral("inServices"));
    form.inCommunity = marineMemberIsTrue(*ad, QStringLiteral("inCommunity"));
    form.featured = marineMemberIsTrue(*ad, QStringLiteral("featured"));
    // Only an absent member defaults to on. A present one must be the boolean true, so the text
    // "true" switches it off.
    form.active = !ad->contains(QStringLiteral("active")) || marineMemberIsTrue(*ad, QStringLiteral("active"));
    return form;
}

JsonValue marineAdItem(const MarineAdForm& form)
{
    JsonValue item = JsonValue::object();
    // The optional decides, not its text: a new advertisement gets no id member, while an edited
    // one gets it even if the text is empty.
    if (form.id)
        item.insert(QStringLiteral("id"), *form.id);
    item.insert(QStringLiteral("title"), form.title);
    item.insert(QStringLiteral("description"), form.description);
    item.insert(QStringLiteral("category"), form.category);
    item.insert(QStringLiteral("region"), form.region);
    item.insert(QStringLiteral("phone"), form.phone);
    item.insert(QStringLiteral("website"), form.website);
    item.insert(QStringLiteral("imageUrl"), form.imageUrl);
    item.insert(QStringLiteral("driveFileId"), form.driveFileId);
    item.insert(QStringLiteral("startsAt"), form.startsAt);
    item.insert(QStringLiteral("endsAt"), form.endsAt);
    item.insert(QStringLiteral("priority"), marineAdPriority(form.priority));
    item.insert(QStringLiteral("inServices"), form.inServices);
    item.insert(QStringLiteral("inCommunity"), form.inCommunity);
    item.insert(QStringLiteral("featured"), form.featured);
    item.insert(QStringLiteral("active"), form.active);
    return item;
}

} // namespace pelorin
