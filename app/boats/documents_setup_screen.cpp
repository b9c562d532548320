/*
 * Shows one boat's documents as a grid of categories or as the list of a single category. The
 * constructor builds the widgets and then starts an asynchronous load, which merges the stored
 * records into m_documents and emits documentsChanged; category lists fetch the items through a
 * callback and rebuild on that signal. Opening a document goes through openDetails, which after a
 * save runs the backup, reads that record again and emits the signal once more. A failed load puts
 * a panel in place of the items, and its retry runs the same load.
 */
#include "app/boats/documents_setup_screen.h"

#include "app/account/web_auth_token_store.h"
#include "app/boats/boat_route_names.h"
#include "app/boats/boat_records.h"
#include "app/boats/document_category_screen.h"
#include "app/boats/document_details_screen.h"
#include "app/boats/document_records.h"
#include "app/boats/document_symbols.h"
#include "app/ui/app_theme.h"
#include "app/boats/boat_access.h"
#include "app/ui/colour_contrast.h"
#include "app/core/construction_parent.h"
#include "app/core/diagnostics.h"
#include "app/core/errors.h"
#include "app/core/texts.h"
#include "app/store/account_database.h"
#include "app/store/account_database_context.h"
#include "app/store/drive_backup_port.h"
#include "app/ui/centred_list.h"
#include "app/ui/load_failure_panel.h"
#include "app/ui/nautical_app_bar.h"
#include "app/ui/root_navigator.h"
#include "app/ui/screen_guard.h"

#include <QAbstractButton>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

namespace pelorin {

namespace {

// A square cell of the category grid: the sign above the name.
class SetupCategoryCell : public QAbstractButton {
public:
    SetupCategoryCell(const CategoryItem& category, const QString& language, QWidget* parent) : QAbstractButton(parent)
    {
        setObjectName(QStringLiteral("categoryCard_") + category.id);
        setCursor(Qt::PointingHandCursor);
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(10, 12, 10, 12);
        column->addStretch(1);
        m_icon = category.icon;
        m_sign = new QLabel(this);
        m_sign->setAlignment(Qt::AlignCenter);
        column->addWidget(m_sign);
        // paintSign reads m_icon and draws into m_sign, so both must be set before this call.
        paintSign();
        m_name = new QLabel(this);
        m_name->setAlignment(Qt::AlignCenter);
        m_name->setWordWrap(true);
        QFont bold = m_name->font();
        bold.setBold(true);
        m_name->setFont(bold);
        // The label gets no text here. How much of the name fits depends on the width, so
        // resizeEvent fills it in.
        m_fullName = category.name(language);
        column->addWidget(m_name);
        column->addStretch(1);
        setMinimumHeight(120);
    }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override { return width; }
    QSize sizeHint() const override { return QSize(160, 160); }

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        QAbstractButton::resizeEvent(event);
        // At most two lines, cut with an ellipsis.
        const QFontMetrics metrics(m_name->font());
        // The 20 are the left and right margins of the column, 10 each: a cell 160 wide leaves 140
        // for a line. The floor of 40 keeps the measuring usable in a very narrow cell.
        const int lineWidth = qMax(40, width() - 20);
        QString shown = m_fullName;
        // The measuring box is 10000 high so that just the width limits the text. With a line
        // spacing of 16, a name taller than 32 is cut.
        if (metrics.boundingRect(QRect(0, 0, lineWidth, 10000), Qt::TextWordWrap, shown).height()
            > metrics.lineSpacing() * 2) {
            // Characters go one by one from the end, measured with the ellipsis attached, since
            // that can itself wrap onto a third line. The cut works on a copy; m_fullName stays
            // whole, so a wider cell shows more of the name again.
            while (!shown.isEmpty()
                   && metrics.boundingRect(QRect(0, 0, lineWidth, 10000), Qt::TextWordWrap, shown + QStringLiteral("…"))
                           .height()
                       > metrics.lineSpacing() * 2)
                shown.chop(1);
            shown = shown.trimmed() + QStringLiteral("…");
        }
        m_name->setText(shown);
    }
    // The base class does not paint here; the frame is drawn by hand and the two labels, being
    // child widgets, appear on top of it.
    void paintEvent(QPaintEvent*) override
    {
        const AppTheme theme = AppTheme::current();
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QColor border = accent();
        // 0x33 is 51 of 255, an outline at a fifth of full strength.
        border.setAlpha(0x33);
        painter.setPen(QPen(border, 1));
        painter.setBrush(underMouse() ? theme.scheme.surfaceContainerHigh : palette().base().color());
        // Pulled in by one pixel on each side so that the outline is not clipped at the widget's
        // edge.
        painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 16, 16);
    }
    // A theme switch arrives as a new palette.
    void changeEvent(QEvent* event) override
    {
        QAbstractButton::changeEvent(event);
        // The sign is a finished pixmap with its colour baked in and has to be drawn again,
        // whereas the outline picks up the new accent at the next paint.
        if (event->type() == QEvent::PaletteChange)
            paintSign();
    }

private:
    // The documents' navy, or the theme's primary where navy would not show (the dark theme).
    QColor accent() const
    {
        return readableOn(QColor(0xFF0A2540), palette().base().color(), AppTheme::current().scheme.primary);
    }
    void paintSign() { m_sign->setPixmap(DocumentSymbols::pixmap(m_icon, accent(), 40, devicePixelRatioF())); }

