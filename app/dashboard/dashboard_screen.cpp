#include "app/dashboard/dashboard_screen.h"

#include "app/account/account_settings_screen.h"
#include "app/ui/google_profile_menu.h"
#include "app/boats/boat.h"
#include "app/boats/documents_setup_screen.h"
#include "app/ui/fleet_icons.h"
#include "app/boats/my_boats_screen.h"
#include "app/ui/app_theme.h"
#include "app/boats/boat_access.h"
#include "app/boats/boat_database_scope.h"
#include "app/core/language_controller.h"
#include "app/core/texts.h"
#include "app/dashboard/dashboard_drawings.h"
#include "app/dashboard/dashboard_model.h"
#include "app/dashboard/dashboard_values.h"
#include "app/dashboard/financial_overview_card.h"
#include "app/ui/app_icon.h"
#include "app/ui/dialogs.h"
#include "app/ui/nautical_icons.h"
#include "app/ui/plain_label.h"
#include "app/ui/root_navigator.h"
#include "app/ui/route_names.h"
#include "app/ui/screen_guard.h"

#include <QAbstractButton>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QShortcut>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace pelorin {

namespace {

constexpr int kDashContentWidth = 1100;
constexpr int kDashCounterGap = 12;
constexpr int kDashCounterHeight = 168;
constexpr int kDashSideMenuWidth = 304;

QString dashLang()
{
    return LanguageController::instance().language();
}

// An owner or administrator looking at a shared boat as one of its members sees it.
bool dashPreviewing(const QObject* context)
{
    const BoatDatabaseScope* scope = BoatDatabaseScope::maybeOf(context);
    return scope && scope->boatRecord() && !scope->boat().value(QStringLiteral("previewMemberId")).isNull();
}

// The wavy app bar: gradient and waves clipped to the toolbar outline.
class DashAppBar : public QWidget {
public:
    explicit DashAppBar(QWidget* parent) : QWidget(parent)
    {
        setObjectName(QStringLiteral("appBar"));
        setFixedHeight(DashboardScreen::kAppBarHeight);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF area = rect();
        painter.setClipPath(dashboard_drawings::wavyToolbarPath(area));
        QLinearGradient gradient(area.topLeft(), area.topRight());
        gradient.setColorAt(0, QColor(0x0A, 0x1D, 0x42));
        gradient.setColorAt(0.55, QColor(0x0A, 0x4A, 0x6B));
        gradient.setColorAt(1, QColor(0x07, 0x99, 0xA6));
        painter.fillRect(area, gradient);
        dashboard_drawings::paintNavigationBarWaves(painter, area);
    }
};

// One counter: value, title and caption over the card gradient and waves; a selected card
// gets the cyan border and a chevron.
class DashCounterCard : public QAbstractButton {
public:
    DashCounterCard(QString value, QString title, QString caption, NauticalIcon icon, bool selected, QWidget* parent)
        : QAbstractButton(parent)
        , m_value(std::move(value))
        , m_title(std::move(title))
        , m_caption(std::move(caption))
        , m_icon(icon)
        , m_selected(selected)
    {
        setCursor(Qt::PointingHandCursor);
        setAccessibleName(m_title);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF area = QRectF(rect()).adjusted(1, 1, -1, -1);
        QPainterPath outline;
        outline.addRoundedRect(area, 18, 18);
        painter.save();
        painter.setClipPath(outline);
        QLinearGradient gradient(area.topLeft(), area.bottomRight());
        gradient.setColorAt(0, QColor(0x0A, 0x1D, 0x42));
        gradient.setColorAt(1, QColor(0x07, 0x7F, 0x8C));
        painter.fillRect(area, gradient);
        dashboard_drawings::paintCardWaves(painter, area);
        const int iconSize = int(std::min(area.height() * 0.55, 96.0));
        painter.drawPixmap(QPointF(area.right() - iconSize - 8, area.top() + 12),
                           nauticalPixmap(m_icon, iconSize, QColor(255, 255, 255, 40), devicePixelRatioF()));
        painter.restore();
        if (m_selected) {
            painter.setPen(QPen(QColor(0x4D, 0xE8, 0xF4), 2));
            painter.drawPath(outline);
            painter.drawPixmap(QPointF(area.right() - 26, area.bottom() - 26),
                               nauticalPixmap(NauticalIcon::ArrowUpward, 18, QColor(0x4D, 0xE8, 0xF4), devicePixelRatioF()));
        }
        const QRectF text = area.adjusted(18, 16, -18, -16);
        QFont font = this->font();
        font.setPixelSize(36);
        font.setWeight(QFont::Bold);
        painter.setFont(font);
        painter.setPen(Qt::white);
        painter.drawText(text, Qt::AlignLeft | Qt::AlignTop, m_value);
        font.setPixelSize(17);
        font.setWeight(QFont::DemiBold);
        painter.setFont(font);
        const QFontMetrics titleMetrics(font);
        const QRectF titleRect(text.left(), text.top() + 52, text.width(), titleMetrics.height());
        painter.drawText(titleRect, Qt::AlignLeft | Qt::AlignTop, titleMetrics.elidedText(m_title, Qt::ElideRight, int(text.width())));
        font.setPixelSize(13);
        font.setWeight(QFont::Normal);
        painter.setFont(font);
        painter.setPen(QColor(255, 255, 255, 210));
        painter.drawText(QRectF(text.left(), titleRect.bottom() + 4, text.width() - 20, 2.6 * QFontMetrics(font).height()),
                         Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, m_caption);
    }

private:
    QString m_value, m_title, m_caption;
    NauticalIcon m_icon;
    bool m_selected;
};

// The counter cards in one or two columns of equal width.
class DashCounterGrid : public QWidget {
public:
    explicit DashCounterGrid(QWidget* parent) : QWidget(parent)
    {
        QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
    }
    void addCard(QWidget* card) { m_cards.push_back(card); }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override
    {
        const int columns = DashboardScreen::counterColumns(width);
        const int rows = (int(m_cards.size()) + columns - 1) / columns;
        return rows == 0 ? 0 : rows * kDashCounterHeight + (rows - 1) * kDashCounterGap;
    }
    QSize sizeHint() const override { return {600, heightForWidth(600)}; }

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        QWidget::resizeEvent(event);
        const int columns = DashboardScreen::counterColumns(width());
        const int cardWidth = (width() - kDashCounterGap * (columns - 1)) / columns;
        for (int i = 0; i < int(m_cards.size()); ++i) {
            const int row = i / columns, column = i % columns;
            m_cards[i]->setGeometry(column * (cardWidth + kDashCounterGap), row * (kDashCounterHeight + kDashCounterGap),
                                    cardWidth, kDashCounterHeight);
        }
    }

private:
    std::vector<QWidget*> m_cards;
};

