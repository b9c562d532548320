/*
 * Shows the public services loaded from the cloud and lets an administrator change them. load()
 * fetches the administrator flag and the entries, then build() renews the whole body from the
 * members, so no widget has to be updated in place. The add, edit and delete buttons start
 * coroutines that ask in a dialog first, then hand the service call to applyChange(), which ends a
 * successful change with another load(). Since the panel can go away during a wait, a ScreenGuard
 * is asked before a result is written to it.
 */
#include "app/marine_services/marine_public_services_panel.h"

#include "app/core/errors.h"
#include "app/core/language_controller.h"
#include "app/core/texts.h"
#include "app/marine_services/marine_directory_cloud.h"
#include "app/marine_services/marine_directory_values.h"
#include "app/marine_services/marine_icon_button.h"
#include "app/marine_services/marine_public_service_dialog.h"
#include "app/marine_services/marine_public_service_rules.h"
#include "app/ui/app_theme.h"
#include "app/ui/button_text.h"
#include "app/ui/chip_flow_layout.h"
#include "app/ui/dialogs.h"
#include "app/ui/discard_later.h"
#include "app/ui/nautical_icons.h"
#include "app/ui/plain_label.h"
#include "app/ui/screen_guard.h"
#include "app/ui/theme_controller.h"
#include "app/ui/transient_bar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace pelorin {

namespace {

QString publicServiceErrorText(const std::exception& error, const QString& language)
{
    // An AppError can give its text in the reader's language. Other exceptions have just what(),
    // which is read as UTF-8 and shown in the language it was written in.
    if (const auto* app = dynamic_cast<const AppError*>(&error))
        return app->text(language);
    return QString::fromUtf8(error.what());
}

// What the panel opens in the desktop's own programs.
const QStringList& publicServiceSchemes()
{
    static const QStringList schemes{QStringLiteral("https"), QStringLiteral("tel"), QStringLiteral("mailto")};
    return schemes;
}

} // namespace

