/*
 * Shows the accounts as cards under two counters and runs the search, suspend and crew preview
 * actions on them. The fields hold the whole state: an action changes them and calls build(),
 * which sets the fixed widgets and makes the counters and cards anew. load() fills m_users and
 * search() fills m_searchResult, which takes the place of the full list while it is set. change()
 * and _previewCrew() share m_busyUid, so one of them at a time works on an account. The actions
 * are coroutines that may outlast the screen, so each holds a ScreenGuard and asks it after a wait
 * before touching a member again.
 */
#include "app/account/admin_accounts_screen.h"

#include "app/account/account_access_service.h"
#include "app/account/admin_account_list.h"
#include "app/account/crew_preview_port.h"
#include "app/core/errors.h"
#include "app/ui/app_theme.h"
#include "app/ui/button_text.h"
#include "app/ui/dialogs.h"
#include "app/ui/nautical_app_bar.h"
#include "app/ui/nautical_icons.h"
#include "app/ui/plain_label.h"
#include "app/ui/root_navigator.h"
#include "app/ui/route_names.h"
#include "app/ui/screen_guard.h"
#include "app/ui/scroll_column.h"
#include "app/ui/theme_controller.h"
#include "app/ui/transient_bar.h"

#include <QAction>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

namespace pelorin {

namespace {

QString adminText(const char* greek)
{
    return QString::fromUtf8(greek);
}

// A null value gives an empty text, which lets callers fall back from the e-mail to the uid with
// isEmpty(). Other values that are not text appear as their JSON.
QString adminUserText(const JsonValue& user, const char* key)
{
    const JsonValue value = user.value(QString::fromLatin1(key));
    if (value.isNull())
        return {};
    return value.isString() ? value.toString() : QString::fromUtf8(value.serialize());
}

QIcon adminSearchIcon(const QColor& colour)
{
    return gridSignIcon(22, [colour](QPainter& painter) {
        painter.setPen(QPen(colour, 2.2, Qt::SolidLine, Qt::RoundCap));
        painter.drawEllipse(QPointF(10, 10), 6, 6);
        // The ring's edge on the diagonal lies at 10 + 6 × 0.707, about 14.2, so a handle starting
        // at 14.5 meets it from outside.
        painter.drawLine(QPointF(14.5, 14.5), QPointF(20, 20));
    });
}

QToolButton* adminToolButton(const QString& objectName, const QString& tooltip, const QIcon& icon, QWidget* parent)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(objectName);
    button->setToolTip(tooltip);
    button->setIcon(icon);
    button->setIconSize(QSize(22, 22));
    button->setAutoRaise(true);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

} // namespace

AdminAccountsScreen::AdminAccountsScreen(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("adminAccountsScreen"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_bar = new NauticalAppBar(this);
    m_bar->setTitle(adminText("Διαχείριση χρηστών"));
    m_refresh = adminToolButton(QStringLiteral("adminRefreshButton"), adminText("Ανανέωση"),
                                nauticalIcon(NauticalIcon::Refresh, 24, Qt::white), m_bar);
    // A QCoro task starts at once and runs on when its Task object is dropped, so the slot need
    // not keep what load() returns.
    connect(m_refresh, &QToolButton::clicked, this, [this] { load(); });
    m_bar->addAction(m_refresh);
    layout->addWidget(m_bar);

    auto* body = new QVBoxLayout;
    body->setContentsMargins(16, 12, 16, 12);
    body->setSpacing(8);
    m_summary = new QWidget(this);
    m_summary->setObjectName(QStringLiteral("adminSummary"));
    // The layout installs itself on m_summary; buildSummary() gets it back from there and relies
    // on it being a QHBoxLayout.
    new QHBoxLayout(m_summary);
    m_summary->layout()->setContentsMargins(0, 0, 0, 0);
    body->addWidget(m_summary);

    auto* searchRow = new QHBoxLayout;
    m_searchField = new QLineEdit(this);
    m_searchField->setObjectName(QStringLiteral("adminSearchField"));
    m_searchField->setPlaceholderText(adminText("Αναζήτηση με email ή UID"));
    // Made without a picture, like the search and clear buttons: styleFixedParts() gives them
    // icons in the theme's colours.
    m_searchSign = m_searchField->addAction(QIcon(), QLineEdit::LeadingPosition);
    connect(m_searchField, &QLineEdit::returnPressed, this, [this] { search(); });
    // Typing affects only the cards, so the rest is not rebuilt at each key. The full list
    // disappears with the first character that is not a space and returns when the field is empty
    // again.
    connect(m_searchField, &QLineEdit::textChanged, this, &AdminAccountsScreen::buildCards);
    searchRow->addWidget(m_searchField, 1);
    m_searchButton = adminToolButton(QStringLiteral("adminSearchButton"), adminText("Αναζήτηση"), QIcon(), this);
    connect(m_searchButton, &QToolButton::clicked, this, [this] { search(); });
    searchRow->addWidget(m_searchButton);
    m_clearButton = adminToolButton(QStringLiteral("adminClearButton"), adminText("Καθαρισμός"), QIcon(), this);
    connect(m_clearButton, &QToolButton::clicked, this, &AdminAccountsScreen::clearSearch);
    searchRow->addWidget(m_clearButton);
    body->addLayout(searchRow);

    m_progress = new QProgressBar(this);
    m_progress->setObjectName(QStringLiteral("adminProgress"));
    // An empty range makes the bar a busy indicator, as the number of pages is not known ahead.
    m_progress->setRange(0, 0);
    m_progress->setTextVisible(false);
    m_progress->setFixedHeight(4);
    body->addWidget(m_progress);
    m_message = new QLabel(this);
    m_message->setTextFormat(Qt::PlainText);
    m_message->setWordWrap(true);
    m_message->setObjectName(QStringLiteral("adminSearchMessage"));
    body->addWidget(m_message);
    m_error = new QLabel(this);
    m_error->setTextFormat(Qt::PlainText);
    m_error->setWordWrap(true);
    m_error->setObjectName(QStringLiteral("adminLoadError"));
    m_error->setTextInteractionFlags(Qt::TextSelectableByMouse);
    body->addWidget(m_error);
    m_cards = new ScrollColumn(QStringLiteral("adminUserList"), 10, this);
    body->addWidget(m_cards, 1);
    m_empty = new QLabel(adminText("Δεν βρέθηκαν χρήστες."), this);
    m_empty->setTextFormat(Qt::PlainText);
    m_empty->setWordWrap(true);
    m_empty->setObjectName(QStringLiteral("adminNoUsers"));
    body->addWidget(m_empty);
    layout->addLayout(body, 1);

    // Counters and cards take their colours when they are made, so a theme switch needs build() as
    // well as the restyling of the lasting widgets.
    connect(&ThemeController::instance(), &ThemeController::changed, this, [this] {
        styleFixedParts();
        build();
    });
    styleFixedParts();
    build();
    // Comes last because load() runs straight away up to its first wait and calls build() on the
    // way, which needs every widget to exist.
    load();
}

void AdminAccountsScreen::styleFixedParts()
{
    const AppTheme theme = AppTheme::current();
    m_searchSign->setIcon(adminSearchIcon(theme.scheme.onSurfaceVariant));
    m_searchButton->setIcon(adminSearchIcon(theme.scheme.primary));
    m_clearButton->setIcon(nauticalIcon(NauticalIcon::Close, 22, theme.scheme.onSurfaceVariant));
    styleLabel(m_message, 14, 500, theme.scheme.onSurface);
    styleLabel(m_error, 13, 500, theme.scheme.error);
    styleLabel(m_empty, 14, 500, theme.scheme.onSurfaceVariant);
}

// Derives everything from the fields and keeps nothing of its own, so it may be called after any
// change and any number of times.
void AdminAccountsScreen::build()
{
    m_refresh->setEnabled(!m_loading);
    m_searchButton->setEnabled(!m_searching);
    m_progress->setVisible(m_loading || m_searching);
    m_message->setText(m_searchMessage.value_or(QString()));
    m_message->setVisible(m_searchMessage.has_value());
    m_error->setText(m_loadError.value_or(QString()));
    m_error->setVisible(m_loadError.has_value());
    // m_loaded is true only after a complete reading, so a failed one shows its error without also
    // claiming that there are no accounts.
    m_empty->setVisible(m_loaded && m_users.empty() && !m_loading);
    buildSummary();
    buildCards();
}

void AdminAccountsScreen::buildSummary()
{
    auto* row = static_cast<QHBoxLayout*>(m_summary->layout());
    // takeAt() hands over the layout item but not its widget, so the two are disposed of
    // separately.
    while (QLayoutItem* item = row->takeAt(0)) {
        if (item->widget())
            item->widget()->deleteLater();
        delete item;
    }
    // load() clears m_loaded at its start, so the counters are hidden during a reading and after a
    // failed one, even though the cards of the earlier list stay.
    m_summary->setVisible(m_loaded);
    if (!m_loaded)
        return;
    const AppTheme theme = AppTheme::current();
    // Counts over m_users and not over the cards shown, so a search leaves both numbers as they
    // are.
    const auto suspended = std::count_if(m_users.begin(), m_users.end(), isSuspendedAccount);
    auto tile = [&](const QString& objectName, const QString& label, qsizetype count) {
        auto* card = new QFrame(m_summary);
        card->setObjectName(objectName);
        card->setProperty("card", true);
        auto* column = new QVBoxLayout(card);
        QLabel* number = plainLabel(QString::number(count), 26, 700, theme.scheme.primary, card);
        number->setObjectName(objectName + QStringLiteral("Count"));
        number->setAlignment(Qt::AlignCenter);
        column->addWidget(number);
        QLabel* caption = plainLabel(label, 13, 500, theme.scheme.onSurfaceVariant, card);
        caption->setAlignment(Qt::AlignCenter);
        column->addWidget(caption);
        row->addWidget(card, 1);
    };
    tile(QStringLiteral("adminTotalTile"), adminText("Σύνολο"), qsizetype(m_users.size()));
    tile(QStringLiteral("adminSuspendedTile"), adminText("Σε αναστολή"), qsizetype(suspended));
}

void AdminAccountsScreen::buildCards()
{
    QVBoxLayout* column = m_cards->column();
    // The widgets go through deleteLater() because this can run inside the clicked signal of a
    // button on one of these cards: _previewCrew() calls build() before its first wait. Deleting
    // at once would destroy the sender during its own signal. The closing stretch is an item
    // without a widget, hence the check.
    while (QLayoutItem* item = column->takeAt(0)) {
        if (item->widget())
            item->widget()->deleteLater();
        delete item;
    }
    // There are three cases: a held result shows as the only card, whatever the field says; an
    // empty field shows every account; a typed text without a result shows no card.
    if (m_searchResult) {
        column->addWidget(userCard(*m_searchResult, m_cards->canvas()));
    } else if (m_searchField->text().trimmed().isEmpty()) {
        for (const JsonValue& user : m_users)
            column->addWidget(userCard(user, m_cards->canvas()));
    }
    // The loop above took the earlier stretch away too. Without a new one, a few cards would
    // spread over the height instead of staying at the top.
    column->addStretch(1);
}

QWidget* AdminAccountsScreen::userCard(const JsonValue& user, QWidget* parent)
{
    const AppTheme theme = AppTheme::current();
    const QString uid = adminUserText(user, "uid");
    const QString email = adminUserText(user, "email");
    auto* card = new QFrame(parent);
    card->setObjectName(QStringLiteral("adminUserCard"));
    card->setProperty("card", true);
    card->setProperty("uid", uid);
    auto* lines = new QVBoxLayout(card);
    lines->setContentsMargins(14, 12, 14, 12);
    lines->setSpacing(4);
    // Every text here came from accounts: plain text, never markup.
    QLabel* title = plainLabel(email.isEmpty() ? uid : email, 16, 600, theme.scheme.onSurface, card);
    title->setObjectName(QStringLiteral("adminUserTitle"));
    title->setTextInteractionFlags(Qt::TextSelectableByMouse);
    lines->addWidget(title);
    QLabel* status = plainLabel(adminAccountStatus(user), 14, 500, theme.scheme.onSurface, card);
    status->setObjectName(QStringLiteral("adminUserStatus"));
    lines->addWidget(status);
    lines->addWidget(
        plainLabel(adminText("Τελευταία σύνδεση: ") + adminAuthDate(user.value(QStringLiteral("lastSignInAt"))), 13,
                   400, theme.scheme.onSurfaceVariant, card));
    lines->addWidget(plainLabel(adminText("Εγγραφή: ") + adminAuthDate(user.value(QStringLiteral("createdAt"))), 13,
                                400, theme.scheme.onSurfaceVariant, card));
    // This flag is separate from the suspension. It adds a line and blocks the preview, but leaves
    // the suspend button as it is.
    const JsonValue disabled = user.value(QStringLiteral("disabled"));
    if (disabled.isBool() && disabled.toBool())
        lines->addWidget(
            plainLabel(adminText("Απενεργοποιημένος στο Firebase Authentication"), 13, 500, theme.scheme.error, card));
    lines->addWidget(plainLabel(QStringLiteral("UID: ") + uid, 11, 400, theme.scheme.onSurfaceVariant, card));

    const bool suspended = isSuspendedAccount(user);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto* preview = new QPushButton(nauticalIcon(NauticalIcon::Visibility, 18, theme.scheme.primary),
                                    buttonText(adminText("Προβολή ως πλήρωμα")), card);
    preview->setObjectName(QStringLiteral("adminPreviewCrewButton"));
    preview->setProperty("outlined", true);
    // m_busyUid blocks the buttons of all cards, not just those of the account concerned. The
    // state is read when the card is made, so a change of m_busyUid shows only after build().
    preview->setEnabled(!m_busyUid && !(disabled.isBool() && disabled.toBool()));
    // The slot keeps its own copy of the account, since load() may replace m_users while the card
    // is still there.
    connect(preview, &QPushButton::clicked, this, [this, user] { _previewCrew(user); });
    buttons->addWidget(preview);
    auto* suspend = new QPushButton(buttonText(suspended ? adminText("Επανενεργοποίηση") : adminText("Αναστολή")),
                                    card);
    suspend->setObjectName(QStringLiteral("adminSuspendButton"));
    suspend->setProperty("outlined", true);
    // Off for an administrator's account whether it is suspended or not.
    suspend->setEnabled(!m_busyUid && !isAdministratorAccount(user));
    // Capturing suspended along with the account keeps the action in step with the label on the
    // button: the card offering reactivation sends "unsuspend".
    connect(suspend, &QPushButton::clicked, this, [this, user, suspended] {
        change(user, suspended ? QStringLiteral("unsuspend") : QStringLiteral("suspend"));
    });
    buttons->addWidget(suspend);
    lines->addLayout(buttons);
    return card;
}

void AdminAccountsScreen::clearSearch()
{
    // Clearing a field with text emits textChanged, so buildCards() already runs here with the old
    // result still set. The build() at the end draws the final state.
    m_searchField->clear();
    m_searchResult.reset();
    m_searchMessage.reset();
    build();
}

QCoro::Task<> AdminAccountsScreen::load()
{
    // A second call during a reading returns at once and does not wait for the first.
    if (m_loading)
        co_return;
    ScreenGuard guard(this);
    m_loading = true;
    // m_users is left alone here, so the earlier cards stay visible while the pages come in.
    m_loaded = false;
    m_loadError.reset();
    build();
    try {
        // The guard is asked before each page, so closing the screen ends the listing instead of
        // reading the remaining pages. The error thrown then reaches the catch below, which sees
        // the closed screen and leaves quietly. readAllAccounts() owns the reader and with it the
        // captured guard for as long as pages are read.
        AccountPageReader readPage = [guard](std::optional<QString> token) -> QCoro::Task<JsonValue> {
            if (!guard.ok())
                throw StateError(QStringLiteral("The screen was closed."));
            JsonValue page = co_await AccountAccessService::instance().listAccounts(token);
            co_return page;
        };
        std::vector<JsonValue> users = co_await readAllAccounts(std::move(readPage));
        if (!guard.ok())
            co_return;
        // Replaced only once all pages are in: a failure on the third page leaves the old list
        // whole, not a partial new one.
        m_users = std::move(users);
        m_loaded = true;
    } catch (const std::exception& error) {
        if (!guard.ok())
            co_return;
        m_loadError = errorText(error);
    }
    // Success and failure both arrive here; without it a failed reading would leave the refresh
    // button off and block later calls.
    m_loading = false;
    build();
}

QCoro::Task<> AdminAccountsScreen::search()
{
    const QString query = m_searchField->text().trimmed();
    if (query.isEmpty()) {
        m_searchResult.reset();
        m_searchMessage.reset();
        build();
        co_return;
    }
    // The size is that of the trimmed text, so " ab " counts as 2. An earlier result and message
    // stay as they are.
    if (query.size() < 3)
        co_return;
    ScreenGuard guard(this);
    m_searching = true;
    // The earlier result is not dropped yet, so its card stays until the answer arrives.
    m_searchMessage.reset();
    build();
    try {
        const std::optional<JsonValue> found = co_await AccountAccessService::instance().findAccount(query);
        if (!guard.ok())
            co_return;
        // Finding nothing also empties the result. As the field still holds the query, no cards
        // are drawn and the message stands alone.
        m_searchResult = found;
        if (!found)
            m_searchMessage = adminText("Δεν βρέθηκε λογαριασμός.");
    } catch (const std::exception& error) {
        if (!guard.ok())
            co_return;
        m_searchResult.reset();
        m_searchMessage = adminText("Αποτυχία αναζήτησης: ") + errorText(error);
    }
    m_searching = false;
    build();
}

// The account and the action are taken by value because the coroutine outlives the click and the
// card that started it.
QCoro::Task<> AdminAccountsScreen::change(JsonValue user, QString action)
{
    if (m_busyUid)
        co_return;
    ScreenGuard guard(this);
    const QString uid = adminUserText(user, "uid");
    const QString email = adminUserText(user, "email");
    const QString label = email.isEmpty() ? uid : email;
    const QString message = adminText("Λογαριασμός: ") + label + QStringLiteral("\n") + adminText("Ενέργεια: ")
        + action;
    const QString title = adminText("Επιβεβαίωση αλλαγής");
    const QString confirmText = adminText("Επιβεβαίωση");
    const QString cancelText = adminText("Άκυρο");
    const bool confirmed = co_await Dialogs::confirm(this, title, message, confirmText, cancelText);
    if (!confirmed || !guard.ok())
        co_return;
    // Set only after the confirmation, so a cancelled dialog has nothing to undo.
    m_busyUid = uid;
    build();
    try {
        co_await AccountAccessService::instance().updateAccount(action, uid);
        if (!guard.ok())
            co_return;
        // Released before the reload, so that the cards load() draws have working buttons again.
        // load() and search() catch their own errors and show them in their own places, so the
        // catch below reports a refused update.
        m_busyUid.reset();
        co_await load();
        if (!guard.ok())
            co_return;
        // m_searchResult is a copy that load() does not touch. Searching again makes its card show
        // the new status.
        if (!m_searchField->text().trimmed().isEmpty())
            co_await search();
    } catch (const std::exception& error) {
        if (!guard.ok())
            co_return;
        m_busyUid.reset();
        build();
        TransientBar::show(this, adminText("Η αλλαγή απέτυχε: ") + errorText(error));
    }
}

// Holds m_busyUid from the click until the preview is left, so the other card buttons stay off
// during that time. Every path on which the screen still exists ends at the reset at the bottom.
QCoro::Task<> AdminAccountsScreen::_previewCrew(JsonValue user)
{
    if (m_busyUid)
        co_return;
    ScreenGuard guard(this);
    const QString uid = adminUserText(user, "uid");
    const QString email = adminUserText(user, "email");
    m_busyUid = uid;
    build();
    try {
        QCoro::Task<JsonValue> listing = CrewPreviewPort::instance().listBoats(uid);
        const JsonValue answer = co_await std::move(listing);
        if (!guard.ok())
            co_return;
        const JsonValue boats = answer.value(QStringLiteral("boats"));
        std::vector<JsonValue> choices;
        if (boats.isArray()) {
            // Entries that are not objects are dropped before counting, so one proper boat among
            // them still opens without a question.
            for (const JsonValue& boat : boats.items()) {
                if (boat.isObject())
                    choices.push_back(boat);
            }
        }
        std::optional<JsonValue> chosen;
        // No boat gives a message, a single one is taken directly, and only two or more lead to
        // the dialog.
        if (choices.empty()) {
            TransientBar::show(this, adminText("Ο λογαριασμός δεν συμμετέχει ως πλήρωμα σε ενεργό κοινό σκάφος."));
        } else if (choices.size() == 1) {
            chosen = choices.front();
        } else {
            QStringList names;
            // One name is added for each choice and in the same order, so the index the dialog
            // returns is valid for choices: index 1 is the second boat.
            for (const JsonValue& boat : choices) {
                const JsonValue name = boat.value(QStringLiteral("name"));
                names.push_back(name.isString() ? name.toString() : QString::fromUtf8(name.serialize()));
            }
            QCoro::Task<std::optional<int>> choosing = Dialogs::choose(this, adminText("Επίλεξε κοινό σκάφος"), names);
            const std::optional<int> index = co_await std::move(choosing);
            if (!guard.ok())
                co_return;
            // Without an index nothing is chosen, the preview is skipped and the buttons come
            // back.
            if (index && *index >= 0 && *index < int(choices.size()))
                chosen = choices[std::size_t(*index)];
        }
        if (chosen) {
            QCoro::Task<QVariant> viewing = RootNavigator::of(this).pushSharedBoat(
                {*chosen, uid, email.isEmpty() ? uid : email});
            // Waits until the pushed page is left, which keeps the account busy for the whole
            // preview.
            co_await std::move(viewing);
        }
    } catch (const std::exception& error) {
        // Does not return, so a failure also reaches the reset of m_busyUid below.
        if (guard.ok())
            TransientBar::show(this, errorText(error));
    }
    if (!guard.ok())
        co_return;
    m_busyUid.reset();
    build();
}

} // namespace pelorin