QFrame* dashCard(QWidget* parent)
{
    auto* card = new QFrame(parent);
    card->setProperty("card", true);
    return card;
}

NauticalIcon dashAttentionIcon(const QString& type)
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

QColor dashAttentionColour(const QString& type, const ColorScheme& scheme)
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

// Account-menu entries run after the sheet has closed; by then the dashboard may be gone.
QCoro::Task<> dashMenuRun(QPointer<DashboardScreen> screen, std::function<QCoro::Task<>(DashboardScreen*)> action)
{
    if (!screen)
        co_return;
    QCoro::Task<> task = action(screen.data());
    co_await std::move(task);
}

} // namespace

DashboardScreen::DashboardScreen(qint64 boatId, QString boatName, QString language, QWidget* parent)
    : QWidget(parent)
    , m_boatId(boatId)
    , m_boatName(std::move(boatName))
    , m_language(std::move(language))
{
    setObjectName(QStringLiteral("dashboardScreen"));
    m_model = new DashboardModel(boatId, this);
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(0);
    m_appBar = new DashAppBar(this);
    m_column->addWidget(m_appBar);
    buildAppBar();
    buildSideMenu();
    build();
    connect(m_model, &DashboardModel::changed, this, &DashboardScreen::build);
    connect(&LanguageController::instance(), &LanguageController::changed, this, &DashboardScreen::onLanguageChanged);
    auto* refresh = new QShortcut(QKeySequence::Refresh, this);
    connect(refresh, &QShortcut::activated, this, [this] { reload(); });
    m_model->loadDashboard();
}

DashboardScreen::~DashboardScreen() = default;

QWidget* DashboardScreen::fromRoute(const QVariant& arguments)
{
    const QVariantMap map = arguments.toMap();
    return new DashboardScreen(map.value(QStringLiteral("boatId")).toLongLong(), map.value(QStringLiteral("boatName")).toString(),
                               map.value(QStringLiteral("language")).toString());
}

int DashboardScreen::counterColumns(int width)
{
    return width < 280 ? 1 : 2;
}

bool DashboardScreen::sideMenuOpen() const
{
    return m_sideMenu->isVisible();
}

void DashboardScreen::onLanguageChanged()
{
    m_model->clearAttentionView();
    buildAppBar();
    buildSideMenu();
    m_model->loadDashboard();
}

QCoro::Task<> DashboardScreen::reload()
{
    co_await m_model->loadDashboard();
}

