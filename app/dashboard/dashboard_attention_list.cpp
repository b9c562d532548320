/*
 * Shows the model's filtered items as a card of tappable rows under a heading with their count,
 * and offers a separate notice about gaps in the data. The whole list is built in the constructor
 * from the model's state at that moment, so a changed filter or expansion shows only in a newly
 * built list. A row reports its item through itemTapped(), while the toggle under the card writes
 * straight to the model. Two helpers map an item's type string to an icon and a colour.
 */
#include "app/dashboard/dashboard_attention_list.h"

#include "app/core/language_controller.h"
#include "app/core/texts.h"
#include "app/dashboard/dashboard_model.h"
#include "app/ui/app_theme.h"
#include "app/ui/button_text.h"
#include "app/ui/fleet_icons.h"
#include "app/ui/nautical_icons.h"
#include "app/ui/plain_label.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace pelorin {

namespace {

// Must know the same type strings as attentionListColour(). An unknown type gets the same icon as
// a shortage, and only the colour then tells the two apart.
NauticalIcon attentionListIcon(const QString& type)
{
    if (type == QLatin1String("expired") || type == QLatin1String("service_overdue"))
        return NauticalIcon::ErrorCircle;
    if (type == QLatin1String("shortage"))
        return NauticalIcon::Description;
    if (type == QLatin1String("expiring"))
        return NauticalIcon::NotificationsActive;
    if (type == QLatin1String("service"))
        return NauticalIcon::Build;
    return NauticalIcon::Description;
}

// Expired items and overdue services share the error colour; a type not listed falls back to the
// muted text colour instead of failing.
QColor attentionListColour(const QString& type, const ColorScheme& scheme)
{
    if (type == QLatin1String("expired") || type == QLatin1String("service_overdue"))
        return scheme.error;
    if (type == QLatin1String("shortage"))
        return scheme.tertiary;
    if (type == QLatin1String("expiring"))
        return scheme.primary;
    if (type == QLatin1String("service"))
        return scheme.secondary;
    return scheme.onSurfaceVariant;
}

} // namespace

