/*
 * Shows one option group of the CV form as a button with a count and a row of removable chips. The
 * widget keeps no selection of its own: clicks go to the screen through openSelection,
 * setKeySelected and removeCustomEntry, and refresh builds the chips anew from the form it is
 * given. m_group picks the group's row, so it must be a name that maritimeCvGroup knows, or
 * refresh throws.
 */
#include "app/maritime_cv/maritime_cv_multi_select.h"

#include "app/core/texts.h"
#include "app/maritime_cv/maritime_cv_screen.h"
#include "app/ui/app_theme.h"
#include "app/ui/button_text.h"
#include "app/ui/chip_flow_layout.h"
#include "app/ui/discard_later.h"
#include "app/ui/nautical_icons.h"
#include "app/ui/plain_label.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace pelorin {

MaritimeCvMultiSelect::MaritimeCvMultiSelect(MaritimeCvScreen* screen, const QString& group, const QString& title,
                                             const QString& language, QWidget* parent)
    : QWidget(parent), m_screen(screen), m_group(group), m_language(language)
{
    setObjectName(QStringLiteral("cvMultiSelect_") + group);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 4, 0, 4);
    column->setSpacing(6);
    column->addWidget(plainLabel(title, 14, 600, &ColorScheme::onSurface, this));
    m_button = new QPushButton(this);
    m_button->setObjectName(QStringLiteral("cvSelectOptions_") + group);
    m_button->setProperty("outlined", true);
    m_button->setCursor(Qt::PointingHandCursor);
    m_button->setMinimumHeight(40);
    connect(m_button, &QPushButton::clicked, this, [this] { m_screen->openSelection(m_group); });
    auto* buttonRow = new QHBoxLayout;
    buttonRow->addWidget(m_button);
    buttonRow->addStretch(1);
    column->addLayout(buttonRow);
    m_chips = new QWidget(this);
    m_chips->setObjectName(QStringLiteral("cvChips_") + group);
    m_flow = new ChipFlowLayout(m_chips);
    column->addWidget(m_chips);
}

void MaritimeCvMultiSelect::refresh(const MaritimeCvForm& form)
{
    const MaritimeCvGroup& group = maritimeCvGroup(m_group);
    const std::set<QString>& keys = form.*group.keys;
    const QStringList& custom = form.*group.custom;
    // Listed keys and own entries are counted together: 3 keys and 2 own entries show as (5).
    m_button->setText(buttonText(pickText(m_language, "Επιλογές", "Select options")
                                 + QStringLiteral(" (%1)").arg(qsizetype(keys.size()) + custom.size())));
    // A chip's own click may be what got here: the old ones go once it has returned.
    clearLayoutLater(m_flow);
    // Walking the table instead of the set puts the chips in table order. A key outside the table
    // would be counted on the button yet get no chip; fromMap drops such keys when it reads a CV.
    for (const ListingOption& option : group.options()) {
        if (!keys.count(option.key))
            continue;
        const QString key = option.key;
        m_flow->addWidget(chip(QStringLiteral("cvChip_%1_%2").arg(m_group, key), option.label(m_language),
                               [this, key] { m_screen->setKeySelected(m_group, key, false); }));
    }
    for (qsizetype i = 0; i < custom.size(); ++i) {
        // The handler removes by text, captured by value, so it does not depend on a position that
        // shifts when an earlier entry goes. The position is used only for the object name, which
        // keeps free text out of the style sheet selector that chip() builds from it.
        const QString entry = custom.at(i);
        m_flow->addWidget(chip(QStringLiteral("cvCustomChip_%1_%2").arg(m_group).arg(i), entry,
                               [this, entry] { m_screen->removeCustomEntry(m_group, entry); }));
    }
    // Without chips the area is hidden, so the column keeps no gap for it.
    m_chips->setVisible(m_flow->count() > 0);
    m_flow->invalidate();
}

// Builds the chip as a child of m_chips but leaves placing it to the caller. The remove callback
// runs on a click of the cross and should only ask the screen for the change.
QWidget* MaritimeCvMultiSelect::chip(const QString& objectName, const QString& label, std::function<void()> remove)
{
    const AppTheme theme = AppTheme::current();
    auto* chip = new QFrame(m_chips);
    chip->setObjectName(objectName);
    // The #name selector limits the border and background to this frame; a bare declaration would
    // also reach the label and the button inside it.
    chip->setStyleSheet(
        QStringLiteral("QFrame#%1 { background-color: %2; border: 1px solid %3; border-radius: 8px; }")
            .arg(objectName, theme.scheme.secondaryContainer.name(), theme.scheme.outlineVariant.name()));
    auto* row = new QHBoxLayout(chip);
    row->setContentsMargins(10, 3, 4, 3);
    row->setSpacing(2);
    QLabel* text = plainLabel(label, 13, 500, &ColorScheme::onSecondaryContainer, chip);
    // One line: a long own entry is cut, the whole of it in the tooltip.
    text->setWordWrap(false);
    text->setText(text->fontMetrics().elidedText(label, Qt::ElideRight, 400));
    text->setToolTip(label);
    row->addWidget(text);
    auto* close = new QToolButton(chip);
    close->setObjectName(objectName + QStringLiteral("_remove"));
    close->setAutoRaise(true);
    close->setCursor(Qt::PointingHandCursor);
    close->setIcon(nauticalIcon(NauticalIcon::Close, 14, theme.scheme.onSecondaryContainer));
    // The button shows only an icon, so its accessible name carries both the action and the entry,
    // as in "Remove English".
    close->setAccessibleName(pickText(m_language, "Αφαίρεση", "Remove") + QStringLiteral(" ") + label);
    connect(close, &QToolButton::clicked, this, std::move(remove));
    row->addWidget(close);
    return chip;
}

} // namespace pelorin