    QString m_icon;
    QLabel* m_sign = nullptr;
    QLabel* m_name = nullptr;
    QString m_fullName;
};

// Chooses a name that DocumentSymbols::glyph knows. An empty type equals none of the strings and
// gives "boat", which is also the sign shown until the boat has been read.
QString setupVesselSign(const std::optional<QString>& vesselType)
{
    if (vesselType == QStringLiteral("Sailing Yacht") || vesselType == QStringLiteral("Catamaran"))
        return QStringLiteral("sailing");
    if (vesselType == QStringLiteral("RIB"))
        return QStringLiteral("speed");
    if (vesselType == QStringLiteral("Fishing Boat"))
        return QStringLiteral("phishing");
    return QStringLiteral("boat");
}

} // namespace

DocumentsSetupScreen::DocumentsSetupScreen(QString language, qint64 boatId, QString boatName,
                                           std::optional<QString> initialCategoryId,
                                           std::optional<QString> openDocumentKey, QWidget* parent)
    : QWidget(parent), m_language(std::move(language)), m_boatId(boatId), m_boatName(std::move(boatName)),
      m_initialCategoryId(std::move(initialCategoryId)), m_openDocumentKey(std::move(openDocumentKey))
{
    setObjectName(QStringLiteral("documentsSetupScreen"));
    // The widgets must exist before the load starts: a QCoro task runs at once up to its first
    // suspension, and the load uses m_items and m_vesselIcon. Nobody awaits it here; it reports a
    // failed read on the screen itself.
    build();
    loadBoatId();
}

QCoro::Task<> DocumentsSetupScreen::open(QString language, qint64 boatId, QString boatName,
                                         std::optional<QString> initialCategoryId,
                                         std::optional<QString> openDocumentKey)
{
    co_await RootNavigator::instance().push(
        new DocumentsSetupScreen(language, boatId, boatName, initialCategoryId, openDocumentKey));
}

QWidget* DocumentsSetupScreen::fromRoute(const QVariant& arguments)
{
    const DocumentsSetupArguments page = DocumentsSetupArguments::fromMap(arguments.toMap());
    return new DocumentsSetupScreen(page.boat.language, page.boat.boatId, page.boat.boatName, page.categoryId,
                                    page.documentKey);
}

