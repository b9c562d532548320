/*
 * Shows a boat's expiry report with filters and sends it by email. The screen keeps its state in a
 * few members (items, filter, load error, loading and sending flags), and build() replaces the
 * whole body from them, so each change sets the members first and then calls build(). Loading and
 * sending are coroutines on the same thread as the widgets; after each wait they ask a ScreenGuard
 * whether the screen still exists before touching it.
 */
#include "app/reports/reports_screen.h"

#include "app/ui/column_fields.h"
#include "app/ui/discard_later.h"
#include "app/ui/route_names.h"
#include "app/account/current_user.h"
#include "app/boats/boat_access.h"
#include "app/core/clock.h"
#include "app/core/errors.h"
#include "app/core/texts.h"
#include "app/reports/expiry_report_cards.h"
#include "app/reports/expiry_report_service.h"
#include "app/print/report_document.h"
#include "app/reports/report_signs.h"
#include "app/store/account_database.h"
#include "app/store/account_database_context.h"
#include "app/ui/app_icon.h"
#include "app/ui/app_theme.h"
#include "app/ui/button_text.h"
#include "app/ui/loading_body.h"
#include "app/ui/nautical_app_bar.h"
#include "app/ui/nautical_icons.h"
#include "app/ui/plain_label.h"
#include "app/ui/screen_guard.h"
#include "app/ui/theme_controller.h"
#include "app/ui/transient_bar.h"

#include <QFrame>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace pelorin {

ReportsScreen::ReportsScreen(qint64 boatId, QString boatName, QString language, QWidget* parent)
    : QWidget(parent), m_boatId(boatId), m_boatName(std::move(boatName)), m_language(std::move(language))
{
    setObjectName(QStringLiteral("reportsScreen"));
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(0);
    m_bar = new NauticalAppBar(this);
    m_bar->setTitle(pickText(m_language, "Αναφορά Λήξεων", "Expiry Report"));
    m_envelope = new QToolButton(m_bar);
    m_envelope->setObjectName(QStringLiteral("sendByEmailButton"));
    m_envelope->setToolTip(pickText(m_language, "Αποστολή με email", "Send by email"));
    m_envelope->setIcon(reportSignIcon(ReportSign::Envelope, 24, Qt::white));
    m_envelope->setIconSize(QSize(24, 24));
    m_envelope->setAutoRaise(true);
    connect(m_envelope, &QToolButton::clicked, this, &ReportsScreen::startSend);
    m_bar->addAction(m_envelope);
    m_column->addWidget(m_bar);
    build();
    // The theme's colours are written into the widgets when they are made, so a theme change needs
    // a new body.
    connect(&ThemeController::instance(), &ThemeController::changed, this, &ReportsScreen::build);
    // The rights depend on the page the screen is placed in, known once the navigator holds it.
    QMetaObject::invokeMethod(
        this, [this] { loadReport(); }, Qt::QueuedConnection);
}

QWidget* ReportsScreen::fromRoute(const QVariant& arguments)
{
    const BoatPageArguments page = BoatPageArguments::fromMap(arguments.toMap());
    return new ReportsScreen(page.boatId, page.boatName, page.language);
}

bool ReportsScreen::mayExport() const
{
    return BoatAccess::allows(this, CrewPermission::DataExport);
}

QCoro::Task<> ReportsScreen::loadReport()
{
    // Made before the first wait, so that it can tell afterwards whether the screen was closed in
    // the meantime.
    ScreenGuard guard(this);
    m_loading = true;
    m_loadError.reset();
    // Shows the loading body at once, also when the try again button starts a new load after an
    // error.
    build();
    // The rights are read anew on every load and decide which kinds of items the service is asked
    // for.
    const bool documents = BoatAccess::allows(this, CrewPermission::DocumentsRead);
    const bool medical = BoatAccess::allows(this, CrewPermission::MedicalRead);
    std::vector<ExpiryReportItem> items;
    // The outcome stays in locals until the guard has been asked; the members may be gone by then.
    std::optional<QString> failure;
    try {
        QCoro::Task<std::vector<ExpiryReportItem>> reading = ExpiryReportService::load(AccountDatabaseContext::of(this),
                                                                                       m_boatId, documents, medical);
        items = co_await std::move(reading);
    } catch (const std::exception& error) {
        failure = errorText(error, m_language);
    }
    if (!guard.ok())
        co_return;
    m_items = std::move(items);
    // Empty after a successful load, which makes build() choose the list over the error.
    m_loadError = failure;
    m_loading = false;
    build();
}