void DashboardScreen::buildAppBar()
{
    const QString lang = dashLang();
    delete m_appBar->layout();
    for (QWidget* child : m_appBar->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        child->deleteLater();
    auto* row = new QHBoxLayout(m_appBar);
    row->setContentsMargins(8, 0, 8, 12);
    row->setSpacing(8);
    auto* menu = new QToolButton(m_appBar);
    menu->setObjectName(QStringLiteral("menuButton"));
    menu->setToolTip(pickText(lang, "Μενού", "Menu"));
    menu->setAutoRaise(true);
    menu->setText(QStringLiteral("☰"));
    menu->setStyleSheet(QStringLiteral("QToolButton { color: white; font-size: 22px; border: none; padding: 6px; }"));
    connect(menu, &QToolButton::clicked, this, [this] { setSideMenuOpen(true); });
    row->addWidget(menu);
    auto* title = new QPushButton(m_appBar);
    title->setObjectName(QStringLiteral("titleButton"));
    title->setFlat(true);
    title->setIcon(QIcon(appIconPixmap(30, 8, devicePixelRatioF())));
    title->setIconSize(QSize(30, 30));
    title->setText(QStringLiteral("  PELORIN"));
    title->setCursor(Qt::PointingHandCursor);
    title->setStyleSheet(QStringLiteral("QPushButton { color: white; font-size: 20px; font-weight: 700; border: none; text-align: left; }"));
    connect(title, &QPushButton::clicked, this, [this] { setSideMenuOpen(true); });
    row->addWidget(title);
    row->addStretch(1);
    // While previewing a member's view the bar has no actions.
    if (dashPreviewing(this))
        return;

    const QColor iconColour(0x08, 0x7E, 0x91);
    const bool shared = BoatAccess::shared(this);
    const QPointer<DashboardScreen> self(this);
    std::vector<GoogleProfileMenuItem> items;
    if (!shared)
        items.push_back({fleetIcon(FleetIcon::BoatOutlined, 24, iconColour), pickText(lang, "Στόλος μου", "My fleet"),
                         [self] { return dashMenuRun(self, [](DashboardScreen* s) { return s->openFleet(); }); }});
    items.push_back({fleetIcon(FleetIcon::Palette, 24, iconColour), pickText(lang, "Εμφάνιση", "Appearance"), [self, lang] {
                         return dashMenuRun(self, [lang](DashboardScreen* s) {
                             return s->pushPage([lang] { return RootNavigator::instance().makeNamed(QLatin1String(routes::kAppearanceSettings), lang); });
                         });
                     }});
    items.push_back({fleetIcon(FleetIcon::Globe, 24, iconColour), pickText(lang, "Γλώσσα", "Language"), [self] {
                         return dashMenuRun(self, [](DashboardScreen* s) { return s->pushPage([] { return RootNavigator::instance().makeNamed(QLatin1String(routes::kLanguageSettings)); }); });
                     }});
    if (!shared)
        items.push_back({fleetIcon(FleetIcon::Tune, 24, iconColour), pickText(lang, "Παράθυρο λήξης", "Expiry window"),
                         [self] { return dashMenuRun(self, [](DashboardScreen* s) { return s->chooseExpiryWindow(); }); }});
    items.push_back({fleetIcon(FleetIcon::Info, 24, iconColour), pickText(lang, "Σχετικά", "About"), [self] {
                         return dashMenuRun(self, [](DashboardScreen* s) { return s->pushPage([] { return RootNavigator::instance().makeNamed(QLatin1String(routes::kAbout)); }); });
                     }});
    m_accountButton = new GoogleProfileMenuButton(
        std::move(items), [self] { return dashMenuRun(self, [](DashboardScreen* s) { return s->openAccount(); }); },
        pickText(lang, "Λογαριασμός και μενού", "Account and menu"), m_appBar);
    m_accountButton->setObjectName(QStringLiteral("accountMenuButton"));
    row->addWidget(m_accountButton);
}

void DashboardScreen::buildSideMenu()
{
    const QString lang = dashLang();
    const AppTheme theme = AppTheme::current();
    const bool wasOpen = m_sideMenu && m_sideMenu->isVisible();
    delete m_sideMenu;
    m_sideMenu = new QFrame(this);
    m_sideMenu->setObjectName(QStringLiteral("sideMenu"));
    m_sideMenu->setAutoFillBackground(true);
    m_sideMenu->setStyleSheet(QStringLiteral("QFrame#sideMenu { background: %1; border-right: 1px solid %2; }")
                                  .arg(theme.scheme.surfaceContainerLow.name(), theme.scheme.outlineVariant.name()));
    auto* column = new QVBoxLayout(m_sideMenu);
    column->setContentsMargins(12, 12, 12, 12);
    column->setSpacing(8);
    auto* head = new QHBoxLayout;
    auto* icon = new QLabel(m_sideMenu);
    icon->setPixmap(appIconPixmap(40, 10, devicePixelRatioF()));
    head->addWidget(icon);
    auto* names = new QVBoxLayout;
    names->addWidget(plainLabel(QStringLiteral("PELORIN"), 18, 700, theme.scheme.onSurface, m_sideMenu));
    QLabel* boat = plainLabel(QString(), 14, 400, theme.scheme.onSurfaceVariant, m_sideMenu);
    boat->setWordWrap(false);
    boat->setText(QFontMetrics(boat->font()).elidedText(m_boatName, Qt::ElideRight, kDashSideMenuWidth - 130));
    names->addWidget(boat);
    head->addLayout(names, 1);
    auto* close = new QToolButton(m_sideMenu);
    close->setObjectName(QStringLiteral("closeMenuButton"));
    close->setToolTip(pickText(lang, "Κλείσιμο μενού", "Close menu"));
    close->setIcon(nauticalIcon(NauticalIcon::Close, 22, theme.scheme.onSurface));
    close->setAutoRaise(true);
    connect(close, &QToolButton::clicked, this, [this] { setSideMenuOpen(false); });
    head->addWidget(close);
    column->addLayout(head);
    auto* divider = new QFrame(m_sideMenu);
    divider->setFrameShape(QFrame::HLine);
    column->addWidget(divider);

    auto* scroll = new QScrollArea(m_sideMenu);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* groups = new QWidget(scroll);
    auto* groupColumn = new QVBoxLayout(groups);
    groupColumn->setContentsMargins(0, 0, 0, 0);
    groupColumn->setSpacing(6);
    groupColumn->addWidget(plainLabel(pickText(lang, "Κατηγορίες", "Categories"), 15, 700, theme.scheme.onSurface, groups));

    // Flat rows on the card: the application's filled-button look would hide the icons and texts.
    const QString rowStyle = QStringLiteral("QPushButton { text-align: left; padding: 10px; border: none; border-radius: 10px;"
                                            " background: transparent; color: %1; }"
                                            " QPushButton:hover, QPushButton:checked { background: %2; }")
                                 .arg(theme.scheme.onSurface.name(), theme.scheme.surfaceContainerHigh.name());
    // Only the boat-management group has screens to open so far; the other groups come with them.
    if (BoatAccess::allows(this, QStringLiteral("documents"), QStringLiteral("read"))) {
        auto* group = dashCard(groups);
        group->setObjectName(QStringLiteral("group_boatManagement"));
        auto* groupLayout = new QVBoxLayout(group);
        groupLayout->setContentsMargins(4, 4, 4, 4);
        groupLayout->setSpacing(0);
        auto* header = new QPushButton(fleetIcon(FleetIcon::BoatOutlined, 22, theme.scheme.primary),
                                       QStringLiteral("  ") + pickText(lang, "Διαχείριση Σκάφους", "Boat Management"), group);
        header->setObjectName(QStringLiteral("groupHeader_boatManagement"));
        header->setFlat(true);
        header->setCheckable(true);
        header->setStyleSheet(rowStyle + QStringLiteral(" QPushButton { font-weight: 600; }"));
        groupLayout->addWidget(header);
        auto* tiles = new QWidget(group);
        auto* tileColumn = new QVBoxLayout(tiles);
        tileColumn->setContentsMargins(12, 0, 0, 4);
        tileColumn->setSpacing(0);
        struct Tile {
            const char* category;
            const char* greek;
            const char* english;
        };
        for (const Tile& tile : {Tile{"documents", "Έγγραφα & Πιστοποιητικά", "Documents & Certificates"},
                                 Tile{"life_saving", "Σωστικά μέσα", "Life saving equipment"},
                                 Tile{"flares", "Φωτοβολίδες & Σήματα Κινδύνου", "Flares & Distress Signals"},
                                 Tile{"fire", "Πυρασφάλεια", "Fire Safety"}, Tile{"vhf", "VHF", "VHF"},
                                 Tile{"epirb", "EPIRB", "EPIRB"}}) {
            auto* button = new QPushButton(tiles);
            button->setObjectName(QStringLiteral("tile_") + QLatin1String(tile.category));
            button->setFlat(true);
            button->setCursor(Qt::PointingHandCursor);
            button->setAccessibleName(pickText(lang, tile.greek, tile.english));
            button->setStyleSheet(rowStyle);
            auto* tileRow = new QHBoxLayout(button);
            tileRow->setContentsMargins(8, 8, 4, 8);
            QLabel* tileLabel = plainLabel(pickText(lang, tile.greek, tile.english), 14, 400, theme.scheme.onSurface, button);
            // Long Greek labels take a second line rather than running under the chevron.
            tileLabel->setWordWrap(true);
            tileLabel->setAttribute(Qt::WA_TransparentForMouseEvents);
            tileRow->addWidget(tileLabel, 1);
            auto* chevron = new QLabel(button);
            chevron->setPixmap(fleetPixmap(FleetIcon::ChevronRight, 18, theme.scheme.onSurfaceVariant, devicePixelRatioF()));
            chevron->setAttribute(Qt::WA_TransparentForMouseEvents);
            tileRow->addWidget(chevron);
            const int labelWidth = kDashSideMenuWidth - 80;
            button->setMinimumHeight(std::max(tileRow->sizeHint().height(), tileLabel->heightForWidth(labelWidth) + 16));
            const QString category = QLatin1String(tile.category);
            connect(button, &QPushButton::clicked, this, [this, category] { openDocumentCategory(category); });
            tileColumn->addWidget(button);
        }
        tiles->setVisible(false);
        connect(header, &QPushButton::toggled, tiles, &QWidget::setVisible);
        groupLayout->addWidget(tiles);
        groupColumn->addWidget(group);
    }
    if (BoatAccess::shared(this)) {
        auto* leave = new QPushButton(nauticalIcon(NauticalIcon::ArrowBack, 20, theme.scheme.onSurface),
                                      QStringLiteral("  ") +
                                          pickText(lang, "Επιστροφή στο προσωπικό περιβάλλον", "Return to personal home"),
                                      groups);
        leave->setObjectName(QStringLiteral("returnHomeButton"));
        leave->setFlat(true);
        leave->setCursor(Qt::PointingHandCursor);
        leave->setStyleSheet(rowStyle);
        connect(leave, &QPushButton::clicked, this, [this] {
            setSideMenuOpen(false);
            RootNavigator::instance().pop();
        });
        groupColumn->addWidget(leave);
    }
    groupColumn->addStretch(1);
    scroll->setWidget(groups);
    column->addWidget(scroll, 1);
    m_sideMenu->setVisible(wasOpen);
    placeSideMenu();
}

void DashboardScreen::placeSideMenu()
{
    m_sideMenu->setGeometry(0, 0, std::min(kDashSideMenuWidth, int(width() * 0.85)), height());
    m_sideMenu->raise();
}

void DashboardScreen::setSideMenuOpen(bool open)
{
    m_sideMenu->setVisible(open);
    if (open)
        placeSideMenu();
}

void DashboardScreen::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placeSideMenu();
}