DashboardAttentionList::DashboardAttentionList(DashboardModel& model, QWidget* parent) : QWidget(parent)
{
    const QString lang = LanguageController::instance().language();
    const AppTheme theme = AppTheme::current();
    // One copy serves the whole build, so the heading, the rows and the toggle agree on the count.
    const std::vector<AttentionItem> items = model.visibleItems();
    QWidget* block = this;
    block->setObjectName(QStringLiteral("attentionList"));
    auto* column = new QVBoxLayout(block);
    column->setContentsMargins(0, 8, 0, 0);
    column->setSpacing(8);
    // Counts every item that passes the filter, also those the preview leaves out.
    QLabel* heading = plainLabel(attention_list::filterLabel(model.attentionFilter(), model.expiryWindowDays(), lang)
                                     + QStringLiteral(" (") + QString::number(items.size()) + QStringLiteral(")"),
                                 18, 700, theme.scheme.onSurface, block);
    heading->setObjectName(QStringLiteral("attentionHeading"));
    column->addWidget(heading);
    auto* card = new QFrame(block);
    card->setProperty("card", true);
    // Bound to the object name because the dividers and labels inside are QFrames too and would
    // each get a border.
    card->setStyleSheet(QStringLiteral("QFrame#attentionCard { border: 1px solid %1; border-radius: 12px; }")
                            .arg(theme.scheme.outlineVariant.name()));
    card->setObjectName(QStringLiteral("attentionCard"));
    auto* rows = new QVBoxLayout(card);
    rows->setContentsMargins(4, 4, 4, 4);
    rows->setSpacing(0);
    // With no items the row loop below runs zero times, so this message is the card's only
    // content.
    if (items.empty()) {
        auto* empty = new QHBoxLayout;
        auto* icon = new QLabel(card);
        icon->setPixmap(
            nauticalPixmap(NauticalIcon::CheckCircle, 24, theme.scheme.onSurfaceVariant, devicePixelRatioF()));
        empty->addWidget(icon);
        QLabel* text = plainLabel(
            pickText(lang, "Δεν βρέθηκαν εκκρεμότητες με αυτό το φίλτρο.", "No pending items match this filter."), 14,
            400, theme.scheme.onSurfaceVariant, card);
        text->setObjectName(QStringLiteral("attentionEmpty"));
        empty->addWidget(text, 1);
        empty->setContentsMargins(12, 16, 12, 16);
        rows->addLayout(empty);
    }
    // The smaller of the two numbers keeps items[i] in range when the list is shorter than the
    // preview.
    const std::size_t shown = model.showAllAttention() ? items.size() : std::min<std::size_t>(items.size(), kPreview);
    for (std::size_t i = 0; i < shown; ++i) {
        const AttentionItem& item = items[i];
        // Dividers go between rows only: three rows get two.
        if (i > 0) {
            auto* divider = new QFrame(card);
            divider->setFrameShape(QFrame::HLine);
            divider->setStyleSheet(QStringLiteral("color: %1;").arg(theme.scheme.outlineVariant.name()));
            rows->addWidget(divider);
        }
        auto* row = new QPushButton(card);
        row->setObjectName(QStringLiteral("attentionRow%1").arg(i));
        row->setFlat(true);
        row->setCursor(Qt::PointingHandCursor);
        // The visible label is limited in height below, so the tooltip is where a long one can be
        // read in full.
        row->setToolTip(item.label);
        row->setStyleSheet(QStringLiteral("QPushButton { border: none; text-align: left; }"));
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(12, 8, 12, 8);
        auto* icon = new QLabel(row);
        icon->setPixmap(nauticalPixmap(attentionListIcon(item.type), 24, attentionListColour(item.type, theme.scheme),
                                       devicePixelRatioF()));
        line->addWidget(icon);
        auto* texts = new QVBoxLayout;
        texts->setSpacing(2);
        QLabel* label = plainLabel(item.label, 15, 600, theme.scheme.onSurface, row);
        // Room for two lines and 2 pixels to spare: a line spacing of 20 gives a limit of 42.
        label->setMaximumHeight(2 * QFontMetrics(label->font()).lineSpacing() + 2);
        texts->addWidget(label);
        texts->addWidget(plainLabel(item.subtitle, 13, 400, theme.scheme.onSurfaceVariant, row));
        line->addLayout(texts, 1);
        auto* chevron = new QLabel(row);
        chevron->setObjectName(QStringLiteral("attentionChevron"));
        chevron->setPixmap(
            fleetPixmap(FleetIcon::ChevronRight, 20, theme.scheme.onSurfaceVariant, devicePixelRatioF()));
        line->addWidget(chevron);
        // The labels lie on top of the button. Made transparent to the mouse, they let hover and
        // clicks reach the button, so the whole row reacts as one.
        for (QLabel* child : row->findChildren<QLabel*>())
            child->setAttribute(Qt::WA_TransparentForMouseEvents);
        // As tall as its texts need at the width it gets: a height fixed before the row had a
        // width kept room for a second title line that a wide window never uses.
        QSizePolicy rowPolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        rowPolicy.setHeightForWidth(true);
        row->setSizePolicy(rowPolicy);
        // The item is captured by value: the vector it comes from is local and gone once the
        // constructor returns.
        connect(row, &QPushButton::clicked, this, [this, item] { emit itemTapped(item); });
        rows->addWidget(row);
    }
    column->addWidget(card);
    // Exactly kPreview items need no toggle, as all of them are already shown. The test uses the
    // full count, so the button stays in the expanded list and can collapse it again.
    if (items.size() > std::size_t(kPreview)) {
        const bool all = model.showAllAttention();
        auto* toggle = new QPushButton(block);
        toggle->setObjectName(QStringLiteral("viewAllButton"));
        toggle->setFlat(true);
        toggle->setCursor(Qt::PointingHandCursor);
        // The count and closing bracket belong to the collapsed text only, since + binds tighter
        // than the conditional: nine items give "View all (9)", the expanded list plain "Show
        // less".
        toggle->setText(buttonText(all ? pickText(lang, "Λιγότερα", "Show less")
                                       : pickText(lang, "Προβολή όλων (", "View all (") + QString::number(items.size())
                                           + QStringLiteral(")")));
        toggle->setIcon(
            nauticalIcon(all ? NauticalIcon::ArrowUpward : NauticalIcon::ArrowForward, 16, theme.scheme.primary));
        // Asks for the opposite of what this list was built with. The lambda keeps a pointer to
        // the model, so the model must outlive the list; the list itself does not change here.
        connect(toggle, &QPushButton::clicked, this, [model = &model, all] { model->setShowAllAttention(!all); });
        column->addWidget(toggle, 0, Qt::AlignRight);
    }
}

// Collects up to two lines and returns them as one label under the given parent, or null when
// there is nothing to report, so a caller must check before adding it to a layout.
QWidget* DashboardAttentionList::dataNotice(const DashboardModel& model, bool medicalShown, QWidget* parent)
{
    const QString lang = LanguageController::instance().language();
    const AppTheme theme = AppTheme::current();
    const AttentionSummary& summary = model.summary();
    QStringList lines;
    // The line on shortages is held back when the caller shows no medical part; the line on expiry
    // dates below does not depend on that.
    if (!summary.quantitiesComplete && medicalShown)
        lines << pickText(
            lang,
            "Οι ελλείψεις χρειάζονται διαθέσιμες απαιτούμενες ποσότητες και ποσότητες επί σκάφους. Ελέγχονται μόνο "
            "οι εγγραφές που φορτώθηκαν.",
            "Shortages require both required and on-board quantities. Only loaded records are checked.");
    // Three such records give "3 records have no valid expiry date."; zero adds no line.
    if (summary.invalidExpiry > 0)
        lines << QString::number(summary.invalidExpiry)
                + pickText(lang, " εγγραφές δεν έχουν έγκυρη ημερομηνία λήξης.", " records have no valid expiry date.");
    if (lines.isEmpty())
        return nullptr;
    QLabel* notice = plainLabel(lines.join(QLatin1Char('\n')), 13, 400, theme.scheme.onSurfaceVariant, parent);
    notice->setObjectName(QStringLiteral("dataNotice"));
    notice->setContentsMargins(0, 0, 0, 16);
    return notice;
}

} // namespace pelorin
