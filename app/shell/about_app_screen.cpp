/*
 * Shows the app's name and version, its outside links and the way to the licences. The constructor
 * sets up the page frame once; build then empties the list and fills it again from buildHeader,
 * buildLinks and buildLicences. A change of language or theme simply runs build again, so the
 * parts can read both once and need no update of their own. A click on a link starts the open
 * coroutine, which reports a failure in a transient bar, while the licences row pushes another
 * screen.
 */
#include "app/shell/about_app_screen.h"

#include "app/ui/app_theme.h"
#include "app/core/errors.h"
#include "app/core/language_controller.h"
#include "app/shell/open_source_licences_screen.h"
#include "app/core/texts.h"
#include "app/ui/theme_controller.h"
#include "app/core/url_launcher.h"
#include "app/ui/app_icon.h"
#include "app/ui/centred_list.h"
#include "app/ui/page_frame.h"
#include "app/ui/list_tile.h"
#include "app/ui/nautical_app_bar.h"
#include "app/ui/plain_label.h"
#include "app/ui/nautical_icons.h"
#include "app/ui/nautical_waves.h"
#include "app/ui/root_navigator.h"
#include "app/ui/screen_guard.h"
#include "app/ui/transient_bar.h"

#include "pelorin_product_links.h"
#include "pelorin_version.h"

#include <QFrame>
#include <QGraphicsDropShadowEffect>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QUrl>
#include <QVBoxLayout>

namespace pelorin {

namespace {

// The header card: a diagonal sea gradient, three waves, a large faint boat, and its content.
class AboutHeaderCard : public QWidget {
public:
    using QWidget::QWidget;

protected:
    // Paints from back to front: gradient, waves, then the boat. The icon and labels are child
    // widgets, which Qt draws afterwards, on top of all this.
    void paintEvent(QPaintEvent*) override
    {
        const qreal w = width(), h = height();
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath shape;
        shape.addRoundedRect(QRectF(rect()), 24, 24);
        // The clip has to be set before anything is filled, or the gradient and waves would cover
        // the rounded corners.
        p.setClipPath(shape);
        QLinearGradient sea(0, 0, w, h);
        sea.setColorAt(0.0, QColor::fromRgba(0xFF071D3B));
        sea.setColorAt(0.5, QColor::fromRgba(0xFF075B78));
        sea.setColorAt(1.0, QColor::fromRgba(0xFF078E9C));
        p.fillRect(rect(), sea);
        // The colours carry their alpha in the first byte: 0x3846BDD2 has 0x38, or 56 of 255,
        // about 22 percent, so the gradient shows through. They need QColor::fromRgba, since
        // building a QColor straight from a QRgb drops the alpha.
        const struct {
            qreal fraction, amplitude;
            QRgb colour;
        } waves[] = {{0.74, 12, 0x3846BDD2}, {0.83, 10, 0x3451B3C7}, {0.92, 8, 0x285BE1E6}};
        for (const auto& wave : waves)
            p.fillPath(oceanWave(w, h, wave.fraction, wave.amplitude), QColor::fromRgba(wave.colour));
        // Places the 78 pixel icon 16 pixels from the right edge: on a card 600 wide it starts at
        // 506 and ends at 584.
        p.drawPixmap(QPointF(w - 16 - 78, 18),
                     nauticalPixmap(NauticalIcon::Sailing, 78, QColor::fromRgba(0x2559E5F0), devicePixelRatioF()));
    }
};

QLabel* aboutLabel(const QString& text, int pixelSize, int weight, const QColor& colour, QWidget* parent)
{
    QLabel* label = plainLabel(text, pixelSize, weight, colour, parent);
    label->setAlignment(Qt::AlignHCenter);
    return label;
}

// A card of the theme holding rows separated by thin dividers.
QFrame* aboutCard(const QList<QWidget*>& rows, QWidget* parent)
{
    auto* card = new QFrame(parent);
    card->setProperty("card", true);
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(0, 6, 0, 6);
    column->setSpacing(0);
    const AppTheme theme = AppTheme::current();
    for (int i = 0; i < rows.size(); ++i) {
        // The divider goes before each row but the first, so four rows get three dividers and a
        // single row gets none.
        if (i > 0) {
            auto* divider = new QFrame(card);
            divider->setFixedHeight(1);
            // HexArgb keeps the divider's alpha, which the plain colour name would leave out. The
            // colour is fixed in the style sheet here, so a new theme shows only once build has
            // made a new card.
            divider->setStyleSheet(
                QStringLiteral("background-color: %1; border: none; margin-left: 16px; margin-right: 16px;")
                    .arg(theme.divider.color.name(QColor::HexArgb)));
            column->addWidget(divider);
        }
        // The callers in this file make their rows without a parent; from here the card owns them
        // and deletes them with itself.
        rows[i]->setParent(card);
        column->addWidget(rows[i]);
    }
    return card;
}

QString websiteDomain()
{
    // Only the host is kept, without scheme or path, as the text under the website row. An address
    // written without a scheme would be read as a path and give an empty text.
    return QUrl(QStringLiteral(PELORIN_WEBSITE_URL)).host();
}

} // namespace

AboutAppScreen::AboutAppScreen(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("aboutAppScreen"));
    const PageFrame frame = addPageFrame(this, 700, QMargins(16, 20, 16, 28));
    m_bar = frame.bar;
    m_list = frame.list;

