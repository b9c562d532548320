/*
 * Shows a calendar card over the given parent and waits until the user confirms, double-clicks a
 * day or cancels. Each way out closes the card through ModalOverlay, and the value passed there
 * comes back from present() as a QVariant that pick() turns into a date or none. A queue of
 * prepared answers stands before all this: while it holds an entry, pick() takes the oldest one
 * and builds no widgets.
 */
#include "app/boats/document_date_dialog.h"

#include "app/core/clock.h"
#include "app/ui/modal_overlay.h"

#include <QCalendarWidget>
#include <QHBoxLayout>
#include <QLocale>
#include <QPushButton>
#include <QVBoxLayout>
#include <deque>

namespace pelorin {

namespace {

// An entry may itself be empty, which plays a cancelled dialog; an empty queue means the real
// calendar is shown.
std::deque<std::optional<QDate>>& dateDialogAnswers()
{
    static std::deque<std::optional<QDate>> answers;
    return answers;
}

} // namespace

void DocumentDateDialog::answerNextForTesting(std::optional<QDate> date)
{
    dateDialogAnswers().push_back(date);
}

void DocumentDateDialog::resetForTesting()
{
    dateDialogAnswers().clear();
}

QCoro::Task<std::optional<QDate>> DocumentDateDialog::pick(QWidget* parent, std::optional<QDate> initial, bool isGreek)
{
    if (!dateDialogAnswers().empty()) {
        // Copied before pop_front(), which destroys the entry.
        const std::optional<QDate> answer = dateDialogAnswers().front();
        dateDialogAnswers().pop_front();
        co_return answer;
    }
    const QDate today = Clock::instance().now().toLocalTime().date();
    auto* card = new QWidget;
    card->setObjectName(QStringLiteral("documentDateDialog"));
    auto* layout = new QVBoxLayout(card);
    layout->setContentsMargins(16, 16, 16, 12);
    auto* calendar = new QCalendarWidget(card);
    calendar->setObjectName(QStringLiteral("documentDateCalendar"));
    calendar->setLocale(QLocale(isGreek ? QLocale::Greek : QLocale::English, QLocale::Greece));
    calendar->setFirstDayOfWeek(Qt::Monday);
    calendar->setGridVisible(false);
    calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    // With today in 2025 the calendar runs from 2005-01-01 to 2045-01-01. The range is set before
    // the selected date, so the selection is held to it.
    calendar->setMinimumDate(QDate(today.year() - 20, 1, 1));
    calendar->setMaximumDate(QDate(today.year() + 20, 1, 1));
    // A date outside the range opens on the nearest end of it.
    calendar->setSelectedDate(initial.value_or(today));
    layout->addWidget(calendar);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto* cancel = new QPushButton(isGreek ? QStringLiteral("ΑΚΥΡΟ") : QStringLiteral("CANCEL"), card);
    cancel->setObjectName(QStringLiteral("documentDateCancel"));
    cancel->setFlat(true);
    // The Greek confirmation is Omicron and Kappa, not the Latin letters.
    auto* confirm = new QPushButton(isGreek ? QStringLiteral("\u039F\u039A") : QStringLiteral("OK"), card);
    confirm->setObjectName(QStringLiteral("documentDateConfirm"));
    confirm->setFlat(true);
    buttons->addWidget(cancel);
    buttons->addWidget(confirm);
    layout->addLayout(buttons);
    // Closing without a value gives an invalid QVariant, which ends as no date below.
    QObject::connect(cancel, &QPushButton::clicked, card, [card] { ModalOverlay::close(card); });
    QObject::connect(confirm, &QPushButton::clicked, card,
                     [card, calendar] { ModalOverlay::close(card, calendar->selectedDate()); });
    // A double click or Enter on a day picks it without the confirm button.
    QObject::connect(calendar, &QCalendarWidget::activated, card,
                     [card](QDate date) { ModalOverlay::close(card, date); });

    const QVariant result = co_await ModalOverlay::present(parent, card);
    if (!result.isValid())
        co_return std::nullopt;
    co_return result.toDate();
}

} // namespace pelorin