void DashboardScreen::build()
{
    if (m_body) {
        m_body->hide();
        m_body->deleteLater();
    }
    QWidget* body = nullptr;
    if (m_model->loading()) {
        body = new QWidget(this);
        body->setObjectName(QStringLiteral("loadingBody"));
        auto* column = new QVBoxLayout(body);
        auto* progress = new QProgressBar(body);
        progress->setObjectName(QStringLiteral("loadingIndicator"));
        progress->setRange(0, 0);
        progress->setTextVisible(false);
        progress->setMaximumWidth(200);
        column->addStretch(1);
        column->addWidget(progress, 0, Qt::AlignHCenter);
        column->addStretch(1);
    } else {
        auto* scroll = new QScrollArea(this);
        scroll->setObjectName(QStringLiteral("dashboardBody"));
        scroll->setWidgetResizable(true);
        scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        scroll->setFrameShape(QFrame::NoFrame);
        auto* page = new QWidget(scroll);
        auto* row = new QHBoxLayout(page);
        row->setContentsMargins(16, 16, 16, 16);
        QWidget* content = m_model->loadError() ? buildLoadError(page) : buildContent(page);
        content->setMaximumWidth(kDashContentWidth);
        row->addWidget(content, 1, Qt::AlignTop);
        scroll->setWidget(page);
        body = scroll;
    }
    m_column->addWidget(body, 1);
    m_body = body;
    m_sideMenu->raise();
}

