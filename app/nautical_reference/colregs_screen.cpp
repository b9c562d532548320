/*
 * Shows two views in one page: a home view with five cards and a rules view with a searchable
 * index. m_showRules picks the view, and rebuild() clears the list and builds it again, also when
 * the theme changes, since the colours are fixed when pixmaps and labels are made. Typing takes a
 * shorter way: the search field stores m_query, and showResults() replaces the results below it.
 * Rule and annex rows open a dialog, while four of the home cards push further pages on the
 * navigator. m_query outlives a rebuild, so the search is still there on return to the rules view.
 */
#include "app/nautical_reference/colregs_screen.h"

#include "app/core/language_controller.h"
#include "app/core/texts.h"
#include "app/nautical_reference/colregs_index.h"
#include "app/nautical_reference/colregs_reference_screen.h"
#include "app/nautical_reference/colregs_rule_dialog.h"
#include "app/nautical_reference/reference_fold_card.h"
#include "app/nautical_reference/reference_icons.h"
#include "app/nautical_reference/reference_page_parts.h"
#include "app/nautical_reference/sailing_right_of_way_screen.h"
#include "app/ui/app_theme.h"
#include "app/ui/centred_list.h"
#include "app/ui/column_card.h"
#include "app/ui/discard_later.h"
#include "app/ui/list_tile.h"
#include "app/ui/nautical_app_bar.h"
#include "app/ui/nautical_icons.h"
#include "app/ui/page_frame.h"
#include "app/ui/plain_label.h"
#include "app/ui/root_navigator.h"
#include "app/ui/theme_controller.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace pelorin {

namespace {

QString colregsLanguage()
{
    return LanguageController::instance().language();
}

QString colregsTitle()
{
    return QStringLiteral("ΔΚΑΣ / COLREGs");
}

} // namespace

// The argument is not used, as the screen has no starting state to choose. The new widget has no
// parent, so the caller has to take it over.
QWidget* ColregsScreen::fromRoute(const QVariant&)
{
    return new ColregsScreen;
}

ColregsScreen::ColregsScreen(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("colregsScreen"));
    const PageFrame frame = addPageFrame(this, 860, QMargins(16, 16, 16, 32));
    // rebuild() uses the bar and the list, so both are stored before the first call.
    m_bar = frame.bar;
    m_list = frame.list;
    connect(&ThemeController::instance(), &ThemeController::changed, this, &ColregsScreen::rebuild);
    rebuild();
}

// The flag must change before rebuild(), which reads it for the bar's title and back action as
// well as for the view. m_query is left alone.
void ColregsScreen::setShowRules(bool show)
{
    m_showRules = show;
    rebuild();
}

void ColregsScreen::rebuild()
{
    const QString language = colregsLanguage();
    m_bar->setTitle(m_showRules ? pickText(language, "41 Κανόνες", "41 Rules") : colregsTitle());
    // In the rules view the bar's arrow goes back to the home view; the keyboard's way back
    // still leaves the page.
    m_bar->setBackAction(m_showRules ? std::function<void()>([this] { setShowRules(false); })
                                     : std::function<void()>());
    m_list->clear();
    // These point into the page just cleared. rules() sets them again; in the home view they stay
    // null, so showResults() belongs to the rules view.
    m_search = nullptr;
    m_clear = nullptr;
    m_results = nullptr;
    m_resultsBox = nullptr;
    QVBoxLayout* column = m_list->column();
    column->setSpacing(12);
    if (m_showRules)
        rules(column, m_list->widget());
    else
        home(column, m_list->widget());
    column->addStretch(1);
}

