/*
 * Shows a searchable list of nationalities and hands the chosen code back to the coroutine that
 * opened it. The constructor builds one tile per nationality a single time; typing then only
 * changes which tiles are visible. A tile's subtitle holds its code and doubles as the key that
 * links it to a search result. The dialog ends through ModalOverlay::close(), whose value becomes
 * the result of ask().
 */
#include "app/maritime_cv/maritime_nationality_picker_dialog.h"

#include "app/core/texts.h"
#include "app/ui/app_theme.h"
#include "app/ui/button_text.h"
#include "app/ui/list_tile.h"
#include "app/ui/modal_overlay.h"
#include "app/ui/nautical_icons.h"
#include "app/ui/plain_label.h"
#include "app/ui/scroll_column.h"
#include "app/ui/theme_controller.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSet>
#include <QVBoxLayout>

namespace pelorin {

QCoro::Task<std::optional<QString>> MaritimeNationalityPickerDialog::ask(QWidget* over, QString language)
{
    ModalOptions options;
    options.maxWidth = 520;
    options.maxHeightShare = 0.9;
    QCoro::Task<QVariant> shown = ModalOverlay::present(over, new MaritimeNationalityPickerDialog(language), options);
    const QVariant result = co_await std::move(shown);
    // An invalid variant stands for closing without a choice, which keeps a cancelled dialog apart
    // from one that returned a text.
    if (!result.isValid())
        co_return std::nullopt;
    co_return result.toString();
}

MaritimeNationalityPickerDialog::MaritimeNationalityPickerDialog(const QString& language) : m_language(language)
{
    setObjectName(QStringLiteral("maritimeNationalityPicker"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 20, 24, 16);
    layout->setSpacing(12);
    m_title = plainLabel(pickText(language, "Επιλογή ιθαγένειας", "Choose nationality"), 20, 600,
                         AppTheme::current().scheme.onSurface, this);
    m_title->setObjectName(QStringLiteral("nationalityPickerTitle"));
    layout->addWidget(m_title);

    m_search = new QLineEdit(this);
    m_search->setObjectName(QStringLiteral("nationalityPickerSearch"));
    m_search->setPlaceholderText(pickText(language, "Αναζήτηση χώρας", "Search country"));
    m_search->setAccessibleName(m_search->placeholderText());
    // The icon starts empty because its colour depends on the theme; applyTheme() sets it before
    // the constructor ends.
    m_searchSign = m_search->addAction(QIcon(), QLineEdit::LeadingPosition);
    connect(m_search, &QLineEdit::textChanged, this, &MaritimeNationalityPickerDialog::filter);
    layout->addWidget(m_search);

    auto* scroll = new ScrollColumn(QStringLiteral("nationalityPickerList"), 0, this);
    m_entries = scroll->column();
    // Every entry once, in the language's order; a search only hides the others.
    for (const MaritimeNationality& row : searchMaritimeNationalities(QString(), language)) {
        auto* tile = new ListTile(scroll->canvas());
        tile->setObjectName(QStringLiteral("nationalityEntry_") + row.code);
        tile->setTitle(pickText(language, row.greek, row.english));
        // filter() compares this subtitle with the matching codes, so showing anything else here
        // would make the search hide the wrong tiles.
        tile->setSubtitle(row.code);
        tile->setMinimumHeight(52);
        // The handler outlives the loop and its row, so it captures its own copy of the code.
        const QString code = row.code;
        connect(tile, &ListTile::clicked, this, [this, code] { ModalOverlay::close(this, code); });
        m_entries->addWidget(tile);
    }
    m_entries->addStretch(1);
    layout->addWidget(scroll, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto* cancel = new QPushButton(buttonText(pickText(language, "Ακύρωση", "Cancel")), this);
    cancel->setObjectName(QStringLiteral("nationalityPickerCancel"));
    cancel->setProperty("outlined", true);
    connect(cancel, &QPushButton::clicked, this, [this] { ModalOverlay::close(this); });
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    // This runs after the tiles exist and fills m_shown with every code, so shownCodes() is right
    // before anything is typed. applyTheme() also has to wait for the tiles, since it colours
    // those it finds among the children.
    filter(QString());
    applyTheme();
    connect(&ThemeController::instance(), &ThemeController::changed, this,
            &MaritimeNationalityPickerDialog::applyTheme);
    // The overlay focuses the content's focus widget, so typing goes to the search at once.
    m_search->setFocus();
}

void MaritimeNationalityPickerDialog::applyTheme()
{
    const AppTheme theme = AppTheme::current();
    styleLabel(m_title, 20, 600, theme.scheme.onSurface);
    m_searchSign->setIcon(nauticalIcon(NauticalIcon::Search, 20, theme.scheme.onSurfaceVariant));
    for (ListTile* tile : findChildren<ListTile*>()) {
        tile->setTitleColor(theme.scheme.onSurface);
        tile->setSubtitleColor(theme.scheme.onSurfaceVariant);
    }
}

QSize MaritimeNationalityPickerDialog::sizeHint() const
{
    return QSize(460, 620);
}

// m_shown keeps the order of the search result, while the set built from it serves only for quick
// lookups. The tiles are never moved, so what is visible keeps the order in which the constructor
// added it.
void MaritimeNationalityPickerDialog::filter(const QString& text)
{
    m_shown.clear();
    for (const MaritimeNationality& row : searchMaritimeNationalities(text, m_language))
        m_shown << row.code;
    const QSet<QString> shown(m_shown.begin(), m_shown.end());
    for (int i = 0; i < m_entries->count(); ++i) {
        // The column ends with a stretch, whose layout item has no widget; the cast then gives
        // null and the item is skipped.
        if (auto* tile = qobject_cast<ListTile*>(m_entries->itemAt(i)->widget()))
            tile->setVisible(shown.contains(tile->subtitle()));
    }
}

QStringList MaritimeNationalityPickerDialog::shownCodes() const
{
    return m_shown;
}

} // namespace pelorin
