/*
 * Shows a charter's passengers and keeps the list in step with the database. reload() reads the
 * rows into m_rows, and build() then replaces the whole body with widgets made from them. edit()
 * and remove() do not touch m_rows: they write through the charter records, and the watch set up
 * in the constructor answers the write with another reload(). The panel is built once before the
 * first read, so the loading body shows until rows or an error arrive.
 */
#include "app/charters/charter_passengers_panel.h"

#include "app/charters/charter_passenger.h"
#include "app/charters/charter_passenger_dialog.h"
#include "app/charters/charter_passenger_icons.h"
#include "app/charters/charter_records.h"
#include "app/core/errors.h"
#include "app/core/texts.h"
#include "app/store/records_watch.h"
#include "app/ui/app_theme.h"
#include "app/ui/button_text.h"
#include "app/ui/dialogs.h"
#include "app/ui/list_tile.h"
#include "app/ui/loading_body.h"
#include "app/ui/plain_label.h"
#include "app/ui/screen_guard.h"
#include "app/ui/transient_bar.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace pelorin {

CharterPassengersPanel::CharterPassengersPanel(AccountDatabase& records, Inputs inputs, QWidget* parent)
    : QWidget(parent), m_records(records), m_inputs(std::move(inputs))
{
    setObjectName(QStringLiteral("charterPassengersPanel"));
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(0, 0, 0, 0);
    build();
    // The list follows every write of the passengers, this panel's own included.
    new RecordsWatch(
        RecordsScope{&m_records, std::nullopt, {QStringLiteral("boat_charter_passengers")}}, [this] { reload(); },
        this);
    reload();
}

// Waits for the rows in a local variable and moves them into the panel only when the guard
// confirms it is still there. A failed read shows its error and leaves the earlier rows in m_rows.
QCoro::Task<> CharterPassengersPanel::reload()
{
    ScreenGuard guard(this);
    try {
        QCoro::Task<Rows> reading = CharterRecords::getCharterPassengers(m_records, m_inputs.charterUuid);
        Rows rows = co_await std::move(reading);
        if (!guard.ok())
            co_return;
        m_rows = std::move(rows);
    } catch (const AppError& error) {
        if (!guard.ok())
            co_return;
        TransientBar::showError(this, error);
    }
    // Reached after success and after a reported error alike, so the loading body does not stay up
    // when the read fails. Nothing sets the flag back to true, so later reloads keep the current
    // list visible until the new one is ready.
    m_loading = false;
    build();
}

