/*
 * Draws the assistance requests held by the shared alerts receiver and carries out the actions on
 * them. The receiver owns the incidents; this card keeps only the set of ids whose acknowledgement
 * is being sent. A change of incidents, load state or theme rebuilds the content, turning each
 * incident into a view and then a card. Buttons lead to two coroutines, one sending the
 * acknowledgement and one opening a map or dialer link. Since cards are thrown away on a rebuild,
 * the disabled state of a button is drawn from that set.
 */
#include "app/dashboard/marivo_inbox_section.h"

#include "app/core/diagnostics.h"
#include "app/core/errors.h"
#include "app/core/texts.h"
#include "app/core/url_launcher.h"
#include "app/dashboard/marivo_incident_view.h"
#include "app/dashboard/notification_centre_cards.h"
#include "app/safety/marivo_alerts.h"
#include "app/ui/app_theme.h"
#include "app/ui/nautical_icons.h"
#include "app/ui/plain_label.h"
#include "app/ui/screen_guard.h"
#include "app/ui/theme_controller.h"
#include "app/ui/transient_bar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace pelorin {

namespace {

// Lets the user select and copy a position or number by mouse, which still helps when the link
// beside it cannot be opened.
QLabel* marivoSelectableLine(const QString& text, const QColor& colour, QWidget* parent)
{
    QLabel* line = plainLabel(text, 14, 500, colour, parent);
    line->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return line;
}

} // namespace

MarivoInboxSection::MarivoInboxSection(const QString& language, QWidget* parent) : QFrame(parent), m_language(language)
{
    setObjectName(QStringLiteral("marivoSection"));
    setProperty("card", true);
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(16, 14, 16, 14);
    m_column->setSpacing(10);
    rebuild();
    auto& alerts = MarivoAlerts::instance();
    // Both signals are needed: the load state decides on the failure line and the empty text even
    // when the incidents stay the same.
    connect(&alerts, &MarivoAlerts::incidentsChanged, this, &MarivoInboxSection::rebuild);
    connect(&alerts, &MarivoAlerts::loadFailedChanged, this, &MarivoInboxSection::rebuild);
    connect(&ThemeController::instance(), &ThemeController::changed, this, &MarivoInboxSection::rebuild);
}

void MarivoInboxSection::rebuild()
{
    QVBoxLayout* column = centreFreshArea(m_content, m_column, this, 10);

    const auto& alerts = MarivoAlerts::instance();
    column->addWidget(centreText(pickText(m_language, "Αιτήματα Marivo", "Marivo requests"), 17, 700, m_content));
    // The empty text needs both conditions. With no incidents and a failed load only the failure
    // line appears; with two incidents and a failed load there are two cards and then that line.
    if (alerts.incidents().empty() && !alerts.loadFailed()) {
        QLabel* none = centreText(pickText(m_language, "Δεν υπάρχουν αιτήματα.", "No requests."), 14, 400, m_content);
        none->setObjectName(QStringLiteral("marivoNoRequests"));
        column->addWidget(none);
    }
    for (const JsonValue& incident : alerts.incidents())
        column->addWidget(incidentCard(incident));
    if (alerts.loadFailed()) {
        QLabel* partial = centreText(
            pickText(m_language, "Δεν φορτώθηκαν όλα τα αιτήματα Marivo.", "Some Marivo requests could not be loaded."),
            14, 500, m_content);
        partial->setObjectName(QStringLiteral("marivoPartialFailure"));
        column->addWidget(partial);
    }
}