void DocumentsSetupScreen::build()
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    // The grid is built when no category was asked for, when the lookup gives null, and for
    // "medical", whose content is on the separate kit screen.
    const CategoryItem* listed = m_initialCategoryId ? DocumentCatalogue::category(*m_initialCategoryId) : nullptr;
    if (listed && listed->id != QLatin1String("medical")) {
        // One category's list; the read check of the grid does not apply here.
        auto* bar = new NauticalAppBar(this);
        bar->setTitle(listed->name(m_language));
        layout->addWidget(bar);
        m_listBody = categoryList(listed->id, false, this);
        layout->addWidget(m_listBody, 1);
        // Both layouts set m_items and m_itemsColumn, which showLoadState needs to hide the items
        // and place the panel. m_vesselIcon stays null in this one.
        m_items = m_listBody;
        m_itemsColumn = layout;
        return;
    }

    auto* list = new CentredList(720, QMargins(16, 16, 16, 16), this);
    layout->addWidget(list, 1);
    QWidget* body = list->widget();
    auto* header = new QFrame(body);
    header->setObjectName(QStringLiteral("documentsHeader"));
    header->setStyleSheet(QStringLiteral("#documentsHeader { background: #0A2540; border-radius: 18px; }"
                                         " #documentsHeader QLabel { color: white; }"));
    auto* headerColumn = new QVBoxLayout(header);
    headerColumn->setContentsMargins(12, 10, 16, 16);
    auto* top = new QHBoxLayout;
    auto* back = new QToolButton(header);
    back->setObjectName(QStringLiteral("documentsBackButton"));
    back->setToolTip(pickText(m_language, "Πίσω", "Back"));
    back->setText(QStringLiteral("\u2190"));
    back->setStyleSheet(
        QStringLiteral("QToolButton { color: white; border: none; font-size: 20px; padding: 4px 8px; }"));
    connect(back, &QToolButton::clicked, this,
            [this] { RootNavigator::of(this).popPage(RootNavigator::pageContaining(this)); });
    top->addWidget(back);
    auto* title = new QLabel(pickText(m_language, "Έγγραφα σκάφους", "Pelorin"), header);
    title->setObjectName(QStringLiteral("documentsTitle"));
    QFont titleFont = title->font();
    titleFont.setBold(true);
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.3);
    title->setFont(titleFont);
    top->addWidget(title, 1);
    headerColumn->addLayout(top);
    auto* divider = new QFrame(header);
    divider->setFrameShape(QFrame::HLine);
    divider->setStyleSheet(QStringLiteral("color: rgba(255,255,255,60);"));
    headerColumn->addWidget(divider);
    auto* boatRow = new QHBoxLayout;
    m_vesselIcon = new QLabel(header);
    m_vesselIcon->setObjectName(QStringLiteral("vesselIcon"));
    // m_vesselType is still empty here, so this is the general boat sign; loadBoatId replaces it
    // once the type is known.
    m_vesselIcon->setPixmap(DocumentSymbols::pixmap(setupVesselSign(m_vesselType), Qt::white, 36, devicePixelRatioF()));
    boatRow->addWidget(m_vesselIcon);
    auto* names = new QVBoxLayout;
    auto* boat = new QLabel(m_boatName, header);
    boat->setObjectName(QStringLiteral("documentsBoatName"));
    QFont boatFont = boat->font();
    boatFont.setBold(true);
    boatFont.setPointSizeF(boatFont.pointSizeF() * 1.15);
    boat->setFont(boatFont);
    names->addWidget(boat);
    auto* subtitle = new QLabel(
        pickText(m_language, "Έγγραφα, εξοπλισμός & ημερομηνίες λήξης", "Documents, equipment & expiry dates"), header);
    subtitle->setWordWrap(true);
    names->addWidget(subtitle);
    boatRow->addLayout(names, 1);
    headerColumn->addLayout(boatRow);
    list->column()->addWidget(header);
    list->column()->addSpacing(12);

    m_items = new QWidget(body);
    m_items->setObjectName(QStringLiteral("categoryGrid"));
    auto* grid = new QGridLayout(m_items);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(12);
    int cell = 0;
    for (const CategoryItem& category : DocumentCatalogue::categories()) {
        // The medical cell is the kit's, read under its own right.
        const bool medical = category.id == QLatin1String("medical");
        if (!BoatAccess::allows(this, medical ? CrewPermission::MedicalRead : CrewPermission::DocumentsRead))
            continue;
        auto* card = new SetupCategoryCell(category, m_language, m_items);
        const QString id = category.id;
        connect(card, &QAbstractButton::clicked, this, [this, id] { openCategory(id); });
        // The counter moves on for cells that are shown, not for those skipped, so the grid has no
        // holes: cells 0, 1 and 2 land at row 0 column 0, row 0 column 1 and row 1 column 0.
        grid->addWidget(card, cell / 2, cell % 2);
        ++cell;
    }
    list->column()->addWidget(m_items);
    list->column()->addStretch(1);
    m_itemsColumn = list->column();
}