// Rebuilds everything from m_loading, m_rows and m_inputs, so any change to the first two has to
// be followed by a call to it. Widgets inside the body must not be kept elsewhere, since the next
// call discards them.
void CharterPassengersPanel::build()
{
    // Deletion waits for the event loop, so a button in the old body can finish handling its click
    // even if that click led to this rebuild.
    if (m_body)
        m_body->deleteLater();
    m_body = new QWidget(this);
    m_column->addWidget(m_body);
    auto* column = new QVBoxLayout(m_body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    if (m_loading) {
        column->addWidget(buildLoadingBody(m_body));
        // While loading there is no heading, because a count of 0 would look like a result.
        return;
    }
    const QString& language = m_inputs.language;
    const AppTheme theme = AppTheme::current();

    auto* headingRow = new QHBoxLayout;
    QLabel* heading = plainLabel(pickText(language, "Επιβάτες (", "Passengers (") + QString::number(m_rows.size())
                                     + QLatin1Char(')'),
                                 16, 700, theme.scheme.onSurface, m_body);
    heading->setObjectName(QStringLiteral("passengersHeading"));
    headingRow->addWidget(heading, 1);
    if (m_inputs.canEdit) {
        auto* add = new QPushButton(passengerSignIcon(PassengerSign::PersonAdd, 18, theme.scheme.onPrimary),
                                    buttonText(pickText(language, "Προσθήκη επιβάτη", "Add passenger")), m_body);
        add->setObjectName(QStringLiteral("addPassengerButton"));
        // No row means a new passenger, and the dialog then starts from the charter's defaults.
        connect(add, &QPushButton::clicked, this, [this] { edit(std::nullopt); });
        headingRow->addWidget(add);
    }
    column->addLayout(headingRow);

    if (m_rows.empty()) {
        QLabel* empty = plainLabel(
            pickText(language, "Δεν έχουν καταχωριστεί επιβάτες.", "No passengers registered yet."), 14, 400,
            theme.scheme.onSurfaceVariant, m_body);
        empty->setObjectName(QStringLiteral("passengersEmpty"));
        column->addWidget(empty);
    }
    for (const Row& passenger : m_rows)
        column->addWidget(buildCard(passenger, m_body));
    column->addStretch(1);
}

// Builds one card from the passenger's name, nationality and document number. With the edit right
// the card also opens the dialog and carries a delete button; without it the method returns before
// either is connected.
QWidget* CharterPassengersPanel::buildCard(const Row& passenger, QWidget* parent)
{
    const AppTheme theme = AppTheme::current();
    auto* card = new QFrame(parent);
    card->setObjectName(QStringLiteral("passengerCard"));
    card->setStyleSheet(
        QStringLiteral("QFrame#passengerCard { background: %1; border: 1px solid %2; border-radius: 12px; }")
            .arg(theme.scheme.surfaceContainerLow.name(), theme.scheme.outlineVariant.name()));
    auto* row = new QHBoxLayout(card);
    row->setContentsMargins(0, 0, 8, 0);
    const CharterPassenger shown = CharterPassenger::fromRow(passenger);
    auto* tile = new ListTile(card);
    tile->setObjectName(QStringLiteral("passengerTile"));
    tile->setTitle(shown.fullName);
    // Gives a line such as "GRC · X12".
    tile->setSubtitle(shown.nationality + QStringLiteral(" · ") + shown.documentNumber);
    tile->setTitleColor(theme.scheme.onSurface);
    tile->setSubtitleColor(theme.scheme.onSurfaceVariant);
    row->addWidget(tile, 1);
    if (!m_inputs.canEdit) {
        // Read-only: the card shows, and nothing opens.
        tile->setCursor(Qt::ArrowCursor);
        tile->setFocusPolicy(Qt::NoFocus);
        return card;
    }
    // The lambda owns a copy of the row, because reload() replaces m_rows while a card may still
    // exist. It is the full row, not the four texts of CharterPassenger, since the dialog also
    // needs sex, dates, time, port and notes.
    connect(tile, &ListTile::clicked, this, [this, passenger] { edit(passenger); });
    auto* remove = new QToolButton(card);
    remove->setObjectName(QStringLiteral("deletePassengerButton"));
    remove->setIcon(passengerSignIcon(PassengerSign::Delete, 20, theme.scheme.error));
    remove->setIconSize(QSize(20, 20));
    remove->setAutoRaise(true);
    remove->setToolTip(pickText(m_inputs.language, "Διαγραφή", "Delete"));
    remove->setAccessibleName(remove->toolTip());
    // The explicit this-> is required: the local button named remove hides the method of the same
    // name.
    connect(remove, &QToolButton::clicked, this, [this, passenger] { this->remove(passenger); });
    row->addWidget(remove, 0, Qt::AlignVCenter);
    return card;
}

// The dialog's result is ignored, since a save reaches the list through the watch and a cancel
// changes nothing. No guard is needed, because no member is used after the wait.
QCoro::Task<> CharterPassengersPanel::edit(std::optional<Row> passenger)
{
    CharterPassengerDialog::Inputs inputs{m_inputs.charterUuid, m_inputs.startDate, m_inputs.departurePort,
                                          m_inputs.language};
    QCoro::Task<std::optional<CharterPassengerForm>> asking = CharterPassengerDialog::ask(this, m_records,
                                                                                          std::move(passenger), inputs);
    co_await std::move(asking);
}

// Takes the row by value so that it lives in the coroutine while the question is open, even if the
// list is rebuilt meanwhile. Only a confirmed answer on a panel that still exists goes on to the
// delete.
QCoro::Task<> CharterPassengersPanel::remove(Row row)
{
    ScreenGuard guard(this);
    const CharterPassenger passenger = CharterPassenger::fromRow(row);
    const QString& language = m_inputs.language;
    QCoro::Task<bool> asking = Dialogs::confirm(this, pickText(language, "Διαγραφή επιβάτη;", "Delete passenger?"),
                                                passenger.fullName, pickText(language, "Διαγραφή", "Delete"),
                                                pickText(language, "Άκυρο", "Cancel"), ConfirmStyle::Destructive);
    const bool confirmed = co_await std::move(asking);
    if (!confirmed || !guard.ok())
        co_return;
    try {
        // The charter's uuid goes along with the passenger's, so the store receives both keys. On
        // success there is nothing left to do here, as the watch reloads the list.
        QCoro::Task<> deleting = CharterRecords::deleteCharterPassenger(m_records, passenger.uuid,
                                                                        m_inputs.charterUuid);
        co_await std::move(deleting);
    } catch (const AppError& error) {
        // The delete may finish after the panel has gone, and then there is no widget to show the
        // error over.
        if (guard.ok())
            TransientBar::showError(this, error);
    }
}

} // namespace pelorin
