/*
 * Shows one first-aid guide in the chosen language, with the kit items that relate to it. The
 * constructor picks the related catalogue rows once; rebuild then lays the whole page out from the
 * stored guide and rows, and runs again when the theme changes. Each related item carries its code
 * as a property, which eventFilter reads on a left release to find the row and push the medicine
 * page through openItem. The page reads no database, so its counts stay those of the rows it was
 * given.
 */
#include "app/medical_kit/medical_incident_screen.h"

#include "app/core/texts.h"
#include "app/medical_kit/medical_kit_route_names.h"
#include "app/ui/app_theme.h"
#include "app/ui/centred_list.h"
#include "app/ui/nautical_app_bar.h"
#include "app/ui/nautical_icons.h"
#include "app/ui/page_frame.h"
#include "app/ui/plain_label.h"
#include "app/ui/root_navigator.h"
#include "app/ui/theme_controller.h"

#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QVBoxLayout>

namespace pelorin {

namespace {

// Links an item's frame to its row: relatedItem writes the code under this name and eventFilter
// reads it back.
const char kIncidentItemCodeProperty[] = "relatedCode";

QLabel* incidentHeading(const QString& text, const char* objectName, QWidget* parent)
{
    const AppTheme theme = AppTheme::current();
    QLabel* heading = plainLabel(text, 22, theme.text.titleLarge.weight, &ColorScheme::onSurface, parent);
    heading->setObjectName(QLatin1String(objectName));
    return heading;
}

QLabel* incidentSource(const QString& address, QWidget* parent)
{
    QLabel* source = plainLabel(address, 14, 400, &ColorScheme::primary, parent);
    source->setObjectName(QStringLiteral("incidentSource"));
    // The text can be selected and copied. The link flags are left out, so a click on the address
    // opens nothing.
    source->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    return source;
}

} // namespace

// m_related is built from the member m_incident, which is declared before it and so is already
// filled. The parameter incident has been moved from by then and must not be used.
MedicalIncidentScreen::MedicalIncidentScreen(MedicalIncident incident, QString language, Rows catalogRows,
                                             QWidget* parent)
    : QWidget(parent), m_incident(std::move(incident)), m_language(std::move(language)),
      m_related(medicalIncidentRelatedRows(m_incident, catalogRows))
{
    setObjectName(QStringLiteral("medicalIncidentScreen"));
    const PageFrame frame = addPageFrame(this, 820, QMargins(16, 16, 16, 32));
    frame.bar->setTitle(pickText(m_language, m_incident.titleEl, m_incident.titleEn));
    // Must be set before the first rebuild, which clears the list straight away.
    m_list = frame.list;
    connect(&ThemeController::instance(), &ThemeController::changed, this, &MedicalIncidentScreen::rebuild);
    rebuild();
}

// Only the exact code "el" gives the Greek name; another code, such as "de", gives the English
// one.
QString MedicalIncidentScreen::shownName(const Row& row) const
{
    return row.value(m_language == QLatin1String("el") ? QStringLiteral("name_el") : QStringLiteral("name_en"))
        .toText();
}

// Empties the list and builds it anew. The emergency card's style sheet and the chevrons hold
// colours read from the theme at build time, so a theme change needs new widgets rather than a
// repaint.
void MedicalIncidentScreen::rebuild()
{
    m_list->clear();
    QVBoxLayout* column = m_list->column();
    QWidget* page = m_list->widget();
    column->setSpacing(8);
    column->addWidget(
        incidentHeading(pickText(m_language, "Τι κάνω άμεσα", "Immediate actions"), "actionsHeading", page));
    // Both branches are members, so the reference binds to the stored list without copying it.
    // Each action becomes a label of its own.
    const QStringList& actions = m_language == QLatin1String("el") ? m_incident.actionsEl : m_incident.actionsEn;
    for (const QString& action : actions) {
        QLabel* line = plainLabel(QStringLiteral("• ") + action, 15, 400, &ColorScheme::onSurface, page);
        line->setObjectName(QStringLiteral("incidentAction"));
        column->addWidget(line);
    }
    column->addSpacing(8);
    column->addWidget(emergencyCard(page));
    // When no catalogue row matched, the heading, the caution and the items are all left out, so
    // no empty section appears.
    if (!m_related.empty()) {
        column->addSpacing(12);
        column->addWidget(incidentHeading(pickText(m_language, "Σχετικά είδη φαρμακείου", "Related medical kit items"),
                                          "relatedHeading", page));
        QLabel* note = plainLabel(
            pickText(
                m_language,
                "Δες τη δραστική ουσία, τις οδηγίες και τις προφυλάξεις πριν από οποιαδήποτε χρήση. Η παρουσία ενός "
                "είδους εδώ δεν είναι οδηγία χορήγησης.",
                "Check the active ingredient, instructions and precautions before use. Listing an item here is not an "
                "instruction to administer it."),
            13, 400, &ColorScheme::onSurfaceVariant, page);
        note->setObjectName(QStringLiteral("relatedNote"));
        column->addWidget(note);
        for (const Row& row : std::as_const(m_related))
            column->addWidget(relatedItem(row, page));
    }
    column->addSpacing(12);
    QLabel* sourceHeading = plainLabel(pickText(m_language, "Πηγή πρώτων βοηθειών", "First aid source"), 15, 700,
                                       &ColorScheme::onSurface, page);
    sourceHeading->setObjectName(QStringLiteral("sourceHeading"));
    column->addWidget(sourceHeading);
    column->addWidget(incidentSource(m_incident.source, page));
    // A guide without a second source gets no line for it. With one, both lines carry the same
    // object name.
    if (m_incident.extraSource)
        column->addWidget(incidentSource(*m_incident.extraSource, page));
    // Takes up the spare height, so a short guide stays at the top instead of spreading over the
    // page.
    column->addStretch(1);
}

// Returns a filled card owned by parent; rebuild decides its place. It is made anew on every
// rebuild, so its colours need no update of their own.
QWidget* MedicalIncidentScreen::emergencyCard(QWidget* parent)
{
    const AppTheme theme = AppTheme::current();
    // A theme may leave errorContainer unset. An invalid colour's name would give black, so the
    // plain error colour stands in.
    const QColor fill = theme.scheme.errorContainer.isValid() ? theme.scheme.errorContainer : theme.scheme.error;
    auto* card = new QFrame(parent);
    card->setObjectName(QStringLiteral("emergencyCard"));
    // The object name in the selector keeps the fill and the rounding on the card; bare
    // declarations would reach the labels inside as well.
    card->setStyleSheet(QStringLiteral("#emergencyCard { background: %1; border-radius: 12px; }").arg(fill.name()));
    auto* texts = new QVBoxLayout(card);
    texts->setContentsMargins(14, 12, 14, 12);
    texts->setSpacing(6);
    texts->addWidget(plainLabel(pickText(m_language, "Πότε ζητώ επείγουσα βοήθεια", "When to get emergency help"), 15,
                                700, &ColorScheme::onErrorContainer, card));
    QLabel* text = plainLabel(pickText(m_language, m_incident.emergencyEl, m_incident.emergencyEn), 14, 400,
                              &ColorScheme::onErrorContainer, card);
    text->setObjectName(QStringLiteral("emergencyText"));
    texts->addWidget(text);
    return card;
}

// Builds one tappable row: the name above the code and count, with a chevron at the right. The
// code alone is kept on the frame, and the name is looked up again when the item is tapped.
QWidget* MedicalIncidentScreen::relatedItem(const Row& row, QWidget* parent)
{
    const AppTheme theme = AppTheme::current();
    const QString code = row.value(QStringLiteral("code")).toText();
    auto* item = new QFrame(parent);
    item->setObjectName(QStringLiteral("relatedItem_") + code);
    item->setProperty("card", true);
    item->setProperty(kIncidentItemCodeProperty, code);
    item->setCursor(Qt::PointingHandCursor);
    // A label passes a release it does not use on to its parent, so one filter on the frame serves
    // the whole row.
    item->installEventFilter(this);
    auto* line = new QHBoxLayout(item);
    line->setContentsMargins(14, 10, 10, 10);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    QLabel* name = plainLabel(shownName(row), 15, 600, &ColorScheme::onSurface, item);
    name->setObjectName(QStringLiteral("relatedName"));
    texts->addWidget(name);
    // With code A1 and a quantity of 3 the English line reads "A1 • On board: 3".
    QLabel* subtitle = plainLabel(code + QStringLiteral(" • ") + pickText(m_language, "Επί σκάφους", "On board")
                                      + QStringLiteral(": ")
                                      + QString::number(row.value(QStringLiteral("onboard_quantity")).toInt()),
                                  13, 400, &ColorScheme::onSurfaceVariant, item);
    subtitle->setObjectName(QStringLiteral("relatedSubtitle"));
    texts->addWidget(subtitle);
    line->addLayout(texts, 1);
    auto* chevron = new QLabel(item);
    // The screen's pixel ratio is passed along so the chevron is drawn at the display's full
    // resolution.
    chevron->setPixmap(
        nauticalPixmap(NauticalIcon::ChevronRight, 22, theme.scheme.onSurfaceVariant, devicePixelRatioF()));
    line->addWidget(chevron);
    return item;
}

bool MedicalIncidentScreen::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonRelease && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        // An object without the property gives an empty code, which the loop rejects. The event
        // then goes on to the base class.
        const QString code = watched->property(kIncidentItemCodeProperty).toString();
        for (const Row& row : std::as_const(m_related)) {
            if (!code.isEmpty() && row.value(QStringLiteral("code")).toText() == code) {
                // The task is not waited for: it runs to its first suspension and goes on by
                // itself, so the filter returns at once. If two rows share a code, the first one
                // gives the name.
                openItem(code, shownName(row));
                return true;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

// The strings are taken by value because a coroutine can outlive its caller's variables. Both are
// moved into the route's arguments, so neither may be read after the push.
QCoro::Task<> MedicalIncidentScreen::openItem(QString code, QString name)
{
    QCoro::Task<QVariant> shown = RootNavigator::of(this).pushNamed(
        QLatin1String(routes::kMedicineInfo),
        MedicineInfoArguments{m_language, std::move(code), std::move(name)}.toMap());
    co_await std::move(shown);
}

} // namespace pelorin
