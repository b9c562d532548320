/*
 * Fills a page with a header, one fold card for each row of the chosen table and a closing note.
 * The kind given at construction selects the table, the sign and the page title, and a row's
 * position selects its drawing. rebuild() makes the list afresh at construction and at each theme
 * change, because the colours are fixed in pixmaps and style sheets when these are made. Open
 * cards are carried over a rebuild by their object names, so the names must come out the same each
 * time.
 */
#include "app/nautical_reference/colregs_reference_screen.h"

#include "app/core/language_controller.h"
#include "app/core/texts.h"
#include "app/nautical_reference/colregs_diagram.h"
#include "app/nautical_reference/colregs_drawing.h"
#include "app/nautical_reference/colregs_light_patterns.h"
#include "app/nautical_reference/reference_fold_card.h"
#include "app/nautical_reference/reference_icons.h"
#include "app/nautical_reference/reference_page_parts.h"
#include "app/ui/app_theme.h"
#include "app/ui/centred_list.h"
#include "app/ui/nautical_app_bar.h"
#include "app/ui/page_frame.h"
#include "app/ui/plain_label.h"
#include "app/ui/theme_controller.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace pelorin {

namespace {

// Priority leaves the switch by break and takes the return below it, as in the two similar
// functions further down, so there is a result on each path.
ReferenceSign colregsReferenceSign(ColregsReferenceKind kind)
{
    switch (kind) {
    case ColregsReferenceKind::lights:
        return ReferenceSign::LightBulb;
    case ColregsReferenceKind::sounds:
        return ReferenceSign::Speaker;
    case ColregsReferenceKind::priority:
        break;
    }
    return ReferenceSign::Boat;
}

// Part of the cards' object names, as in colregsRow_lights_0. It is not translated, so the names
// do not depend on the language.
QString colregsReferenceKey(ColregsReferenceKind kind)
{
    switch (kind) {
    case ColregsReferenceKind::lights:
        return QStringLiteral("lights");
    case ColregsReferenceKind::sounds:
        return QStringLiteral("sounds");
    case ColregsReferenceKind::priority:
        break;
    }
    return QStringLiteral("priority");
}

// Short and prolonged blasts as bars, left to right.
QWidget* colregsBlastStripWidget(int row, QWidget* parent)
{
    auto* strip = new QWidget(parent);
    strip->setObjectName(QStringLiteral("colregsBlastStrip"));
    auto* bars = new QHBoxLayout(strip);
    bars->setContentsMargins(0, 4, 0, 4);
    bars->setSpacing(8);
    const QColor colour = AppTheme::current().scheme.primary;
    // The row's position picks the bar sizes, so moving a row within its table changes the strip
    // it gets.
    for (const QSize& size : colregsBlastStrip(row)) {
        auto* bar = new QLabel(strip);
        bar->setObjectName(QStringLiteral("colregsBlast"));
        bar->setFixedSize(size);
        bar->setStyleSheet(QStringLiteral("background-color: %1; border-radius: 6px;").arg(colour.name()));
        bars->addWidget(bar);
    }
    // The stretch takes the spare width, so the fixed-size bars stay together at the left.
    bars->addStretch(1);
    return strip;
}

} // namespace

QString colregsReferenceTitle(ColregsReferenceKind kind, const QString& language)
{
    switch (kind) {
    case ColregsReferenceKind::lights:
        return pickText(language, "Φώτα & σχήματα", "Lights & shapes");
    case ColregsReferenceKind::sounds:
        return pickText(language, "Ηχητικά σήματα", "Sound signals");
    case ColregsReferenceKind::priority:
        break;
    }
    return pickText(language, "Προτεραιότητες", "Right of way");
}

