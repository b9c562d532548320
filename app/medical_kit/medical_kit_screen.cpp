/*
 * Shows the kit's main page: three tiles while the search field is blank, otherwise the first aid
 * guides and catalogue items the query finds. Catalogue rows are loaded with the boat's counts,
 * again after each watched write, and a load or a keystroke ends in rebuild(), which empties the
 * page and fills it in small batches. Cards carry only an index into the guides or into m_rows,
 * which the event filter turns into a page to open. When opened with a code, the page searches for
 * it, opens the editor of a single match and closes itself afterwards.
 */
#include "app/medical_kit/medical_kit_screen.h"

#include "app/core/diagnostics.h"
#include "app/core/errors.h"
#include "app/core/texts.h"
#include "app/medical_kit/medical_hub_icons.h"
#include "app/medical_kit/medical_incident_screen.h"
#include "app/medical_kit/medical_incidents.h"
#include "app/medical_kit/medical_kit_records.h"
#include "app/medical_kit/medical_kit_route_names.h"
#include "app/medical_kit/medical_nautical_category_tile.h"
#include "app/store/account_database.h"
#include "app/store/account_database_context.h"
#include "app/store/records_watch.h"
#include "app/ui/app_theme.h"
#include "app/ui/centred_list.h"
#include "app/ui/nautical_app_bar.h"
#include "app/ui/nautical_icons.h"
#include "app/ui/plain_label.h"
#include "app/ui/root_navigator.h"
#include "app/ui/route_names.h"
#include "app/ui/screen_guard.h"
#include "app/ui/theme_controller.h"

#include <QAction>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace pelorin {

namespace {

// A card carries one of these two, and which one it is tells eventFilter whether the number is a
// place among the guides or in m_rows.
const char kKitIncidentProperty[] = "incidentIndex";
const char kKitRowProperty[] = "rowIndex";

// The boat's kit items in the gateway the page reads now.
RecordsScope medicalKitScope(const QWidget* page, qint64 boatId)
{
    // The gateway is looked up from the page on each call and not kept, so a caller gets the one
    // that applies at that moment.
    return RecordsScope{&AccountDatabaseContext::of(page), boatId, {QStringLiteral("medical_items")}};
}
// About a window's height of cards, then as many per turn of the event loop.
constexpr size_t kFirstResultCards = 8;
constexpr size_t kLaterResultCards = 8;

// The guides the query finds, in their order; none when the guides cannot be read.
std::vector<int> kitIncidentResults(const QString& query)
{
    std::vector<int> found;
    try {
        // This call is what fails when the guides cannot be read; the list is then still empty and
        // the catalogue results stand alone.
        const std::vector<MedicalIncident>& incidents = medicalIncidents();
        for (int i = 0; i < int(incidents.size()); ++i) {
            if (incidents[size_t(i)].matches(query))
                found.push_back(i);
        }
    } catch (const std::exception&) {
        // A damaged asset leaves the catalogue search working.
    }
    return found;
}

MedicineDetailsArguments kitEditorArguments(const Row& row, qint64 boatId, const QString& language, const QString& name)
{
    // The name comes from the caller because openEditorThenClose may put the code in its place.
    // The two time-dependent quantities keep null apart from empty text on their way to the
    // editor.
    return {boatId,
            language,
            row.value(QStringLiteral("code")).toText(),
            name,
            row.value(QStringLiteral("required_quantity")).toInt(),
            row.value(QStringLiteral("required_quantity_2_24h")).textOrNull(),
            row.value(QStringLiteral("required_quantity_under_2h")).textOrNull()};
}

QLabel* kitLine(const QString& text, const char* objectName, QWidget* parent)
{
    QLabel* line = plainLabel(text, 13, 400, &ColorScheme::onSurfaceVariant, parent);
    line->setObjectName(QLatin1String(objectName));
    return line;
}

} // namespace

QWidget* MedicalKitScreen::fromRoute(const QVariant& arguments)
{
    const MedicalKitArguments page = MedicalKitArguments::fromMap(arguments.toMap());
    return new MedicalKitScreen(page.boat.language, page.boat.boatId, page.openCode);
}