void ColregsScreen::home(QVBoxLayout* column, QWidget* page)
{
    const QString language = colregsLanguage();
    const AppTheme theme = AppTheme::current();
    QFrame* header = referenceHeaderCard(QStringLiteral("colregsHomeHeader"),
                                         referenceSignPixmap(ReferenceSign::Rules, 32, theme.scheme.primary),
                                         colregsTitle(),
                                         pickText(language, "Διεθνής Κανονισμός Αποφυγής Συγκρούσεων",
                                                  "International Regulations for Preventing Collisions at Sea"),
                                         page);
    auto* offline = new QHBoxLayout;
    offline->setSpacing(8);
    auto* sign = new QLabel(header);
    sign->setPixmap(referenceSignPixmap(ReferenceSign::Offline, 18, theme.scheme.tertiary));
    offline->addWidget(sign);
    QLabel* available = plainLabel(pickText(language, "Ευρετήριο διαθέσιμο offline", "Offline index available"), 13,
                                   600, theme.scheme.tertiary, header);
    available->setObjectName(QStringLiteral("colregsOffline"));
    offline->addWidget(available, 1);
    // Puts the offline line inside the card's own layout. This relies on referenceHeaderCard()
    // giving the card a QVBoxLayout; with another layout type the cast would yield null.
    qobject_cast<QVBoxLayout*>(header->layout())->addLayout(offline);
    column->addWidget(header);

    struct HomeCard {
        ReferenceSign sign;
        const char* titleEl;
        const char* titleEn;
        const char* subtitleEl;
        const char* subtitleEn;
    };
    // A card's position is its index in openHomeCard(), so the order here and the cases there must
    // change together. Both languages are stored and the choice is made on each build.
    static const HomeCard cards[] = {
        {ReferenceSign::Rules, "41 Κανόνες", "41 Rules", "Ανά κεφάλαιο • Αναζήτηση", "By chapter • Search"},
        {ReferenceSign::Wind, "Ιστιοπλοϊκά", "Sailing vessels", "Μάσκες • Άνεμος", "Tacks • Wind"},
        {ReferenceSign::LightBulb, "Φώτα & σχήματα", "Lights & shapes", "Οπτικός οδηγός", "Visual reference"},
        {ReferenceSign::Speaker, "Ηχητικά σήματα", "Sound signals", "Ελιγμοί & ομίχλη",
         "Manoeuvring & restricted visibility"},
        {ReferenceSign::Boat, "Προτεραιότητες", "Right of way", "Σενάρια πλοίων", "Vessel scenarios"},
    };
    auto* grid = new QGridLayout;
    grid->setSpacing(12);
    // Two columns filled row by row: card 4 lands in row 2, column 0, and the cell beside it stays
    // empty. The bound must match the number of entries in cards.
    for (int i = 0; i < 5; ++i) {
        const HomeCard& card = cards[i];
        grid->addWidget(homeCard(i, referenceSignPixmap(card.sign, 28, theme.scheme.primary),
                                 pickText(language, card.subtitleEl, card.subtitleEn),
                                 pickText(language, card.titleEl, card.titleEn), page),
                        i / 2, i % 2);
    }
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 1);
    column->addLayout(grid);
    column->addWidget(referenceNote(
        QStringLiteral("colregsHomeNote"),
        pickText(language,
                 "Το πλήρες κείμενο και οι οπτικοί οδηγοί θα προστεθούν σταδιακά. Η παρούσα έκδοση δεν "
                 "αντικαθιστά τον επίσημο ΔΚΑΣ.",
                 "Full rule texts and visual references will be added progressively. This version does not "
                 "replace the official COLREGs."),
        page));
}

// subtitle comes before title, and both are QString, so a swapped call would still compile. The
// index goes into the object names and, by value, into the click handler.
QWidget* ColregsScreen::homeCard(int index, const QPixmap& sign, const QString& subtitle, const QString& title,
                                 QWidget* parent)
{
    const AppTheme theme = AppTheme::current();
    QFrame* card = columnCard(QStringLiteral("colregsHomeCard_%1").arg(index), parent);
    auto* tile = new ListTile(card);
    tile->setObjectName(QStringLiteral("colregsHomeTile_%1").arg(index));
    tile->setLeading(sign);
    tile->setTitle(title);
    tile->setSubtitle(subtitle);
    QFont font = tile->font();
    font.setPixelSize(16);
    font.setBold(true);
    tile->setTitleFont(font);
    tile->setTitleColor(theme.scheme.onSurface);
    tile->setSubtitleColor(theme.scheme.onSurfaceVariant);
    connect(tile, &ListTile::clicked, this, [this, index] { openHomeCard(index); });
    card->layout()->setContentsMargins(4, 4, 4, 4);
    card->layout()->addWidget(tile);
    return card;
}

// Card 0 switches the view within this page and the others push a page; the default case serves
// card 4. openPage() starts running at once and goes on after its Task is dropped, as QCoro tasks
// do, so nothing waits for the pushed page here.
void ColregsScreen::openHomeCard(int index)
{
    switch (index) {
    case 0:
        setShowRules(true);
        return;
    case 1:
        openPage(new SailingRightOfWayScreen);
        return;
    case 2:
        openPage(new ColregsReferenceScreen(ColregsReferenceKind::lights));
        return;
    case 3:
        openPage(new ColregsReferenceScreen(ColregsReferenceKind::sounds));
        return;
    default:
        openPage(new ColregsReferenceScreen(ColregsReferenceKind::priority));
        return;
    }
}

// The page arrives without a parent and is handed to the navigator found from this screen. The
// result it yields is ignored.
QCoro::Task<> ColregsScreen::openPage(QWidget* page)
{
    QCoro::Task<QVariant> opened = RootNavigator::of(this).push(page);
    co_await std::move(opened);
}