QWidget* DashboardScreen::buildContent(QWidget* parent)
{
    const QString lang = dashLang();
    const AppTheme theme = AppTheme::current();
    auto* content = new QWidget(parent);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    auto* titleRow = new QHBoxLayout;
    QLabel* title = plainLabel(m_boatName, 26, 700, theme.scheme.onSurface, content);
    title->setObjectName(QStringLiteral("boatTitle"));
    titleRow->addWidget(title, 1);
    // The desktop's pull-to-refresh: a refresh button (and F5).
    auto* refresh = new QToolButton(content);
    refresh->setObjectName(QStringLiteral("refreshButton"));
    refresh->setToolTip(pickText(lang, "Ανανέωση", "Refresh"));
    refresh->setIcon(style()->standardIcon(QStyle::SP_BrowserReload));
    refresh->setAutoRaise(true);
    connect(refresh, &QToolButton::clicked, this, [this] { reload(); });
    titleRow->addWidget(refresh, 0, Qt::AlignTop);
    column->addLayout(titleRow);
    if (BoatAccess::allows(this, QStringLiteral("finances"), QStringLiteral("read"))
        || BoatAccess::allows(this, QStringLiteral("expenses"), QStringLiteral("read")))
        column->addWidget(buildFinancialOverview(content));
    if (m_model->boats().size() >= 2)
        column->addWidget(buildBoatSelector(content));
    column->addWidget(buildCounters(content));
    if (m_model->attentionFilter()) {
        column->addWidget(buildAttentionList(content));
        const AttentionSummary& summary = m_model->summary();
        if (!summary.quantitiesComplete || summary.invalidExpiry > 0) {
            if (QWidget* notice = buildDataNotice(content))
                column->addWidget(notice);
        }
    }
    column->addSpacing(24);
    column->addStretch(1);
    return content;
}

QWidget* DashboardScreen::buildFinancialOverview(QWidget* parent)
{
    auto* card = new FinancialOverviewCard(*m_model, m_boatName, m_overviewPanel, parent);
    connect(card, &FinancialOverviewCard::panelToggled, this, [this](const QString& panel) {
        m_overviewPanel = m_overviewPanel == panel ? std::nullopt : std::optional<QString>(panel);
        build();
    });
    connect(card, &FinancialOverviewCard::yearChosen, this, [this](int year) {
        m_overviewPanel.reset();
        m_model->selectOverviewYear(year);
    });
    return card;
}

QWidget* DashboardScreen::buildCounters(QWidget* parent)
{
    const QString lang = dashLang();
    const AttentionSummary& summary = m_model->summary();
    const std::optional<QString>& filter = m_model->attentionFilter();
    auto* grid = new DashCounterGrid(parent);
    grid->setObjectName(QStringLiteral("counters"));
    const bool documents = BoatAccess::allows(this, QStringLiteral("documents"), QStringLiteral("read"));
    const bool medical = BoatAccess::allows(this, QStringLiteral("medical"), QStringLiteral("read"));
    const bool maintenance = BoatAccess::allows(this, QStringLiteral("maintenance"), QStringLiteral("read"));
    const QString window = QString::number(m_model->expiryWindowDays());
    const auto add = [&](const QString& key, const QString& value, const QString& title, const QString& caption, NauticalIcon icon) {
        auto* card = new DashCounterCard(value, title, caption, icon, filter == key, grid);
        card->setObjectName(QStringLiteral("counter_") + key);
        connect(card, &QAbstractButton::clicked, this, [this, key] { m_model->selectFilter(key); });
        grid->addCard(card);
    };
    if (documents || medical) {
        add(QStringLiteral("expired"), QString::number(summary.expired), pickText(lang, "Ληγμένα", "Expired"),
            pickText(lang, "Έγγραφα & ιατρικό υλικό", "Documents & medical items"), NauticalIcon::Description);
        add(QStringLiteral("expiring"), QString::number(summary.expiring), pickText(lang, "Λήγουν σύντομα", "Expiring soon"),
            pickText(lang, QStringLiteral("Έγγραφα & ιατρικά · ") + window + QStringLiteral(" ημέρες"),
                     QStringLiteral("Documents & medical · ") + window + QStringLiteral(" days")),
            NauticalIcon::NotificationsActive);
    }
    if (medical)
        add(QStringLiteral("shortage"), summary.quantitiesComplete ? QString::number(summary.shortage) : QStringLiteral("—"),
            pickText(lang, "Ελλείψεις", "Shortages"), pickText(lang, "Ποσότητες ιατρικού υλικού", "Medical kit quantities"),
            NauticalIcon::ErrorCircle);
    if (maintenance)
        add(QStringLiteral("service"), QString::number(summary.service), QStringLiteral("Service"),
            pickText(lang, "Συντήρηση & εργασίες σκάφους", "Boat maintenance & tasks"), NauticalIcon::Build);
    return grid;
}

