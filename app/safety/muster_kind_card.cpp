/*
 * Builds the whole card once, in its constructor, from the kind's fixed texts and the plan's
 * duties and assignees. Theme, language and plan are read there and baked into labels and style
 * sheets, so a change to one of them needs a new card. The card changes no data itself: taps go
 * out through the Actions callbacks, and the edit one is kept in m_edit because both the edit
 * button and the header's event filter use it.
 */
#include "app/safety/muster_kind_card.h"

#include "app/core/texts.h"
#include "app/safety/muster_icons.h"
#include "app/safety/muster_kinds.h"
#include "app/safety/muster_plan.h"
#include "app/ui/app_theme.h"
#include "app/ui/button_text.h"
#include "app/ui/nautical_icons.h"
#include "app/ui/plain_label.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace pelorin {

namespace {

// On a dark page the light tints would glare: the card takes the page's surface, warmed by the
// kind's colour, and the accent is lifted to stay readable on it.
QColor musterCardTint(const MusterKind& kind, const AppTheme& theme)
{
    if (!theme.isDark)
        return kind.tint;
    const QColor base = theme.scheme.surfaceContainer;
    // For the fire accent's red of 198 over a surface red of 32 this gives 32 x 0.82 + 198 x 0.18,
    // about 62.
    const qreal share = 0.18;
    return QColor::fromRgbF(base.redF() * (1 - share) + kind.accent.redF() * share,
                            base.greenF() * (1 - share) + kind.accent.greenF() * share,
                            base.blueF() * (1 - share) + kind.accent.blueF() * share);
}

QColor musterCardAccent(const MusterKind& kind, const AppTheme& theme)
{
    // lighter(170) multiplies the HSV value by 1.7 and takes whatever passes the maximum off the
    // saturation: the fire accent's value of 198 would become about 337, so it stops at 255 and
    // the red turns paler.
    return theme.isDark ? kind.accent.lighter(170) : kind.accent;
}

} // namespace

