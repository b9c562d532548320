/*
 * Shows the advertisements of one placement in a carousel that moves by timer or arrows, and lets
 * administrators add, edit and remove them. refresh() fills m_ads and m_administrator; what is
 * drawn is derived from these through visibleAds(), with m_index taken modulo the visible count.
 * build() sets texts and visibility and showCurrent() makes the card, so a change of state is
 * normally followed by both. A save or removal is announced to the other panels and then read back
 * by a refresh here. The panel may be destroyed while a coroutine waits, so a ScreenGuard is asked
 * before members are used again.
 */
#include "app/marine_services/marine_ads_panel.h"

#include "app/core/diagnostics.h"
#include "app/core/errors.h"
#include "app/core/language_controller.h"
#include "app/core/texts.h"
#include "app/core/timer_source.h"
#include "app/marine_services/marine_ad_card.h"
#include "app/marine_services/marine_ad_editor_dialog.h"
#include "app/marine_services/marine_ads_changes.h"
#include "app/marine_services/marine_ads_rules.h"
#include "app/marine_services/marine_directory_cloud.h"
#include "app/marine_services/marine_directory_values.h"
#include "app/ui/app_theme.h"
#include "app/ui/button_text.h"
#include "app/ui/nautical_icons.h"
#include "app/ui/plain_label.h"
#include "app/ui/screen_guard.h"
#include "app/ui/theme_controller.h"
#include "app/ui/transient_bar.h"

#include <QHBoxLayout>
#include <algorithm>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace pelorin {

namespace {

// The text for the user: an AppError is asked for its wording in the given language, while other
// exceptions give their what() text. The pointer form of dynamic_cast yields null instead of
// throwing when the type differs.
QString adsFailureText(const std::exception& error, const QString& language)
{
    if (const auto* app = dynamic_cast<const AppError*>(&error))
        return app->text(language);
    return QString::fromUtf8(error.what());
}

// The same choice for the diagnostics line, which does not depend on the language passed around
// for the user.
QString adsFailureLine(const std::exception& error)
{
    if (const auto* app = dynamic_cast<const AppError*>(&error))
        return app->text();
    return QString::fromUtf8(error.what());
}

} // namespace