QWidget* DashboardScreen::buildAttentionList(QWidget* parent)
{
    const QString lang = dashLang();
    const AppTheme theme = AppTheme::current();
    const std::vector<AttentionItem> items = m_model->visibleItems();
    auto* block = new QWidget(parent);
    block->setObjectName(QStringLiteral("attentionList"));
    auto* column = new QVBoxLayout(block);
    column->setContentsMargins(0, 8, 0, 0);
    column->setSpacing(8);
    QLabel* heading = plainLabel(attention_list::filterLabel(m_model->attentionFilter(), m_model->expiryWindowDays(), lang) +
                                     QStringLiteral(" (") + QString::number(items.size()) + QStringLiteral(")"),
                                 18, 700, theme.scheme.onSurface, block);
    heading->setObjectName(QStringLiteral("attentionHeading"));
    column->addWidget(heading);
    auto* card = dashCard(block);
    card->setStyleSheet(QStringLiteral("QFrame#attentionCard { border: 1px solid %1; border-radius: 12px; }").arg(theme.scheme.outlineVariant.name()));
    card->setObjectName(QStringLiteral("attentionCard"));
    auto* rows = new QVBoxLayout(card);
    rows->setContentsMargins(4, 4, 4, 4);
    rows->setSpacing(0);
    if (items.empty()) {
        auto* empty = new QHBoxLayout;
        auto* icon = new QLabel(card);
        icon->setPixmap(nauticalPixmap(NauticalIcon::CheckCircle, 24, theme.scheme.onSurfaceVariant, devicePixelRatioF()));
        empty->addWidget(icon);
        QLabel* text = plainLabel(pickText(lang, "Δεν βρέθηκαν εκκρεμότητες με αυτό το φίλτρο.", "No pending items match this filter."),
                                  14, 400, theme.scheme.onSurfaceVariant, card);
        text->setObjectName(QStringLiteral("attentionEmpty"));
        empty->addWidget(text, 1);
        empty->setContentsMargins(12, 16, 12, 16);
        rows->addLayout(empty);
    }
    const std::size_t shown = m_model->showAllAttention() ? items.size() : std::min<std::size_t>(items.size(), kAttentionPreview);
    for (std::size_t i = 0; i < shown; ++i) {
        const AttentionItem& item = items[i];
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
        row->setToolTip(item.label);
        row->setStyleSheet(QStringLiteral("QPushButton { border: none; text-align: left; }"));
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(12, 8, 12, 8);
        auto* icon = new QLabel(row);
        icon->setPixmap(nauticalPixmap(dashAttentionIcon(item.type), 24, dashAttentionColour(item.type, theme.scheme), devicePixelRatioF()));
        line->addWidget(icon);
        auto* texts = new QVBoxLayout;
        texts->setSpacing(2);
        QLabel* label = plainLabel(item.label, 15, 600, theme.scheme.onSurface, row);
        label->setMaximumHeight(2 * QFontMetrics(label->font()).lineSpacing() + 2);
        texts->addWidget(label);
        texts->addWidget(plainLabel(item.subtitle, 13, 400, theme.scheme.onSurfaceVariant, row));
        line->addLayout(texts, 1);
        auto* chevron = new QLabel(row);
        chevron->setPixmap(fleetPixmap(FleetIcon::ChevronRight, 20, theme.scheme.onSurfaceVariant, devicePixelRatioF()));
        line->addWidget(chevron);
        for (QLabel* child : row->findChildren<QLabel*>())
            child->setAttribute(Qt::WA_TransparentForMouseEvents);
        row->setMinimumHeight(line->sizeHint().height());
        connect(row, &QPushButton::clicked, this, [this, item] { onAttentionTap(item); });
        rows->addWidget(row);
    }
    column->addWidget(card);
    if (items.size() > std::size_t(kAttentionPreview)) {
        const bool all = m_model->showAllAttention();
        auto* toggle = new QPushButton(block);
        toggle->setObjectName(QStringLiteral("viewAllButton"));
        toggle->setFlat(true);
        toggle->setCursor(Qt::PointingHandCursor);
        toggle->setText(all ? pickText(lang, "Λιγότερα", "Show less")
                            : pickText(lang, "Προβολή όλων (", "View all (") + QString::number(items.size()) + QStringLiteral(")"));
        toggle->setIcon(nauticalIcon(all ? NauticalIcon::ArrowUpward : NauticalIcon::ArrowForward, 16, theme.scheme.primary));
        connect(toggle, &QPushButton::clicked, this, [this, all] { m_model->setShowAllAttention(!all); });
        column->addWidget(toggle, 0, Qt::AlignRight);
    }
    return block;
}