void DocumentsSetupScreen::showLoadState()
{
    // A retry arrives here from the panel's own signal, so the panel must outlive this call: it is
    // hidden at once and deleted later from the event loop.
    if (m_loadFailure) {
        m_loadFailure->hide();
        m_loadFailure->deleteLater();
        m_loadFailure = nullptr;
    }
    m_items->setVisible(!m_loadError);
    if (!m_loadError)
        return;
    auto* panel = new LoadFailurePanel(m_language,
                                       pickText(m_language, "Δεν ήταν δυνατή η ανάγνωση των εγγράφων του σκάφους.",
                                                "The boat's documents could not be read."),
                                       *m_loadError, m_items->parentWidget());
    connect(panel, &LoadFailurePanel::retryRequested, this, [this] {
        // The error is cleared first, so showLoadState removes the panel and brings the items back
        // while the new load runs. Another failure sets the error and builds a new panel.
        m_loadError.reset();
        showLoadState();
        loadBoatId();
    });
    // Placed directly after the hidden items. In the single-category layout the bar is at index 0
    // and the list at 1, so the panel goes to 2.
    m_itemsColumn->insertWidget(m_itemsColumn->indexOf(m_items) + 1, panel, 1);
    m_loadFailure = panel;
}

QCoro::Task<> DocumentsSetupScreen::loadBoatId()
{
    // The screen can be closed while a read is suspended, so the guard is asked after each wait
    // before any member is touched.
    ScreenGuard guard(this);
    AccountDatabase& service = AccountDatabaseContext::of(this);
    try {
        QCoro::Task<std::optional<Boat>> readBoat = BoatRecords::getBoat(service, m_boatId);
        const std::optional<Boat> boat = co_await std::move(readBoat);
        if (!guard.ok() || !boat || !boat->id())
            co_return;
        QCoro::Task<Rows> readRecords = DocumentRecords::getAllDocumentRecords(service);
        const Rows records = co_await std::move(readRecords);
        if (!guard.ok())
            co_return;
        // The members change after both reads have succeeded and with no wait in between, so
        // items, boat id and vessel type belong to the same load. A failed read leaves the earlier
        // values in place.
        DocumentCatalogue::merge(m_documents, *boat->id(), records);
        m_loadedBoatId = boat->id();
        m_vesselType = boat->vesselType();
    } catch (const std::exception& error) {
        // Logged before the guard is asked, so the failure leaves a trace even when the screen has
        // gone.
        debugLine(QStringLiteral("Documents unavailable: ") + errorText(error));
        if (!guard.ok())
            co_return;
        // Catalogue defaults in place of unread records would read as "No expiry date" everywhere.
        m_loadError = errorText(error, m_language);
        showLoadState();
        co_return;
    }
    // Null in the single-category layout, which has no header.
    if (m_vesselIcon)
        m_vesselIcon->setPixmap(
            DocumentSymbols::pixmap(setupVesselSign(m_vesselType), Qt::white, 36, devicePixelRatioF()));
    // Raised after a load as well as after a save. A list built by the constructor has the
    // catalogue's defaults until this signal makes it rebuild.
    emit documentsChanged();
    // Queued, so the details open from the event loop and not from within the load. With this
    // screen as the context object, the call is dropped if the screen is destroyed first.
    if (m_openDocumentKey && !m_openDocumentKey->isEmpty())
        QMetaObject::invokeMethod(
            this, [this] { openRequestedDocument(); }, Qt::QueuedConnection);
}

QCoro::Task<> DocumentsSetupScreen::openRequestedDocument()
{
    ScreenGuard guard(this);
    // The key is dereferenced without a check because loadBoatId calls this with a non-empty key.
    // A key the catalogue does not know leaves the screen open with a message.
    if (!DocumentCatalogue::item(*m_openDocumentKey)) {
        TransientBar::show(
            this, pickText(m_language, "Δεν βρέθηκε η συγκεκριμένη εγγραφή.", "The requested record was not found."));
        co_return;
    }
    QCoro::Task<bool> details = openDetails(*m_openDocumentKey);
    const bool followedUp = co_await std::move(details);
    // A screen opened for one document closes along with its details, whether or not anything was
    // saved. After a failed follow-up it stays open. The guard is needed because openDetails also
    // returns true when this screen has gone.
    if (followedUp && guard.ok())
        RootNavigator::of(this).popPage(RootNavigator::pageContaining(this));
}

