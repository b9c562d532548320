/*
 * Builds the widgets of the expiry report: a summary card with counts and an estimated cost, a
 * scrolling row of filter buttons, and a card for one item. Each function creates its widgets
 * under the given parent, which owns them, and keeps no link to the data, so changed figures need
 * a new widget. Input flows back only from the filter row, through the callback it is given.
 * Object names tie the style rules to single frames.
 */
#include "app/reports/expiry_report_cards.h"

#include "app/core/texts.h"
#include "app/reports/report_signs.h"
#include "app/ui/app_theme.h"
#include "app/ui/button_text.h"
#include "app/ui/chip_flow_layout.h"
#include "app/ui/plain_label.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace pelorin {

namespace {

// Gives a style sheet colour: F44336 with alpha 0.12 becomes "rgba(244, 67, 54, 0.12)".
QString expiryCardTint(const QColor& colour, qreal alpha)
{
    return QStringLiteral("rgba(%1, %2, %3, %4)").arg(colour.red()).arg(colour.green()).arg(colour.blue()).arg(alpha);
}

QWidget* expirySummaryChip(const QString& id, ReportSign sign, int count, const QString& label, const QColor& colour,
                           QWidget* parent)
{
    auto* chip = new QFrame(parent);
    chip->setObjectName(QStringLiteral("chip_") + id);
    // The rule names this one frame because QLabel is itself a QFrame: a bare QFrame rule would
    // also give the icon and both labels a tinted, rounded background. The id becomes part of the
    // selector, so it has to stay a plain identifier such as "soon15".
    chip->setStyleSheet(QStringLiteral("QFrame#chip_%1 { background: %2; border-radius: 12px; }")
                            .arg(id, expiryCardTint(colour, 0.12)));
    auto* row = new QHBoxLayout(chip);
    row->setContentsMargins(10, 6, 12, 6);
    row->setSpacing(6);
    auto* icon = new QLabel(chip);
    icon->setPixmap(reportSignPixmap(sign, 18, colour, chip->devicePixelRatioF()));
    row->addWidget(icon);
    QLabel* number = plainLabel(QString::number(count), 16, 700, colour, chip);
    number->setObjectName(QStringLiteral("chipCount_") + id);
    row->addWidget(number);
    row->addWidget(plainLabel(label, 13, 500, colour, chip));
    return chip;
}

} // namespace

QWidget* expirySummaryCard(const QString& boatName, const ExpiryCounts& counts, double totalCost,
                           const QString& language, const AppTheme& theme, QWidget* parent)
{
    auto* card = new QFrame(parent);
    card->setProperty("card", true);
    card->setObjectName(QStringLiteral("summaryCard"));
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(16, 14, 16, 14);
    column->setSpacing(10);
    // Made without a parent: addLayout() below hands it to the column, while the labels in it
    // already belong to the card.
    auto* head = new QHBoxLayout;
    auto* chart = new QLabel(card);
    chart->setPixmap(reportSignPixmap(ReportSign::Chart, 26, theme.scheme.primary, card->devicePixelRatioF()));
    head->addWidget(chart);
    QLabel* name = plainLabel(boatName, 20, 700, theme.scheme.primary, card);
    name->setObjectName(QStringLiteral("summaryBoatName"));
    head->addWidget(name, 1);
    column->addLayout(head);

    auto* chips = new QWidget(card);
    auto* flow = new ChipFlowLayout(chips, 8);
    // All five chips are added even when their count is 0, so the summary keeps the same shape
    // from boat to boat.
    flow->addWidget(expirySummaryChip(QStringLiteral("expired"), ReportSign::Exclamation, counts.expired,
                                      pickText(language, "Ληγμένα", "Expired"), QColor(0xF4, 0x43, 0x36), chips));
    flow->addWidget(expirySummaryChip(QStringLiteral("soon15"), ReportSign::Warning, counts.soon15,
                                      pickText(language, "<15 μέρες", "<15 days"), QColor(0xFF, 0x98, 0x00), chips));
    flow->addWidget(expirySummaryChip(QStringLiteral("soon60"), ReportSign::Clock, counts.soon60,
                                      pickText(language, "<60 μέρες", "<60 days"), QColor(0xFF, 0xA0, 0x00), chips));
    flow->addWidget(expirySummaryChip(QStringLiteral("missing"), ReportSign::CrossedCart, counts.missing,
                                      pickText(language, "Ελλιπή", "Missing"), QColor(0x9E, 0x9E, 0x9E), chips));
    flow->addWidget(expirySummaryChip(QStringLiteral("missing_all"), ReportSign::CrossedCircle, counts.missingAll,
                                      pickText(language, "Λείπουν", "Absent"), QColor(0xD3, 0x2F, 0x2F), chips));
    column->addWidget(chips);

    // A total of zero or less leaves the whole row out. The amount has two decimals and a point in
    // either language, since QString::number() ignores the locale: 12.5 shows as 12.50.
    if (totalCost > 0) {
        auto* costRow = new QHBoxLayout;
        auto* euro = new QLabel(card);
        euro->setPixmap(
            reportSignPixmap(ReportSign::Euro, 18, theme.scheme.onSurfaceVariant, card->devicePixelRatioF()));
        costRow->addWidget(euro);
        QLabel* cost = plainLabel(pickText(language, "Εκτιμώμενο κόστος: €", "Estimated cost: €")
                                      + QString::number(totalCost, 'f', 2),
                                  14, 600, theme.scheme.onSurface, card);
        cost->setObjectName(QStringLiteral("estimatedCost"));
        costRow->addWidget(cost, 1);
        column->addLayout(costRow);
    }
    return card;
}