// Parents the card to m_content, so it may be called only after rebuild has prepared the content
// area. Background and ink are picked as a pair from the colour scheme to keep the text readable
// on both kinds of card.
QWidget* MarivoInboxSection::incidentCard(const JsonValue& incident)
{
    const MarivoIncidentView view = marivoIncidentView(incident);
    const AppTheme theme = AppTheme::current();
    auto* card = new QFrame(m_content);
    card->setObjectName(QStringLiteral("marivoIncident"));
    card->setProperty("urgent", view.urgent);
    const QColor background = view.urgent ? theme.scheme.errorContainer : theme.scheme.surfaceContainerHigh;
    const QColor ink = view.urgent ? theme.scheme.onErrorContainer : theme.scheme.onSurface;
    // The rule names the card's object name on purpose. QLabel is a QFrame too, so a plain QFrame
    // rule would also give the labels inside a background and rounded corners.
    card->setStyleSheet(
        QStringLiteral("QFrame#marivoIncident { background-color: %1; border-radius: 12px; }").arg(background.name()));
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(14, 12, 14, 12);
    column->setSpacing(6);

    if (view.urgent) {
        QLabel* urgent = plainLabel(
            pickText(m_language, "ΕΠΕΙΓΟΝ · Σκάφος ζητά βοήθεια", "URGENT · Vessel requesting help"), 14, 700, ink,
            card);
        urgent->setObjectName(QStringLiteral("marivoUrgentLine"));
        column->addWidget(urgent);
    }
    QLabel* boat = plainLabel(view.boatName, 16, 600, ink, card);
    boat->setObjectName(QStringLiteral("marivoBoatName"));
    column->addWidget(boat);
    QLabel* details = plainLabel(view.details, 14, 400, ink, card);
    details->setObjectName(QStringLiteral("marivoDetails"));
    column->addWidget(details);

    // Becomes null when the section is destroyed, and the click handlers test it before calling
    // back.
    const QPointer<MarivoInboxSection> self(this);
    // Captures the locals by reference, so it may only be called while this method runs and must
    // not be stored or connected to a signal.
    const auto linkRow = [&](const QString& text, const QString& lineName, QPushButton* button) {
        // On an urgent card the links take the card's own ink.
        if (view.urgent)
            button->setStyleSheet(QStringLiteral("QPushButton:flat { color: %1; }").arg(ink.name()));
        auto* row = new QHBoxLayout;
        QLabel* line = marivoSelectableLine(text, ink, card);
        line->setObjectName(lineName);
        row->addWidget(line, 1);
        row->addWidget(button);
        column->addLayout(row);
    };
    if (view.position) {
        QPushButton* map = centreButton(QStringLiteral("marivoMapButton"),
                                        pickText(m_language, "Άνοιγμα στο Google Maps", "Open in Google Maps"),
                                        CentreButtonKind::Text, card);
        map->setIcon(centreIcon(CentreIcon::Map, 18, view.urgent ? ink : theme.scheme.primary));
        // The link and the failure text are copied into the handler, because view is a local that
        // is gone by the time of a click.
        connect(map, &QPushButton::clicked, this,
                [self, url = view.mapUrl,
                 failure = pickText(m_language, "Δεν άνοιξε το Google Maps.", "Could not open Google Maps.")] {
            if (self)
                self->openExternally(url, failure);
        });
        linkRow(*view.position, QStringLiteral("marivoPosition"), map);
    }
    if (view.phone) {
        QPushButton* call = centreButton(QStringLiteral("marivoCallButton"), pickText(m_language, "Κλήση", "Call"),
                                         CentreButtonKind::Text, card);
        call->setIcon(nauticalIcon(NauticalIcon::Phone, 18, view.urgent ? ink : theme.scheme.primary));
        connect(call, &QPushButton::clicked, this,
                [self, url = view.dialUrl,
                 failure = pickText(m_language, "Δεν άνοιξε το τηλέφωνο.", "Could not open the dialer.")] {
            if (self)
                self->openExternally(url, failure);
        });
        linkRow(*view.phone, QStringLiteral("marivoPhone"), call);
    }
    if (view.urgent) {
        QPushButton* acknowledgeButton = centreButton(QStringLiteral("marivoAcknowledgeButton"),
                                                      pickText(m_language, "Το είδα", "Acknowledge"),
                                                      CentreButtonKind::Filled, card);
        acknowledgeButton->setStyleSheet(QStringLiteral("QPushButton { background-color: %1; color: %2; }")
                                             .arg(theme.scheme.error.name(), theme.scheme.onError.name()));
        acknowledgeButton->setIcon(centreIcon(CentreIcon::Check, 18, theme.scheme.onError));
        // Keeps the button disabled on a card that is rebuilt while its acknowledgement is still
        // on its way.
        acknowledgeButton->setEnabled(!m_acknowledging.contains(view.id));
        connect(acknowledgeButton, &QPushButton::clicked, this, [self, incident] {
            if (self)
                self->acknowledge(incident);
        });
        column->addWidget(acknowledgeButton, 0, Qt::AlignLeft);
    }
    return card;
}

// Takes the incident by value, since the rebuild below replaces the card and the button whose
// handler passed it in. The id is read first because the incident is later moved into the
// receiver's call.
QCoro::Task<> MarivoInboxSection::acknowledge(JsonValue incident)
{
    const JsonValue idValue = incident.value(QStringLiteral("id"));
    // An id that is not a string is used in its JSON form, so the number 17 is tracked as the text
    // 17.
    const QString id = idValue.isString() ? idValue.toString() : QString::fromUtf8(idValue.serialize());
    // A second call for the same id ends here while the first is running; other incidents can be
    // acknowledged meanwhile.
    if (m_acknowledging.contains(id))
        co_return;
    // Must precede the rebuild, which reads this set to draw the button disabled.
    m_acknowledging.insert(id);
    rebuild();
    ScreenGuard guard(this);
    bool failed = false;
    try {
        QCoro::Task<> sending = MarivoAlerts::instance().acknowledge(std::move(incident));
        co_await std::move(sending);
    } catch (const std::exception& error) {
        debugLine(QStringLiteral("Marivo acknowledgement failed: ") + errorText(error));
        failed = true;
    }
    if (!guard.ok())
        co_return;
    // Cleared after success and failure alike. Without this a failed acknowledgement could not be
    // tried again, as the button would stay disabled and the check above would refuse the call.
    m_acknowledging.remove(id);
    if (failed)
        TransientBar::show(this,
                           pickText(m_language, "Δεν καταχωρίστηκε η επιβεβαίωση Marivo.",
                                    "Marivo acknowledgement could not be saved."));
    rebuild();
}

// An invalid link, an exception and a launcher that answers false all leave opened false, so the
// user sees one and the same message for the three. Only the exception is logged as well.
QCoro::Task<> MarivoInboxSection::openExternally(QUrl url, QString failure)
{
    ScreenGuard guard(this);
    bool opened = false;
    if (url.isValid()) {
        try {
            QCoro::Task<bool> launching = UrlLauncher::openExternal(url);
            opened = co_await std::move(launching);
        } catch (const std::exception& error) {
            debugLine(QStringLiteral("Marivo link not opened: ") + errorText(error));
        }
    }
    if (guard.ok() && !opened)
        TransientBar::show(this, failure);
}

} // namespace pelorin
