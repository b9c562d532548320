#pragma once

#include "app/charters/charter_editor_values.h"
#include "app/core/row.h"

#include <QMetaType>
#include <QPointer>
#include <QSize>
#include <QWidget>
#include <optional>

#include <qcoro/qcorotask.h>

class QLabel;
class QPushButton;
class QVBoxLayout;

namespace pelorin {

class AccountDatabase;

// What the editor closes with after a save: the charter row as it was stored.
struct CharterEditorSaved {
    Row charter;
};

// The modal "Charter details": the charter's seven steps, one at a time as a wizard or all
// reachable through step buttons, and Save. It holds the editor's values while it is open.
class CharterEditorDialog : public QWidget {
    Q_OBJECT
public:
    struct Options {
        bool canWrite = false;
        // The charter is stored already (an edit, not a new charter).
        bool saved = false;
    };

    // Shows the editor over `over` and waits until it closes; the stored row after a save,
    // else nothing. The records are the page's, which outlives the dialog.
    static QCoro::Task<std::optional<Row>> ask(QWidget* over, AccountDatabase& records, CharterEditorValues values,
                                               Options options);

    CharterEditorDialog(AccountDatabase& records, CharterEditorValues values, Options options, const QSize& window);

    bool wizard() const { return m_wizard; }
    int currentStep() const { return m_current; }
    bool saving() const { return m_saving; }
    const CharterEditorValues& values() const { return m_values; }
    CharterEditorValues& valuesForTesting() { return m_values; }
    // Moves to the step (0 first) as its button does.
    void goToStep(int step);

    QSize sizeHint() const override;
    bool hasHeightForWidth() const override;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void showStep();
    // Which actions show and what they allow, by step and saving.
    void updateActions();
    QWidget* buildHeader(QWidget* parent);
    // The step's page, which scrolls by itself.
    QWidget* buildPage(int step);
    void buildActions();
    void moveBy(int delta);
    // The error of a refused save and, below it, the step and field where it lies; with the
    // field, both go at its next edit.
    void showError(const QString& text, const QString& place = QString(), QWidget* field = nullptr);
    // Takes the user to the step and field of that key, when a step shows it; that field.
    QWidget* showField(const QString& key);
    // The customer payments, owner net and balance under the step, as typed so far.
    void refreshTotals();
    QCoro::Task<> save();
    // The check-in or check-out of the stored charter; a bareboat check-out copies its cleaning
    // values into the editor.
    QCoro::Task<> openHandover(bool checkout);

    AccountDatabase& m_records;
    // The finance page (a CharterPage) that opened the editor, reloaded after a check-in or check-out.
    QPointer<QWidget> m_financePage;
    CharterEditorValues m_values;
    const Options m_options;
    const bool m_shared;
    // The step shown, 0 first.
    int m_current = 0;
    bool m_wizard = false;
    bool m_saving = false;
    QVBoxLayout* m_layout = nullptr;
    QPointer<QWidget> m_header;
    QPointer<QWidget> m_page;
    QLabel* m_error = nullptr;
    QLabel* m_errorPlace = nullptr;
    QLabel* m_totals = nullptr;
    QWidget* m_actions = nullptr;
    QPushButton* m_cancel = nullptr;
    QPushButton* m_back = nullptr;
    QPushButton* m_next = nullptr;
    QPushButton* m_save = nullptr;
};

} // namespace pelorin

Q_DECLARE_METATYPE(pelorin::CharterEditorSaved)