QCoro::Task<> DocumentsSetupScreen::openCategory(QString categoryId)
{
    if (categoryId == QLatin1String("medical")) {
        const MedicalKitArguments kit{{m_boatId, m_boatName, m_language}, std::nullopt};
        QCoro::Task<QVariant> kitShown = RootNavigator::of(this).pushNamed(QLatin1String(routes::kMedicalKit),
                                                                           kit.toMap());
        co_await std::move(kitShown);
        co_return;
    }
    RootNavigator& stack = RootNavigator::of(this);
    DocumentCategoryScreen* category = nullptr;
    {
        // The block ends the scope before the co_await below, so it covers the construction of the
        // list and not other widgets made while this coroutine is suspended.
        const ConstructionParent::Scope placing(&stack);
        category = categoryList(categoryId, true, nullptr);
    }
    QCoro::Task<QVariant> shown = stack.push(category);
    co_await std::move(shown);
}

DocumentCategoryScreen* DocumentsSetupScreen::categoryList(const QString& categoryId, bool withAppBar, QWidget* parent)
{
    // A pushed list can outlive this screen: then it shows no items and a card opens nothing.
    const QPointer<DocumentsSetupScreen> self(this);
    auto* list = new DocumentCategoryScreen([self] { return self ? self->documents() : std::vector<DocumentItem>{}; },
                                            [self](const QString& documentKey) {
        if (self)
            self->openDocumentDetails(documentKey);
    },
                                            m_language, categoryId, withAppBar, parent);
    // Qt drops this connection when either end is destroyed, so neither the screen nor the list
    // has to disconnect.
    connect(this, &DocumentsSetupScreen::documentsChanged, list, &DocumentCategoryScreen::rebuild);
    return list;
}

QCoro::Task<> DocumentsSetupScreen::openDocumentDetails(QString documentKey)
{
    QCoro::Task<bool> details = openDetails(documentKey);
    co_await std::move(details);
}

// The key is taken by value because the coroutine outlives the call, and a caller's reference
// could be gone after the first wait. The result is true on all paths except an exception in the
// follow-up, so true does not mean that something was saved.
QCoro::Task<bool> DocumentsSetupScreen::openDetails(QString documentKey)
{
    // Empty until a load has found the boat. Without the id there is no record to open, so the
    // request ends quietly.
    if (!m_loadedBoatId)
        co_return true;
    // The iterator serves to fill in the call below. After the waits the item is looked up again
    // by key, so no iterator is held while m_documents might change.
    const auto found = std::find_if(m_documents.begin(), m_documents.end(),
                                    [&](const DocumentItem& item) { return item.key == documentKey; });
    if (found == m_documents.end())
        co_return true;
    ScreenGuard guard(this);
    const qint64 boatId = *m_loadedBoatId;
    QCoro::Task<bool> details = DocumentDetailsScreen::open(this, boatId, documentKey, found->name(m_language),
                                                            found->categoryId, m_language);
    // False means that nothing was saved, so there is nothing to back up or read again.
    const bool saved = co_await std::move(details);
    if (!saved || !guard.ok())
        co_return true;
    // Fetched after the guard check, since the lookup goes through this screen.
    AccountDatabase& service = AccountDatabaseContext::of(this);
    try {
        // The backup is skipped for a shared projection, but the record is still read again below.
        // An exception from the backup skips that read as well.
        if (!service.sharedProjection()) {
            QCoro::Task<QString> backup = DriveBackupPort::instance().backupToDrive(
                WebAuthTokenStore::instance().email());
            co_await std::move(backup);
        }
        QCoro::Task<std::optional<Row>> reread = DocumentRecords::getDocumentRecord(service, boatId, documentKey);
        const std::optional<Row> record = co_await std::move(reread);
        if (!record || !guard.ok())
            co_return true;
        // Just the saved document is brought up to date; the other items keep what the last load
        // gave them. The signal then makes the open lists rebuild.
        for (DocumentItem& item : m_documents)
            if (item.key == documentKey)
                item.applyRecord(*record);
        emit documentsChanged();
    } catch (const std::exception& error) {
        // The record is saved; the item keeps its earlier status until the screen opens again.
        debugLine(QStringLiteral("Documents follow-up failed: ") + errorText(error));
        co_return false;
    }
    co_return true;
}

} // namespace pelorin