// Each callback must hold a function, since calling an empty std::function throws. The actions
// parameter ends with the constructor, so what the buttons need later is moved to the member or
// copied into their lambdas.
MusterKindCard::MusterKindCard(const MusterKind& kind, const MusterPlan& plan, const QString& language, Actions actions,
                               QWidget* parent)
    : QFrame(parent), m_edit(std::move(actions.edit))
{
    const AppTheme theme = AppTheme::current();
    const QColor tint = musterCardTint(kind, theme);
    const QColor accent = musterCardAccent(kind, theme);
    // The light tints are fixed colours, so the text on them is a fixed near-black rather than a
    // theme colour.
    const QColor text = theme.isDark ? theme.scheme.onSurface : QColor(0x1B, 0x1B, 0x1F);
    setObjectName(QStringLiteral("musterCard_") + kind.key);
    // The selector names this one object: QLabel is a QFrame too, and a bare QFrame rule would put
    // a border round each label of the card.
    setStyleSheet(QStringLiteral("QFrame#%1 { background: %2; border: 1px solid %3; border-radius: 16px; }")
                      .arg(objectName(), tint.name(), accent.name()));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 14, 16, 14);
    column->setSpacing(8);

    m_header = new QWidget(this);
    m_header->setObjectName(QStringLiteral("musterCardHeader"));
    m_header->setCursor(Qt::PointingHandCursor);
    // A plain QWidget has no clicked signal, so the tap is caught as a mouse release in
    // eventFilter.
    m_header->installEventFilter(this);
    auto* headerRow = new QHBoxLayout(m_header);
    headerRow->setContentsMargins(0, 0, 0, 0);
    headerRow->setSpacing(12);
    auto* badge = new QLabel(m_header);
    badge->setFixedSize(40, 40);
    badge->setAlignment(Qt::AlignCenter);
    badge->setStyleSheet(QStringLiteral("background: %1; border-radius: 12px;").arg(kind.accent.name()));
    badge->setPixmap(musterKindPixmap(kind.key, 24, Qt::white, devicePixelRatioF()));
    headerRow->addWidget(badge, 0, Qt::AlignTop);
    auto* titles = new QVBoxLayout;
    titles->setSpacing(2);
    QLabel* title = plainLabel(kind.title(language), 18, 700, accent, m_header);
    title->setObjectName(QStringLiteral("musterCardTitle"));
    titles->addWidget(title);
    const QString duty = plan.duties.value(kind.key);
    // Blanks alone count as no duty, but a real text is shown untrimmed, as it was typed.
    QLabel* dutyText = plainLabel(
        duty.trimmed().isEmpty() ? pickText(language, "Δεν έχουν οριστεί καθήκοντα.", "No duties assigned.") : duty, 13,
        400, text, m_header);
    dutyText->setObjectName(QStringLiteral("musterCardDuty"));
    // Up to six lines; the editor shows the rest.
    const int line = dutyText->fontMetrics().lineSpacing();
    // With 17 px lines this caps the text at 104 px.
    dutyText->setMaximumHeight(6 * line + 2);
    titles->addWidget(dutyText);
    headerRow->addLayout(titles, 1);
    auto* edit = new QToolButton(m_header);
    edit->setObjectName(QStringLiteral("musterEditDuty"));
    edit->setIcon(nauticalIcon(NauticalIcon::Edit, 20, accent));
    edit->setToolTip(pickText(language, "Επεξεργασία καθηκόντων", "Edit duties"));
    edit->setAccessibleName(edit->toolTip());
    edit->setCursor(Qt::PointingHandCursor);
    edit->setStyleSheet(QStringLiteral("QToolButton { background: transparent; border: none; }"));
    connect(edit, &QToolButton::clicked, this, [this] { m_edit(); });
    headerRow->addWidget(edit, 0, Qt::AlignTop);
    column->addWidget(m_header);

    column->addWidget(plainLabel(pickText(language, "ΣΗΜΑ ΣΥΝΑΓΕΡΜΟΥ", "ALARM SIGNAL"), 11, 700, accent, this));
    column->addWidget(plainLabel(kind.alarm(language), 13, 400, text, this));
    column->addWidget(
        plainLabel(pickText(language, "Βασικά βήματα • Offline", "Emergency steps • Offline"), 11, 700, accent, this));
    const QStringList& steps = kind.steps(language);
    for (int i = 0; i < steps.size(); ++i) {
        auto* row = new QHBoxLayout;
        row->setSpacing(10);
        auto* number = new QLabel(QString::number(i + 1), this);
        number->setFixedSize(26, 26);
        number->setAlignment(Qt::AlignCenter);
        // The radius is half of the 26 px side, which turns the number's box into a circle.
        number->setStyleSheet(
            QStringLiteral("background: %1; color: %2; border-radius: 13px; font-weight: 700;")
                .arg(theme.isDark ? theme.scheme.surfaceContainerHighest.name() : QColor(Qt::white).name(),
                     accent.name()));
        row->addWidget(number, 0, Qt::AlignTop);
        row->addWidget(plainLabel(steps.at(i), 13, 400, text, this), 1);
        column->addLayout(row);
    }
    column->addWidget(
        plainLabel(pickText(language, "Γενικές οδηγίες — ο πλοίαρχος καθορίζει τους ρόλους και το σχέδιο του σκάφους.",
                            "General guidance — the captain defines roles and the vessel-specific plan."),
                   12, 400, theme.isDark ? theme.scheme.onSurfaceVariant : QColor(0x44, 0x47, 0x4E), this));

    // The count below is of stored ids, including those no longer in the roster, so three ids
    // against a crew of two read 3 / 2.
    const QStringList assigned = plan.assignees.value(kind.key);
    QLabel* count = plainLabel(pickText(language, "Ανατεθειμένο πλήρωμα", "Assigned crew") + QStringLiteral(": ")
                                   + QString::number(assigned.size()) + QStringLiteral(" / ")
                                   + QString::number(plan.crew.size()),
                               12, 700, accent, this);
    count->setObjectName(QStringLiteral("musterAssignedCount"));
    column->addWidget(count);
    for (const QString& id : assigned) {
        // This name stays when no crew member has the id. The row is still shown, so the leftover
        // id can be removed.
        QString name = pickText(language, "Μέλος εκτός τρέχοντος μητρώου", "Member not in current roster");
        for (const JsonValue& member : plan.crew) {
            if (musterMemberId(member) == id) {
                name = musterMemberName(member);
                break;
            }
        }
        auto* row = new QHBoxLayout;
        QLabel* who = plainLabel(name, 13, 600, text, this);
        who->setObjectName(QStringLiteral("musterAssignee"));
        row->addWidget(who, 1);
        auto* remove = new QToolButton(this);
        remove->setObjectName(QStringLiteral("musterRemoveAssignee"));
        remove->setProperty("memberId", id);
        remove->setText(QStringLiteral("✕"));
        remove->setToolTip(pickText(language, "Αφαίρεση μέλους", "Remove crew member"));
        remove->setAccessibleName(remove->toolTip());
        remove->setCursor(Qt::PointingHandCursor);
        remove->setStyleSheet(
            QStringLiteral("QToolButton { color: %1; background: transparent; border: none; font-size: 15px; }")
                .arg(theme.scheme.error.name()));
        // Capturing id copies the string the loop refers to; the local list is gone by the time of
        // a click.
        connect(remove, &QToolButton::clicked, this, [remover = actions.remove, id] { remover(id); });
        row->addWidget(remove);
        column->addLayout(row);
    }
    auto* add = new QPushButton(buttonText(pickText(language, "Προσθήκη μέλους πληρώματος", "Add crew member")), this);
    add->setObjectName(QStringLiteral("musterAddAssignee"));
    add->setProperty("outlined", true);
    add->setCursor(Qt::PointingHandCursor);
    connect(add, &QPushButton::clicked, this, [adder = actions.add] { adder(); });
    auto* addRow = new QHBoxLayout;
    addRow->addWidget(add);
    addRow->addStretch(1);
    column->addLayout(addRow);
}

bool MusterKindCard::eventFilter(QObject* watched, QEvent* event)
{
    // Releases of other buttons and other kinds of event go on to the base class. A click on the
    // edit button is accepted by the button itself, so it does not reach the header and run the
    // edit a second time.
    if (watched == m_header && event->type() == QEvent::MouseButtonRelease
        && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        m_edit();
        return true;
    }
    return QFrame::eventFilter(watched, event);
}

} // namespace pelorin
