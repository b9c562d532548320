#pragma once

#include "app/charters/charter_live_figures.h"

#include <QFrame>

class QLabel;

namespace pelorin {

struct CharterEditorValues;

// A read-only box with one live figure of the charter editor: the amount in bold (in the error
// colour below zero) behind a calculator mark, or the check-amounts warning while a typed
// amount is unreadable, or nothing when the figure cannot be computed.
class CharterFigureBox : public QFrame {
    Q_OBJECT
public:
    // The deductions figure counts the cleaning as the owner's; the totals follow the chosen payer.
    enum class Payer { Owner, Chosen };

    CharterFigureBox(const QString& objectName, const QString& label, CharterLiveFigures::Kind kind, Payer payer,
                     QWidget* parent);

    // Computes the figure anew from what the editor holds.
    void refresh(const CharterEditorValues& values);
    QString figureText() const;

private:
    CharterLiveFigures::Kind m_kind;
    Payer m_payer;
    QLabel* m_mark = nullptr;
    QLabel* m_figure = nullptr;
};

} // namespace pelorin
