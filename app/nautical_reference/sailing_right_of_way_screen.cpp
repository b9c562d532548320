/*
 * Shows a scrolling guide to meetings between sailing vessels, in the current language and theme.
 * The constructor sets up the page frame and keeps its list, and rebuild then fills that list from
 * nothing: header, two diagrams, rule cards and closing note. A theme change runs rebuild again,
 * since the colours are fixed in the pixmaps and labels when they are made. The rule cards come
 * from colregsContent and are added under a guard, so a failure there leaves the rest of the page
 * standing.
 */
#include "app/nautical_reference/sailing_right_of_way_screen.h"

#include "app/core/language_controller.h"
#include "app/core/texts.h"
#include "app/nautical_reference/colregs_diagram.h"
#include "app/nautical_reference/colregs_rule_summaries.h"
#include "app/nautical_reference/reference_icons.h"
#include "app/nautical_reference/reference_page_parts.h"
#include "app/ui/app_theme.h"
#include "app/ui/centred_list.h"
#include "app/ui/column_card.h"
#include "app/ui/nautical_app_bar.h"
#include "app/ui/nautical_icons.h"
#include "app/ui/page_frame.h"
#include "app/ui/plain_label.h"
#include "app/ui/theme_controller.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>
#include <array>

namespace pelorin {

namespace {

// The signs of the six cards, in their order.
constexpr std::array<ReferenceSign, 6> kSailingCardSigns{ReferenceSign::Wind,     ReferenceSign::OpposedArrows,
                                                         ReferenceSign::Question, ReferenceSign::RisingTrend,
                                                         ReferenceSign::Gear,     ReferenceSign::Shield};

// One rule card: its sign, a bold title, the paragraph and the rule reference in small type.
QFrame* sailingRuleCard(int index, const ColregsSailingCard& card, const QString& language, QWidget* parent)
{
    const AppTheme theme = AppTheme::current();
    // The index makes each card's object name unique, from sailingRule_0 upwards, while the labels
    // inside carry the same names on every card.
    QFrame* frame = columnCard(QStringLiteral("sailingRule_%1").arg(index), parent);
    auto* row = new QHBoxLayout;
    row->setSpacing(14);
    auto* sign = new QLabel(frame);
    // The index must be from 0 to 5, as the array access is unchecked. The signs are matched to
    // the cards by position alone, so reordering the cards means reordering kSailingCardSigns too.
    sign->setPixmap(referenceSignPixmap(kSailingCardSigns[size_t(index)], 26, theme.scheme.primary));
    row->addWidget(sign, 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(6);
    QLabel* title = plainLabel(pickText(language, card.titleEl, card.titleEn), 15, 700, theme.scheme.onSurface, frame);
    title->setObjectName(QStringLiteral("sailingRuleTitle"));
    texts->addWidget(title);
    QLabel* text = plainLabel(pickText(language, card.textEl, card.textEn), 14, 400, theme.scheme.onSurface, frame);
    text->setObjectName(QStringLiteral("sailingRuleText"));
    texts->addWidget(text);
    QLabel* reference = plainLabel(card.reference, 11, 500, theme.scheme.onSurfaceVariant, frame);
    reference->setObjectName(QStringLiteral("sailingRuleReference"));
    texts->addWidget(reference);
    // The stretch of 1 gives the texts all the width the sign leaves over.
    row->addLayout(texts, 1);
    qobject_cast<QVBoxLayout*>(frame->layout())->addLayout(row);
    return frame;
}

} // namespace

SailingRightOfWayScreen::SailingRightOfWayScreen(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("sailingRightOfWayScreen"));
    const PageFrame frame = addPageFrame(this, 820, QMargins(16, 16, 16, 32));
    frame.bar->setTitle(
        pickText(LanguageController::instance().language(), "Προτεραιότητες ιστιοπλοϊκών", "Sailing right of way"));
    // Has to be set before rebuild, which uses the list straight away.
    m_list = frame.list;
    connect(&ThemeController::instance(), &ThemeController::changed, this, &SailingRightOfWayScreen::rebuild);
    rebuild();
}

void SailingRightOfWayScreen::rebuild()
{
    // The old content goes first; otherwise each theme change would add a second set of cards
    // below the first.
    m_list->clear();
    const QString language = LanguageController::instance().language();
    QVBoxLayout* column = m_list->column();
    QWidget* page = m_list->widget();
    column->setSpacing(12);
    column->addWidget(referenceHeaderCard(
        QStringLiteral("sailingHeader"),
        nauticalPixmap(NauticalIcon::Sailing, 32, AppTheme::current().scheme.primary, 2.0),
        pickText(language, "Ιστιοπλοϊκό με ιστιοπλοϊκό", "Sailing vessel meets sailing vessel"),
        pickText(language, "Πρακτικός οδηγός για τις βασικές περιπτώσεις", "Quick reference for the main encounters"),
        page));
    column->addWidget(new ColregsDiagram(ColregsDiagramType::sailingTacks, language, page));
    column->addWidget(new ColregsDiagram(ColregsDiagramType::windwardLeeward, language, page));
    // The texts are fetched inside the callback, not before it, so that an exception from
    // colregsContent is caught and shown in place of the cards. Capturing by reference is fine
    // because the callback has finished when the call returns.
    addReferenceContent(column, page, [&] {
        const std::vector<ColregsSailingCard>& cards = colregsContent().sailingCards;
        for (size_t i = 0; i < cards.size(); ++i)
            column->addWidget(sailingRuleCard(int(i), cards[i], language, page));
    });
    // Stands outside the guarded step, so the note appears even when the cards could not be built.
    column->addWidget(referenceNote(
        QStringLiteral("sailingNote"),
        pickText(language,
                 "Εκπαιδευτικός οδηγός offline. Δεν αντικαθιστά το επίσημο κείμενο του ΔΚΑΣ, τη σωστή φυλακή ή την "
                 "κρίση του κυβερνήτη.",
                 "Offline educational guide. It does not replace the official COLREGs, a proper lookout or the "
                 "skipper’s judgement."),
        page));
    // Takes up the spare height at the end, so a short page keeps its cards together at the top.
    column->addStretch(1);
}

} // namespace pelorin
