/*
 * Builds the cards of the vehicle page as widget trees: the particulars, the obligations and one
 * service entry. Each function reads the theme and its records once while building, so a change in
 * either needs a new card. Whole lines are tappable through VehiclePageTapLine, a button that
 * carries a layout of labels and smaller buttons. The cards change no data themselves: taps,
 * deletes and additions go to the callbacks the caller supplies. The widgets belong to their card
 * and are destroyed with it.
 */
#include "app/vehicles/vehicle_page_cards.h"

#include "app/core/date_text.h"
#include "app/core/texts.h"
#include "app/ui/app_theme.h"
#include "app/ui/plain_label.h"
#include "app/vehicles/vehicle_card_menu.h"
#include "app/vehicles/vehicle_choices.h"
#include "app/vehicles/vehicle_icons.h"
#include "app/vehicles/vehicle_rules.h"

#include <QAbstractButton>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QToolButton>
#include <QVBoxLayout>

namespace pelorin {

namespace {

QFrame* vehiclePageFrame(const QString& objectName, QWidget* parent)
{
    auto* card = new QFrame(parent);
    // A dynamic property, which a style sheet can match to give every such frame the same look.
    card->setProperty("card", true);
    card->setObjectName(objectName);
    return card;
}

// A line that runs its action when tapped; its children lay themselves out inside.
class VehiclePageTapLine : public QAbstractButton {
public:
    // Mouse presses that a child widget does not take travel up to this button, so a tap on a
    // label counts as a tap on the line.
    explicit VehiclePageTapLine(QWidget* parent) : QAbstractButton(parent) { setCursor(Qt::PointingHandCursor); }
    // A layout must be installed before the size is asked for; both cards below do so right after
    // creating the line.
    QSize sizeHint() const override { return layout()->sizeHint(); }

protected:
    // QAbstractButton leaves painting to its subclasses. Without the mouse over it the line draws
    // nothing, and the card behind shows through.
    void paintEvent(QPaintEvent*) override
    {
        if (!underMouse())
            return;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QColor hover = AppTheme::current().scheme.primary;
        // The parent is painted before its children, so this tint of six percent lies beneath the
        // text and icons.
        hover.setAlphaF(0.06);
        painter.setPen(Qt::NoPen);
        painter.setBrush(hover);
        painter.drawRoundedRect(QRectF(rect()), 10, 10);
    }
    // The tint depends on underMouse(), so entering and leaving both ask for a repaint; otherwise
    // it could appear late or linger.
    void enterEvent(QEnterEvent*) override { update(); }
    void leaveEvent(QEvent*) override { update(); }
};

} // namespace

QWidget* vehicleParticularsCard(const PersonalVehicle& vehicle, const QString& language, QWidget* parent)
{
    const AppTheme theme = AppTheme::current();
    QFrame* card = vehiclePageFrame(QStringLiteral("vehicleParticularsCard"), parent);
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(16, 14, 16, 14);
    column->setSpacing(4);
    QLabel* name = plainLabel(vehicleName(vehicle), 22, 700, theme.scheme.onSurface, card);
    name->setObjectName(QStringLiteral("vehicleParticularsName"));
    name->setWordWrap(true);
    column->addWidget(name);
    // A vehicle stored without a unit is shown in km.
    QLabel* reading = plainLabel(pickText(language, "Ένδειξη: ", "Reading: ")
                                     + vehicleReadingText(vehicle.reading, QStringLiteral("0")) + QLatin1Char(' ')
                                     + vehicle.unit.value_or(QStringLiteral("km")),
                                 14, 400, theme.scheme.onSurfaceVariant, card);
    reading->setObjectName(QStringLiteral("vehicleParticularsReading"));
    column->addWidget(reading);
    // An empty value adds no line at all, so the card gets shorter instead of showing a caption
    // with nothing after it.
    const auto optional = [&](const QString& value, const char* greek, const char* english) {
        if (value.isEmpty())
            return;
        QLabel* line = plainLabel(pickText(language, greek, english) + value, 14, 400, theme.scheme.onSurfaceVariant,
                                  card);
        line->setWordWrap(true);
        column->addWidget(line);
    };
    optional(vehicle.registration, "Πινακίδα: ", "Registration: ");
    optional(vehicle.serial, "Σειριακός: ", "Serial: ");
    return card;
}

QWidget* vehicleObligationsCard(const std::vector<VehicleObligationRecord>& obligations, const QString& language,
                                const VehicleObligationActions& actions, QWidget* parent)
{
    const AppTheme theme = AppTheme::current();
    QFrame* card = vehiclePageFrame(QStringLiteral("vehicleObligationsCard"), parent);
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(16, 10, 8, 10);
    column->setSpacing(4);
    auto* heading = new QHBoxLayout;
    QLabel* title = plainLabel(pickText(language, "Υποχρεώσεις & Υπενθυμίσεις", "Obligations & Reminders"), 17, 700,
                               theme.scheme.onSurface, card);
    title->setWordWrap(true);
    // The stretch gives the title all spare width and keeps the add button at the right edge.
    heading->addWidget(title, 1);
    auto* add = new QToolButton(card);
    add->setObjectName(QStringLiteral("addObligationButton"));
    add->setAutoRaise(true);
    add->setIcon(vehicleSignIcon(VehicleSign::Add, 22, theme.scheme.primary));
    add->setIconSize(QSize(22, 22));
    add->setToolTip(pickText(language, "Προσθήκη", "Add"));
    // The button shows only an icon, so a screen reader needs this name to announce it.
    add->setAccessibleName(add->toolTip());
    // The actions are called without a check, so all three must be set. With the card as context,
    // the connection ends when the card is destroyed.
    QObject::connect(add, &QToolButton::clicked, card, actions.add);
    heading->addWidget(add);
    column->addLayout(heading);
    // No early return is needed: with an empty list the loop below runs zero times, and the
    // heading with its add button stays.
    if (obligations.empty()) {
        QLabel* none = plainLabel(
            pickText(language, "Πρόσθεσε ασφάλεια, ΚΤΕΟ ή τέλη κυκλοφορίας.", "Add insurance, inspection or road tax."),
            14, 400, theme.scheme.onSurfaceVariant, card);
        none->setObjectName(QStringLiteral("noObligationsText"));
        none->setWordWrap(true);
        column->addWidget(none);
    }
    // The lines keep the order of the given list; nothing is sorted here.
    for (const VehicleObligationRecord& obligation : obligations) {
        const QString id = QString::number(obligation.id);
        const QString kind = obligation.kind.value_or(QString());
        auto* line = new VehiclePageTapLine(card);
        line->setObjectName(QStringLiteral("obligationLine_") + id);
        auto* row = new QHBoxLayout(line);
        row->setContentsMargins(4, 6, 0, 6);
        row->setSpacing(12);
        auto* sign = new QLabel(line);
        // The pixmap is made for the screen's pixel ratio: at a ratio of 2, a sign of 24 needs 48
        // device pixels to stay sharp.
        sign->setPixmap(
            vehicleSignPixmap(iconForObligation(kind), 24, theme.scheme.primary, line->devicePixelRatioF()));
        row->addWidget(sign);
        auto* texts = new QVBoxLayout;
        texts->setSpacing(2);
        QLabel* name = plainLabel(obligationName(kind, language), 15, 600, theme.scheme.onSurface, line);
        texts->addWidget(name);
        // Date, amount and state are joined in one label, so they wrap together on a narrow card.
        QLabel* detail = plainLabel(storedDateText(obligation.dueDate) + QStringLiteral(" · ")
                                        + vehicleMoneyText(obligation.amount) + QStringLiteral(" · ")
                                        + (obligation.paid ? pickText(language, "Εξοφλήθηκε", "Paid")
                                                           : pickText(language, "Εκκρεμεί", "Unpaid")),
                                    13, 400, theme.scheme.onSurfaceVariant, line);
        detail->setObjectName(QStringLiteral("obligationDetail_") + id);
        detail->setWordWrap(true);
        texts->addWidget(detail);
        row->addLayout(texts, 1);
        auto* remove = new QToolButton(line);
        remove->setObjectName(QStringLiteral("deleteObligationButton_") + id);
        remove->setAutoRaise(true);
        remove->setIcon(vehicleSignIcon(VehicleSign::Delete, 20, theme.scheme.error));
        remove->setToolTip(pickText(language, "Διαγραφή", "Delete"));
        remove->setAccessibleName(remove->toolTip());
        // The callback and the record are copied into the lambda because both arguments are
        // references that may be gone by the time of the click. The button takes its own mouse
        // press, so deleting does not also open the line for editing.
        QObject::connect(remove, &QToolButton::clicked, line,
                         [drop = actions.remove, obligation] { drop(obligation); });
        row->addWidget(remove);
        QObject::connect(line, &QAbstractButton::clicked, line,
                         [edit = actions.edit, obligation] { edit(obligation); });
        column->addWidget(line);
    }
    return card;
}

QWidget* vehicleServiceCard(const VehicleService& entry, const QString& language, std::function<void()> onEdit,
                            std::function<void()> onDelete, QWidget* parent)
{
    const AppTheme theme = AppTheme::current();
    const QString id = QString::number(entry.id);
    QFrame* frame = vehiclePageFrame(QStringLiteral("serviceCard_") + id, parent);
    auto* frameLayout = new QVBoxLayout(frame);
    // The frame is the visible card and the tap line sits inside it; this narrow margin keeps the
    // hover tint off the frame's edge.
    frameLayout->setContentsMargins(2, 2, 2, 2);
    auto* card = new VehiclePageTapLine(frame);
    card->setObjectName(QStringLiteral("serviceLine_") + id);
    frameLayout->addWidget(card);
    auto* row = new QHBoxLayout(card);
    row->setContentsMargins(14, 8, 2, 8);
    row->setSpacing(8);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    QLabel* title = plainLabel(entry.description, 15, 600, theme.scheme.onSurface, card);
    title->setWordWrap(true);
    texts->addWidget(title);
    QLabel* summary = plainLabel(storedDateText(entry.serviceDate) + QStringLiteral(" · ")
                                     + vehicleMoneyText(entry.cost),
                                 13, 400, theme.scheme.onSurfaceVariant, card);
    summary->setObjectName(QStringLiteral("serviceSummary_") + id);
    texts->addWidget(summary);
    // Takes a SqlValue so that numbers and texts share one rule: NULL and empty text are skipped,
    // while a stored number 0 still gets its line. The last argument turns the value into the
    // shown text, and it runs only for values that passed the check.
    const auto optional = [&](const SqlValue& value, const char* greek, const char* english, auto shown) {
        if (value.isNull() || (value.isText() && value.toText().isEmpty()))
            return;
        QLabel* line = plainLabel(pickText(language, greek, english) + shown(value), 13, 400,
                                  theme.scheme.onSurfaceVariant, card);
        line->setWordWrap(true);
        texts->addWidget(line);
    };
    // NULL has been filtered out before this runs, so the fallback can be empty, unlike the "0" on
    // the particulars card.
    const auto reading = [](const SqlValue& value) { return vehicleReadingText(value, QString()); };
    const auto date = [](const SqlValue& value) { return storedDateText(value.toText()); };
    const auto plain = [](const SqlValue& value) { return value.toText(); };
    optional(entry.reading, "Ένδειξη: ", "Reading: ", reading);
    optional(entry.nextDate, "Επόμενο: ", "Next: ", date);
    optional(entry.nextReading, "Επόμενη ένδειξη: ", "Next reading: ", reading);
    // Notes stand without a caption, hence the two empty texts.
    optional(entry.notes, "", "", plain);
    row->addLayout(texts, 1);
    // onEdit is copied here because the tap below needs it too; moving it would leave that tap
    // with an empty function. onDelete has no later use and can be moved. The top alignment holds
    // the menu beside the description when the texts grow tall.
    row->addWidget(vehicleCardMenu(QStringLiteral("serviceMenu_") + id, QStringLiteral("service"), language, card,
                                   onEdit, std::move(onDelete), card),
                   0, Qt::AlignTop);
    // This is the last use of onEdit, so it must stay after the menu.
    QObject::connect(card, &QAbstractButton::clicked, card, std::move(onEdit));
    return frame;
}

} // namespace pelorin
