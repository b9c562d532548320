#pragma once

#include "app/charters/charter_figure_box.h"

#include <QWidget>
#include <functional>
#include <utility>
#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;
class QVBoxLayout;

namespace pelorin {

struct CharterEditorValues;

// One money step of the charter editor: a column of fields, choices, notes and live figures
// bound to what the editor holds; the dialog scrolls it. What the user types is written at
// once; the figures follow every change. Read-only disables every input, the figures stay.
class CharterStepPage : public QWidget {
    Q_OBJECT
public:
    // Takes up what another step or the dialog wrote meanwhile and computes the figures anew.
    // Showing the page does the same.
    void refresh();

signals:
    void changed();

protected:
    using Choices = std::vector<std::pair<QString, QString>>; // (value, label)

    CharterStepPage(const QString& objectName, CharterEditorValues& values, bool readOnly, QWidget* parent);

    CharterEditorValues& values() const { return m_values; }
    const QString& language() const;
    QVBoxLayout* column() const;

    // A text field under its label (the field table's when none is given), into the page's
    // column unless another column is named.
    QLineEdit* addField(const QString& key, const QString& label = QString(), QVBoxLayout* into = nullptr);
    // A text field held elsewhere than under a field key: `current` reads it, `write` stores
    // what is typed.
    QLineEdit* addBoundField(const QString& objectName, const QString& label, bool amount,
                             std::function<QString(const CharterEditorValues&)> current,
                             std::function<void(CharterEditorValues&, const QString&)> write,
                             QVBoxLayout* into = nullptr);
    CharterFigureBox* addFigure(const QString& objectName, const QString& label, CharterLiveFigures::Kind kind,
                                CharterFigureBox::Payer payer);
    QLabel* addNote(const QString& objectName, const QString& text, QVBoxLayout* into = nullptr);
    // A drop-down under its label; `current` reads the chosen value, `choose` writes a choice.
    QComboBox* addChoice(const QString& objectName, const QString& label, const Choices& choices,
                         std::function<QString(const CharterEditorValues&)> current,
                         std::function<void(CharterEditorValues&, const QString&)> choose, QVBoxLayout* into = nullptr);

    void showEvent(QShowEvent* event) override;

private:
    struct Field {
        QLineEdit* edit;
        std::function<QString(const CharterEditorValues&)> current;
    };
    struct Choice {
        QComboBox* box;
        std::function<QString(const CharterEditorValues&)> current;
    };

    void userChanged();
    void refreshFigures();
    QLabel* addCaption(const QString& text, QWidget* buddy, QVBoxLayout* into);

    CharterEditorValues& m_values;
    bool m_readOnly;
    QVBoxLayout* m_column = nullptr;
    std::vector<Field> m_fields;
    std::vector<Choice> m_choices;
    std::vector<CharterFigureBox*> m_figures;
    // Set while the page writes the inputs itself, so that is not taken for typing.
    bool m_refreshing = false;
};

} // namespace pelorin
