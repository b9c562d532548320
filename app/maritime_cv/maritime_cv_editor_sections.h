#pragma once

#include "app/core/json_value.h"
#include "app/maritime_cv/listing_options.h"
#include "app/maritime_cv/maritime_cv_form.h"

#include <QString>
#include <optional>
#include <vector>

class QBoxLayout;
class QIcon;
class QPushButton;
class QVBoxLayout;
class QWidget;

namespace pelorin {

class CentredList;
class MaritimeCvMultiSelect;
class MaritimeCvPdfActions;
class MaritimeCvScreen;
struct MaritimeCvCalendar;

// The CV editor's page in the screen's list: the full editor's sections or the availability
// page, with the save (and restore) buttons. Every field writes the screen's form as it is
// typed; the screen owns the form, the calendar, the crew assignments and the sections and
// builds the page afresh on a language or theme change.
class MaritimeCvEditorSections {
public:
    MaritimeCvEditorSections(MaritimeCvScreen& screen, MaritimeCvForm& form, MaritimeCvCalendar& calendar,
                             const std::optional<std::vector<JsonValue>>& assignments, MaritimeCvPdfActions& pdf);

    // Forgets the widgets of the page before; `list` is the one the page goes into.
    void clear(CentredList* list);
    void buildEditor(QWidget* canvas, const QString& language);
    void buildAvailabilityPage(QWidget* canvas, const QString& language);
    // The role box as the crew assignments set it.
    void refreshCrewTitle();
    void refreshSelections();
    // Disabled while a save or a PDF action runs.
    const std::vector<QPushButton*>& storageButtons() const { return m_storageButtons; }

private:
    QVBoxLayout* section(QWidget* canvas, const QString& objectName, const QIcon& icon, const QString& title);
    void field(QBoxLayout* column, const char* key, const QString& label, int lines = 1, int maxLength = 0);
    void check(QBoxLayout* column, const QString& objectName, const QString& label, bool MaritimeCvForm::*value);
    void sharedDropdown(QBoxLayout* column, const QString& objectName, QString MaritimeCvForm::*value,
                        const ListingOptions& options, const QString& label);
    void multiSelect(QBoxLayout* column, const char* group);
    void buildCalendarBlock(QBoxLayout* column, const QString& language, bool availabilityPage);

    MaritimeCvScreen& m_screen;
    MaritimeCvForm& m_form;
    MaritimeCvCalendar& m_calendar;
    const std::optional<std::vector<JsonValue>>& m_assignments;
    MaritimeCvPdfActions& m_pdf;
    CentredList* m_list = nullptr;
    QWidget* m_crewTitleBox = nullptr;
    QWidget* m_roleField = nullptr;
    std::vector<MaritimeCvMultiSelect*> m_multiSelects;
    std::vector<QPushButton*> m_storageButtons;
};

} // namespace pelorin
