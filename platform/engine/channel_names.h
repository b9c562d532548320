#pragma once

// Names of the method channels between the application and the native plugins, with their
// methods. Arguments travel as a QVariantMap; the keys are listed beside each method.
// Failure codes shared by every plugin: "bad-arguments" (a key is missing or of the wrong
// kind), "unimplemented" (the plugin has no such method on this platform), "missing-plugin"
// (no plugin on the channel), "error" (the plugin failed unexpectedly).

#include <QLatin1String>

namespace pelorin::channels {

inline constexpr QLatin1String kDocumentDatabase("pelorin/document_database");
inline constexpr QLatin1String kFilePicker("pelorin/file_picker");
inline constexpr QLatin1String kAppCheck("pelorin/app_check");
inline constexpr QLatin1String kAlertSound("pelorin/alert_sound");
inline constexpr QLatin1String kAuthentication("pelorin/authentication");
inline constexpr QLatin1String kCloudCore("pelorin/cloud_core");
inline constexpr QLatin1String kGeolocation("pelorin/geolocation");
inline constexpr QLatin1String kPdf("pelorin/pdf");
inline constexpr QLatin1String kPrinting("pelorin/printing");
inline constexpr QLatin1String kShare("pelorin/share");
inline constexpr QLatin1String kUrlLauncher("pelorin/url_launcher");

namespace alert_sound {
// {path: sound file} -> true once the sound was asked to play; a machine without an audio
//   device plays nothing and still answers true.
inline constexpr QLatin1String kPlay("play");
} // namespace alert_sound

namespace cloud_core {
// () -> list of the apps the platform configured itself (empty: the application configures its own).
inline constexpr QLatin1String kInitializeCore("initializeCore");
// {appName, options: {apiKey, appId, messagingSenderId, projectId, authDomain?, storageBucket?}}
//   -> {name, options}. Calling again with the same options answers the same app.
//   Failures "bad-arguments" (a required option is missing), "duplicate-app" (the name is
//   taken with other options).
inline constexpr QLatin1String kInitializeApp("initializeApp");
} // namespace cloud_core

namespace file_picker {
// {title?, extensions?: [text] (without dot), allowMultiple?: bool, initialDirectory?}
//   -> [absolute path] or null when cancelled
inline constexpr QLatin1String kPickFiles("pickFiles");
// {title?, initialDirectory?} -> absolute path or null when cancelled
inline constexpr QLatin1String kPickDirectory("pickDirectory");
// {title?, fileName?, extensions?, initialDirectory?, bytes?: QByteArray}
//   -> chosen absolute path or null when cancelled; bytes, when given, are written there.
//   Failure "write-failed".
inline constexpr QLatin1String kSaveFile("saveFile");
} // namespace file_picker

namespace geolocation {
// () -> bool: a positioning source exists on this computer
inline constexpr QLatin1String kIsLocationServiceEnabled("isLocationServiceEnabled");
// () -> "whileInUse"; the system refuses, if it does, when a position is asked for
inline constexpr QLatin1String kCheckPermission("checkPermission");
inline constexpr QLatin1String kRequestPermission("requestPermission");
// {timeoutMs?: int (default 30000)} -> {latitude, longitude, accuracy?, altitude?, speed?,
//   heading?, timestamp (ms since the epoch, UTC)}; unknown values are null.
//   Failures "location-disabled", "permission-denied", "timeout", "position-unavailable".
inline constexpr QLatin1String kGetCurrentPosition("getCurrentPosition");
} // namespace geolocation

namespace pdf {
// Every method takes the document as {path} or {bytes: QByteArray}, with password? beside it.
// Failures "not-found", "invalid-pdf", "pdf-password", "page-out-of-range".
// -> int
inline constexpr QLatin1String kPageCount("pageCount");
// {page: int (from 0), width: int (pixels)} -> {bytes: PNG QByteArray, width: int, height: int}
inline constexpr QLatin1String kRenderPage("renderPage");
// {title?} -> null once the viewer window is shown
inline constexpr QLatin1String kOpenViewer("openViewer");
} // namespace pdf

namespace printing {
// {path | bytes, password?, jobName?} -> true when printed, false when the user cancelled.
//   Failure "print-failed" besides those of the PDF channel.
inline constexpr QLatin1String kPrintPdf("printPdf");
// {bytes, filename, initialDirectory?} -> true once handed over, false when the user cancelled. Desktop form:
//   save the PDF where the user chooses, the name suggested. Failure "write-failed".
inline constexpr QLatin1String kSharePdf("sharePdf");
} // namespace printing

namespace share {
// {paths?: [text], mimeTypes?: [text] (one per path), text?, subject?, to?, language?: "el" | "en",
//  initialDirectory?}
//   -> {status: "success" | "dismissed", savedTo: [absolute path]}
//   Desktop form: save a copy where the user chooses and/or hand subject and text to the
//   e-mail program (a saved copy keeps the file's own name; the types are not needed there).
//   Failure "not-found" for a missing file.
inline constexpr QLatin1String kShare("share");
} // namespace share

namespace url_launcher {
// {url} -> bool: an http, https, mailto, tel or file address that can be opened
inline constexpr QLatin1String kCanLaunch("canLaunch");
// {url} -> bool: the desktop accepted the address. Failure "unsupported-url".
inline constexpr QLatin1String kLaunch("launch");
} // namespace url_launcher

} // namespace pelorin::channels
