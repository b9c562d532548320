/*
 * Shows one of three states in a single scrolling column: a busy bar, an error text or the
 * performed services. Each show method empties the column, fills it again and sets m_entries to
 * match, so the widgets and entries() change together. The row buttons alter no data; they emit
 * the entry they belong to, and whoever is connected must call a show method to refresh the list.
 */
#include "app/equipment_services/service_history_dialog.h"

#include "app/core/texts.h"
#include "app/equipment_services/service_history_entry.h"
#include "app/ui/app_theme.h"
#include "app/ui/button_text.h"
#include "app/ui/discard_later.h"
#include "app/ui/modal_overlay.h"
#include "app/ui/nautical_icons.h"
#include "app/ui/plain_label.h"
#include "app/ui/scroll_column.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace pelorin {

namespace {

// The button has a sign and no text, so tip serves both as the tooltip and as the name that screen
// readers announce.
QPushButton* historyRowButton(NauticalIcon sign, const QColor& colour, const QString& name, const QString& tip,
                              QWidget* parent)
{
    auto* button = new QPushButton(parent);
    button->setObjectName(name);
    button->setToolTip(tip);
    button->setAccessibleName(tip);
    button->setIcon(nauticalIcon(sign, 22, colour));
    button->setIconSize(QSize(22, 22));
    button->setFlat(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setFixedSize(40, 36);
    return button;
}

} // namespace

ServiceHistoryDialog::ServiceHistoryDialog(const QString& serviceName, const QString& language, bool canEdit,
                                           bool canDelete)
    : m_language(language), m_canEdit(canEdit), m_canDelete(canDelete)
{
    setObjectName(QStringLiteral("serviceHistoryDialog"));
    const AppTheme theme = AppTheme::current();
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(20, 20, 20, 12);
    outer->setSpacing(10);
    QLabel* title = plainLabel(pickText(language, "ΙΣΤΟΡΙΚΟ: ", "HISTORY: ") + serviceName, 18, 700,
                               theme.scheme.onSurface, this);
    title->setObjectName(QStringLiteral("serviceHistoryTitle"));
    title->setAlignment(Qt::AlignCenter);
    title->setWordWrap(true);
    outer->addWidget(title);

    auto* scroll = new ScrollColumn(QStringLiteral("serviceHistoryList"), 0, this);
    // Room for about three entries before the list scrolls.
    scroll->setMinimumHeight(380);
    // The show methods create their widgets on m_canvas and place them in m_list, so both must be
    // set before showLoading runs at the end of this constructor.
    m_canvas = scroll->canvas();
    m_list = scroll->column();
    outer->addWidget(scroll, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto* close = new QPushButton(buttonText(pickText(language, "ΚΛΕΙΣΙΜΟ", "CLOSE")), this);
    close->setObjectName(QStringLiteral("serviceHistoryClose"));
    close->setFlat(true);
    connect(close, &QPushButton::clicked, this, [this] { ModalOverlay::close(this); });
    buttons->addWidget(close);
    outer->addLayout(buttons);
    setMinimumWidth(380);
    showLoading();
}

void ServiceHistoryDialog::clearList()
{
    clearLayoutLater(m_list);
}

void ServiceHistoryDialog::showLoading()
{
    clearList();
    // No value means that nothing is loaded, which differs from an empty vector: a finished load
    // that found no entries.
    m_entries.reset();
    auto* progress = new QProgressBar(m_canvas);
    progress->setObjectName(QStringLiteral("serviceHistoryLoading"));
    // A minimum and maximum of 0 make Qt show a busy bar without progress, as the length of the
    // load is not known.
    progress->setRange(0, 0);
    progress->setTextVisible(false);
    progress->setMaximumHeight(6);
    m_list->addWidget(progress);
    m_list->addStretch(1);
}

void ServiceHistoryDialog::showFailure(const QString& text)
{
    clearList();
    // Entries from an earlier load are dropped too, so entries() does not go on offering rows that
    // the message has replaced.
    m_entries.reset();
    QLabel* failure = plainLabel(text, 14, 500, AppTheme::current().scheme.error, m_canvas);
    failure->setObjectName(QStringLiteral("serviceHistoryFailure"));
    failure->setWordWrap(true);
    m_list->addWidget(failure);
    m_list->addStretch(1);
}

// Rows appear in the order of the vector. Nothing here sorts, so the newest-first order has to
// come from the caller.
void ServiceHistoryDialog::showEntries(std::vector<ServiceHistoryRecord> entries)
{
    clearList();
    m_entries = std::move(entries);
    // The parameter has been moved from by now, so the rows are read from the member.
    const std::vector<ServiceHistoryRecord>& shown = *m_entries;
    if (shown.empty()) {
        QLabel* empty = plainLabel(pickText(m_language, "Δεν υπάρχει ιστορικό.", "No history yet."), 14, 400,
                                   AppTheme::current().scheme.onSurfaceVariant, m_canvas);
        empty->setObjectName(QStringLiteral("serviceHistoryEmpty"));
        empty->setAlignment(Qt::AlignCenter);
        m_list->addWidget(empty);
    }
    for (size_t i = 0; i < shown.size(); ++i) {
        // Dividers go only between rows: three entries get two, a single entry gets none.
        if (i > 0) {
            auto* divider = new QFrame(m_canvas);
            divider->setObjectName(QStringLiteral("serviceHistoryDivider"));
            divider->setFixedHeight(1);
            divider->setStyleSheet(QStringLiteral("background: %1;").arg(AppTheme::current().divider.color.name()));
            m_list->addWidget(divider);
        }
        m_list->addWidget(entryRow(shown[i]));
    }
    // The stretch takes up the spare height, so a short list stays at the top instead of spreading
    // over the column.
    m_list->addStretch(1);
}

QWidget* ServiceHistoryDialog::entryRow(const ServiceHistoryRecord& entry)
{
    const AppTheme theme = AppTheme::current();
    auto* row = new QWidget(m_canvas);
    row->setObjectName(QStringLiteral("serviceHistoryEntry"));
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(4, 8, 0, 8);
    line->setSpacing(4);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    QLabel* title = plainLabel(ServiceHistoryEntry::title(entry, m_language), 14, 600, theme.scheme.onSurface, row);
    title->setObjectName(QStringLiteral("serviceHistoryEntryTitle"));
    texts->addWidget(title);
    for (const QString& detail : ServiceHistoryEntry::details(entry)) {
        QLabel* label = plainLabel(detail, 13, 400, theme.scheme.onSurfaceVariant, row);
        label->setObjectName(QStringLiteral("serviceHistoryEntryDetail"));
        label->setWordWrap(true);
        texts->addWidget(label);
    }
    // The stretch of 1 gives the texts the remaining width and keeps the buttons at the right
    // edge.
    line->addLayout(texts, 1);
    // Without the right, the button is not created at all rather than shown disabled.
    if (m_canEdit) {
        QPushButton* edit = historyRowButton(NauticalIcon::Edit, AppTheme::current().scheme.primary,
                                             QStringLiteral("serviceHistoryEdit"),
                                             pickText(m_language, "Επεξεργασία", "Edit"), row);
        // The record is captured by value: entry refers into m_entries, which a later show call
        // resets or replaces, and the click comes after this method has returned.
        connect(edit, &QPushButton::clicked, this, [this, entry] { emit editRequested(entry); });
        line->addWidget(edit, 0, Qt::AlignTop);
    }
    if (m_canDelete) {
        QPushButton* remove = historyRowButton(NauticalIcon::Delete, AppTheme::current().scheme.error,
                                               QStringLiteral("serviceHistoryDelete"),
                                               pickText(m_language, "Διαγραφή", "Delete"), row);
        connect(remove, &QPushButton::clicked, this, [this, entry] { emit deleteRequested(entry); });
        line->addWidget(remove, 0, Qt::AlignTop);
    }
    return row;
}

} // namespace pelorin
