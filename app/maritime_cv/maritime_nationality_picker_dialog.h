#pragma once

#include "app/maritime_cv/maritime_identity_rules.h"

#include <QStringList>
#include <QWidget>
#include <optional>

#include <qcoro/qcorotask.h>

class QAction;
class QLabel;
class QLineEdit;
class QVBoxLayout;

namespace pelorin {

// "Choose nationality": a search field over the identity's nationality table and the matching
// countries sorted by name, each the name in the screen's language above its code. An entry
// closes the dialog with its code; "Cancel" closes it without one.
class MaritimeNationalityPickerDialog : public QWidget {
    Q_OBJECT
public:
    static QCoro::Task<std::optional<QString>> ask(QWidget* over, QString language);

    explicit MaritimeNationalityPickerDialog(const QString& language);

    // The codes of the entries shown now, in their order.
    QStringList shownCodes() const;
    QSize sizeHint() const override;

private:
    void filter(const QString& text);
    // Colours from the current theme, also when the theme changes while the dialog is open.
    void applyTheme();

    QString m_language;
    QLabel* m_title = nullptr;
    QLineEdit* m_search = nullptr;
    QAction* m_searchSign = nullptr;
    QVBoxLayout* m_entries = nullptr;
    QStringList m_shown;
};

} // namespace pelorin
