#pragma once

// The local-notifications channel between the application and the host. Arguments travel as a
// QVariantMap with the keys listed beside each method. Failure codes: "bad-arguments",
// "not-initialized" (a method other than initialize before a successful initialize),
// "unavailable" (the desktop cannot show notifications), "unimplemented".

#include <QLatin1String>

namespace pelorin::channels {

inline constexpr QLatin1String kLocalNotifications("pelorin/local_notifications");

namespace local_notifications {
// {storageFolder} -> null. Loads the pending set kept in that folder, shows once every
// reminder whose moment passed while the program was closed, and arms the rest.
inline constexpr QLatin1String kInitialize("initialize");
// {id: int, title, body, payload?, dateTime: "yyyy-MM-ddTHH:mm:ss[.zzz]", timeZone: IANA id}
//   -> null. The wall-clock time in that zone; replaces a pending one with the same id.
inline constexpr QLatin1String kZonedSchedule("zonedSchedule");
// {id: int, title, body, payload?, channelId?, channelName?, channelDescription?,
//  importance?: "default" | "high"} -> null. Shows at once.
inline constexpr QLatin1String kShow("show");
// {id: int} -> null. Drops the pending one and withdraws a shown one.
inline constexpr QLatin1String kCancel("cancel");
// () -> null.
inline constexpr QLatin1String kCancelAll("cancelAll");
// () -> [{id, title, body, payload, dateTime: UTC "yyyy-MM-ddTHH:mm:ss.zzzZ"}] in moment order.
inline constexpr QLatin1String kPendingNotificationRequests("pendingNotificationRequests");
// () -> the payload text of the next notification the user taps (answered when it happens).
inline constexpr QLatin1String kNextTap("nextTap");

// The failure code of a desktop that cannot show notifications (no D-Bus session bus, or no
// notification service on it).
inline constexpr QLatin1String kUnavailable("unavailable");
} // namespace local_notifications

} // namespace pelorin::channels
