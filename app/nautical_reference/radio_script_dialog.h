#pragma once

#include "app/nautical_reference/radio_script.h"

#include <QPointer>
#include <QString>
#include <QWidget>
#include <optional>

#include <qcoro/qcorotask.h>

class QLabel;
class QPushButton;

namespace pelorin {

// The MAYDAY or PAN PAN script to read over VHF 16, with the boat's name and, once the dialog
// has taken a recent accurate fix of its own, the position. Every opening starts without a fix;
// the language is the one current when it opens.
class RadioScriptDialog : public QWidget {
    Q_OBJECT
public:
    // Completes when the dialog is closed. Copy tells `over` "Message copied" while it is shown.
    static QCoro::Task<> present(QWidget* over, bool mayday, QString boatName);

    RadioScriptDialog(bool mayday, const QString& boatName, const QString& language, QWidget* over);
    QSize sizeHint() const override;
    // The card takes its hinted height (the script scrolls inside it), not the wrapped height.
    bool hasHeightForWidth() const override { return false; }

    // The script as it reads now.
    QString script() const;
    QCoro::Task<> locate();
    void copy();

private:
    void refresh();

    bool m_mayday;
    QString m_boatName;
    QString m_language;
    QPointer<QWidget> m_over;
    std::optional<RadioScriptFix> m_fix;
    bool m_locating = false;
    std::optional<QString> m_error;
    QLabel* m_script = nullptr;
    QPushButton* m_locate = nullptr;
    QLabel* m_accuracy = nullptr;
    QLabel* m_errorLabel = nullptr;
};

} // namespace pelorin
