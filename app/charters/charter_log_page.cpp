/*
 * Builds the log window and reports what was picked in it. ask() presents the page and waits; each
 * button closes the overlay, with a Choice or with nothing, and that becomes the result of ask().
 * The entries never change while the page lives, so a changed log needs a new page. Without the
 * right to edit, neither the start buttons nor the edit buttons are built, and the page can then
 * only end without a choice.
 */
#include "app/charters/charter_log_page.h"

#include "app/charters/charter_editor_icons.h"
#include "app/charters/charter_log_icons.h"
#include "app/core/texts.h"
#include "app/ui/app_theme.h"
#include "app/ui/button_text.h"
#include "app/ui/form_dialog.h"
#include "app/ui/modal_overlay.h"
#include "app/ui/nautical_icons.h"
#include "app/ui/plain_label.h"
#include "app/ui/scroll_column.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace pelorin {

namespace {

constexpr int kCharterLogPageWidth = 480;

} // namespace

QCoro::Task<std::optional<CharterLogPage::Choice>>
CharterLogPage::ask(QWidget* over, QString language, std::vector<CharterLogEntry> entries, bool mayEdit)
{
    auto* page = new CharterLogPage(language, std::move(entries), mayEdit);
    ModalOptions options;
    options.maxWidth = kCharterLogPageWidth;
    options.maxHeightShare = 0.85;
    QCoro::Task<std::optional<Choice>> shown = presentForm<Choice>(over, page, options);
    co_return co_await std::move(shown);
}