MarinePublicServicesPanel::MarinePublicServicesPanel(QWidget* parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("marinePublicServicesPanel"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    // Colours are fixed in the labels, icons and style sheets when they are made, so a theme
    // change has to draw the body again. It goes straight to build() and does not ask the cloud.
    connect(&ThemeController::instance(), &ThemeController::changed, this, &MarinePublicServicesPanel::build);
    // m_loading is still true here, so this first build draws only the progress bar; the load
    // started next replaces it.
    build();
    // The returned task is dropped on purpose: a QCoro coroutine starts at once and runs on
    // without its task object.
    refresh();
}

std::vector<JsonValue> MarinePublicServicesPanel::visibleEntries() const
{
    return visibleMarinePublicServices(m_entries, m_administrator);
}

QCoro::Task<> MarinePublicServicesPanel::refresh()
{
    QCoro::Task<bool> loading = load();
    // The result is not needed: load() has already put a failure into m_error and drawn it.
    co_await std::move(loading);
}

// Both answers are awaited into locals before a member changes, so a failing second call cannot
// leave a new flag beside an old list. m_loading starts true and is not set again after the first
// load ends, so a later refresh leaves the current list on screen while it waits. False means
// either a failure or a guard that no longer allows the panel to be used.
QCoro::Task<bool> MarinePublicServicesPanel::load()
{
    ScreenGuard guard(this);
    try {
        QCoro::Task<bool> claim = signedInUserIsMarineAdministrator();
        const bool administrator = co_await std::move(claim);
        QCoro::Task<std::vector<JsonValue>> listing = m_service.list();
        std::vector<JsonValue> entries = co_await std::move(listing);
        if (!guard.ok())
            co_return false;
        m_administrator = administrator;
        m_entries = std::move(entries);
        m_loading = false;
        m_error.clear();
    } catch (const std::exception& error) {
        if (!guard.ok())
            co_return false;
        // Cleared on failure as well, because build() returns right after the progress bar while
        // it is true and the error would not be drawn.
        m_loading = false;
        m_error = publicServiceErrorText(error, LanguageController::instance().language());
        build();
        co_return false;
    }
    build();
    co_return true;
}

void MarinePublicServicesPanel::build()
{
    const QString language = LanguageController::instance().language();
    const AppTheme theme = AppTheme::current();
    // A button of the old body may be the sender: let it return first.
    QVBoxLayout* column = renewBody(this, m_body, 10);
    // While the first load runs the body holds nothing but the bar. The header comes after this
    // return, so its refresh button cannot start a second load at this stage.
    if (m_loading) {
        auto* progress = new QProgressBar(m_body);
        progress->setObjectName(QStringLiteral("marinePublicServicesProgress"));
        // In Qt an equal minimum and maximum of 0 gives a busy indicator instead of a percentage.
        progress->setRange(0, 0);
        progress->setTextVisible(false);
        progress->setFixedHeight(4);
        column->addWidget(progress);
        return;
    }

    auto* header = new QHBoxLayout;
    header->setSpacing(4);
    QLabel* title = plainLabel(pickText(language, "Δημόσιος κατάλογος υπηρεσιών", "Public services directory"), 17, 700,
                               theme.scheme.onSurface, m_body);
    title->setObjectName(QStringLiteral("marinePublicServicesTitle"));
    header->addWidget(title, 1);
    // The flag comes from the last load that succeeded. A change of it shows up in the header and
    // on the cards because build() makes both anew.
    if (m_administrator) {
        auto* add = new QToolButton(m_body);
        add->setObjectName(QStringLiteral("marinePublicServicesAdd"));
        add->setText(QStringLiteral("+"));
        add->setToolTip(pickText(language, "Νέα δημόσια υπηρεσία", "New public service"));
        add->setAccessibleName(add->toolTip());
        add->setAutoRaise(true);
        add->setStyleSheet(
            QStringLiteral("QToolButton { color: %1; font-size: 22px; font-weight: 600; padding: 0 6px; }")
                .arg(theme.scheme.primary.name()));
        // Without an entry the dialog opens as a blank form and the item is later saved without an
        // id.
        connect(add, &QToolButton::clicked, this, [this] { edit(std::nullopt); });
        header->addWidget(add);
    }
    QToolButton* again = marineIconButton(QStringLiteral("marinePublicServicesRefresh"), NauticalIcon::Refresh,
                                          pickText(language, "Ανανέωση", "Refresh"), theme.scheme.primary, m_body);
    connect(again, &QToolButton::clicked, this, [this] { refresh(); });
    header->addWidget(again);
    column->addLayout(header);

    // After a failed first load there are no entries, so the header and this text are all that is
    // drawn, and the refresh button is the way to try again.
    if (!m_error.isEmpty()) {
        QLabel* error = plainLabel(m_error, 13, 400, theme.scheme.error, m_body);
        error->setObjectName(QStringLiteral("marinePublicServicesError"));
        column->addWidget(error);
    }
    for (const JsonValue& entry : visibleEntries())
        column->addWidget(card(entry, language, m_body));
}

// Draws one entry. The button lambdas take phone, website and entry by value, because the
// reference passed in is valid only during build() while the buttons live on.
QWidget* MarinePublicServicesPanel::card(const JsonValue& entry, const QString& language, QWidget* parent)
{
    const AppTheme theme = AppTheme::current();
    const QString id = marineMemberText(entry, QStringLiteral("id"));
    auto* frame = new QFrame(parent);
    // The id makes the object name distinct for each entry: id "a1" gives
    // "marinePublicServiceCard_a1".
    frame->setObjectName(QStringLiteral("marinePublicServiceCard_") + id);
    frame->setProperty("card", true);
    auto* column = new QVBoxLayout(frame);
    column->setContentsMargins(16, 12, 16, 12);
    column->setSpacing(4);
    QLabel* name = plainLabel(marineMemberText(entry, QStringLiteral("name")), 15, 700, theme.scheme.onSurface, frame);
    name->setObjectName(QStringLiteral("marinePublicServiceName"));
    column->addWidget(name);
    // These texts appear in this order, and an empty one leaves no blank line: an entry with only
    // a region gets a single line under its name.
    for (const char* key : {"category", "region", "description"}) {
        const QString text = marineMemberText(entry, QLatin1String(key));
        if (text.isEmpty())
            continue;
        QLabel* line = plainLabel(text, 13, 400, theme.scheme.onSurfaceVariant, frame);
        line->setObjectName(QStringLiteral("marinePublicService_") + QLatin1String(key));
        column->addWidget(line);
    }

    auto* buttons = new QWidget(frame);
    buttons->setObjectName(QStringLiteral("marinePublicServiceButtons"));
    auto* buttonRows = new ChipFlowLayout(buttons, 8);
    const QString phone = marineMemberText(entry, QStringLiteral("phone"));
    if (!phone.isEmpty()) {
        auto* call = new QPushButton(buttonText(QStringLiteral("Call")), buttons);
        call->setObjectName(QStringLiteral("marinePublicServiceCall"));
        call->setProperty("outlined", true);
        call->setIcon(nauticalIcon(NauticalIcon::Phone, 18, theme.scheme.primary));
        connect(call, &QPushButton::clicked, this,
                [phone] { openMarineAddress(QStringLiteral("tel:") + phone, publicServiceSchemes()); });
        buttonRows->addWidget(call);
    }
    const QString website = marineMemberText(entry, QStringLiteral("website"));
    if (website.startsWith(QLatin1String("https://"))) {
        auto* open = new QPushButton(buttonText(QStringLiteral("Website")), buttons);
        open->setObjectName(QStringLiteral("marinePublicServiceWebsite"));
        open->setProperty("outlined", true);
        open->setIcon(nauticalIcon(NauticalIcon::OpenInNew, 18, theme.scheme.primary));
        connect(open, &QPushButton::clicked, this, [website] { openMarineAddress(website, publicServiceSchemes()); });
        buttonRows->addWidget(open);
    }
    if (m_administrator) {
        QToolButton* change = marineIconButton(QStringLiteral("marinePublicServiceEdit"), NauticalIcon::Edit,
                                               pickText(language, "Επεξεργασία", "Edit"), theme.scheme.primary,
                                               buttons);
        // The copy keeps the form in step with the card that was clicked, even when a later load
        // has replaced m_entries.
        connect(change, &QToolButton::clicked, this, [this, entry] { edit(entry); });
        buttonRows->addWidget(change);
        QToolButton* drop = marineIconButton(QStringLiteral("marinePublicServiceDelete"), NauticalIcon::Close,
                                             pickText(language, "Διαγραφή", "Delete"), theme.scheme.error, buttons);
        connect(drop, &QToolButton::clicked, this, [this, entry] { remove(entry); });
        buttonRows->addWidget(drop);
    }
    column->addWidget(buttons);
    return frame;
}

// The entry is taken by value since a coroutine keeps its parameters across waits. A reference
// would point into the clicked button's lambda, which goes away when build() renews the body while
// the dialog is open.
QCoro::Task<> MarinePublicServicesPanel::edit(std::optional<JsonValue> entry)
{
    if (!m_administrator)
        co_return;
    ScreenGuard guard(this);
    const QString language = LanguageController::instance().language();
    QCoro::Task<std::optional<MarinePublicServiceForm>> asking = MarinePublicServiceDialog::ask(this, entry, language);
    const std::optional<MarinePublicServiceForm> form = co_await std::move(asking);
    // Cancelling ends here, before anything is sent and without a reload.
    if (!form || !guard.ok())
        co_return;
    QCoro::Task<> saving = applyChange(m_service.save(marinePublicServiceItem(*form)), language);
    co_await std::move(saving);
}

// Takes its own copy of the entry for the same reason as edit(): the card may be gone by the time
// the question is answered.
QCoro::Task<> MarinePublicServicesPanel::remove(JsonValue entry)
{
    if (!m_administrator)
        co_return;
    ScreenGuard guard(this);
    const QString language = LanguageController::instance().language();
    QCoro::Task<bool> asking = Dialogs::confirm(this, pickText(language, "Διαγραφή υπηρεσίας;", "Delete service?"),
                                                QString(), pickText(language, "Διαγραφή", "Delete"),
                                                pickText(language, "Άκυρο", "Cancel"), ConfirmStyle::Destructive);
    const bool confirmed = co_await std::move(asking);
    if (!confirmed || !guard.ok())
        co_return;
    // The service gets only the id, and the call is not made before the confirmation.
    QCoro::Task<> deleting = applyChange(m_service.remove(marineMemberText(entry, QStringLiteral("id"))), language);
    co_await std::move(deleting);
}

// The change arrives as a task that is already running. QCoro stores an exception thrown in it and
// throws it again at the await, so that await has to stand inside the try. Edit and delete share
// this path and need no error handling of their own.
QCoro::Task<> MarinePublicServicesPanel::applyChange(QCoro::Task<> change, QString language)
{
    ScreenGuard guard(this);
    try {
        co_await std::move(change);
        if (!guard.ok())
            co_return;
        QCoro::Task<bool> reloading = load();
        // load() catches its own failures and reports them as false. The change itself has gone
        // through by then, so the bar tells that only the list is out of date. The guard is asked
        // again because false can also mean that the panel is gone, and m_error must not be read
        // then.
        if (!co_await std::move(reloading) && guard.ok())
            TransientBar::show(this, m_error);
    } catch (const std::exception& error) {
        // A refused change leaves m_entries and m_error alone, so the list stays as drawn.
        if (guard.ok())
            TransientBar::show(this, publicServiceErrorText(error, language));
    }
}

} // namespace pelorin
