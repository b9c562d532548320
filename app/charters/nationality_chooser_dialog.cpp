/*
 * Shows a modal list of nationalities that narrows while the user types, and hands the chosen code
 * back to a waiting coroutine. The caller enters through the static ask, which builds the dialog,
 * presents it in the overlay and suspends until the overlay delivers a result. Each row closes the
 * overlay with its code, while the cancel button closes it without one. The list and the row
 * widgets are parallel vectors filled in the same order, and filtering only hides or shows rows,
 * so an index always means the same nationality in both.
 */
#include "app/charters/nationality_chooser_dialog.h"

#include "app/charters/nationality_search.h"
#include "app/core/texts.h"
#include "app/ui/app_theme.h"
#include "app/ui/button_text.h"
#include "app/ui/list_tile.h"
#include "app/ui/modal_overlay.h"
#include "app/ui/nautical_icons.h"
#include "app/ui/plain_label.h"
#include "app/ui/scroll_column.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace pelorin {

namespace {

// A list row with the code at its end.
class NationalityTile : public ListTile {
public:
    NationalityTile(const ManifestNationality& nationality, const QString& language, QWidget* parent) : ListTile(parent)
    {
        const AppTheme theme = AppTheme::current();
        setObjectName(QStringLiteral("nationality_") + nationality.code);
        // The Greek text is pickText's first choice and the English its second. The subtitle swaps
        // the two arguments, which gives it the name the title does not show.
        setTitle(pickText(language, nationality.nameEl, nationality.nameEn));
        setSubtitle(pickText(language, nationality.nameEn, nationality.nameEl));
        setTitleColor(theme.scheme.onSurface);
        setSubtitleColor(theme.scheme.onSurfaceVariant);
        setMinimumHeight(48);
        QLabel* code = plainLabel(nationality.code, 14, 700, &ColorScheme::primary, this);
        // Mouse events over the code pass to the tile beneath, so a click there counts as a click
        // on the row.
        code->setAttribute(Qt::WA_TransparentForMouseEvents);
        row()->addWidget(code, 0, Qt::AlignVCenter);
    }
};

} // namespace

// The list and language are taken by value, so the coroutine's frame owns them and does not depend
// on the caller's variables.
QCoro::Task<std::optional<QString>> NationalityChooserDialog::ask(QWidget* over, std::vector<ManifestNationality> list,
                                                                  QString language)
{
    auto* dialog = new NationalityChooserDialog(std::move(list), language);
    ModalOptions options;
    options.maxWidth = 520;
    options.maxHeightShare = 0.9;
    QCoro::Task<QVariant> shown = ModalOverlay::present(over, dialog, options);
    const QVariant result = co_await std::move(shown);
    // An invalid variant means that no code was chosen. It becomes nullopt, which the caller can
    // tell apart from a string.
    if (!result.isValid())
        co_return std::nullopt;
    co_return result.toString();
}

NationalityChooserDialog::NationalityChooserDialog(std::vector<ManifestNationality> list, const QString& language)
    : m_list(std::move(list))
{
    setObjectName(QStringLiteral("nationalityChooserDialog"));
    const AppTheme theme = AppTheme::current();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 20, 24, 16);
    layout->setSpacing(12);
    QLabel* title = plainLabel(pickText(language, "Επιλογή ιθαγένειας", "Choose nationality"), 20, 600,
                               &ColorScheme::onSurface, this);
    title->setObjectName(QStringLiteral("nationalityChooserTitle"));
    layout->addWidget(title);

    m_search = new QLineEdit(this);
    m_search->setObjectName(QStringLiteral("nationalitySearch"));
    m_search->setPlaceholderText(pickText(language, "Χώρα, εθνικότητα ή κωδικός", "Country, nationality or code"));
    m_search->setAccessibleName(m_search->placeholderText());
    m_search->addAction(nauticalIcon(NauticalIcon::Search, 20, theme.scheme.onSurfaceVariant),
                        QLineEdit::LeadingPosition);
    m_search->setClearButtonEnabled(true);
    connect(m_search, &QLineEdit::textChanged, this, &NationalityChooserDialog::filter);
    layout->addWidget(m_search);

    auto* scroll = new ScrollColumn(QStringLiteral("nationalityList"), 0, this);
    for (const ManifestNationality& nationality : m_list) {
        auto* tile = new NationalityTile(nationality, language, scroll->canvas());
        const QString code = nationality.code;
        // The handler holds its own copy of the code, as it runs long after the loop's local
        // variable is gone.
        connect(tile, &ListTile::clicked, this, [this, code] { ModalOverlay::close(this, code); });
        scroll->column()->addWidget(tile);
        m_tiles.push_back(tile);
    }
    // The stretch takes up the spare height, so the few rows a search leaves stay at the top
    // instead of spreading out.
    scroll->column()->addStretch(1);
    layout->addWidget(scroll, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto* cancel = new QPushButton(buttonText(pickText(language, "Άκυρο", "Cancel")), this);
    cancel->setObjectName(QStringLiteral("nationalityCancel"));
    cancel->setProperty("outlined", true);
    connect(cancel, &QPushButton::clicked, this, [this] { ModalOverlay::close(this); });
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    // Typing goes to the search at once: the overlay focuses the content's focus widget.
    m_search->setFocus();
}

// A fixed preferred size keeps the dialog from asking for a different one as rows are hidden and
// shown.
QSize NationalityChooserDialog::sizeHint() const
{
    return QSize(460, 620);
}

void NationalityChooserDialog::filter(const QString& text)
{
    // The match is a plain substring test, so a trailing blank would have to occur in the searched
    // text too. A search of blanks only becomes empty and shows every row.
    const QString search = text.trimmed();
    for (std::size_t i = 0; i < m_list.size(); ++i)
        m_tiles[i]->setVisible(nationality_search::matches(m_list[i], search));
}

QStringList NationalityChooserDialog::shownCodes() const
{
    QStringList codes;
    for (std::size_t i = 0; i < m_list.size(); ++i) {
        // isHidden reads the row's own state. isVisible would also be false for a matching row
        // whenever a parent is not on screen.
        if (!m_tiles[i]->isHidden())
            codes << m_list[i].code;
    }
    return codes;
}

} // namespace pelorin
