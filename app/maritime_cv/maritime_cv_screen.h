#pragma once

#include "app/account/drive_folders.h"
#include "app/core/account_turn.h"
#include "app/core/clock.h"
#include "app/core/field_problem.h"
#include "app/core/json_value.h"
#include "app/core/timer_source.h"
#include "app/maritime_cv/maritime_cv_calendar_rules.h"
#include "app/maritime_cv/maritime_cv_form.h"

#include <QWidget>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include <qcoro/qcorotask.h>

namespace pelorin {

class CentredList;
class MaritimeCvEditorSections;
class MaritimeCvPdfActions;
class NauticalAppBar;

// The signed-in user's maritime CV. Opening starts the CV load and the crew workspace listing
// together; nothing is stored until the user saves (the PDF card's actions save when they
// change the file), and a save writes the whole CV map. While the user serves on crew
// workspaces without owning them, the professional role comes from those and is saved as loaded.
class MaritimeCvScreen : public QWidget {
    Q_OBJECT
public:
    using Account = DriveFolders::Account;

    explicit MaritimeCvScreen(bool availabilityOnly = false, QWidget* parent = nullptr);
    ~MaritimeCvScreen() override;

    // Single-entry: a call while a save runs returns at once. Raises nothing. True once the
    // local copy holding the form as it was when the save began has been written.
    QCoro::Task<bool> save(Account account = std::nullopt);
    // After a confirmation, the drive copy replaces the form and the local copy. Raises nothing.
    QCoro::Task<> restoreFromDrive();
    // The entry dialog of a group; editing none adds. Raises nothing.
    QCoro::Task<> editCustomSelection(QString group, std::optional<QString> editing);
    // The selection dialog of a group; every change in it applies at once.
    QCoro::Task<> openSelection(QString group);

    // Changes of the selection dialog, shown on the page at once.
    void setKeySelected(const QString& group, const QString& key, bool selected);
    void removeCustomEntry(const QString& group, const QString& entry);

    bool availabilityOnly() const { return m_availabilityOnly; }
    const MaritimeCvForm& form() const { return m_form; }
    bool isLoading() const { return m_loading; }
    bool isSaving() const { return m_saving; }
    // The workspaces served on without owning them; none until the listing answered.
    const std::optional<std::vector<JsonValue>>& assignments() const { return m_assignments; }
    const std::optional<QString>& expectedVersion() const { return m_expectedVersion; }
    const MaritimeCvCalendar& calendar() const { return m_calendar; }
    // The calendar holds this CV's booked days: on at loading or at the last successful sync.
    bool calendarSynced() const { return m_calendarSynced; }

    // The PDF card's actions, one at a time; each raises nothing.
    QCoro::Task<> uploadPdf();
    QCoro::Task<> previewPdf();
    QCoro::Task<> deletePdf();
    bool isPdfBusy() const;

    // The screen's drive account for a user action: the platform's, else the browser sign-in's.
    static Account driveAccount();

signals:
    // A key or an own entry of any group changed.
    void selectionsChanged();

private:
    QCoro::Task<> load(Account account, bool restore);
    QCoro::Task<> loadCrewAssignments();
    void build();
    void updateControls();
    // Marks every value a save refuses at its field (a booked day's at the block of its days,
    // selected for it) and clears the others; true when there is none.
    bool markProblems();
    // The first faulty field of `fields` and its message brought into view again once the page
    // has its places.
    void bringIntoViewOnceShown(const FieldProblems& problems, const std::vector<std::pair<QString, QWidget*>>& fields);
    // The map with the PDF keys as the form holds them now.
    JsonValue withCurrentPdf(JsonValue data) const;

    void refreshSelections();
    // The save's outcome at the page: the calendar's failure first, then the save's own message.
    void showSaveMessage(const QString& message, bool afterCalendarMessage);

    bool m_availabilityOnly = false;
    NauticalAppBar* m_bar = nullptr;
    CentredList* m_list = nullptr;

    MaritimeCvForm m_form;
    // The account the form was loaded for.
    AccountTurn m_formAccount;
    std::optional<std::vector<JsonValue>> m_assignments;
    std::optional<QString> m_expectedVersion;
    bool m_loading = true;
    bool m_saving = false;
    MaritimeCvCalendar m_calendar = MaritimeCvCalendar::startingAt(Clock::instance().now().date());
    bool m_calendarSynced = false;
    std::unique_ptr<Timer> m_followingMessage;
    MaritimeCvPdfActions* m_pdf = nullptr;
    std::unique_ptr<MaritimeCvEditorSections> m_sections;
};

} // namespace pelorin
