/*
 * Turns a click into a calendar dialog: pick() starts it at the current date, awaits the answer,
 * stores a picked date in m_date and has showDate() put it on the button.
 */
#include "app/ui/date_button.h"

#include "app/core/texts.h"
#include "app/ui/button_text.h"
#include "app/ui/dialogs.h"
#include "app/ui/screen_guard.h"

namespace pelorin {

DateButton::DateButton(QDate date, QString language, Format format, QWidget* parent)
    : QPushButton(parent), m_date(date), m_language(std::move(language)), m_format(std::move(format))
{
    setProperty("outlined", true);
    connect(this, &QPushButton::clicked, this, [this] { pick(); });
    showDate();
}

QCoro::Task<> DateButton::pick()
{
    ScreenGuard guard(this);
    QCoro::Task<std::optional<QDate>> picking = Dialogs::pickDate(
        this, pickText(m_language, "Ημερομηνία", "Date"), m_date, QDate(2000, 1, 1), QDate(2100, 1, 1),
        QStringLiteral("OK"), pickText(m_language, "ΑΚΥΡΟ", "CANCEL"));
    const std::optional<QDate> picked = co_await std::move(picking);
    // A cancelled calendar keeps the old date. The guard is asked before any member is touched,
    // since other code runs during the await.
    if (!picked || !guard.ok())
        co_return;
    m_date = *picked;
    showDate();
}

void DateButton::showDate()
{
    setText(buttonText(QStringLiteral("📅  ") + m_format(m_date)));
}

} // namespace pelorin