ColregsReferenceScreen::ColregsReferenceScreen(ColregsReferenceKind kind, QWidget* parent)
    : QWidget(parent), m_kind(kind)
{
    setObjectName(QStringLiteral("colregsReferenceScreen"));
    const PageFrame frame = addPageFrame(this, 820, QMargins(16, 16, 16, 32));
    frame.bar->setTitle(colregsReferenceTitle(kind, LanguageController::instance().language()));
    // rebuild() works on m_list, so this comes before the first call. The bar's title is set once,
    // above, and is not part of a rebuild.
    m_list = frame.list;
    connect(&ThemeController::instance(), &ThemeController::changed, this, &ColregsReferenceScreen::rebuild);
    rebuild();
}

void ColregsReferenceScreen::rebuild()
{
    // Read before clear(), since the names come from the cards still in the list.
    const QStringList expanded = ReferenceFoldCard::expandedIn(m_list);
    m_list->clear();
    const QString language = LanguageController::instance().language();
    const AppTheme theme = AppTheme::current();
    QVBoxLayout* column = m_list->column();
    QWidget* page = m_list->widget();
    column->setSpacing(10);
    const ReferenceSign sign = colregsReferenceSign(m_kind);
    column->addWidget(referenceHeaderCard(
        QStringLiteral("colregsReferenceHeader"), referenceSignPixmap(sign, 32, theme.scheme.primary),
        colregsReferenceTitle(m_kind, language),
        pickText(language, "Γρήγορος οδηγός • Offline", "Quick reference • Offline"), page));
    // The rows are read inside the callable, after the header is in place, so an exception from
    // colregsContent() arises within addReferenceContent(). The callable refers to locals of
    // rebuild() and must be run before rebuild() returns.
    addReferenceContent(column, page, [&] {
        const std::vector<ColregsReferenceRow>& rows = colregsContent().rows(m_kind);
        for (size_t i = 0; i < rows.size(); ++i) {
            const ColregsReferenceRow& row = rows[i];
            const int index = int(i);
            const QString name = QStringLiteral("colregsRow_%1_%2").arg(colregsReferenceKey(m_kind)).arg(index);
            // A row with the reference 15 gets the subtitle "COLREG Rule 15". The name doubles as
            // the key for the folding: a card starts open when its name was among the expanded
            // ones.
            auto* card = new ReferenceFoldCard(
                name, referenceSignPixmap(sign, 24, theme.scheme.primary), pickText(language, row[0], row[1]),
                QStringLiteral("COLREG ") + pickText(language, "Κανόνας", "Rule") + QLatin1Char(' ') + row[4],
                expanded.contains(name), page);
            // The drawing goes by position, not by content, and is added before the text so that
            // it stands above it. For a light pattern the same position is the index handed to
            // ColregsLightPatterns.
            switch (colregsRowDrawing(m_kind, index)) {
            case ColregsRowDrawing::lightPattern:
                card->body()->addWidget(new ColregsLightPatterns(index, language, card));
                break;
            case ColregsRowDrawing::crossing:
                card->body()->addWidget(new ColregsDiagram(ColregsDiagramType::crossing, language, card));
                break;
            case ColregsRowDrawing::blastStrip:
                card->body()->addWidget(colregsBlastStripWidget(index, card));
                break;
            case ColregsRowDrawing::none:
                break;
            }
            QLabel* text = plainLabel(pickText(language, row[2], row[3]), 14, 400, theme.scheme.onSurface, card);
            text->setObjectName(QStringLiteral("colregsRowText"));
            card->body()->addWidget(text);
            column->addWidget(card);
        }
    });
    column->addWidget(referenceNote(
        QStringLiteral("colregsReferenceNote"),
        pickText(language,
                 "Εκπαιδευτικές συνόψεις. Δεν αντικαθιστούν το επίσημο κείμενο του ΔΚΑΣ. Οι πραγματικές υποχρεώσεις "
                 "εξαρτώνται από τις περιστάσεις, το μήκος και τον τύπο πλοίου.",
                 "Educational summaries, not a substitute for the official COLREGs. Actual requirements depend on "
                 "circumstances, vessel length and type."),
        page));
    // Keeps the cards at the top when they do not fill the page.
    column->addStretch(1);
}

} // namespace pelorin