// The order matters: setQuery() uses the clear action and the list, so both exist before anything
// can change the text, and loadCatalog() uses m_watch, so the watch is made before the first load.
// The first rebuild() shows the tiles at once, without waiting for the catalogue.
MedicalKitScreen::MedicalKitScreen(QString language, qint64 boatId, std::optional<QString> openCode, QWidget* parent)
    : QWidget(parent), m_language(std::move(language)), m_boatId(boatId), m_openCode(std::move(openCode))
{
    setObjectName(QStringLiteral("medicalKitScreen"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* bar = new NauticalAppBar(this);
    bar->setTitle(pickText(m_language, "Φαρμακείο", "Medical Kit"));
    layout->addWidget(bar);

    auto* searchRow = new QHBoxLayout;
    searchRow->setContentsMargins(16, 16, 16, 4);
    m_search = new QLineEdit(this);
    m_search->setObjectName(QStringLiteral("medicalSearchField"));
    m_search->setMaximumWidth(820);
    m_search->setMinimumHeight(44);
    m_search->setPlaceholderText(
        pickText(m_language, "Αναζήτηση σε όλο το φαρμακείο...", "Search the entire medical kit..."));
    auto* searchIcon = m_search->addAction(QIcon(), QLineEdit::LeadingPosition);
    m_clear = m_search->addAction(QIcon(), QLineEdit::TrailingPosition);
    m_clear->setObjectName(QStringLiteral("clearSearch"));
    m_clear->setToolTip(pickText(m_language, "Καθαρισμός", "Clear"));
    m_clear->setVisible(false);
    // The icons are pixmaps with the colour painted in, so they do not follow the theme by
    // themselves; this runs once now and again on each theme change.
    const auto paintIcons = [this, searchIcon] {
        const QColor colour = AppTheme::current().scheme.onSurfaceVariant;
        searchIcon->setIcon(QIcon(medicalHubPixmap(MedicalHubIcon::Search, 20, colour, devicePixelRatioF())));
        m_clear->setIcon(nauticalIcon(NauticalIcon::Close, 20, colour));
    };
    paintIcons();
    // Clearing emits textChanged, so setQuery() hides this action and brings the tiles back;
    // nothing else has to be reset here.
    connect(m_clear, &QAction::triggered, this, [this] { m_search->clear(); });
    connect(m_search, &QLineEdit::textChanged, this, &MedicalKitScreen::setQuery);
    searchRow->addWidget(m_search);
    layout->addLayout(searchRow);

    m_list = new CentredList(820, QMargins(16, 12, 16, 32), this);
    layout->addWidget(m_list, 1);
    // Result cards take their badge and icon colours when they are built, so they are built anew,
    // with the query kept.
    connect(&ThemeController::instance(), &ThemeController::changed, this, [this, paintIcons] {
        paintIcons();
        rebuild();
    });
    rebuild();
    // The kit follows every write of its items, wherever it was made: nothing is read on return.
    m_watch = new RecordsWatch(
        medicalKitScope(this, m_boatId), [this] { loadCatalog(); }, this);
    loadCatalog();
}

QString MedicalKitScreen::shownName(const Row& row) const
{
    // Any language other than "el" gets the English name.
    return row.value(m_language == QLatin1String("el") ? QStringLiteral("name_el") : QStringLiteral("name_en"))
        .toText();
}

// Runs at start and after each watched write. The page may be closed while the read is under way,
// so after the await no member is touched until the guard has been asked, on the failure path as
// well.
QCoro::Task<> MedicalKitScreen::loadCatalog()
{
    ScreenGuard guard(this);
    // Set before the read, so the watch covers the same gateway the rows are about to come from.
    m_watch->setScope(medicalKitScope(this, m_boatId));
    try {
        QCoro::Task<Rows> reading = MedicalKitRecords::getMedicalCatalogForSearch(AccountDatabaseContext::of(this),
                                                                                  m_boatId);
        Rows rows = co_await std::move(reading);
        if (!guard.ok())
            co_return;
        // The rows and the search over them change together, with no await between here and the
        // rebuild: results are positions in m_rows, and cards built from the old rows must not
        // outlive them.
        m_rows = std::move(rows);
        m_catalogSearch = MedicalCatalogSearch(m_rows);
    } catch (const std::exception&) {
        // Not reported: the rows stay as they were, and the guides are still found.
        if (!guard.ok())
            co_return;
    }
    // Counts failed loads too; only a load whose page is gone is left out.
    ++m_loadsCompleted;
    // setText emits textChanged only when the text really changes. With the code already in the
    // field nothing would rebuild the page, hence the other branch.
    if (m_openCode && !m_openCode->isEmpty() && m_search->text() != *m_openCode)
        m_search->setText(*m_openCode); // rebuilds through setQuery
    else
        rebuild();
    openCodeOnce();
}

// Called after each load but acts once. The comparison ignores case and outer spaces, so an asked
// " ab1 " finds the row with code "AB1".
void MedicalKitScreen::openCodeOnce()
{
    const QString code = m_openCode.value_or(QString()).trimmed();
    if (m_openedOnce || code.isEmpty())
        return;
    // Set before the editor opens: saving there writes the kit, which loads the catalogue again
    // and comes back through here, and the editor must not open a second time.
    m_openedOnce = true;
    const QString wanted = code.toLower();
    std::optional<Row> selected;
    int count = 0;
    for (const Row& row : std::as_const(m_rows)) {
        if (row.value(QStringLiteral("code")).toText().trimmed().toLower() == wanted) {
            selected = row;
            ++count;
        }
    }
    // With no match, or with several rows of the same code, there is no single item to edit; the
    // page stays open on its search results.
    if (count != 1)
        return;
    // After the frame that shows the results has been drawn.
    QTimer::singleShot(0, this, [this, row = *selected] { openEditorThenClose(row); });
}

// Takes the row by value, since a save in the editor reloads the catalogue and replaces m_rows
// while this is still waiting.
QCoro::Task<> MedicalKitScreen::openEditorThenClose(Row row)
{
    ScreenGuard guard(this);
    QString name = shownName(row);
    // An item without a name in the shown language is titled with the code the page was opened
    // for.
    if (name.isEmpty())
        name = m_openCode.value_or(QString()).trimmed();
    QCoro::Task<QVariant> editing = RootNavigator::of(this).pushNamed(
        QLatin1String(routes::kMedicineDetails), kitEditorArguments(row, m_boatId, m_language, name).toMap());
    // Resumes when the editor is closed. The kit page may have gone in the meantime, so the guard
    // is asked before the navigator is looked up again.
    co_await std::move(editing);
    if (!guard.ok())
        co_return;
    // The editor was what the opener asked for: back to it.
    RootNavigator::of(this).popPage(RootNavigator::pageContaining(this));
}

// Reached through textChanged, so typing, the clear action and the code set by loadCatalog() all
// come this way. A query of spaces alone counts as blank: no clear action, and rebuild() shows the
// tiles.
void MedicalKitScreen::setQuery(const QString& query)
{
    m_query = query;
    m_clear->setVisible(!m_query.trimmed().isEmpty());
    rebuild();
}

void MedicalKitScreen::rebuild()
{
    // Makes a batch still waiting on a timer recognise that it belongs to an earlier page.
    // Emptying the queues alone would not do, because they are filled again below before that
    // timer fires.
    ++m_resultGeneration;
    m_pendingIncidents.clear();
    m_pendingRows.clear();
    m_list->clear();
    QVBoxLayout* column = m_list->column();
    QWidget* page = m_list->widget();
    column->setSpacing(10);
    if (m_query.trimmed().isEmpty()) {
        column->addWidget(tiles(page));
        column->addStretch(1);
        return;
    }
    const std::vector<int> incidents = kitIncidentResults(m_query);
    const std::vector<qsizetype> rows = m_catalogSearch.results(m_query);
    // Checked before the queues are filled, so the message stands alone, centred between two
    // stretches.
    if (incidents.empty() && rows.empty()) {
        QLabel* none = plainLabel(pickText(m_language, "Δεν βρέθηκαν αποτελέσματα.", "No results found."), 15, 400,
                                  &ColorScheme::onSurfaceVariant, page);
        none->setObjectName(QStringLiteral("noResults"));
        none->setAlignment(Qt::AlignCenter);
        column->addStretch(1);
        column->addWidget(none);
        column->addStretch(1);
        return;
    }
    // Only indexes are queued; a card is made when its turn comes, so a long result list costs
    // little until it is drawn.
    m_pendingIncidents.assign(incidents.begin(), incidents.end());
    m_pendingRows.assign(rows.begin(), rows.end());
    // This stretch has to be in place before the first batch: appendResults() inserts in front of
    // the column's last entry and relies on it being there.
    column->addStretch(1);
    // With 3 guides and 12 catalogue rows this adds the 3 guides and 5 rows now; the next turn of
    // the event loop adds the other 7 and the work ends.
    appendResults(kFirstResultCards);
}

void MedicalKitScreen::appendResults(size_t count)
{
    // Cards go in before the closing stretch; whatever is left follows on the next turns of the
    // event loop, so a broad query paints its first screen at once and a keystroke drops the rest.
    QVBoxLayout* column = m_list->column();
    QWidget* page = m_list->widget();
    // Both loops draw on the same count, so guides come first and rows get only what is left of
    // the batch.
    for (; count > 0 && !m_pendingIncidents.empty(); --count) {
        const int index = m_pendingIncidents.front();
        m_pendingIncidents.pop_front();
        // The last entry is the stretch, so count() - 1 is the place just before it and cards keep
        // the order of the queue.
        column->insertWidget(column->count() - 1, incidentResult(index, medicalIncidents()[size_t(index)], page));
    }
    for (; count > 0 && !m_pendingRows.empty(); --count) {
        const qsizetype index = m_pendingRows.front();
        m_pendingRows.pop_front();
        column->insertWidget(column->count() - 1, catalogResult(index, page));
    }
    if (m_pendingIncidents.empty() && m_pendingRows.empty())
        return;
    // Remembered by value for the timer. If rebuild() has run by then the numbers differ and this
    // chain stops; otherwise old and new chains would both draw from the new queues and add more
    // than one batch a turn.
    const int generation = m_resultGeneration;
    QTimer::singleShot(0, this, [this, generation] {
        if (generation == m_resultGeneration)
            appendResults(kLaterResultCards);
    });
}

// Built anew on each rebuild() with a blank query. Positions follow the order of the table, two to
// a row: cells 0, 1 and 2 land at (0,0), (0,1) and (1,0), so a third tile starts the second row on
// the left.
QWidget* MedicalKitScreen::tiles(QWidget* parent)
{
    auto* area = new QWidget(parent);
    area->setObjectName(QStringLiteral("medicalHubTiles"));
    auto* grid = new QGridLayout(area);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(12);
    struct Tile {
        const char* objectName;
        const char* greek;
        const char* english;
        MedicalHubIcon icon;
        const char* route;
    };
    const Tile tiles[] = {
        {"medicinesTile", "Φάρμακα", "Medicines", MedicalHubIcon::Medication, routes::kMedicinesCategories},
        {"suppliesTile", "Ιατρικό Υλικό", "Medical Supplies", MedicalHubIcon::MedicalServices,
         routes::kMedicalSuppliesCategories},
        {"antidotesTile", "Αντίδοτα", "Antidotes", MedicalHubIcon::Science, routes::kAntidotes},
    };
    int cell = 0;
    for (const Tile& tile : tiles) {
        // Copied into a string of its own, because the click handler runs long after this loop and
        // its table are gone.
        const QString route = QLatin1String(tile.route);
        auto* button = new MedicalNauticalCategoryTile(
            pickText(m_language, tile.greek, tile.english), tile.icon,
            [this, route] {
            openTile(route, BoatPageArguments{m_boatId, QString(), m_language}.toMap());
            },
            area);
        button->setObjectName(QLatin1String(tile.objectName));
        button->setFixedHeight(142);
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        grid->addWidget(button, cell / 2, cell % 2);
        ++cell;
    }
    // Equal stretch gives both columns the same share of the width, whatever the length of their
    // titles.
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 1);
    return area;
}

QCoro::Task<> MedicalKitScreen::openTile(QString route, QVariantMap arguments)
{
    // Nothing is read again on return.
    std::optional<QCoro::Task<QVariant>> shown;
    // Only the call that starts the navigation is guarded. The task is kept in the optional so
    // that it can be awaited after the try block, where a failure of the wait is not mistaken for
    // a page that could not be opened.
    try {
        shown.emplace(RootNavigator::of(this).pushNamed(route, arguments));
    } catch (const std::exception& error) {
        // A page this build does not carry: the tile stays where it is.
        debugLine(QStringLiteral("Medical kit page not opened: ") + errorText(error));
        co_return;
    }
    co_await std::move(*shown);
}

QWidget* MedicalKitScreen::incidentResult(int index, const MedicalIncident& incident, QWidget* parent)
{
    const AppTheme theme = AppTheme::current();
    auto* card = new QFrame(parent);
    // The object name counts from 1 while the property below keeps the index from 0, which is the
    // one used to open the guide.
    card->setObjectName(QStringLiteral("incidentResult_%1").arg(index + 1));
    card->setProperty("card", true);
    card->setProperty(kKitIncidentProperty, index);
    card->setCursor(Qt::PointingHandCursor);
    card->installEventFilter(this);
    auto* line = new QHBoxLayout(card);
    line->setContentsMargins(14, 10, 10, 10);
    line->setSpacing(12);
    auto* icon = new QLabel(card);
    icon->setPixmap(medicalHubPixmap(MedicalHubIcon::HealthAndSafety, 28, theme.scheme.error, devicePixelRatioF()));
    line->addWidget(icon, 0, Qt::AlignVCenter);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    QLabel* title = plainLabel(pickText(m_language, incident.titleEl, incident.titleEn), 15, 600,
                               &ColorScheme::onSurface, card);
    title->setObjectName(QStringLiteral("resultTitle"));
    texts->addWidget(title);
    texts->addWidget(
        kitLine(pickText(m_language, "Πρώτες βοήθειες και πότε ζητώ βοήθεια", "First aid and when to seek help"),
                "resultSubtitle", card));
    line->addLayout(texts, 1);
    auto* chevron = new QLabel(card);
    chevron->setPixmap(
        nauticalPixmap(NauticalIcon::ChevronRight, 22, theme.scheme.onSurfaceVariant, devicePixelRatioF()));
    line->addWidget(chevron);
    return card;
}

// The index has to be valid in the current m_rows. That holds because the queue and the cards are
// dropped by the rebuild() that follows each replacement of the rows.
QWidget* MedicalKitScreen::catalogResult(qsizetype index, QWidget* parent)
{
    const AppTheme theme = AppTheme::current();
    const Row& row = m_rows[size_t(index)];
    const QString code = row.value(QStringLiteral("code")).toText();
    auto* card = new QFrame(parent);
    card->setObjectName(QStringLiteral("catalogResult_") + code);
    card->setProperty("card", true);
    card->setProperty(kKitRowProperty, qlonglong(index));
    card->setCursor(Qt::PointingHandCursor);
    card->installEventFilter(this);
    auto* line = new QHBoxLayout(card);
    line->setContentsMargins(14, 10, 10, 10);
    line->setSpacing(12);
    // Coloured once: the page is built again on a theme switch.
    auto* badge = new QLabel(code.isEmpty() ? QStringLiteral("?") : code, card);
    badge->setObjectName(QStringLiteral("codeBadge"));
    badge->setAlignment(Qt::AlignCenter);
    badge->setFixedSize(44, 44);
    badge->setStyleSheet(
        QStringLiteral("QLabel { background: %1; color: %2; border-radius: 22px; font-size: 12px; font-weight: 700; }")
            .arg(theme.scheme.primaryContainer.name(), theme.scheme.onPrimaryContainer.name()));
    line->addWidget(badge, 0, Qt::AlignTop);

    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    QLabel* title = plainLabel(shownName(row), 15, 600, &ColorScheme::onSurface, card);
    title->setObjectName(QStringLiteral("resultTitle"));
    texts->addWidget(title);
    const QString product = row.value(QStringLiteral("onboard_product_name")).toText();
    if (!product.isEmpty()) {
        QLabel* productLine = plainLabel(product, 13, 500, &ColorScheme::primary, card);
        productLine->setObjectName(QStringLiteral("resultProductName"));
        productLine->setWordWrap(false);
        productLine->setMinimumWidth(0);
        // Ignoring the label's preferred width lets a long product name be cut off at the card's
        // edge; otherwise, with wrapping off, it would force the card wider.
        productLine->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        texts->addWidget(productLine);
    }
    texts->addWidget(kitLine(medicalCategoryName(row.value(QStringLiteral("category")).toText(), m_language),
                             "resultCategory", card));
    const QString onBoard = QString::number(row.value(QStringLiteral("onboard_quantity")).toInt());
    const QString longer = row.value(QStringLiteral("required_quantity_2_24h")).toText();
    const QString shorter = row.value(QStringLiteral("required_quantity_under_2h")).toText();
    // The split by time to hospital is shown only when both texts are present: "10" and "5" give a
    // heading, one line for each and the count on board. If either is empty, a single line pairs
    // required_quantity with that count.
    if (!longer.isEmpty() && !shorter.isEmpty()) {
        texts->addWidget(kitLine(pickText(m_language, "Ποσότητα ανάλογα με τον χρόνο μέχρι τη νοσηλεία στη στεριά:",
                                          "Quantity depends on time until hospital care ashore:"),
                                 "resultQuantity", card));
        texts->addWidget(
            kitLine(pickText(m_language, "Σε 2–24 ώρες: ", "In 2–24 hours: ") + longer, "resultQuantity", card));
        texts->addWidget(kitLine(pickText(m_language, "Σε λιγότερο από 2 ώρες: ", "In under 2 hours: ") + shorter,
                                 "resultQuantity", card));
        texts->addWidget(
            kitLine(pickText(m_language, "Επί σκάφους: ", "On board: ") + onBoard, "resultQuantity", card));
    } else {
        texts->addWidget(kitLine(pickText(m_language, "Απαιτούμενα: ", "Required: ")
                                     + QString::number(row.value(QStringLiteral("required_quantity")).toInt())
                                     + pickText(m_language, "  •  Επί σκάφους: ", "  •  On board: ") + onBoard,
                                 "resultQuantity", card));
    }
    const QString location = row.value(QStringLiteral("onboard_location")).toText();
    if (!location.isEmpty()) {
        QLabel* place = plainLabel(pickText(m_language, "Θέση: ", "Location: ") + location, 13, 600,
                                   &ColorScheme::onSurfaceVariant, card);
        place->setObjectName(QStringLiteral("resultLocation"));
        texts->addWidget(place);
    }
    line->addLayout(texts, 1);

    auto* inventory = new QToolButton(card);
    inventory->setObjectName(QStringLiteral("inventoryButton"));
    inventory->setToolTip(pickText(m_language, "Απόθεμα", "Inventory"));
    inventory->setIcon(
        QIcon(medicalHubPixmap(MedicalHubIcon::Inventory, 24, theme.scheme.primary, devicePixelRatioF())));
    inventory->setIconSize(QSize(24, 24));
    inventory->setAutoRaise(true);
    // Captures the index and not the row, since the reference above is good only while the card is
    // being built. The button takes its own clicks, so they open the editor and not the
    // information page behind the card.
    connect(inventory, &QToolButton::clicked, this, [this, index] { openEditor(index); });
    line->addWidget(inventory, 0, Qt::AlignVCenter);
    return card;
}

// Installed on the result cards, which are plain frames without a click signal. A left release is
// consumed once it has opened a page; other events go on to the base class.
bool MedicalKitScreen::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonRelease && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        const QVariant incident = watched->property(kKitIncidentProperty);
        // Tests whether the property exists, not its value: 0 is the first guide, and a missing
        // property would also convert to 0.
        if (incident.isValid()) {
            openIncident(incident.toInt());
            return true;
        }
        const QVariant row = watched->property(kKitRowProperty);
        if (row.isValid()) {
            openInfo(row.toLongLong());
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

QCoro::Task<> MedicalKitScreen::openIncident(int index)
{
    RootNavigator& stack = RootNavigator::of(this);
    const MedicalIncident& incident = medicalIncidents()[size_t(index)];
    // The guide page is built here and pushed directly, not by route name, because it is handed
    // the guide and the loaded catalogue rows themselves.
    QCoro::Task<QVariant> shown = stack.push(new MedicalIncidentScreen(incident, m_language, m_rows));
    co_await std::move(shown);
}

QCoro::Task<> MedicalKitScreen::openInfo(qsizetype index)
{
    // Copied before the push, so a reload while the information page is open cannot pull the row
    // away.
    const Row row = m_rows[size_t(index)];
    QCoro::Task<QVariant> shown = RootNavigator::of(this).pushNamed(
        QLatin1String(routes::kMedicineInfo),
        MedicineInfoArguments{m_language, row.value(QStringLiteral("code")).toText(), shownName(row)}.toMap());
    co_await std::move(shown);
}

// The inventory button's way to the editor. Unlike openEditorThenClose(), it leaves this page open
// afterwards; a saved count reaches the cards through the watch, so nothing is done on return.
QCoro::Task<> MedicalKitScreen::openEditor(qsizetype index)
{
    const Row row = m_rows[size_t(index)];
    QCoro::Task<QVariant> editing = RootNavigator::of(this).pushNamed(
        QLatin1String(routes::kMedicineDetails), kitEditorArguments(row, m_boatId, m_language, shownName(row)).toMap());
    co_await std::move(editing);
}

} // namespace pelorin