// The entries are moved into the member, so the body has to read m_entries and not the parameter.
CharterLogPage::CharterLogPage(const QString& language, std::vector<CharterLogEntry> entries, bool mayEdit)
    : m_language(language), m_entries(std::move(entries)), m_mayEdit(mayEdit)
{
    setObjectName(QStringLiteral("charterLogPage"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 20, 24, 16);
    layout->setSpacing(12);
    QLabel* title = plainLabel(pickText(language, "Ημερολόγιο ναύλου", "Charter log"), 20, 600, &ColorScheme::onSurface,
                               this);
    title->setObjectName(QStringLiteral("charterLogTitle"));
    layout->addWidget(title);

    auto* scroll = new ScrollColumn(QStringLiteral("charterLogScroll"), 8, this);
    scroll->column()->setContentsMargins(0, 0, 12, 0);
    QWidget* canvas = scroll->canvas();
    if (m_mayEdit) {
        scroll->column()->addWidget(buildNewButtons(canvas));
        auto* divider = new QFrame(canvas);
        divider->setProperty("divider", true);
        scroll->column()->addWidget(divider);
    }
    // Stands below the start buttons when those are there; a member who may not edit sees it too.
    if (m_entries.empty()) {
        QLabel* empty = plainLabel(pickText(language, "Δεν υπάρχουν ακόμη καταχωρίσεις.", "No entries yet."), 14, 400,
                                   &ColorScheme::onSurfaceVariant, canvas);
        empty->setObjectName(QStringLiteral("charterLogEmpty"));
        scroll->column()->addWidget(empty);
    }
    // The index goes into each card's edit button and is used again at the click, so it must count
    // in the order of m_entries.
    for (int index = 0; index < int(m_entries.size()); ++index)
        scroll->column()->addWidget(buildEntry(index, canvas));
    // Takes up the spare height, so a few cards stay together at the top instead of spreading out.
    scroll->column()->addStretch(1);
    // The scroll area alone gets the stretch, which keeps the title above it and the close button
    // below it in view however long the log is.
    layout->addWidget(scroll, 1);

    auto* actions = new QHBoxLayout;
    actions->addStretch(1);
    auto* close = new QPushButton(buttonText(pickText(language, "Κλείσιμο", "Close")), this);
    close->setObjectName(QStringLiteral("charterLogClose"));
    close->setFlat(true);
    // Closes without a value, which reaches the caller of ask() as no choice.
    connect(close, &QPushButton::clicked, this, [this] { ModalOverlay::close(this); });
    actions->addWidget(close);
    layout->addLayout(actions);
}

QSize CharterLogPage::sizeHint() const
{
    // Only the width is raised, since a height of 0 never wins: a hint of 300 by 500 becomes 480
    // by 500, and one 520 wide stays as it is.
    return QWidget::sizeHint().expandedTo(QSize(kCharterLogPageWidth, 0));
}

QWidget* CharterLogPage::buildNewButtons(QWidget* parent)
{
    const AppTheme theme = AppTheme::current();
    auto* box = new QWidget(parent);
    // Two to a row: the three Greek labels do not fit the width side by side.
    auto* grid = new QGridLayout(box);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(8);
    struct Start {
        const char* kind;
        const char* objectName;
        QIcon icon;
        const char* style; // "filled", "outlined" or "text"
    };
    // The first text of each row is the kind that is stored with a new entry and that
    // CharterLogRules::label() looks up, so changing it here alone would break the match. The icon
    // on the filled button takes the onPrimary colour, the other two take primary.
    const Start starts[] = {
        {"departure", "charterLogDeparted", charterSignIcon(CharterSign::Sailing, 18, theme.scheme.onPrimary),
         "filled"},
        {"arrival", "charterLogArrived", charterLogIcon(CharterLogSign::Flag, 18, theme.scheme.primary), "outlined"},
        {"waypoint", "charterLogWaypoint", charterLogIcon(CharterLogSign::Place, 18, theme.scheme.primary), "text"},
    };
    int index = 0;
    for (const Start& start : starts) {
        // Made into a string of its own for the click handler, which runs long after this loop has
        // ended.
        const QString kind = QLatin1String(start.kind);
        auto* button = new QPushButton(start.icon, buttonText(CharterLogRules::label(kind, m_language)), box);
        button->setObjectName(QLatin1String(start.objectName));
        button->setCursor(Qt::PointingHandCursor);
        // The text is compared, as == would compare addresses. "filled" matches neither branch and
        // keeps the button's default look.
        if (qstrcmp(start.style, "outlined") == 0)
            button->setProperty("outlined", true);
        else if (qstrcmp(start.style, "text") == 0)
            button->setFlat(true);
        button->setMinimumHeight(40);
        connect(button, &QPushButton::clicked, this, [this, kind] {
            // The empty entry marks this as a new one; the edit button of a card fills it.
            ModalOverlay::close(this, QVariant::fromValue(Choice{kind, std::nullopt}));
        });
        // Index 0 goes to row 0, column 0, index 1 to row 0, column 1, and index 2 to row 1,
        // column 0.
        grid->addWidget(button, index / 2, index % 2);
        ++index;
    }
    return box;
}

QWidget* CharterLogPage::buildEntry(int index, QWidget* parent)
{
    const AppTheme theme = AppTheme::current();
    const CharterLogEntry& entry = m_entries[size_t(index)];
    auto* card = new QFrame(parent);
    card->setObjectName(QStringLiteral("charterLogEntry"));
    card->setProperty("card", true);
    auto* row = new QHBoxLayout(card);
    row->setContentsMargins(12, 10, 8, 10);
    row->setSpacing(12);
    auto* icon = new QLabel(card);
    // The same pin is used for every kind, so only the label tells a departure from an arrival.
    // The pixel ratio is passed on because a label shows a ready pixmap.
    icon->setPixmap(charterLogPixmap(CharterLogSign::Place, 22, theme.scheme.primary, devicePixelRatioF()));
    row->addWidget(icon, 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    QLabel* label = plainLabel(CharterLogRules::label(entry.kind, m_language), 15, 600, &ColorScheme::onSurface, card);
    label->setObjectName(QStringLiteral("charterLogEntryLabel"));
    texts->addWidget(label);
    QLabel* time = plainLabel(CharterLogRules::timeText(entry.values.recordedAt), 13, 400,
                              &ColorScheme::onSurfaceVariant, card);
    time->setObjectName(QStringLiteral("charterLogEntryTime"));
    texts->addWidget(time);
    const QString detail = CharterLogRules::detail(entry.values, m_language);
    // Place, position and wind force are all optional; with none of them the line is left out, so
    // the card shows no blank row.
    if (!detail.isEmpty()) {
        QLabel* detailLine = plainLabel(detail, 13, 400, &ColorScheme::onSurfaceVariant, card);
        detailLine->setObjectName(QStringLiteral("charterLogEntryDetail"));
        texts->addWidget(detailLine);
    }
    row->addLayout(texts, 1);
    if (m_mayEdit) {
        auto* edit = new QToolButton(card);
        edit->setObjectName(QStringLiteral("charterLogEntryEdit"));
        edit->setIcon(nauticalIcon(NauticalIcon::Edit, 20, theme.scheme.primary));
        edit->setToolTip(pickText(m_language, "Επεξεργασία εγγραφής", "Edit entry"));
        // The button shows only an icon, so a screen reader needs this name to have something to
        // say.
        edit->setAccessibleName(edit->toolTip());
        edit->setCursor(Qt::PointingHandCursor);
        edit->setAutoRaise(true);
        // The index is enough to find the entry later because m_entries is const; the entry itself
        // is copied into the Choice at the click.
        connect(edit, &QToolButton::clicked, this, [this, index, kind = entry.kind] {
            ModalOverlay::close(this, QVariant::fromValue(Choice{kind, m_entries[size_t(index)]}));
        });
        row->addWidget(edit, 0, Qt::AlignTop);
    }
    return card;
}

} // namespace pelorin
