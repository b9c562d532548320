/*
 * Shows one engine's meter readings in a modal dialog, with a year filter, the hours used, and
 * buttons to edit or delete a reading. load fetches the boat's readings and build redraws the body
 * from the members, so each change of state ends in a call to build. Changing the year only
 * redraws, while a successful edit or delete loads again. The loading, editing and deleting
 * coroutines can outlive the dialog, so they check a ScreenGuard before touching members after a
 * wait. The chosen year is reported to the host, which can remember it beyond the dialog's life.
 */
#include "app/maintenance/meter_history_dialog.h"

#include "app/boats/boat_access.h"
#include "app/core/clock.h"
#include "app/core/diagnostics.h"
#include "app/core/errors.h"
#include "app/core/iso_timestamp.h"
#include "app/core/texts.h"
#include "app/equipment_services/engine_meter_records.h"
#include "app/equipment_services/equipment_labels.h"
#include "app/maintenance/meter_history_rules.h"
#include "app/maintenance/meter_reading_dialog.h"
#include "app/store/account_database.h"
#include "app/store/account_database_context.h"
#include "app/ui/app_theme.h"
#include "app/ui/button_text.h"
#include "app/ui/dialogs.h"
#include "app/ui/discard_later.h"
#include "app/ui/loading_body.h"
#include "app/ui/modal_overlay.h"
#include "app/ui/plain_label.h"
#include "app/ui/screen_guard.h"
#include "app/ui/transient_bar.h"
#include "app/ui/viewport_column.h"

#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

