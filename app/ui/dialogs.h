#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTime>
#include <functional>
#include <optional>

#include <qcoro/qcorotask.h>

class QWidget;

namespace pelorin {

// What a screen asked through Dialogs, kept for tests.
struct DialogRequest {
    enum class Kind { Confirm, Choose, Prompt, Ask, Date, Time };
    Kind kind = Kind::Confirm;
    QString title;
    QString message; // the message of a confirmation, the label of a prompt
    QStringList options; // the choices, or the button texts (confirm first)
    QDate initialDate; // a date picker's first shown date
    bool destructive = false; // a confirmation whose button destroys something
    std::optional<int> selected; // the option a choice marks as the current one
    QTime initialTime; // a time picker's first shown time
};

// How a confirmation's button looks: the filled main action, or a red one for a deletion.
enum class ConfirmStyle { Emphasised, Destructive };

// The one way screens ask the user to confirm, choose or type something. Callers pass every
// text (their Greek or English pair). The dialogs open over the asking page without a nested
// event loop; dismissing one counts as cancelling it.
//
// Tests queue answers in advance; while an answer is queued nothing is shown and the task is
// complete at once, so offscreen tests never wait on a dialog. An answer of the wrong kind for
// the question throws StateError.
class Dialogs {
public:
    // An empty cancelText shows only the confirming button; cancelling is a text button.
    static QCoro::Task<bool> confirm(QWidget* parent, const QString& title, const QString& message,
                                     const QString& confirmText, const QString& cancelText,
                                     ConfirmStyle style = ConfirmStyle::Emphasised);
    // The index of the chosen option, nothing when dismissed; selected (if any) is marked as the
    // current one. ArgumentError without options.
    static QCoro::Task<std::optional<int>> choose(QWidget* parent, const QString& title, const QStringList& options,
                                                  std::optional<int> selected = std::nullopt);
    // A message with a row of buttons in the given order, the last one emphasised; the index of
    // the pressed button, nothing when dismissed (only a dismissible one can be). Tests answer
    // it like a choice. ArgumentError without buttons.
    static QCoro::Task<std::optional<int>> ask(QWidget* parent, const QString& title, const QString& message,
                                               const QStringList& buttons, bool dismissible);
    // The text typed, nothing when cancelled.
    static QCoro::Task<std::optional<QString>> prompt(QWidget* parent, const QString& title, const QString& label,
                                                      const QString& initialText, const QString& confirmText,
                                                      const QString& cancelText);
    // A destructive confirmation that needs a word typed: the confirming button is enabled only
    // while accepts(the field's text) holds. True when confirmed. Tests answer it like a prompt
    // with the text typed; a text that accepts() refuses answers false.
    static QCoro::Task<bool> confirmTyped(QWidget* parent, const QString& title, const QString& message,
                                          std::function<bool(const QString&)> accepts, const QString& confirmText,
                                          const QString& cancelText);

    // The date confirmed, nothing when cancelled. Only dates from first to last can be picked;
    // the calendar opens on initial (moved into that range).
    static QCoro::Task<std::optional<QDate>> pickDate(QWidget* parent, const QString& title, const QDate& initial,
                                                      const QDate& first, const QDate& last, const QString& confirmText,
                                                      const QString& cancelText);

    // The time confirmed, on the 24-hour clock, nothing when cancelled; it opens on initial.
    static QCoro::Task<std::optional<QTime>> pickTime(QWidget* parent, const QString& title, const QTime& initial,
                                                      const QString& confirmText, const QString& cancelText);

    static void answerNextConfirmForTesting(bool confirmed);
    static void answerNextChoiceForTesting(std::optional<int> choice);
    static void answerNextPromptForTesting(std::optional<QString> text);
    static void answerNextDateForTesting(std::optional<QDate> date);
    static void answerNextTimeForTesting(std::optional<QTime> time);
    static int pendingAnswersForTesting();
    // Every question asked since the last reset, answered in advance or not.
    static QList<DialogRequest> requestsForTesting();
    // Drops queued answers and the record of questions.
    static void resetForTesting();
};

} // namespace pelorin
