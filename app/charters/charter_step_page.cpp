/*
 * Ties the inputs of a page to the editor's values in both directions. Derived constructors add
 * inputs through the helpers; each input gets a reader, kept for refresh(), and a writer, run by
 * its change signal. Typing runs the writer, then the figures, then changed(), while refresh()
 * copies values into inputs with the writers muted by m_refreshing. The values are held by
 * reference and must outlive the page.
 */
#include "app/charters/charter_step_page.h"

#include "app/charters/charter_editor_edits.h"
#include "app/charters/charter_editor_fields.h"
#include "app/charters/charter_editor_values.h"
#include "app/ui/app_theme.h"
#include "app/ui/plain_label.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace pelorin {

CharterStepPage::CharterStepPage(const QString& objectName, CharterEditorValues& values, bool readOnly, QWidget* parent)
    : QWidget(parent), m_values(values), m_readOnly(readOnly)
{
    setObjectName(objectName);
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(12);
    m_column->setAlignment(Qt::AlignTop);
}

const QString& CharterStepPage::language() const
{
    return m_values.language;
}

QVBoxLayout* CharterStepPage::column() const
{
    return m_column;
}

// Label and input form a pair of their own with a gap of 4, closer than the 12 between the entries
// of the page's column. `into` must already sit in a widget, because its parentWidget() becomes
// the label's parent. The accessible name lets a screen reader announce the input by its label.
QLabel* CharterStepPage::addCaption(const QString& text, QWidget* buddy, QVBoxLayout* into)
{
    QLabel* caption = plainLabel(text, 12, 400, AppTheme::current().scheme.onSurfaceVariant, into->parentWidget());
    caption->setBuddy(buddy);
    buddy->setAccessibleName(text);
    auto* pair = new QVBoxLayout;
    pair->setSpacing(4);
    pair->addWidget(caption);
    pair->addWidget(buddy);
    into->addLayout(pair);
    return caption;
}

// The key serves as storage key and as object name, so "gross_cents" gives
// "charterField_gross_cents". Both handlers copy the key, since they run long after this call.
// "platform_net_input" is tested by name so that it gets the amount hint whatever isMoneyKey says
// of it.
QLineEdit* CharterStepPage::addField(const QString& key, const QString& label, QVBoxLayout* into)
{
    return addBoundField(
        QStringLiteral("charterField_") + key, label.isEmpty() ? CharterEditorFields::label(key, language()) : label,
        CharterEditorFields::isMoneyKey(key) || key == QLatin1String("platform_net_input"),
        [key](const CharterEditorValues& held) { return held.text(key); },
        [key](CharterEditorValues& held, const QString& text) { CharterEditorEdits::setText(held, key, text); }, into);
}

// The starting text is set before the signal is connected, so building a page neither writes to
// the values nor emits changed().
QLineEdit* CharterStepPage::addBoundField(const QString& objectName, const QString& label, bool amount,
                                          std::function<QString(const CharterEditorValues&)> current,
                                          std::function<void(CharterEditorValues&, const QString&)> write,
                                          QVBoxLayout* into)
{
    into = into ? into : column();
    auto* edit = new QLineEdit(current(m_values), into->parentWidget());
    edit->setObjectName(objectName);
    edit->setEnabled(!m_readOnly);
    // The hint only asks an on-screen keyboard for number keys; it validates nothing, so the
    // writer may receive any text.
    if (amount)
        edit->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    addCaption(label, edit, into);
    // textChanged fires for setText as well as for typing, hence the check of m_refreshing.
    connect(edit, &QLineEdit::textChanged, this, [this, write = std::move(write)](const QString& text) {
        if (m_refreshing)
            return;
        write(m_values, text);
        userChanged();
    });
    m_fields.push_back(Field{edit, std::move(current)});
    return edit;
}

// The box is filled straight away from the held values and then registered, so that every later
// change reaches it too. Figures have no `into`: they go into the page's own column.
CharterFigureBox* CharterStepPage::addFigure(const QString& objectName, const QString& label,
                                             CharterLiveFigures::Kind kind, CharterFigureBox::Payer payer)
{
    auto* box = new CharterFigureBox(objectName, label, kind, payer, this);
    box->refresh(m_values);
    column()->addWidget(box);
    m_figures.push_back(box);
    return box;
}

QLabel* CharterStepPage::addNote(const QString& objectName, const QString& text, QVBoxLayout* into)
{
    into = into ? into : column();
    QLabel* note = plainLabel(text, 12, 400, AppTheme::current().scheme.onSurfaceVariant, into->parentWidget());
    note->setObjectName(objectName);
    into->addWidget(note);
    return note;
}

QComboBox* CharterStepPage::addChoice(const QString& objectName, const QString& label, const Choices& choices,
                                      std::function<QString(const CharterEditorValues&)> current,
                                      std::function<void(CharterEditorValues&, const QString&)> choose,
                                      QVBoxLayout* into)
{
    into = into ? into : column();
    auto* box = new QComboBox(into->parentWidget());
    box->setObjectName(objectName);
    box->setEnabled(!m_readOnly);
    for (const auto& [value, text] : choices)
        box->addItem(text, value);
    // findData gives -1 for a value that is not among the choices, and index -1 leaves the box
    // without a selection instead of showing the first entry as if it were chosen. This has to
    // stay ahead of the connect: adding the first item and setting the index both change the
    // current index, which would otherwise count as a choice by the user.
    box->setCurrentIndex(box->findData(current(m_values)));
    addCaption(label, box, into);
    // Runs only when the index changes, so picking the row that is already selected writes
    // nothing.
    connect(box, &QComboBox::currentIndexChanged, this, [this, box, choose = std::move(choose)] {
        if (m_refreshing)
            return;
        choose(m_values, box->currentData().toString());
        userChanged();
    });
    m_choices.push_back(Choice{box, std::move(current)});
    return box;
}

void CharterStepPage::refresh()
{
    // Must span both loops: setText and setCurrentIndex emit their signals at once, and without
    // the flag each rewritten input would write its value back and emit changed().
    m_refreshing = true;
    for (const Field& field : m_fields) {
        // Rewriting an equal text would move the cursor of a field being typed in.
        const QString text = field.current(m_values);
        if (field.edit->text() != text)
            field.edit->setText(text);
    }
    for (const Choice& choice : m_choices)
        choice.box->setCurrentIndex(choice.box->findData(choice.current(m_values)));
    // Cleared before the figures are computed, once for all inputs together. A refresh itself
    // emits no changed().
    m_refreshing = false;
    refreshFigures();
}

// Steps share one set of values, so a page that was hidden may hold old texts; reading them again
// here brings it up to date.
void CharterStepPage::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    refresh();
}

// The figures come first, so a listener to changed() finds them already in line with the value
// just written.
void CharterStepPage::userChanged()
{
    refreshFigures();
    emit changed();
}

// The page keeps no record of which input feeds which figure, so each change recomputes them all.
void CharterStepPage::refreshFigures()
{
    for (CharterFigureBox* box : m_figures)
        box->refresh(m_values);
}

} // namespace pelorin