void ReportsScreen::setFilter(const QString& filterId)
{
    // The filter works on the items already in memory, so no new load is needed.
    m_filterId = filterId;
    build();
}

void ReportsScreen::build()
{
    // build() can run from a click inside the old body, on a filter or the try again button, so
    // that body must outlive the handler.
    discardLater(m_body);
    QWidget* body = nullptr;
    if (m_loading) {
        body = buildLoadingBody(this);
    } else if (m_loadError) {
        body = buildLoadError(this);
    } else {
        body = buildContent(this);
    }
    m_body = body;
    m_column->addWidget(body, 1);
    // Judged by the filtered list: with items loaded but none matching the filter, the envelope is
    // disabled.
    const bool hasList = !m_loading && !m_loadError
        && !expiryFiltered(m_items, m_filterId, Clock::instance().now().date()).empty();
    // Asked again on each build, because the constructor's own build runs before the screen is
    // placed in its page and the rights are known.
    m_envelope->setVisible(mayExport());
    m_envelope->setEnabled(hasList && !m_sending);
}

QWidget* ReportsScreen::buildContent(QWidget* parent)
{
    const AppTheme theme = AppTheme::current();
    // One date serves the filter, the counts and the cards, so they agree even if midnight passes
    // while the body is built.
    const QDate today = Clock::instance().now().date();
    const std::vector<ExpiryReportItem> filtered = expiryFiltered(m_items, m_filterId, today);

    auto* content = new QWidget(parent);
    content->setObjectName(QStringLiteral("reportBody"));
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(16, 12, 16, 12);
    column->setSpacing(10);
    // The counts cover all items, the cost only the filtered ones: with five items of which two
    // match, five are counted and two are summed.
    column->addWidget(expirySummaryCard(m_boatName, expiryCounts(m_items, today), expiryTotalCost(filtered), m_language,
                                        theme, content));
    column->addWidget(
        expiryFilterRow(m_filterId, m_language, theme, content, [this](const QString& id) { setFilter(id); }));
    auto* divider = new QFrame(content);
    divider->setFrameShape(QFrame::HLine);
    column->addWidget(divider);

    auto* scroll = new QScrollArea(content);
    scroll->setObjectName(QStringLiteral("reportList"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* list = new QWidget(scroll);
    auto* listColumn = new QVBoxLayout(list);
    listColumn->setContentsMargins(0, 4, 0, 4);
    listColumn->setSpacing(8);
    // Also reached when items exist but none match the chosen filter. The stretches of 1 above and
    // 2 below put the message a third of the way down the free space.
    if (filtered.empty()) {
        listColumn->addStretch(1);
        auto* check = new QLabel(list);
        check->setPixmap(reportSignPixmap(ReportSign::CheckCircle, 72, QColor(0x4C, 0xAF, 0x50), devicePixelRatioF()));
        listColumn->addWidget(check, 0, Qt::AlignHCenter);
        QLabel* allGood = plainLabel(
            pickText(m_language, "Όλα εντάξει! Δεν υπάρχουν λήξεις.", "All good! No expirations found."), 17, 500,
            theme.scheme.onSurface, list);
        allGood->setObjectName(QStringLiteral("allGoodText"));
        allGood->setAlignment(Qt::AlignHCenter);
        listColumn->addWidget(allGood);
        listColumn->addStretch(2);
    } else {
        // Grouped from the filtered items, so the list holds exactly what the total cost in the
        // summary adds up.
        for (const ExpiryGroup& group : expiryGroups(filtered, m_language)) {
            QLabel* header = plainLabel(reportCapitals(group.label), 13, 700, theme.scheme.primary, list);
            header->setObjectName(QStringLiteral("groupHeader"));
            listColumn->addWidget(header);
            for (const ExpiryReportItem& item : group.items)
                listColumn->addWidget(expiryItemCard(item, today, m_language, theme, list));
            listColumn->addSpacing(8);
        }
        listColumn->addStretch(1);
    }
    scroll->setWidget(list);
    column->addWidget(scroll, 1);

    // The bar needs a non-empty list, and the button in it also the export right, the same
    // conditions that govern the envelope in the app bar.
    if (!filtered.empty()) {
        auto* bottom = new QWidget(content);
        bottom->setObjectName(QStringLiteral("bottomBar"));
        auto* bottomRow = new QHBoxLayout(bottom);
        bottomRow->setContentsMargins(0, 4, 0, 0);
        if (mayExport()) {
            auto* send = new QPushButton(
                reportSignIcon(ReportSign::Envelope, 20, theme.scheme.onPrimary),
                buttonText(QStringLiteral("  ") + pickText(m_language, "Αποστολή στο email μου", "Send to my email")),
                bottom);
            send->setObjectName(QStringLiteral("sendToMyEmailButton"));
            send->setCursor(Qt::PointingHandCursor);
            // m_sending is read only here and in build(), so a change of the flag shows after the
            // next build().
            send->setEnabled(!m_sending);
            send->setStyleSheet(
                QStringLiteral(
                    "QPushButton { background: %1; color: %2; border: none; border-radius: 20px; padding: 11px 22px; }"
                    " QPushButton:disabled { background: %3; color: %4; }")
                    .arg(theme.scheme.primary.name(), theme.scheme.onPrimary.name(),
                         theme.scheme.surfaceContainerHighest.name(), theme.scheme.onSurfaceVariant.name()));
            connect(send, &QPushButton::clicked, this, &ReportsScreen::startSend);
            bottomRow->addWidget(send, 1);
        }
        column->addWidget(bottom);
    }
    return content;
}

QWidget* ReportsScreen::buildLoadError(QWidget* parent)
{
    const AppTheme theme = AppTheme::current();
    auto* panel = new QWidget(parent);
    panel->setObjectName(QStringLiteral("loadErrorBody"));
    auto* column = new QVBoxLayout(panel);
    column->setSpacing(12);
    column->addStretch(1);
    auto* icon = new QLabel(panel);
    icon->setPixmap(nauticalPixmap(NauticalIcon::ErrorCircle, 48, theme.scheme.error, devicePixelRatioF()));
    column->addWidget(icon, 0, Qt::AlignHCenter);
    QLabel* message = plainLabel(m_loadError.value_or(QString()), 15, 400, theme.scheme.onSurface, panel);
    message->setObjectName(QStringLiteral("loadErrorText"));
    message->setAlignment(Qt::AlignHCenter);
    column->addWidget(message);
    // A new load clears the error and replaces this panel with the loading body.
    addTryAgainButton(column, panel, m_language, [this] { loadReport(); });
    column->addStretch(2);
    return panel;
}

void ReportsScreen::startSend()
{
    // A plain slot for both send buttons. The returned task is dropped; a QCoro task starts at
    // once and runs on without its handle.
    sendEmail();
}

QCoro::Task<> ReportsScreen::sendEmail()
{
    // Stops a second send while one is under way. The flag is set below before the first wait, so
    // no other click can come between the check and the setting.
    if (m_sending)
        co_return;
    ScreenGuard guard(this);
    const QString to = CurrentUser::instance().email().trimmed();
    // Trimming makes an address of spaces count as none. This return comes before m_sending is
    // set, so there is nothing to undo.
    if (to.isEmpty()) {
        TransientBar::show(
            this,
            pickText(m_language, "Δεν βρέθηκε email συνδεδεμένου λογαριασμού.", "No signed-in account email found."));
        co_return;
    }
    m_sending = true;
    // Disables both send buttons for the time of the sending.
    build();
    ExpiryReportService::Request request;
    request.boatId = m_boatId;
    request.boatName = m_boatName;
    // All items go along with the filter id, not the filtered list the screen shows.
    request.items = m_items;
    request.filterId = m_filterId;
    request.language = m_language;
    // Looked up at the time of sending, as loading the list does not need this right.
    request.maintenanceAllowed = BoatAccess::allows(this, CrewPermission::MaintenanceRead);
    request.headerIcon = appIconPixmap(120, 28).toImage();
    try {
        QCoro::Task<> sending = ExpiryReportService::send(AccountDatabaseContext::of(this), std::move(request), to,
                                                          Clock::instance().now());
        co_await std::move(sending);
        // The sending is not tied to the screen: if it was closed meanwhile, the result is simply
        // not announced.
        if (guard.ok())
            TransientBar::show(this,
                               pickText(m_language, "Άνοιξε η κοινοποίηση. Ολοκλήρωσε την αποστολή από το email σου.",
                                        "Sharing opened. Complete sending from your email app."));
    } catch (const std::exception& error) {
        if (guard.ok())
            TransientBar::show(
                this, pickText(m_language, "Αποτυχία αποστολής: ", "Email delivery failed: ") + errorText(error));
    }
    // Reached after success and failure alike, so a failed send enables the buttons again for
    // another try.
    if (!guard.ok())
        co_return;
    m_sending = false;
    build();
}

} // namespace pelorin
