/*
 * Builds the block of action buttons under a charter card. charterCardButtons makes the buttons
 * without a parent, wires each to its action with its own copy of the charter row, and passes them
 * to a grid widget that adopts them and owns them from then on. Crew and passengers are there for
 * each charter, while the APA and the log depend on the database and the kind of charter. The grid
 * moves the same buttons between one and two columns as its width changes.
 */
#include "app/boat_finances/charter_card_buttons.h"

#include "app/boat_finances/boat_finances_passenger_actions.h"
#include "app/boat_finances/boat_finances_screen.h"
#include "app/charters/charter_screens.h"
#include "app/charters/charter_summary.h"
#include "app/core/texts.h"
#include "app/finance/boat_finances_pieces.h"

#include <QGridLayout>
#include <QPushButton>
#include <QResizeEvent>
#include <vector>

namespace pelorin {

namespace {

constexpr int kCharterCardTwoColumnWidth = 260;

// Lays its buttons out again whenever its width crosses the two-column line.
class CharterCardButtonGrid : public QWidget {
public:
    CharterCardButtonGrid(std::vector<QPushButton*> buttons, QWidget* parent)
        : QWidget(parent), m_buttons(std::move(buttons))
    {
        setObjectName(QStringLiteral("charterCardButtons"));
        m_grid = new QGridLayout(this);
        m_grid->setContentsMargins(0, 4, 0, 0);
        m_grid->setSpacing(8);
        for (QPushButton* button : m_buttons)
            button->setParent(this);
        // Two columns until the first resize event brings the real width. m_columns starts at 0,
        // so this first call is not skipped.
        place(2);
    }

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        QWidget::resizeEvent(event);
        place(event->size().width() >= kCharterCardTwoColumnWidth ? 2 : 1);
    }

private:
    void place(int columns)
    {
        // Resize events come far more often than the column count changes, so the layout is
        // touched only for a real change: 300 to 280 wide does nothing, 260 to 259 goes to one
        // column.
        if (columns == m_columns)
            return;
        m_columns = columns;
        // Takes the buttons out of their old cells without deleting them; they stay children of
        // this widget.
        for (QPushButton* button : m_buttons)
            m_grid->removeWidget(button);
        // Fills row by row: the fourth button, index 3, lands in row 1, column 1 with two columns,
        // and in row 3, column 0 with one.
        for (int index = 0; index < int(m_buttons.size()); ++index)
            m_grid->addWidget(m_buttons[size_t(index)], index / columns, index % columns);
        // The second column has to lose its stretch in the single-column layout, or it would keep
        // taking width while empty.
        for (int column = 0; column < 2; ++column)
            m_grid->setColumnStretch(column, column < columns ? 1 : 0);
    }

    std::vector<QPushButton*> m_buttons;
    QGridLayout* m_grid = nullptr;
    int m_columns = 0;
};

QPushButton* charterCardButton(const QString& objectName, const QString& text)
{
    auto* button = new QPushButton(text);
    button->setObjectName(objectName);
    button->setProperty("outlined", true);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

// The APA belongs to crewed charters of the own database only.
bool charterCardHasApa(const FinancePageContext& context, const Row& row)
{
    const CharterSummary charter = CharterSummary::fromRow(row);
    return context.data.ownDatabase && charter.isCharterUse()
        && !context.data.bareboatCharterUuids.contains(charter.uuid);
}

} // namespace

QWidget* charterCardButtons(const FinancePageContext& context, const Row& charter, QWidget* parent)
{
    BoatFinancesScreen* screen = context.screen;
    std::vector<QPushButton*> buttons;
    QPushButton* crew = charterCardButton(QStringLiteral("charterCrewButton"),
                                          pickText(context.language, "Πλήρωμα", "Crew"));
    // The row is captured by copy because the reference may be gone by the time of the click. With
    // the screen as context, the connection ends when the screen is destroyed.
    QObject::connect(crew, &QPushButton::clicked, screen,
                     [screen, charter] { CharterScreens::instance().exportCrewManifest(screen, charter); });
    buttons.push_back(crew);
    QPushButton* passengers = charterCardButton(QStringLiteral("charterPassengersButton"),
                                                pickText(context.language, "Επιβάτες", "Passengers"));
    QObject::connect(passengers, &QPushButton::clicked, screen,
                     [screen, charter] { openPassengerManifest(screen, charter); });
    buttons.push_back(passengers);
    if (charterCardHasApa(context, charter)) {
        QPushButton* apa = charterCardButton(QStringLiteral("charterApaButton"), QStringLiteral("APA"));
        QObject::connect(apa, &QPushButton::clicked, screen,
                         [screen, charter] { CharterScreens::instance().openApa(screen, charter); });
        buttons.push_back(apa);
    }
    if (context.data.ownDatabase) {
        QPushButton* log = charterCardButton(QStringLiteral("charterLogButton"),
                                             pickText(context.language, "Ημερολόγιο ναύλου", "Charter log"));
        QObject::connect(log, &QPushButton::clicked, screen,
                         [screen, charter] { CharterScreens::instance().openLog(screen, charter); });
        buttons.push_back(log);
    }
    return new CharterCardButtonGrid(std::move(buttons), parent);
}

} // namespace pelorin
