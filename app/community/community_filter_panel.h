#pragma once

#include "app/community/community_board_filter.h"

#include <QFrame>
#include <QHash>
#include <functional>

#include <qcoro/qcorotask.h>

class QButtonGroup;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

namespace pelorin {

// The board's "Search & filters" box. Outside jobs mode it offers the category chips and the
// role list; in jobs mode the role list, the segment (when the board fixes no seeking-work
// side), area, employment, the date range, "More filters" (vessel type and size, keywords) and
// "Clear filters". Every change is kept at once and announced by changed().
class CommunityFilterPanel : public QFrame {
    Q_OBJECT
public:
    CommunityFilterPanel(const CommunityBoardMode& mode, const CommunityBoardFilter& filter, QWidget* parent = nullptr);

    const CommunityBoardFilter& filter() const { return m_filter; }
    // Shows that filter; the caller already knows, so changed() is not emitted.
    void setFilter(const CommunityBoardFilter& filter);

signals:
    void changed();

private:
    void build();
    void buildJobsControls(QWidget* body, QVBoxLayout* column, const QString& language);
    void showFilter();
    void showRoles();
    void change(const std::function<void(CommunityBoardFilter&)>& edit);
    void chooseCategory(const std::optional<QString>& category);
    QCoro::Task<> pickDateRange();

    CommunityBoardMode m_mode;
    CommunityBoardFilter m_filter;
    QWidget* m_body = nullptr;
    QHash<QString, QPushButton*> m_chips;
    QWidget* m_roleField = nullptr;
    QComboBox* m_role = nullptr;
    // The specialty list the role drop-down holds now.
    QString m_roleList;
    QButtonGroup* m_segments = nullptr;
    QComboBox* m_area = nullptr;
    QComboBox* m_employment = nullptr;
    QPushButton* m_dateButton = nullptr;
    QPushButton* m_clearDates = nullptr;
    QLabel* m_datesNote = nullptr;
    QPushButton* m_moreButton = nullptr;
    QWidget* m_more = nullptr;
    QComboBox* m_vesselType = nullptr;
    QComboBox* m_vesselSize = nullptr;
    QLineEdit* m_keywords = nullptr;
};

} // namespace pelorin