    // Needs m_bar and m_list, which build uses without a check, so it runs after both are set.
    build();
    connect(&LanguageController::instance(), &LanguageController::changed, this, &AboutAppScreen::build);
    connect(&ThemeController::instance(), &ThemeController::changed, this, &AboutAppScreen::build);
}

void AboutAppScreen::build()
{
    const QString language = LanguageController::instance().language();
    const AppTheme theme = AppTheme::current();
    m_bar->setTitle(pickText(language, "Σχετικά με την εφαρμογή", "About the app"));
    // Emptied first, so that a later run replaces the page instead of adding a second one below
    // it.
    m_list->clear();
    QVBoxLayout* column = m_list->column();
    column->setSpacing(0);

    column->addWidget(buildHeader(language));
    column->addSpacing(24);
    auto* heading = new QLabel(pickText(language, "Πληροφορίες & υποστήριξη", "Information & support"),
                               m_list->widget());
    heading->setObjectName(QStringLiteral("supportHeading"));
    QFont headingFont = heading->font();
    headingFont.setPixelSize(16);
    headingFont.setWeight(QFont::Weight(theme.text.titleMedium.weight));
    heading->setFont(headingFont);
    heading->setStyleSheet(QStringLiteral("color: %1;").arg(theme.text.titleMedium.color.name()));
    heading->setContentsMargins(4, 0, 0, 0);
    column->addWidget(heading);
    column->addSpacing(10);
    column->addWidget(buildLinks(language));
    column->addSpacing(16);
    column->addWidget(buildLicences(language));
}

QWidget* AboutAppScreen::buildHeader(const QString& language)
{
    auto* card = new AboutHeaderCard(m_list->widget());
    card->setObjectName(QStringLiteral("aboutHeader"));
    // The card takes ownership of the effect, and an effect serves one widget only, so each new
    // header gets its own. The offset of 8 moves the shadow down, below the card.
    auto* shadow = new QGraphicsDropShadowEffect(card);
    shadow->setBlurRadius(22);
    shadow->setOffset(0, 8);
    shadow->setColor(QColor(7, 29, 59, 60));
    card->setGraphicsEffect(shadow);

    auto* content = new QVBoxLayout(card);
    content->setContentsMargins(20, 26, 20, 26);
    content->setSpacing(0);
    auto* icon = new QLabel(card);
    icon->setPixmap(appIconPixmap(88, 22, devicePixelRatioF()));
    icon->setAlignment(Qt::AlignHCenter);
    // Lets the painted gradient show behind the icon. The header's colours are fixed rather than
    // taken from the theme, because the gradient they stand on is the same in light and dark.
    icon->setStyleSheet(QStringLiteral("background: transparent;"));
    content->addWidget(icon);
    content->addSpacing(14);
    content->addWidget(aboutLabel(QStringLiteral("Pelorin"), 25, 700, Qt::white, card));
    content->addSpacing(6);
    content->addWidget(aboutLabel(
        pickText(language, "Οργάνωση στο σκάφος. Ηρεμία στο ταξίδι.", "An organised boat. Peace of mind on your trip."),
        15, 400, QColor(255, 255, 255, 225), card));
    content->addSpacing(14);
    // The version is part of the build, so it is always known here.
    const QString version = pickText(language, "Έκδοση", "Version") + QStringLiteral(" ")
        + QStringLiteral(PELORIN_VERSION) + QStringLiteral(" (build ") + QStringLiteral(PELORIN_BUILD_NUMBER)
        + QStringLiteral(")");
    auto* versionLine = aboutLabel(version, 13, 600, QColor::fromRgba(0xFFB6E8ED), card);
    versionLine->setObjectName(QStringLiteral("versionLine"));
    content->addWidget(versionLine);
    return card;
}

