/*
 * Shows one urgent incident as a card with map, call and acknowledge buttons. setIncident derives
 * both links from the incident's fields, and refresh rewrites texts, visibility and enabled state
 * from the members, so a change of state sets its member first and then refreshes. Colours belong
 * to restyle, run at construction and on theme changes. The two coroutines behind the buttons
 * report a failure through setFailure and ask a ScreenGuard after their wait before they touch the
 * card again.
 */
#include "app/safety/urgent_marivo_dialog.h"

#include "app/core/diagnostics.h"
#include "app/core/errors.h"
#include "app/core/texts.h"
#include "app/core/url_launcher.h"
#include "app/safety/marivo_alerts.h"
#include "app/safety/marivo_links.h"
#include "app/safety/marivo_phone.h"
#include "app/ui/app_theme.h"
#include "app/ui/nautical_icons.h"
#include "app/ui/plain_label.h"
#include "app/ui/screen_guard.h"
#include "app/ui/scroll_column.h"
#include "app/ui/theme_controller.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace pelorin {

namespace {

constexpr int kUrgentDialogPadding = 20;

QPixmap urgentDialogWarningSign(const QColor& colour, qreal ratio)
{
    return gridSignPixmap(28, ratio, [colour](QPainter& p) {
        p.setPen(QPen(colour, 2.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(Qt::NoBrush);
        p.drawPath(polygonPath({QPointF(12, 3), QPointF(22, 20.5), QPointF(2, 20.5)}));
        p.drawLine(QPointF(12, 9), QPointF(12, 14));
        // The dot is filled only; with the pen left on, its stroke would widen it.
        p.setPen(Qt::NoPen);
        p.setBrush(colour);
        p.drawEllipse(QPointF(12, 17.2), 1.2, 1.2);
    });
}

QIcon urgentDialogCheckSign(const QColor& colour)
{
    return gridSignIcon(18, [colour](QPainter& p) {
        p.setPen(QPen(colour, 2.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPath(polylinePath({QPointF(4.5, 12.5), QPointF(9.5, 17.5), QPointF(19.5, 7)}));
    });
}

// The form is #AARRGGBB, which Qt style sheets read with the alpha first, so a translucent colour
// keeps its opacity.
QString urgentDialogCss(const QColor& colour)
{
    return colour.name(QColor::HexArgb);
}

} // namespace

UrgentMarivoDialog::UrgentMarivoDialog(JsonValue incident, QString language, QWidget* parent)
    : QFrame(parent), m_language(std::move(language))
{
    setObjectName(QStringLiteral("urgentMarivoDialog"));
    // build comes first because setIncident ends in refresh, which writes to the labels and
    // buttons created there.
    build();
    setIncident(std::move(incident));
    connect(&ThemeController::instance(), &ThemeController::changed, this, &UrgentMarivoDialog::restyle);
    restyle();
}

void UrgentMarivoDialog::build()
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(kUrgentDialogPadding, kUrgentDialogPadding, kUrgentDialogPadding, kUrgentDialogPadding);
    column->setSpacing(14);

    auto* header = new QHBoxLayout;
    header->setSpacing(12);
    m_sign = new QLabel(this);
    m_sign->setObjectName(QStringLiteral("urgentMarivoSign"));
    header->addWidget(m_sign, 0, Qt::AlignTop);
    m_title = plainLabel(QString(), 20, 700, &ColorScheme::onErrorContainer, this);
    m_title->setObjectName(QStringLiteral("urgentMarivoTitle"));
    header->addWidget(m_title, 1);
    column->addLayout(header);

    m_scroll = new ScrollColumn(QStringLiteral("urgentMarivoContent"), 10, this);
    QWidget* canvas = m_scroll->canvas();
    // Canvas and viewport fill no background of their own, so the card's error container colour
    // shows through.
    canvas->setAutoFillBackground(false);
    m_scroll->viewport()->setAutoFillBackground(false);
    m_boatName = plainLabel(QString(), 17, 600, &ColorScheme::onErrorContainer, canvas);
    m_boatName->setObjectName(QStringLiteral("urgentMarivoBoatName"));
    m_details = plainLabel(QString(), 15, 400, &ColorScheme::onErrorContainer, canvas);
    m_details->setObjectName(QStringLiteral("urgentMarivoDetails"));
    m_map = new QPushButton(canvas);
    m_map->setObjectName(QStringLiteral("urgentMarivoMapButton"));
    m_map->setFlat(true);
    m_map->setText(QStringLiteral("Google Maps"));
    m_call = new QPushButton(canvas);
    m_call->setObjectName(QStringLiteral("urgentMarivoCallButton"));
    m_call->setFlat(true);
    // A number reads left to right in every language.
    m_call->setLayoutDirection(Qt::LeftToRight);
    m_error = plainLabel(QString(), 14, 600, &ColorScheme::onErrorContainer, canvas);
    m_error->setObjectName(QStringLiteral("urgentMarivoError"));
    QVBoxLayout* content = m_scroll->column();
    content->addWidget(m_boatName);
    content->addWidget(m_details);
    content->addWidget(m_map, 0, Qt::AlignLeft);
    content->addWidget(m_call, 0, Qt::AlignLeft);
    content->addWidget(m_error);
    content->addStretch(1);
    // The scrolling area takes the spare height and gives way on a low card, so the header and the
    // acknowledge button stay outside the scrolled part.
    column->addWidget(m_scroll, 1);

    m_acknowledge = new QPushButton(this);
    m_acknowledge->setObjectName(QStringLiteral("urgentMarivoAcknowledgeButton"));
    column->addWidget(m_acknowledge, 0, Qt::AlignRight);

    // The click handlers drop the returned tasks. A QCoro task runs on without its handle, and
    // both coroutines catch standard exceptions themselves, since no caller is waiting to do it.
    connect(m_acknowledge, &QPushButton::clicked, this, [this] { acknowledge(); });
    connect(m_map, &QPushButton::clicked, this, [this] { openExternally(m_mapUrl, Failure::Map); });
    connect(m_call, &QPushButton::clicked, this, [this] { openExternally(m_dialUrl, Failure::Dialer); });
}

void UrgentMarivoDialog::setIncident(JsonValue incident)
{
    m_incident = std::move(incident);
    // The id and both links are derived before refresh, which decides from the links which buttons
    // to show. An incident without a usable id leaves m_id empty.
    m_id = marivoIncidentText(m_incident.value(QStringLiteral("id"))).value_or(QString());
    m_mapUrl = marivoMapUrl(m_incident.value(QStringLiteral("latitude")),
                            m_incident.value(QStringLiteral("longitude")));
    m_dialUrl = marivoDialUrl(normalizeMarivoPhone(m_incident.value(QStringLiteral("contactPhone")).toVariant()));
    refresh();
}

void UrgentMarivoDialog::setLanguage(const QString& language)
{
    m_language = language;
    refresh();
}

void UrgentMarivoDialog::refresh()
{
    m_title->setText(pickText(m_language, "ΕΠΕΙΓΟΝ · Marivo", "URGENT · Marivo"));
    m_boatName->setText(
        marivoIncidentText(m_incident.value(QStringLiteral("boatName"))).value_or(QStringLiteral("Marivo")));
    m_details->setText(marivoIncidentText(m_incident.value(QStringLiteral("details"))).value_or(QString()));
    // A link that could not be made hides its button, so the user is not offered a map or a call
    // that has no target.
    m_map->setVisible(m_mapUrl.isValid());
    m_call->setVisible(m_dialUrl.isValid());
    // The label is the path of the very URL that the press opens, so the text shown and the link
    // cannot drift apart.
    m_call->setText(m_dialUrl.path());
    switch (m_failure) {
    case Failure::None:
        m_error->clear();
        break;
    case Failure::Acknowledge:
        m_error->setText(pickText(m_language, "Δεν καταχωρίστηκε το «Το είδα». Δοκίμασε ξανά.",
                                  "Acknowledgment failed. Try again."));
        break;
    case Failure::Dialer:
        m_error->setText(pickText(m_language, "Δεν άνοιξε η εφαρμογή κλήσεων.", "Could not open the phone dialer."));
        break;
    case Failure::Map:
        m_error->setText(pickText(m_language, "Δεν άνοιξε το Google Maps.", "Could not open Google Maps."));
        break;
    }
    m_error->setVisible(m_failure != Failure::None);
    m_acknowledge->setText(pickText(m_language, "Το είδα", "Acknowledge"));
    // Here m_busy takes effect: acknowledge sets it and calls refresh to switch the button off.
    m_acknowledge->setEnabled(!m_busy);
}

int UrgentMarivoDialog::preferredHeight(int width) const
{
    // The layout counts the scrolling area at its own hint; the content's own height replaces it.
    QLayout* content = m_scroll->canvas()->layout();
    // At width 400 the content is measured at 400 - 2 * 20 = 360. If the whole layout asks for
    // 300, of which 120 is the scrolling area's hint, and the content needs 200, the result is 300
    // - 120 + 200 = 380. Height for width is used where a layout offers it, because wrapped text
    // grows taller as the card narrows.
    const int inner = width - 2 * kUrgentDialogPadding;
    const int shown = content->hasHeightForWidth() ? content->totalHeightForWidth(inner)
                                                   : content->totalSizeHint().height();
    const int frame = layout()->hasHeightForWidth() ? layout()->totalHeightForWidth(width)
                                                    : layout()->totalSizeHint().height();
    return frame - m_scroll->sizeHint().height() + shown;
}

void UrgentMarivoDialog::restyle()
{
    // Every scheme derives an error container, so the card always takes it.
    const ColorScheme& scheme = AppTheme::current().scheme;
    const QColor background = scheme.errorContainer;
    const QColor ink = scheme.onErrorContainer;
    setStyleSheet(
        QStringLiteral("QFrame#urgentMarivoDialog { background-color: %1; border-radius: 20px; }"
                       "QScrollArea#urgentMarivoContent, QScrollArea#urgentMarivoContent > QWidget > QWidget"
                       " { background: transparent; }"
                       "QPushButton:flat { color: %2; background: transparent; border: none; padding: 6px 4px;"
                       " font-size: 15px; font-weight: 600; text-align: left; }"
                       "QPushButton:flat:focus { text-decoration: underline; }"
                       "QPushButton#urgentMarivoAcknowledgeButton { background-color: %3; color: %4; border: none;"
                       " border-radius: 20px; padding: 10px 24px; font-size: 15px; font-weight: 600; }"
                       "QPushButton#urgentMarivoAcknowledgeButton:disabled { background-color: %5; color: %6; }"
                       "QPushButton#urgentMarivoAcknowledgeButton:focus { border: 2px solid %2; }")
            .arg(urgentDialogCss(background), urgentDialogCss(ink), urgentDialogCss(scheme.error),
                 urgentDialogCss(scheme.onError), urgentDialogCss(scheme.error.lighter(150)),
                 urgentDialogCss(scheme.onError)));
    // The signs carry their colour in their pixels and do not follow the style sheet, so they are
    // drawn anew with each scheme.
    m_sign->setPixmap(urgentDialogWarningSign(ink, devicePixelRatioF()));
    m_map->setIcon(nauticalIcon(NauticalIcon::OpenInNew, 18, ink));
    m_call->setIcon(nauticalIcon(NauticalIcon::Phone, 18, ink));
    m_acknowledge->setIcon(urgentDialogCheckSign(scheme.onError));
}

void UrgentMarivoDialog::setFailure(Failure failure)
{
    m_failure = failure;
    refresh();
    // Once the card has taken its new height: a card at the window's height scrolls its error into sight.
    if (failure != Failure::None)
        QTimer::singleShot(0, this, [this] { m_scroll->ensureWidgetVisible(m_error); });
}

// Runs one acknowledgement at a time: m_busy turns a second press away until the first has ended,
// whether it succeeded or failed. An earlier error of any kind is cleared before sending.
QCoro::Task<> UrgentMarivoDialog::acknowledge()
{
    if (m_busy)
        co_return;
    m_busy = true;
    m_failure = Failure::None;
    refresh();
    // The card may be destroyed while the request is under way, so the guard is made before the
    // wait and asked after it; the members are touched again only when it agrees.
    ScreenGuard guard(this);
    bool failed = false;
    try {
        QCoro::Task<> sending = MarivoAlerts::instance().acknowledge(m_incident);
        co_await std::move(sending);
    } catch (const std::exception& error) {
        // The error's own text goes to the diagnostics only; the card shows a fixed sentence in
        // the user's language.
        debugLine(QStringLiteral("Urgent Marivo acknowledgement failed: ") + errorText(error));
        failed = true;
    }
    if (!guard.ok())
        co_return;
    // m_busy has to fall before setFailure, whose refresh would otherwise leave the button
    // disabled; a disabled button could not take the focus below either.
    m_busy = false;
    setFailure(failed ? Failure::Acknowledge : Failure::None);
    // The button lost the keys while disabled; it takes them back unless another control of the
    // card has them.
    if (!isAncestorOf(QApplication::focusWidget()))
        m_acknowledge->setFocus(Qt::OtherFocusReason);
}

// url is taken by value because the coroutine may still be waiting when setIncident replaces
// m_mapUrl or m_dialUrl; a reference would change under it.
QCoro::Task<> UrgentMarivoDialog::openExternally(QUrl url, Failure failure)
{
    ScreenGuard guard(this);
    bool opened = false;
    try {
        QCoro::Task<bool> launching = UrlLauncher::openExternal(url);
        // opened stays false when the launcher throws, so a refusal and an exception end in the
        // same message.
        opened = co_await std::move(launching);
    } catch (const std::exception& error) {
        debugLine(QStringLiteral("Urgent Marivo link not opened: ") + errorText(error));
    }
    if (guard.ok() && !opened)
        setFailure(failure);
}

} // namespace pelorin
