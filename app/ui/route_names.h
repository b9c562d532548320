#pragma once

namespace pelorin::routes {

// Pages that screens of every area open by name; the shell registers their factories.
inline constexpr char kWelcome[] = "welcome";
// Arguments: {language}, the code the page starts in (the current language when absent).
inline constexpr char kAppearanceSettings[] = "appearanceSettings";
inline constexpr char kLanguageSettings[] = "languageSettings";
inline constexpr char kAbout[] = "about";
// Arguments: {language, onDataChanged (PageAction, the opener's reload)}.
inline constexpr char kBackupSettings[] = "backupSettings";
// Arguments: {language, refresh: PageAction run each time a transfer page closes}.
inline constexpr char kBoatTransferHub[] = "boatTransferHub";
// Arguments: {settingsMode (bool): the settings instead of the notification centre, language}.
inline constexpr char kNotificationSettings[] = "notificationSettings";
// The owner's companies. Arguments: {prefill: map of column to text}, optional.
inline constexpr char kMyCompanies[] = "myCompanies";
inline constexpr char kPersonalFinances[] = "personalFinances";
// The company expenses. Arguments: {language}, the code the opener passes on.
inline constexpr char kCompanyExpenses[] = "companyExpenses";
// The financial summary of a company and its boats. No arguments.
inline constexpr char kFinancialSummary[] = "financialSummary";
// One company's tax report. Arguments: {companyId}, optional: the company shown first.
inline constexpr char kCompanyTaxReport[] = "companyTaxReport";
// The owner's road vehicles. No arguments.
inline constexpr char kMyVehicles[] = "myVehicles";
// The boat finances page. Arguments: {boatId, expensesExpanded, chartersOnly, quickCreate
// ("charter" or "expense"; absent for none)}.
inline constexpr char kBoatFinances[] = "boatFinances";

} // namespace pelorin::routes