QWidget* DashboardScreen::buildDataNotice(QWidget* parent)
{
    const QString lang = dashLang();
    const AppTheme theme = AppTheme::current();
    const AttentionSummary& summary = m_model->summary();
    QStringList lines;
    if (!summary.quantitiesComplete && BoatAccess::allows(this, QStringLiteral("medical"), QStringLiteral("read")))
        lines << pickText(lang,
                          "Οι ελλείψεις χρειάζονται διαθέσιμες απαιτούμενες ποσότητες και ποσότητες επί σκάφους. Ελέγχονται μόνο "
                          "οι εγγραφές που φορτώθηκαν.",
                          "Shortages require both required and on-board quantities. Only loaded records are checked.");
    if (summary.invalidExpiry > 0)
        lines << QString::number(summary.invalidExpiry) +
                     pickText(lang, " εγγραφές δεν έχουν έγκυρη ημερομηνία λήξης.", " records have no valid expiry date.");
    if (lines.isEmpty())
        return nullptr;
    QLabel* notice = plainLabel(lines.join(QLatin1Char('\n')), 13, 400, theme.scheme.onSurfaceVariant, parent);
    notice->setObjectName(QStringLiteral("dataNotice"));
    notice->setContentsMargins(0, 0, 0, 16);
    return notice;
}

QWidget* DashboardScreen::buildBoatSelector(QWidget* parent)
{
    const QString lang = dashLang();
    const AppTheme theme = AppTheme::current();
    const std::vector<Boat>& boats = m_model->boats();
    auto* block = new QWidget(parent);
    block->setObjectName(QStringLiteral("boatSelector"));
    auto* column = new QVBoxLayout(block);
    column->setContentsMargins(0, 0, 0, 0);
    auto* header = new QPushButton(block);
    header->setObjectName(QStringLiteral("boatSelectorHeader"));
    header->setFlat(true);
    header->setCursor(Qt::PointingHandCursor);
    header->setIcon(fleetIcon(FleetIcon::BoatOutlined, 22, theme.scheme.primary));
    header->setText(QStringLiteral("  ") + pickText(lang, "Τα σκάφη μου", "My boats") + QStringLiteral("  (") +
                    QString::number(boats.size()) + QStringLiteral(")  ") + (m_boatSelectorExpanded ? QStringLiteral("▲") : QStringLiteral("▼")));
    header->setStyleSheet(QStringLiteral("QPushButton { text-align: left; font-weight: 600; padding: 8px; border: none; }"));
    connect(header, &QPushButton::clicked, this, [this] {
        m_boatSelectorExpanded = !m_boatSelectorExpanded;
        build();
    });
    column->addWidget(header);
    if (!m_boatSelectorExpanded)
        return block;
    auto* strip = new QScrollArea(block);
    strip->setFixedHeight(144);
    strip->setFrameShape(QFrame::NoFrame);
    strip->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* cards = new QWidget(strip);
    auto* row = new QHBoxLayout(cards);
    row->setContentsMargins(0, 4, 0, 4);
    row->setSpacing(12);
    for (const Boat& boat : boats) {
        const bool current = boat.id() == m_boatId;
        auto* card = new QPushButton(cards);
        card->setObjectName(QStringLiteral("boatCard_%1").arg(boat.id().value_or(0)));
        card->setFixedSize(210, 120);
        card->setCursor(current ? Qt::ArrowCursor : Qt::PointingHandCursor);
        card->setStyleSheet(current ? QStringLiteral("QPushButton { background: #0A1D42; border: 2px solid #4DE8F4; border-radius: 14px; }")
                                    : QStringLiteral("QPushButton { background: %1; border: 1px solid %2; border-radius: 14px; }")
                                          .arg(theme.scheme.surfaceContainer.name(), theme.scheme.outlineVariant.name()));
        const QColor text = current ? QColor(Qt::white) : theme.scheme.onSurface;
        auto* lines = new QVBoxLayout(card);
        lines->setContentsMargins(12, 10, 12, 10);
        auto* top = new QHBoxLayout;
        auto* icon = new QLabel(card);
        icon->setPixmap(fleetPixmap(_getBoatIcon(boat.vesselType()), 30, current ? QColor(0x4D, 0xE8, 0xF4) : theme.scheme.primary,
                                    devicePixelRatioF()));
        top->addWidget(icon);
        top->addStretch(1);
        auto* mark = new QLabel(card);
        mark->setPixmap(current ? nauticalPixmap(NauticalIcon::CheckCircle, 20, QColor(0x4D, 0xE8, 0xF4), devicePixelRatioF())
                                : nauticalPixmap(NauticalIcon::ArrowForward, 18, theme.scheme.onSurfaceVariant, devicePixelRatioF()));
        top->addWidget(mark, 0, Qt::AlignTop);
        lines->addLayout(top);
        QLabel* name = plainLabel(QString(), 16, 700, text, card);
        name->setWordWrap(false);
        name->setText(QFontMetrics(name->font()).elidedText(boat.name(), Qt::ElideRight, 186));
        lines->addWidget(name);
        QStringList details;
        if (boat.vesselType() && !boat.vesselType()->isEmpty())
            details << *boat.vesselType();
        if (!boat.portOfRegistry().isEmpty())
            details << boat.portOfRegistry();
        QLabel* detail = plainLabel(QString(), 12, 400, current ? QColor(255, 255, 255, 200) : theme.scheme.onSurfaceVariant, card);
        detail->setWordWrap(false);
        detail->setText(QFontMetrics(detail->font()).elidedText(details.join(QStringLiteral(" • ")), Qt::ElideRight, 186));
        lines->addWidget(detail);
        for (QLabel* child : card->findChildren<QLabel*>())
            child->setAttribute(Qt::WA_TransparentForMouseEvents);
        if (!current) {
            const Boat target = boat;
            connect(card, &QPushButton::clicked, this, [this, target] { switchBoat(target); });
        }
        row->addWidget(card);
    }
    row->addStretch(1);
    strip->setWidget(cards);
    column->addWidget(strip);
    return block;
}

