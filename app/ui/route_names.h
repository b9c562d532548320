#pragma once

namespace pelorin::routes {

// Pages that screens of every area open by name; the shell registers their factories.
inline constexpr char kWelcome[] = "welcome";
// Arguments: {language}, the code the page starts in (the current language when absent).
inline constexpr char kAppearanceSettings[] = "appearanceSettings";
inline constexpr char kLanguageSettings[] = "languageSettings";
inline constexpr char kAbout[] = "about";
// Arguments: {language, onDataChanged (DataChangedAction, the opener's reload)}.
inline constexpr char kBackupSettings[] = "backupSettings";

} // namespace pelorin::routes