namespace pelorin {

namespace {

constexpr int kMeterHistoryWidth = 480;
constexpr int kReadingSpacing = 2;

} // namespace

QCoro::Task<> MeterHistoryDialog::showFor(MeterHistoryHost host, QString key, int year)
{
    // The pointer is taken out before host is moved into the dialog below. If the screen is
    // already gone there is nothing to present over, and the call ends without a dialog.
    QWidget* over = host.screen.data();
    if (!over)
        co_return;
    ModalOptions options;
    options.maxWidth = kMeterHistoryWidth + 48;
    options.maxHeightShare = 0.9;
    QCoro::Task<QVariant> shown = ModalOverlay::present(
        over, new MeterHistoryDialog(std::move(host), std::move(key), year), options);
    // The task finishes when the modal does. Its result value is dropped, since edits and
    // deletions are stored while the dialog is open.
    co_await std::move(shown);
}

// The database is looked up through the host's screen, so m_host has to be initialised before
// m_records, and m_records before m_mayChange. Whether changes are allowed is settled once here:
// on a shared projection the rows get no edit or delete buttons.
MeterHistoryDialog::MeterHistoryDialog(MeterHistoryHost host, QString key, int year)
    : m_host(std::move(host)), m_records(AccountDatabaseContext::of(m_host.screen.data())), m_key(std::move(key)),
      m_mayChange(!m_records.sharedProjection()), m_year(year)
{
    setObjectName(QStringLiteral("meterHistoryDialog"));
    // Reports the starting year at once, so the host has it even if the picker is never touched.
    m_host.rememberYear(m_year);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(24, 20, 24, 16);
    outer->setSpacing(10);
    QLabel* title = plainLabel(pickText(m_host.language, "Ιστορικό ωρομέτρου", "Meter history") + QStringLiteral(" — ")
                                   + EquipmentLabels::engineLabel(m_key, m_host.language),
                               18, 700, &ColorScheme::onSurface, this);
    title->setObjectName(QStringLiteral("meterHistoryTitle"));
    title->setWordWrap(true);
    outer->addWidget(title);
    // Holds just the replaceable body. The title and the Close button sit outside it, so they
    // survive each rebuild and the dialog can be closed while loading or after a failure.
    m_column = new QVBoxLayout;
    outer->addLayout(m_column, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto* close = new QPushButton(buttonText(pickText(m_host.language, "Κλείσιμο", "Close")), this);
    close->setObjectName(QStringLiteral("meterHistoryClose"));
    close->setFlat(true);
    connect(close, &QPushButton::clicked, this, [this] { ModalOverlay::close(this); });
    buttons->addWidget(close);
    outer->addLayout(buttons);
    setFixedWidth(kMeterHistoryWidth);
    build();
    // Not awaited: the constructor returns while the readings are still being fetched, and load
    // redraws the body when they arrive.
    load();
}

QCoro::Task<> MeterHistoryDialog::load()
{
    ScreenGuard guard(this);
    // Numbers this load so that a slower, older one cannot overwrite a newer one. If load 1 is
    // still waiting when load 2 starts, m_reloads is 2, so load 1 finds its own number differs and
    // leaves without changing anything.
    const int reload = ++m_reloads;
    // Empty rows with no failure is the state build draws as loading, so both are reset before the
    // redraw.
    m_rows.reset();
    m_failed = false;
    build();
    MeterHistoryReadings rows;
    try {
        QCoro::Task<MeterHistoryReadings> reading = EngineMeterRecords::getMeterHistoryReadings(m_records,
                                                                                                m_host.boatId);
        rows = co_await std::move(reading);
    } catch (const std::exception& error) {
        debugLine(QStringLiteral("Meter history not loaded: ") + errorText(error));
        // The guard is tested first because m_reloads belongs to the dialog and must not be read
        // once the dialog is gone.
        if (!guard.ok() || reload != m_reloads)
            co_return;
        m_failed = true;
        build();
        co_return;
    }
    if (!guard.ok() || reload != m_reloads)
        co_return;
    m_rows = std::move(rows);
    build();
}

void MeterHistoryDialog::build()
{
    // The old body may contain the picker whose signal led to this call, so it is handed to
    // discardLater instead of being deleted on the spot.
    discardLater(m_body);
    m_lines.clear();
    const AppTheme theme = AppTheme::current();
    const QString& language = m_host.language;
    QWidget* body = nullptr;
    // Failure is tested before missing rows, because a failed load leaves m_rows empty too and
    // would otherwise appear to be loading for good.
    if (m_failed) {
        body = plainLabel(pickText(language, "Αδυναμία φόρτωσης ιστορικού", "Unable to load history"), 14, 400,
                          &ColorScheme::error, this);
    } else if (!m_rows) {
        body = buildLoadingBody(this);
        body->setMinimumHeight(120);
    } else {
        // The view is worked out again from the full set of readings on each build, which is why a
        // change of year needs no new load.
        const MeterHistoryView view = MeterHistoryRules::view(*m_rows, m_key, m_year,
                                                              Clock::instance().now().date().year());
        // This means no readings at all for the engine, so there is no picker. A year without
        // readings is handled further down, where the picker stays so that another year can be
        // chosen.
        if (!view.anyReading) {
            body = plainLabel(pickText(language, "Δεν υπάρχουν καταχωρίσεις", "No readings"), 14, 400,
                              &ColorScheme::onSurfaceVariant, this);
        } else {
            body = new QWidget(this);
            auto* column = new QVBoxLayout(body);
            column->setContentsMargins(0, 0, 0, 0);
            column->setSpacing(6);
            auto* picker = new QComboBox(body);
            picker->setObjectName(QStringLiteral("meterHistoryYear"));
            // Year 0 stands for all years, here as the item's data and below wherever m_year is
            // compared with 0.
            picker->addItem(pickText(language, "Όλα τα έτη", "All years"), 0);
            for (int year : view.years)
                picker->addItem(QString::number(year), year);
            // findData returns -1 for a year that is not in the list, and index -1 would leave the
            // picker blank; the lower bound selects the first entry instead.
            picker->setCurrentIndex(std::max(0, picker->findData(m_year)));
            // The activated signal comes from a user's choice and not from setCurrentIndex, so
            // rebuilding the picker does not start another build.
            connect(picker, &QComboBox::activated, this, [this, picker](int index) {
                m_year = picker->itemData(index).toInt();
                m_host.rememberYear(m_year);
                build();
            });
            column->addWidget(picker, 0, Qt::AlignLeft);

            auto* summary = new QHBoxLayout;
            summary->addWidget(plainLabel(m_year != 0
                                              ? pickText(language, "Ώρες μεταξύ μετρήσεων", "Hours between readings")
                                              : pickText(language, "Συνολική χρήση από την αρχική μέτρηση",
                                                         "Total use since first reading"),
                                          14, 500, &ColorScheme::onSurface, body),
                               1);
            QLabel* use = plainLabel(view.use ? MeterHistoryRules::useText(*view.use) + QLatin1Char(' ')
                                             + pickText(language, "ώρες", "hrs")
                                              : QStringLiteral("—"),
                                     15, 700, &ColorScheme::onSurface, body);
            use->setObjectName(QStringLiteral("meterUse"));
            summary->addWidget(use);
            column->addLayout(summary);
            // A missing value shows as a dash, while a real zero is still printed as a number.
            const auto figure = [](const std::optional<double>& value) {
                return value ? MeterHistoryRules::useText(*value) : QStringLiteral("—");
            };
            QLabel* span = plainLabel(pickText(language, "Αρχική", "First") + QStringLiteral(": ") + figure(view.first)
                                          + QStringLiteral(" • ") + pickText(language, "Τελική", "Last")
                                          + QStringLiteral(": ") + figure(view.last),
                                      13, 400, &ColorScheme::onSurfaceVariant, body);
            span->setObjectName(QStringLiteral("meterSpan"));
            column->addWidget(span);
            QString note;
            // The warning about a falling meter takes precedence over both explanatory notes,
            // since a decrease puts the hours shown above in doubt.
            if (view.decreased)
                note = pickText(language, "Μείωση ένδειξης: απαιτείται έλεγχος ωρομέτρου.",
                                "Meter decreased: review readings.");
            else if (m_year != 0)
                note = pickText(language, "Αφορά μόνο το διάστημα μεταξύ πρώτης και τελευταίας μέτρησης του έτους.",
                                "Covers only the interval between the first and last reading of the year.");
            else
                note = pickText(language, "Η πρώτη χρονολογική μέτρηση είναι η βάση αναφοράς.",
                                "The earliest reading is the baseline.");
            QLabel* noteLabel = plainLabel(note, 12, view.decreased ? 600 : 400,
                                           view.decreased ? &ColorScheme::error : &ColorScheme::onSurfaceVariant, body);
            noteLabel->setObjectName(QStringLiteral("meterNote"));
            noteLabel->setWordWrap(true);
            column->addWidget(noteLabel);
            auto* divider = new QFrame(body);
            divider->setFrameShape(QFrame::HLine);
            divider->setStyleSheet(QStringLiteral("color: %1;").arg(theme.scheme.outlineVariant.name()));
            column->addWidget(divider);
            if (view.lines.empty()) {
                QLabel* none = plainLabel(
                    pickText(language, "Δεν υπάρχουν μετρήσεις για το έτος", "No readings for this year"), 13, 400,
                    &ColorScheme::onSurfaceVariant, body);
                none->setObjectName(QStringLiteral("noReadingsForYear"));
                column->addWidget(none);
            } else {
                auto* scroll = new QScrollArea(body);
                scroll->setWidgetResizable(true);
                scroll->setFrameShape(QFrame::NoFrame);
                scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
                auto* list = new QWidget(scroll);
                auto* rows = new QVBoxLayout(list);
                rows->setContentsMargins(0, 0, 0, 0);
                // The lines are copied into a member because view ends with this function, while
                // the callback below can still ask for rows afterwards.
                m_lines = view.lines;
                // A long history would make tens of thousands of widgets at once.
                auto* readings = new ViewportColumn(
                    scroll, int(m_lines.size()),
                    [this](int index, QWidget* parent) {
                    const MeterHistoryLine& line = m_lines[size_t(index)];
                    return buildReading(*line.reading, line.localDate, parent);
                    },
                    kReadingSpacing, nullptr, std::nullopt, list);
                readings->setObjectName(QStringLiteral("meterReadings"));
                rows->addWidget(readings);
                // Takes up the spare height, so a short list stays at the top of the scroll area.
                rows->addStretch(1);
                scroll->setWidget(list);
                // Allows 56 pixels a line up to 360: three readings ask for 168, while seven would
                // need 392 and are held at 360. Longer lists scroll.
                scroll->setMinimumHeight(std::min(360, int(m_lines.size()) * 56));
                column->addWidget(scroll, 1);
            }
        }
    }
    // Remembered so that the next build can discard it.
    m_body = body;
    m_column->addWidget(body, 1);
    // A child created under a parent that is already visible starts hidden, so a body built after
    // the dialog has opened is shown explicitly.
    body->show();
}

// Builds a single row on demand for the list. The row belongs to the given parent, and its buttons
// depend on m_mayChange and m_busy at the moment of building, so a change of m_busy takes effect
// through a rebuild.
QWidget* MeterHistoryDialog::buildReading(const MeterHistoryReading& reading, const QDate& date, QWidget* parent)
{
    const QString& language = m_host.language;
    auto* row = new QWidget(parent);
    row->setObjectName(QStringLiteral("meterReading"));
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 4, 0, 4);
    line->addWidget(plainLabel(QStringLiteral("⏱"), 16, 400, &ColorScheme::onSurfaceVariant, row));
    auto* texts = new QVBoxLayout;
    texts->setSpacing(0);
    QLabel* hours = plainLabel(MeterHistoryRules::hoursText(reading.hours) + QLatin1Char(' ')
                                   + pickText(language, "ώρες", "hours"),
                               14, 600, &ColorScheme::onSurface, row);
    hours->setObjectName(QStringLiteral("readingHours"));
    texts->addWidget(hours);
    QStringList parts{date.toString(QStringLiteral("dd/MM/yyyy"))};
    if (reading.source == MeterReadingSource::CheckIn)
        parts << pickText(language, "Παράδοση ναύλου", "Charter check-in");
    else if (reading.source == MeterReadingSource::CheckOut)
        parts << pickText(language, "Επιστροφή ναύλου", "Charter check-out");
    else
        parts << pickText(language, "Χειροκίνητη καταχώριση", "Manual reading");
    const QString customer = reading.customerName().trimmed();
    // The customer's name appears only for a reading tied to a charter, when it is not blank and
    // the user may read finances. Without that permission the rest of the line is still shown.
    if (reading.charterUuid() && !customer.isEmpty()
        && BoatAccess::allows(m_host.screen.data(), CrewPermission::FinancesRead))
        parts << customer;
    QLabel* subtitle = plainLabel(parts.join(QStringLiteral(" • ")), 12, 400, &ColorScheme::onSurfaceVariant, row);
    subtitle->setObjectName(QStringLiteral("readingSubtitle"));
    texts->addWidget(subtitle);
    line->addLayout(texts, 1);
    // Two separate conditions: the dialog as a whole may change data, and the rules let this
    // particular reading be edited. If either fails, the row shows no buttons.
    if (m_mayChange && MeterHistoryRules::editable(reading)) {
        auto* edit = new QToolButton(row);
        edit->setObjectName(QStringLiteral("editReading"));
        edit->setText(QStringLiteral("✎"));
        edit->setAutoRaise(true);
        edit->setToolTip(pickText(language, "Επεξεργασία μέτρησης", "Edit reading"));
        edit->setEnabled(!m_busy);
        // The reading is captured by value, because a reload resets m_rows and the edit may still
        // be running by then. The delete button does the same.
        connect(edit, &QToolButton::clicked, this, [this, reading] { editReading(reading); });
        line->addWidget(edit);
        auto* remove = new QToolButton(row);
        remove->setObjectName(QStringLiteral("deleteReading"));
        remove->setText(QStringLiteral("🗑"));
        remove->setAutoRaise(true);
        remove->setToolTip(pickText(language, "Διαγραφή μέτρησης", "Delete reading"));
        remove->setEnabled(!m_busy);
        connect(remove, &QToolButton::clicked, this, [this, reading] { deleteReading(reading); });
        line->addWidget(remove);
    }
    return row;
}

QCoro::Task<> MeterHistoryDialog::deleteReading(MeterHistoryReading reading)
{
    ScreenGuard dialog(this);
    const QString& language = m_host.language;
    QCoro::Task<bool> asking = Dialogs::confirm(
        this, pickText(language, "Διαγραφή μέτρησης;", "Delete reading?"),
        pickText(language, "Η διαγραφή μπορεί να αλλάξει τις τρέχουσες ώρες και τις ενδείξεις service.",
                 "Deletion may change current hours and service indicators."),
        pickText(language, "Διαγραφή", "Delete"), pickText(language, "Άκυρο", "Cancel"), ConfirmStyle::Destructive);
    const bool yes = co_await std::move(asking);
    // The dialog is checked before its members are read. m_busy is looked at again because another
    // deletion may have begun while the question was open.
    if (!yes || !dialog.ok() || !m_host.screen || m_busy)
        co_return;
    // A copy in the coroutine's own frame, so the screen and language can still be used for a
    // failure message after the dialog has closed.
    const MeterHistoryHost host = m_host;
    m_busy = true;
    // Redraws with m_busy set, which disables the edit and delete buttons. The rows are kept, so
    // the list stays in view during the deletion.
    build();
    bool deleted = true;
    try {
        QCoro::Task<> deleting = EngineMeterRecords::deleteEngineMeterReading(m_records, host.boatId, m_key,
                                                                              reading.id.value_or(0));
        co_await std::move(deleting);
    } catch (const std::exception& error) {
        deleted = false;
        debugLine(QStringLiteral("Meter delete failed: ") + errorText(error));
        // The message goes to the screen behind the dialog, so it can appear even if the dialog
        // was closed in the meantime.
        if (host.screen)
            TransientBar::show(host.screen, pickText(host.language, "Αποτυχία διαγραφής", "Deletion failed"));
    }
    // From here on members are used again, so a closed dialog ends the work; the deletion itself
    // has already finished or failed by now.
    if (!dialog.ok())
        co_return;
    // Cleared before either redraw, so that the new rows come back with working buttons.
    m_busy = false;
    // A successful deletion changes the list and its totals, so the readings are fetched again.
    // After a failure the rows in memory still stand, and a redraw is enough.
    if (deleted)
        load();
    else
        build();
}

QCoro::Task<> MeterHistoryDialog::editReading(MeterHistoryReading reading)
{
    ScreenGuard dialog(this);
    // Host, key and database are taken out of the members before the first wait. The edit goes
    // ahead after the question even if this dialog has closed, as long as the screen is still
    // there, so nothing below may depend on members until the final check.
    const MeterHistoryHost host = m_host;
    const QString key = m_key;
    AccountDatabase& records = m_records;
    const std::optional<IsoTimestamp> stored = IsoTimestamp::tryParse(reading.recordedAt.toText());
    // A stored time that cannot be parsed falls back to the present moment, so the question still
    // opens with a usable date.
    const IsoTimestamp start = stored && stored->isValid() ? *stored : IsoTimestamp(Clock::instance().now());
    QCoro::Task<std::optional<MeterReadingChange>> asking = MeterReadingDialog::ask(
        this, MeterHistoryRules::hoursText(reading.hours), start.dateTime().toLocalTime().date(), host.language);
    const std::optional<MeterReadingChange> change = co_await std::move(asking);
    // No value means the question was left without a change, and nothing is written.
    if (!change || !host.screen)
        co_return;
    // A new day keeps the reading's time of day, down to the microsecond.
    QDateTime moment = start.dateTime();
    moment.setDate(change->day);
    try {
        // QDateTime stops at milliseconds, so the finer part of the stored time is passed
        // separately; leaving it out would shorten the time even when only the hours were edited.
        QCoro::Task<> editing = EngineMeterRecords::editEngineMeterReading(
            records, host.boatId, key, change->hours, reading.id.value_or(0),
            IsoTimestamp(moment, start.extraMicroseconds()));
        co_await std::move(editing);
    } catch (const std::exception& error) {
        debugLine(QStringLiteral("Meter edit failed: ") + errorText(error));
        if (host.screen)
            TransientBar::show(host.screen,
                               pickText(host.language, "Αποτυχία επεξεργασίας μέτρησης", "Could not edit reading"));
        // Nothing was reloaded or cleared, so the list keeps showing the readings it had before
        // the attempt.
        co_return;
    }
    // The edit is already stored at this point; only the refresh depends on the dialog still being
    // open.
    if (dialog.ok())
        load();
}

} // namespace pelorin
