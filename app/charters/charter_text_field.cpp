/*
 * Builds one captioned input of the charter editor and keeps it in step with the shared
 * CharterEditorValues. Typing goes straight into the values under the field's key, while the
 * pickers write the values first and then have the input show them. Both ways end in edited(), so
 * a listener finds the new value already stored. When something else changes the values,
 * showValue() must be called, since the input does not watch them.
 */
#include "app/charters/charter_text_field.h"

#include "app/charters/charter_editor_fields.h"
#include "app/charters/charter_editor_icons.h"
#include "app/charters/charter_editor_rules.h"
#include "app/charters/charter_editor_values.h"
#include "app/core/clock.h"
#include "app/core/texts.h"
#include "app/finance/boat_finances_icons.h"
#include "app/ui/app_theme.h"
#include "app/ui/dialogs.h"
#include "app/ui/plain_label.h"
#include "app/ui/screen_guard.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace pelorin {

namespace {

bool ctfIsTimeKey(const QString& key)
{
    return key == QLatin1String("start_time") || key == QLatin1String("end_time");
}

// Decides only which keyboard layout is suggested. It does not restrict what is typed, so the
// stored text of these keys may still be something other than a number.
bool ctfIsNumberKey(const QString& key)
{
    return CharterEditorFields::isMoneyKey(key) || key == QLatin1String("platform_net_input")
        || key == QLatin1String("charter_days") || key == QLatin1String("charter_hours");
}

} // namespace

// The values are held by reference and read again on each pick and each showValue(), so they must
// outlive the widget.
CharterTextField::CharterTextField(CharterEditorValues& values, const QString& key, const QString& label, bool readOnly,
                                   QWidget* parent)
    : QWidget(parent), m_values(values), m_key(key)
{
    setObjectName(QStringLiteral("charterTextField_") + key);
    const AppTheme theme = AppTheme::current();
    const QString& language = values.language;
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    const QString caption = label.isEmpty() ? CharterEditorFields::label(key, language) : label;
    column->addWidget(plainLabel(caption, 12, 500, theme.scheme.onSurfaceVariant, this));

    auto* row = new QHBoxLayout;
    row->setSpacing(6);
    m_edit = new QLineEdit(values.text(key), this);
    m_edit->setObjectName(QStringLiteral("charter_") + key);
    m_edit->setAccessibleName(caption);
    m_edit->setEnabled(!readOnly);
    if (ctfIsNumberKey(key))
        m_edit->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    // QLineEdit sends textEdited for the user's changes only, not for setText(). That keeps
    // showValue() from writing the value back and from announcing an edit nobody made.
    connect(m_edit, &QLineEdit::textEdited, this, [this](const QString& text) {
        m_values.texts.insert(m_key, text);
        emit edited();
    });
    row->addWidget(m_edit, 1);

    const bool date = CharterEditorFields::isDateKey(key);
    if (date || ctfIsTimeKey(key)) {
        m_edit->setPlaceholderText(date ? pickText(language, "ΗΗ/ΜΜ/ΕΕΕΕ", "YYYY-MM-DD") : QStringLiteral("16:00"));
        auto* pick = new QToolButton(this);
        pick->setObjectName(QStringLiteral("charter_") + key + QStringLiteral("_pick"));
        pick->setIcon(date ? financeSignIcon(FinanceSign::Calendar, 20, theme.scheme.primary)
                           : charterSignIcon(CharterSign::Clock, 20, theme.scheme.primary));
        pick->setToolTip(date ? pickText(language, "Επιλογή ημερομηνίας", "Pick date")
                              : pickText(language, "Επιλογή ώρας", "Pick time"));
        pick->setAccessibleName(pick->toolTip());
        pick->setCursor(Qt::PointingHandCursor);
        pick->setEnabled(!readOnly);
        // The task that pickDate() or pickTime() returns is not kept: a QCoro task starts at once
        // and goes on by itself after the click has been handled.
        connect(pick, &QToolButton::clicked, this, [this, date] {
            if (date)
                pickDate();
            else
                pickTime();
        });
        row->addWidget(pick);
    }
    column->addLayout(row);
}

// Setting an equal text again would still move the cursor to the end and clear the undo history,
// so the input is left alone when nothing changed.
void CharterTextField::showValue()
{
    const QString text = m_values.text(m_key);
    if (m_edit->text() != text)
        m_edit->setText(text);
}

QCoro::Task<> CharterTextField::pickDate()
{
    // The field may be destroyed while the dialog is open, so the guard is asked after the await
    // and before any member is used.
    ScreenGuard guard(this);
    const QString& language = m_values.language;
    // The dialog opens on a date worked out from the present text, with today's date from the
    // app's clock handed in beside it.
    const QDate start = CharterEditorRules::dateToPick(m_values.text(m_key), language, Clock::instance().now().date());
    QCoro::Task<std::optional<QDate>> picking = Dialogs::pickDate(
        this, CharterEditorFields::label(m_key, language), start, CharterEditorRules::firstPickableDate(),
        CharterEditorRules::lastPickableDate(), QStringLiteral("OK"), pickText(language, "Ακύρωση", "Cancel"));
    const std::optional<QDate> picked = co_await std::move(picking);
    if (!picked || !guard.ok())
        co_return;
    // The rules receive all the values and the key, not just this field's text, and write the
    // picked date there themselves. showValue() then reads back what they stored.
    CharterEditorRules::applyPickedDate(m_values, m_key, *picked);
    showValue();
    // Has to be sent by hand, because setting the text from code does not trigger textEdited.
    emit edited();
}

// Works like pickDate(), except that the chosen time is formatted and written under this key
// directly. A cancelled dialog leaves the value and the input as they were.
QCoro::Task<> CharterTextField::pickTime()
{
    ScreenGuard guard(this);
    const QString& language = m_values.language;
    const QTime start = CharterEditorRules::timeToPick(m_values.text(m_key), Clock::instance().now().time());
    QCoro::Task<std::optional<QTime>> picking = Dialogs::pickTime(this, CharterEditorFields::label(m_key, language),
                                                                  start, QStringLiteral("OK"),
                                                                  pickText(language, "Ακύρωση", "Cancel"));
    const std::optional<QTime> picked = co_await std::move(picking);
    if (!picked || !guard.ok())
        co_return;
    m_values.texts.insert(m_key, CharterEditorRules::timeText(*picked));
    showValue();
    emit edited();
}

} // namespace pelorin