QWidget* AboutAppScreen::buildLinks(const QString& language)
{
    const AppTheme theme = AppTheme::current();
    // The paths below are added with their own leading slash, so this address must not end in one:
    // otherwise the links would hold a double slash.
    const QString site = QStringLiteral(PELORIN_WEBSITE_URL);
    const QString email = QStringLiteral(PELORIN_SUPPORT_EMAIL);
    const struct {
        const char* name;
        QString title;
        QString subtitle;
        QString link;
    } links[] = {
        {"websiteLink", pickText(language, "Επίσημη ιστοσελίδα", "Official website"), websiteDomain(),
         site + QStringLiteral("/")},
        {"contactLink", pickText(language, "Επικοινωνία & υποστήριξη", "Contact & support"), email,
         QStringLiteral("mailto:") + email},
        {"privacyLink", pickText(language, "Πολιτική απορρήτου", "Privacy policy"), QString(),
         site + QStringLiteral("/privacy-policy/")},
        {"termsLink", pickText(language, "Όροι χρήσης", "Terms of service"), QString(),
         site + QStringLiteral("/terms-of-service/")},
    };
    // A theme need not set an icon colour; the scheme's colour for secondary content stands in
    // then.
    const QColor iconColour = theme.iconColor.value_or(theme.scheme.onSurfaceVariant);
    QList<QWidget*> rows;
    for (const auto& link : links) {
        auto* row = new ListTile;
        row->setObjectName(QString::fromLatin1(link.name));
        row->setTitle(link.title);
        row->setSubtitle(link.subtitle);
        row->setTitleColor(theme.text.bodyLarge.color);
        row->setSubtitleColor(theme.text.bodySmall.color);
        row->setTrailing(nauticalPixmap(NauticalIcon::OpenInNew, 20, iconColour, devicePixelRatioF()));
        // A copy for the handler, since the links array is gone by the time of a click.
        const QString target = link.link;
        // The task is not kept: a QCoro task starts at once and goes on by itself after its handle
        // is dropped.
        connect(row, &ListTile::clicked, this, [this, target] { open(target); });
        rows << row;
    }
    return aboutCard(rows, m_list->widget());
}

QWidget* AboutAppScreen::buildLicences(const QString& language)
{
    const AppTheme theme = AppTheme::current();
    auto* row = new ListTile;
    row->setObjectName(QStringLiteral("licencesLink"));
    row->setTitle(pickText(language, "Άδειες λογισμικού τρίτων", "Open-source licences"));
    row->setSubtitle(pickText(language, "Νομικές πληροφορίες για τις βιβλιοθήκες της εφαρμογής",
                              "Legal notices for libraries used by this app"));
    row->setTitleColor(theme.text.bodyLarge.color);
    row->setSubtitleColor(theme.text.bodySmall.color);
    row->setTrailing(nauticalPixmap(NauticalIcon::ChevronRight, 22,
                                    theme.iconColor.value_or(theme.scheme.onSurfaceVariant), devicePixelRatioF()));
    connect(row, &ListTile::clicked, this, &AboutAppScreen::openLicences);
    return aboutCard({row}, m_list->widget());
}

// The link comes by value because the wait can outlast the row that was clicked: a change of
// language or theme meanwhile replaces the rows and their handlers.
QCoro::Task<> AboutAppScreen::open(QString link)
{
    ScreenGuard guard(this);
    bool opened = false;
    // Strict parsing refuses a malformed link instead of repairing it. The scheme is checked as
    // well, since a relative address counts as valid but names no program that could open it.
    const QUrl url(link, QUrl::StrictMode);
    if (url.isValid() && !url.scheme().isEmpty()) {
        // A launcher that throws and one that answers false end the same way, in the message
        // below.
        try {
            opened = co_await UrlLauncher::openExternal(url);
        } catch (const std::exception&) {
            opened = false;
        }
    }
    // The guard is asked before anything touches this object again, as the screen may have been
    // closed during the wait. In that case a failure goes unreported.
    if (opened || !guard.ok())
        co_return;
    // Read after the wait, so the message follows a language switched in the meantime.
    const QString language = LanguageController::instance().language();
    TransientBar::show(this, pickText(language, "Δεν ήταν δυνατό το άνοιγμα. ", "Could not open this link. ") + link);
}

void AboutAppScreen::openLicences()
{
    RootNavigator::of(this).push(new OpenSourceLicencesScreen);
}

} // namespace pelorin