QWidget* expiryFilterRow(const QString& selected, const QString& language, const AppTheme& theme, QWidget* parent,
                         const std::function<void(const QString&)>& chosen)
{
    auto* scroll = new QScrollArea(parent);
    scroll->setObjectName(QStringLiteral("filterRow"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The strip fills the width when there is room; when the buttons need more, it keeps its
    // minimum width and scrolls sideways.
    scroll->setWidgetResizable(true);
    auto* strip = new QWidget(scroll);
    auto* row = new QHBoxLayout(strip);
    row->setContentsMargins(0, 4, 0, 4);
    row->setSpacing(8);
    // One call of arg() fills all five places, and %4 stands twice, so a checked button's border
    // takes the colour of its background.
    const QString style
        = QStringLiteral(
              "QPushButton { border: 1px solid %1; border-radius: 15px; padding: 5px 14px; background: %2; color: %3; }"
              " QPushButton:checked { background: %4; color: %5; border-color: %4; }")
              .arg(theme.scheme.outline.name(), theme.scheme.surface.name(), theme.scheme.onSurface.name(),
                   theme.scheme.secondaryContainer.name(), theme.scheme.onSecondaryContainer.name());
    for (const ExpiryFilter& filter : expiryFilters()) {
        const QString id = QLatin1String(filter.id);
        auto* chip = new QPushButton(buttonText(pickText(language, filter.greek, filter.english)), strip);
        chip->setObjectName(QStringLiteral("filter_") + id);
        chip->setCheckable(true);
        // An id that matches no filter leaves every button unchecked.
        chip->setChecked(id == selected);
        chip->setCursor(Qt::PointingHandCursor);
        chip->setStyleSheet(style);
        // A click has already toggled the button when this runs, so clicking the checked one would
        // switch it off; setChecked(true) keeps it on and does not emit clicked again. The other
        // buttons are left as they are here; a row built anew with this id as selected shows it
        // alone. The callback is captured by copy because the reference passed in may not outlive
        // this call, and it runs last, so the lambda does not use the button after the caller's
        // code.
        QObject::connect(chip, &QPushButton::clicked, strip, [chip, id, chosen] {
            chip->setChecked(true);
            chosen(id);
        });
        row->addWidget(chip);
    }
    // Takes up the spare width, so the buttons stay together at the left.
    row->addStretch(1);
    scroll->setWidget(strip);
    // Read only after the buttons are in, since the strip's size hint comes from them. The height
    // is fixed because the vertical scroll bar is off.
    scroll->setFixedHeight(strip->sizeHint().height() + 6);
    return scroll;
}

QWidget* expiryItemCard(const ExpiryReportItem& item, const QDate& today, const QString& language,
                        const AppTheme& theme, QWidget* parent)
{
    // Worked out once, so the border, the sign and the status line share one colour. The date
    // comes from the caller, so that cards built together can be judged by the same day.
    const ExpiryReportStatus status = expiryStatus(item, today, language);
    auto* card = new QFrame(parent);
    card->setObjectName(QStringLiteral("itemCard"));
    // Limited to the card by its name, as otherwise the labels, being frames too, would each get
    // the border.
    card->setStyleSheet(QStringLiteral("QFrame#itemCard { background: %1; border: 1px solid %2; border-radius: 12px; }")
                            .arg(theme.scheme.surfaceContainerLowest.name(), expiryCardTint(status.colour, 0.35)));
    auto* row = new QHBoxLayout(card);
    row->setContentsMargins(12, 10, 12, 10);
    row->setSpacing(12);
    auto* sign = new QLabel(card);
    sign->setObjectName(QStringLiteral("itemSign"));
    sign->setFixedSize(44, 44);
    sign->setAlignment(Qt::AlignCenter);
    sign->setStyleSheet(
        QStringLiteral("background: %1; border-radius: 10px; border: none;").arg(expiryCardTint(status.colour, 0.15)));
    // Indexed by the numeric value of status.sign: 0 gives the crossed circle and 3 the clock. The
    // order has to match that enumeration, and a value beyond 3 would read past the end.
    static const ReportSign signs[] = {ReportSign::CrossedCircle, ReportSign::Exclamation, ReportSign::Warning,
                                       ReportSign::Clock};
    sign->setPixmap(reportSignPixmap(signs[int(status.sign)], 24, status.colour, card->devicePixelRatioF()));
    // Beside two to four lines of text the sign stays level with the name instead of moving to the
    // middle.
    row->addWidget(sign, 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    QLabel* name = plainLabel(item.name(language), 15, 600, theme.scheme.onSurface, card);
    name->setObjectName(QStringLiteral("itemName"));
    texts->addWidget(name);
    QLabel* statusText = plainLabel(status.text, 13, 500, status.colour, card);
    statusText->setObjectName(QStringLiteral("itemStatus"));
    texts->addWidget(statusText);
    // Without a required quantity there is nothing to compare with, so the line is left out; 3 in
    // stock of 5 required reads "3 / 5".
    if (item.requiredQuantity > 0)
        texts->addWidget(plainLabel(pickText(language, "Ποσότητα: ", "Quantity: ")
                                        + QStringLiteral("%1 / %2").arg(item.quantity).arg(item.requiredQuantity),
                                    13, 400, theme.scheme.onSurfaceVariant, card));
    // The cost may be absent, so its presence is tested before its value is read; a cost of 0
    // shows no line, and 4.5 shows as €4.50.
    if (item.cost && *item.cost > 0)
        texts->addWidget(plainLabel(pickText(language, "Κόστος", "Cost") + QStringLiteral(": €")
                                        + QString::number(*item.cost, 'f', 2),
                                    13, 400, theme.scheme.onSurfaceVariant, card));
    row->addLayout(texts, 1);
    return card;
}

} // namespace pelorin