MarineAdsPanel::MarineAdsPanel(QString placement, QWidget* parent) : QWidget(parent), m_placement(std::move(placement))
{
    setObjectName(QStringLiteral("marineAdsPanel"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);

    m_progress = new QProgressBar(this);
    m_progress->setObjectName(QStringLiteral("marineAdsProgress"));
    // An empty range turns the bar into a busy indicator, as the loading has no measurable
    // progress.
    m_progress->setRange(0, 0);
    m_progress->setTextVisible(false);
    m_progress->setFixedHeight(4);
    column->addWidget(m_progress);

    m_add = new QPushButton(this);
    m_add->setObjectName(QStringLiteral("marineAdsNew"));
    m_add->setProperty("outlined", true);
    // No advertisement means a new one; the card's edit request passes the existing one to the
    // same method.
    connect(m_add, &QPushButton::clicked, this, [this] { edit(std::nullopt); });
    column->addWidget(m_add, 0, Qt::AlignRight);

    m_header = new QWidget(this);
    auto* header = new QHBoxLayout(m_header);
    header->setContentsMargins(0, 0, 0, 0);
    m_title = new QLabel(m_header);
    m_title->setObjectName(QStringLiteral("marineAdsTitle"));
    header->addWidget(m_title, 1);
    m_counter = new QLabel(m_header);
    m_counter->setObjectName(QStringLiteral("marineAdsCounter"));
    header->addWidget(m_counter);
    column->addWidget(m_header);

    m_carousel = new MarineAdCarousel(this);
    column->addWidget(m_carousel);

    m_arrows = new QWidget(this);
    auto* arrows = new QHBoxLayout(m_arrows);
    arrows->setContentsMargins(0, 0, 0, 0);
    m_previous = new QToolButton(m_arrows);
    m_previous->setObjectName(QStringLiteral("marineAdsPrevious"));
    m_previous->setAutoRaise(true);
    connect(m_previous, &QToolButton::clicked, this, [this] { changeSlide(-1); });
    arrows->addWidget(m_previous);
    arrows->addStretch(1);
    m_next = new QToolButton(m_arrows);
    m_next->setObjectName(QStringLiteral("marineAdsNext"));
    m_next->setAutoRaise(true);
    connect(m_next, &QToolButton::clicked, this, [this] { changeSlide(1); });
    arrows->addWidget(m_next);
    column->addWidget(m_arrows);

    connect(&ThemeController::instance(), &ThemeController::changed, this, [this] {
        build();
        // The card takes the new colours; the same advertisement swaps without a slide.
        showCurrent(m_direction);
    });
    // Another panel's save or removal: the list read at the start is no longer what is stored.
    connect(&MarineAdsChanges::instance(), &MarineAdsChanges::changed, this, [this](const QObject* origin) {
        // A null origin also gets past this test, so when the panel that saved is already gone,
        // the remaining ones reload. loadFirst is used because there is no caller here to catch
        // what refresh() raises.
        if (origin != this)
            loadFirst();
    });
    // m_loading is still true, so this first pass shows the progress bar and hides the rest. It
    // comes before loadFirst, which starts running at once and needs the widgets in place.
    build();
    loadFirst();
}

// Defined here because destroying m_rotation needs the complete Timer type, which the header only
// declares.
MarineAdsPanel::~MarineAdsPanel() = default;

// Wraps refresh() for callers that drop the task: the constructor and the change signal. The
// exception ends here since it would reach nobody.
QCoro::Task<> MarineAdsPanel::loadFirst()
{
    try {
        QCoro::Task<> loading = refresh();
        co_await std::move(loading);
    } catch (const std::exception&) {
        // The refresh reported itself; nobody else waits for the first one.
    }
}

// Filtered anew on every call, so it follows the list and the administrator flag without a cache
// to keep in step. m_index counts within this result and not within m_ads.
std::vector<JsonValue> MarineAdsPanel::visibleAds() const
{
    return visibleMarineAds(m_ads, m_placement, m_administrator);
}

bool MarineAdsPanel::isRotating() const
{
    return m_rotation && m_rotation->isActive();
}

// Reads the flag and the list first and stores them together, so a failure in either leaves the
// earlier advertisements, card and rotation as they were.
QCoro::Task<> MarineAdsPanel::refresh()
{
    ScreenGuard guard(this);
    try {
        QCoro::Task<bool> claim = signedInUserIsMarineAdministrator();
        const bool administrator = co_await std::move(claim);
        QCoro::Task<std::vector<JsonValue>> listing = m_service.list();
        std::vector<JsonValue> ads = co_await std::move(listing);
        // Returns without an exception when the panel has gone, so a caller that goes on after a
        // refresh has to ask its own guard.
        if (!guard.ok())
            co_return;
        m_administrator = administrator;
        m_ads = std::move(ads);
        m_loading = false;
        // Keeps the position inside a list that became shorter: index 5 with 4 advertisements
        // becomes 1. The test for an empty list avoids a modulo by zero. Fewer may be visible than
        // stored, so users of the index reduce it again.
        if (!m_ads.empty())
            m_index %= int(m_ads.size());
    } catch (const std::exception& error) {
        debugLine(QStringLiteral("Marine advertisements refresh failed: ") + adsFailureLine(error));
        // Ends the loading state even on failure, otherwise the progress bar would run on. With no
        // earlier list, a user who is no administrator then sees the panel disappear.
        if (guard.ok()) {
            m_loading = false;
            build();
            TransientBar::show(this,
                               pickText(LanguageController::instance().language(),
                                        "Αποτυχία φόρτωσης διαφημίσεων: ", "Failed to load advertisements: ")
                                   + adsFailureText(error, LanguageController::instance().language()));
        }
        // Raised again so that edit() does not report success for a save it could not read back;
        // loadFirst() and remove() swallow it.
        throw;
    }
    startRotation();
    build();
    showCurrent(m_direction);
}

// Dropping the old timer first makes each call start a full interval. With fewer than two visible
// advertisements there is nothing to rotate and no timer is left.
void MarineAdsPanel::startRotation()
{
    m_rotation.reset();
    if (visibleAds().size() > 1)
        m_rotation = TimerSource::instance().periodic(kRotateEvery, [this] { tick(); });
}

void MarineAdsPanel::tick()
{
    const int count = int(visibleAds().size());
    if (count <= 1) {
        m_rotation.reset();
        return;
    }
    m_direction = MarineAdCarousel::Direction::Forward;
    // Wraps at the end: with 3 visible, index 2 goes to 0. The direction stays forward, so the
    // first card also comes in from the right.
    m_index = (m_index + 1) % count;
    build();
    showCurrent(m_direction);
}

// Ignored when there is no other card to go to. The sign of step picks the side the new card
// slides in from.
void MarineAdsPanel::changeSlide(int step)
{
    const int count = int(visibleAds().size());
    if (count <= 1)
        return;
    m_direction = step < 0 ? MarineAdCarousel::Direction::Backward : MarineAdCarousel::Direction::Forward;
    m_index = steppedMarineAdIndex(m_index, step, count);
    // Restarts the interval, so a card chosen by hand stays for the full time and is not replaced
    // by a tick that was already close.
    startRotation();
    build();
    showCurrent(m_direction);
}

// A card gets its language when it is created, so the current one is made again. It shows the same
// advertisement, hence no slide.
void MarineAdsPanel::relabel()
{
    build();
    showCurrent(m_direction);
}

// Brings texts, colours and visibility in line with the current state. It changes neither the
// index nor the card, so it can be run at any time and repeatedly.
void MarineAdsPanel::build()
{
    const QString language = LanguageController::instance().language();
    const AppTheme theme = AppTheme::current();
    const std::vector<JsonValue> visible = visibleAds();
    const int count = int(visible.size());
    m_progress->setVisible(m_loading);
    // With nothing to show a user sees no panel at all. Shown only inside a parent: a panel
    // without one would open as a window of its own.
    if (!m_loading && count == 0 && !m_administrator)
        hide();
    else if (parentWidget())
        show();
    // Administrators keep this button with an empty list too, which is why the test above does not
    // hide the panel for them.
    m_add->setVisible(!m_loading && m_administrator);
    m_add->setText(buttonText(pickText(language, "Νέα διαφήμιση", "New advertisement")));
    m_header->setVisible(!m_loading && count > 0);
    m_carousel->setVisible(!m_loading && count > 0);
    m_arrows->setVisible(!m_loading && count > 1);
    styleLabel(m_title, 17, 700, theme.scheme.onSurface);
    // Other placements get an empty title; the label still takes up the stretch and keeps the
    // counter at the right.
    m_title->setText(m_placement == QLatin1String("featured")
                         ? pickText(language, "Προτεινόμενες υπηρεσίες", "Featured services")
                         : QString());
    styleLabel(m_counter, 13, 600, theme.scheme.onSurfaceVariant);
    // The index is reduced to the visible count and then shown from 1: index 4 with 3 visible
    // gives 4 % 3 + 1 = 2, so "2 / 3". The test for zero comes first because of the modulo.
    m_counter->setText(count > 0 ? QStringLiteral("%1 / %2").arg(m_index % count + 1).arg(count) : QString());
    m_previous->setIcon(nauticalIcon(NauticalIcon::ArrowBack, 22, theme.scheme.primary));
    m_previous->setToolTip(pickText(language, "Προηγούμενη", "Previous"));
    m_previous->setAccessibleName(m_previous->toolTip());
    m_next->setIcon(nauticalIcon(NauticalIcon::ArrowForward, 22, theme.scheme.primary));
    m_next->setToolTip(pickText(language, "Επόμενη", "Next"));
    m_next->setAccessibleName(m_next->toolTip());
}

// Makes a new card on each call and hands it to the carousel, which decides between a slide and a
// swap. While loading, or with nothing visible, a null card empties it.
void MarineAdsPanel::showCurrent(MarineAdCarousel::Direction direction)
{
    const std::vector<JsonValue> visible = visibleAds();
    if (m_loading || visible.empty()) {
        m_carousel->showCard(nullptr, direction);
        return;
    }
    auto* card = new MarineAdCard(visible[size_t(m_index % int(visible.size()))], m_administrator,
                                  LanguageController::instance().language());
    connect(card, &MarineAdCard::editRequested, this, [this](const JsonValue& ad) { edit(ad); });
    connect(card, &MarineAdCard::removeRequested, this, [this](const JsonValue& ad) { remove(ad); });
    m_carousel->showCard(card, direction);
}

// Takes the advertisement by value, since the card that sent it may be replaced while the deletion
// is awaited. The refresh below runs after a failed deletion as well.
QCoro::Task<> MarineAdsPanel::remove(JsonValue ad)
{
    ScreenGuard guard(this);
    try {
        QCoro::Task<> deleting = m_service.remove(marineMemberText(ad, QStringLiteral("id")));
        co_await std::move(deleting);
        // Announced before the guard ends the method, so other panels learn of the removal even if
        // this one is gone. Passing this keeps the panel from loading twice, as it refreshes
        // itself below.
        MarineAdsChanges::instance().announce(guard.ok() ? this : nullptr);
    } catch (const std::exception& error) {
        // A failed delete is not reported; the list below shows what is stored.
        debugLine(QStringLiteral("Marine advertisement delete failed: ") + adsFailureLine(error));
    }
    if (!guard.ok())
        co_return;
    try {
        QCoro::Task<> reloading = refresh();
        co_await std::move(reloading);
    } catch (const std::exception&) {
        // The refresh reported itself.
    }
}

// Asks for the changes, uploads a new banner, saves, reloads and then checks that the saved id
// came back. The language is read once, so the messages match the dialog even if it is switched
// meanwhile.
QCoro::Task<> MarineAdsPanel::edit(std::optional<JsonValue> ad)
{
    if (!m_administrator)
        co_return;
    ScreenGuard guard(this);
    const QString language = LanguageController::instance().language();
    QCoro::Task<std::optional<MarineAdEdit>> asking = MarineAdEditorDialog::ask(this, ad, language);
    std::optional<MarineAdEdit> edited = co_await std::move(asking);
    if (!edited || !guard.ok())
        co_return;
    try {
        // The upload comes before the save because the stored item has to carry the new picture's
        // address and file id. Without a new banner the form keeps those it was opened with.
        if (edited->banner) {
            QCoro::Task<StoredMarineBanner> storing = m_service.uploadBanner(*edited->banner);
            const StoredMarineBanner banner = co_await std::move(storing);
            if (!guard.ok())
                co_return;
            edited->form.imageUrl = banner.imageUrl;
            edited->form.driveFileId = banner.driveFileId;
        }
        QCoro::Task<QString> saving = m_service.save(marineAdItem(edited->form));
        const QString id = co_await std::move(saving);
        MarineAdsChanges::instance().announce(guard.ok() ? this : nullptr);
        if (!guard.ok())
            co_return;
        QCoro::Task<> reloading = refresh();
        co_await std::move(reloading);
        // refresh() also returns quietly when the panel has gone, so a normal return does not
        // prove that m_ads can be read.
        if (!guard.ok())
            co_return;
        const auto hasId = [&](const JsonValue& item) { return marineMemberText(item, QStringLiteral("id")) == id; };
        // Searches the whole list, not the visible part, as an advertisement may be stored but not
        // belong to this placement. The exception goes to the handler below and is shown like a
        // failed save.
        if (std::none_of(m_ads.begin(), m_ads.end(), hasId))
            throw AppError(QStringLiteral("Advertisement saved but not returned by Firebase list."));
        const std::vector<JsonValue> visible = visibleAds();
        TransientBar::show(
            this,
            std::any_of(visible.begin(), visible.end(), hasId)
                ? pickText(language, "Η διαφήμιση αποθηκεύτηκε επιτυχώς.", "Advertisement saved successfully.")
                : pickText(
                    language,
                    "Η διαφήμιση αποθηκεύτηκε, αλλά δεν εμφανίζεται εδώ. Έλεγξε τις επιλογές Ενεργό και τις ενότητες προβολής.",
                    "Advertisement saved but is not visible here. Check Active and placement options."));
    } catch (const std::exception& error) {
        // Reached from the upload, the save, the reload and the id check alike, so the text speaks
        // of a missing confirmation: the item may already be stored. The log line is written even
        // when the panel is gone.
        debugLine(QStringLiteral("Marine advertisement save failed: ") + adsFailureLine(error));
        if (guard.ok())
            TransientBar::show(this,
                               pickText(language, "Η διαφήμιση δεν επιβεβαιώθηκε στο Firebase: ",
                                        "Advertisement could not be confirmed in Firebase: ")
                                   + adsFailureText(error, language),
                               std::nullopt, kSaveFailureShownFor);
    }
}

} // namespace pelorin