void ColregsScreen::rules(QVBoxLayout* column, QWidget* page)
{
    const QString language = colregsLanguage();
    const AppTheme theme = AppTheme::current();
    column->addWidget(referenceHeaderCard(QStringLiteral("colregsRulesHeader"),
                                          referenceSignPixmap(ReferenceSign::Rules, 32, theme.scheme.primary),
                                          pickText(language, "Διεθνής Κανονισμός Αποφυγής Συγκρούσεων",
                                                   "International Regulations for Preventing Collisions at Sea"),
                                          pickText(language, "41 κανόνες • 6 μέρη • 4 παραρτήματα • Ευρετήριο offline",
                                                   "41 rules • 6 parts • 4 annexes • Offline index"),
                                          page));
    // The field starts with the kept query. It is given before textChanged is connected, so the
    // handler does not run for it; setting the clear button's visibility and calling showResults()
    // further down make up for that.
    m_search = new QLineEdit(m_query, page);
    m_search->setObjectName(QStringLiteral("colregsSearch"));
    m_search->setPlaceholderText(pickText(language, "Αναζήτηση κανόνα ή λέξης-κλειδιού", "Search rule or keyword"));
    m_search->addAction(QIcon(referenceSignPixmap(ReferenceSign::Search, 20, theme.scheme.onSurfaceVariant)),
                        QLineEdit::LeadingPosition);
    m_search->setMinimumHeight(44);
    m_clear = new QToolButton(m_search);
    m_clear->setObjectName(QStringLiteral("colregsSearchClear"));
    m_clear->setIcon(nauticalIcon(NauticalIcon::Close, 18, theme.scheme.onSurfaceVariant));
    m_clear->setToolTip(pickText(language, "Καθαρισμός", "Clear"));
    m_clear->setAutoRaise(true);
    m_clear->setCursor(Qt::PointingHandCursor);
    m_clear->setStyleSheet(QStringLiteral("QToolButton { border: none; background: transparent; }"));
    // A layout set on the line edit places the clear button inside it; the stretch pushes it to
    // the right end.
    auto* searchRow = new QHBoxLayout(m_search);
    searchRow->setContentsMargins(0, 0, 8, 0);
    searchRow->addStretch(1);
    searchRow->addWidget(m_clear);
    // Keeps the text from running beneath the clear button.
    m_search->setTextMargins(0, 0, 28, 0);
    m_clear->setVisible(!m_query.isEmpty());
    // m_query comes first because showResults() reads the member, not the signal's text. The field
    // itself is not rebuilt, so focus and cursor stay where they are.
    connect(m_search, &QLineEdit::textChanged, this, [this](const QString& text) {
        m_query = text;
        m_clear->setVisible(!text.isEmpty());
        showResults();
    });
    // Clearing changes the text, so it runs through the handler above, which empties m_query,
    // hides the button and lists the full index.
    connect(m_clear, &QToolButton::clicked, m_search, &QLineEdit::clear);
    column->addWidget(m_search);

    // The results have a box of their own between field and note, so that they can be replaced
    // without touching either.
    m_resultsBox = new QWidget(page);
    m_resultsBox->setObjectName(QStringLiteral("colregsResults"));
    m_results = new QVBoxLayout(m_resultsBox);
    m_results->setContentsMargins(0, 0, 0, 0);
    m_results->setSpacing(10);
    column->addWidget(m_resultsBox);
    showResults();
    column->addWidget(referenceNote(
        QStringLiteral("colregsRulesNote"),
        pickText(language,
                 "Το ευρετήριο είναι διαθέσιμο offline. Το πλήρες κείμενο των κανόνων και των παραρτημάτων δεν "
                 "έχει προστεθεί ακόμη. Μην χρησιμοποιείτε αυτή την οθόνη ως επίσημο αντίγραφο του ΔΚΑΣ.",
                 "The index works offline. Full rule and annex text has not been added yet. Do not use this "
                 "screen as an authoritative copy of the COLREGs."),
        page));
}

// Empties the old list first; otherwise each change of the text would add another list below.
// listResults() runs through addReferenceContent(), as it calls colregsContent(), which can throw.
void ColregsScreen::showResults()
{
    clearLayoutLater(m_results);
    addReferenceContent(m_results, m_resultsBox, [this] { listResults(); });
}