QWidget* DashboardScreen::buildLoadError(QWidget* parent)
{
    const QString lang = dashLang();
    const AppTheme theme = AppTheme::current();
    auto* card = dashCard(parent);
    card->setObjectName(QStringLiteral("loadErrorCard"));
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(12);
    auto* icon = new QLabel(card);
    icon->setPixmap(nauticalPixmap(NauticalIcon::ErrorCircle, 40, theme.scheme.error, devicePixelRatioF()));
    column->addWidget(icon, 0, Qt::AlignHCenter);
    QLabel* message = plainLabel(m_model->loadError().value_or(QString()), 15, 400, theme.scheme.onSurface, card);
    message->setObjectName(QStringLiteral("loadErrorText"));
    message->setAlignment(Qt::AlignHCenter);
    column->addWidget(message);
    auto* retry = new QPushButton(style()->standardIcon(QStyle::SP_BrowserReload), pickText(lang, "Δοκίμασε ξανά", "Try again"), card);
    retry->setObjectName(QStringLiteral("tryAgainButton"));
    retry->setCursor(Qt::PointingHandCursor);
    retry->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: %2; border: none; border-radius: 18px; padding: 10px 20px; }")
                             .arg(theme.scheme.primary.name(), theme.scheme.onPrimary.name()));
    connect(retry, &QPushButton::clicked, this, [this] { reload(); });
    column->addWidget(retry, 0, Qt::AlignHCenter);
    return card;
}

QCoro::Task<> DashboardScreen::chooseExpiryWindow()
{
    ScreenGuard guard(this);
    const QString lang = dashLang();
    const int windows[] = {30, 60, 90};
    QStringList options;
    for (int days : windows)
        options << QString::number(days) + pickText(lang, " ημέρες", " days");
    // Arguments are made before the co_await: temporaries inside it are not safe with GCC's coroutines.
    QCoro::Task<std::optional<int>> asked = Dialogs::choose(this, pickText(lang, "Παράθυρο λήξης", "Expiry window"), options);
    const std::optional<int> choice = co_await std::move(asked);
    if (!choice || !guard.ok() || *choice < 0 || *choice >= 3)
        co_return;
    m_model->setExpiryWindowDays(windows[*choice]);
    build();
    co_await m_model->loadDashboard();
}

QCoro::Task<> DashboardScreen::openSection(QCoro::Task<> section)
{
    ScreenGuard guard(this);
    co_await std::move(section);
    if (guard.ok())
        co_await m_model->loadDashboard();
}

QCoro::Task<> DashboardScreen::openDocumentCategory(QString categoryId)
{
    QCoro::Task<> section = DocumentsSetupScreen::open(dashLang(), m_boatId, m_boatName, categoryId);
    QCoro::Task<> opened = openSection(std::move(section));
    co_await std::move(opened);
}

QCoro::Task<> DashboardScreen::onAttentionTap(AttentionItem item)
{
    // The medical kit and the maintenance screens do not exist yet: their items open nothing.
    if (item.itemType == QLatin1String("service") || item.itemType == QLatin1String("medical"))
        co_return;
    QCoro::Task<> section = DocumentsSetupScreen::open(dashLang(), m_boatId, m_boatName, std::nullopt, item.code);
    QCoro::Task<> opened = openSection(std::move(section));
    co_await std::move(opened);
}

void DashboardScreen::switchBoat(const Boat& boat)
{
    if (!boat.id())
        return;
    RootNavigator::instance().pushReplacement(new DashboardScreen(*boat.id(), boat.name(), dashLang()));
}

QCoro::Task<> DashboardScreen::pushPage(std::function<QWidget*()> page)
{
    QCoro::Task<QVariant> pushed = RootNavigator::instance().push(page());
    co_await std::move(pushed);
}

QCoro::Task<> DashboardScreen::openFleet()
{
    co_await RootNavigator::instance().push(new MyBoatsScreen);
}

QCoro::Task<> DashboardScreen::openAccount()
{
    co_await RootNavigator::instance().push(new AccountSettingsScreen(BoatAccess::shared(this)));
}

} // namespace pelorin
