#pragma once

#include "app/core/row.h"

#include <QString>
#include <optional>

#include <qcoro/qcorotask.h>

class QPushButton;
class QWidget;

namespace pelorin {

class BoatFinancesScreen;
struct FinancePageContext;

// The page's ways into the charter editor.
// "New charter", for a member who may create charters; null otherwise.
QPushButton* newCharterButton(BoatFinancesScreen* screen, const QString& language, const QString& objectName,
                              QWidget* parent);
// A tap on the card's lines opens the charter; its edit icon does the same.
QWidget* charterCardLines(const FinancePageContext& context, const Row& charter, QWidget* lines, QWidget* parent);

// The page's charter flows: the editor over a charter or a new one (also on a quick create),
// the deletion, and the booking event and meter readings through the charter workflow. Each
// shows its failures on the page while it is there; the page owns them.
class BoatFinancesCharters {
public:
    explicit BoatFinancesCharters(BoatFinancesScreen* screen) : m_screen(screen) { }

    // Answers the page's quick create of a charter with the editor.
    void connectCharterEditor();
    QCoro::Task<> editCharter(std::optional<Row> charter = std::nullopt);
    QCoro::Task<> deleteCharter(Row charter);
    QCoro::Task<> syncBookingCalendar(QString charterUuid);
    QCoro::Task<> syncCharterMeters(std::optional<qint64> boatId);

private:
    QCoro::Task<> openCharterEditor(std::optional<Row> charter);

    BoatFinancesScreen* m_screen;
};

} // namespace pelorin