// Turns the view computed for m_query into widgets. Parts and annexes come as zero-based positions
// in the content's lists, rules as numbers from 1, so part 0 reads parts[0] while rule 5 is handed
// on as 5.
void ColregsScreen::listResults()
{
    const QString language = colregsLanguage();
    const AppTheme theme = AppTheme::current();
    const ColregsContent& content = colregsContent();
    const ColregsIndexView view = colregsIndexView(content, m_query);
    for (const ColregsIndexPart& shown : view.parts) {
        const ColregsPart& part = content.parts[size_t(shown.part)];
        // Whether a card starts open is decided by the index view, not by what the user opened
        // before, so a new list drops earlier folding.
        auto* card = new ReferenceFoldCard(QStringLiteral("colregsPart_%1").arg(shown.part), QPixmap(),
                                           pickText(language, part.el, part.en), colregsPartSubtitle(part, language),
                                           shown.expanded, m_resultsBox);
        card->body()->setSpacing(0);
        for (const int rule : shown.rules) {
            auto* row = new ListTile(card);
            row->setObjectName(QStringLiteral("colregsRule_%1").arg(rule));
            row->setTitle(colregsRuleHeading(content, rule, language));
            row->setTitleColor(theme.scheme.onSurface);
            row->setTrailing(nauticalPixmap(NauticalIcon::ChevronRight, 20, theme.scheme.onSurfaceVariant, 2.0));
            // rule is captured by value, as the loop variable is gone by the time of the click.
            connect(row, &ListTile::clicked, this, [this, rule] { openRule(rule); });
            card->body()->addWidget(row);
        }
        m_results->addWidget(card);
    }
    if (view.annexSection) {
        QLabel* heading = plainLabel(pickText(language, "Παραρτήματα", "Annexes"), 16, 700, theme.scheme.onSurface,
                                     m_resultsBox);
        heading->setObjectName(QStringLiteral("colregsAnnexHeading"));
        m_results->addWidget(heading);
        for (const int annex : view.annexes) {
            QFrame* card = columnCard(QStringLiteral("colregsAnnexCard_%1").arg(annex), m_resultsBox);
            card->layout()->setContentsMargins(4, 4, 4, 4);
            auto* tile = new ListTile(card);
            tile->setObjectName(QStringLiteral("colregsAnnex_%1").arg(annex));
            tile->setLeading(referenceSignPixmap(ReferenceSign::Document, 22, theme.scheme.primary));
            tile->setTitle(pickText(language, content.annexes[size_t(annex)].el, content.annexes[size_t(annex)].en));
            tile->setTitleColor(theme.scheme.onSurface);
            connect(tile, &ListTile::clicked, this, [this, annex] { openAnnex(annex); });
            card->layout()->addWidget(tile);
            m_results->addWidget(card);
        }
    }
    // With neither parts nor annexes to show, the message takes the place of the list.
    if (view.nothingFound()) {
        QLabel* none = plainLabel(pickText(language, "Δεν βρέθηκαν αποτελέσματα.", "No results found."), 14, 500,
                                  theme.scheme.onSurfaceVariant, m_resultsBox);
        none->setObjectName(QStringLiteral("colregsNoResults"));
        none->setAlignment(Qt::AlignHCenter);
        m_results->addWidget(none);
    }
}

// Rule numbers start at 1 and the vector at 0: rule 5 is read from position 4, and at() throws for
// a number outside the list. The references into the shared content are used before the co_await,
// and present() takes its strings by value, so none of them has to stay valid while the dialog is
// open.
QCoro::Task<> ColregsScreen::openRule(int rule)
{
    const QString language = colregsLanguage();
    const ColregsContent& content = colregsContent();
    const ColregsRuleSummary& summary = content.rules.at(size_t(rule - 1));
    QCoro::Task<> shown = ColregsRuleDialog::present(
        this, colregsRuleHeading(content, rule, language), pickText(language, summary.textEl, summary.textEn),
        pickText(language, "Εκπαιδευτική σύνοψη — όχι το επίσημο πλήρες κείμενο του κανονισμού.",
                 "Educational summary — not the full authoritative rule text."),
        language);
    co_await std::move(shown);
}

// annex is already a position, so unlike in openRule() nothing is subtracted. The content holds
// just titles for annexes, so the body is a fixed sentence, and the empty note keeps the dialog
// from adding a note label.
QCoro::Task<> ColregsScreen::openAnnex(int annex)
{
    const QString language = colregsLanguage();
    const ColregsAnnex& entry = colregsContent().annexes.at(size_t(annex));
    QCoro::Task<> shown = ColregsRuleDialog::present(
        this, pickText(language, entry.el, entry.en),
        pickText(language, "Το επίσημο περιεχόμενο του παραρτήματος θα προστεθεί σε επόμενη έκδοση.",
                 "The authoritative annex content will be added in a future release."),
        QString(), language);
    co_await std::move(shown);
}

} // namespace pelorin
