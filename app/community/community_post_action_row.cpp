/*
 * Turns the action list that the rules give for a post into a right-aligned row of widgets and
 * reports their clicks through one signal. The constructor fills m_controls in list order, while
 * makeControl builds each widget and binds its action to the click. The lookups read that same
 * list, so it has to keep matching what the layout shows. Nothing here rebuilds the row: it
 * reflects the post, language and theme it was constructed with.
 */
#include "app/community/community_post_action_row.h"

#include "app/community/community_sign_button.h"
#include "app/core/texts.h"
#include "app/ui/app_theme.h"
#include "app/ui/button_text.h"
#include "app/ui/chip_flow_layout.h"
#include "app/ui/nautical_icons.h"
#include "app/ui/plain_label.h"

#include <QPainter>
#include <QPushButton>
#include <QToolButton>

namespace pelorin {

namespace {

constexpr int kActionRowIconSize = 20;

// An outlined flag: a pole from y 21 up to y 4, and a banner whose free edge is notched in to x
// 15.5 between its corners at x 19. The colour is captured by value, so the drawing does not
// depend on the caller's object.
QIcon actionRowReportIcon(const QColor& colour)
{
    return gridSignIcon(kActionRowIconSize, [colour](QPainter& painter) {
        painter.setPen(QPen(colour, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.setBrush(Qt::NoBrush);
        painter.drawLine(QPointF(5, 21), QPointF(5, 4));
        painter.drawPath(polygonPath({{5, 4}, {19, 4}, {15.5, 8.5}, {19, 13}, {5, 13}}));
    });
}

QIcon actionRowBlockIcon(const QColor& colour)
{
    return gridSignIcon(kActionRowIconSize, [colour](QPainter& painter) {
        painter.setPen(QPen(colour, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.setBrush(Qt::NoBrush);
        // The ring spans 3.5 to 20.5 on both axes. The slash ends 6 across and 6 down from the
        // centre, about 8.5 away, so it meets the ring without crossing it.
        painter.drawEllipse(QPointF(12, 12), 8.5, 8.5);
        painter.drawLine(QPointF(6, 18), QPointF(18, 6));
    });
}

QPushButton* actionRowButton(const char* name, const QString& text, QWidget* parent)
{
    auto* button = new QPushButton(buttonText(text), parent);
    button->setObjectName(QLatin1String(name));
    button->setProperty("outlined", true);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

} // namespace

CommunityPostActionRow::CommunityPostActionRow(const JsonValue& post, const QString& language, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("postActionRow"));
    auto* flow = new ChipFlowLayout(this, 8);
    flow->setAlignment(Qt::AlignRight);
    int height = 0;
    // Heights are evened out in a second pass because the tallest control is known only once the
    // last one is built. With hints of 36 and 28, height ends at 36 and a sign of 28 is fixed to
    // 36.
    for (const CommunityPostAction action : communityPostActions(post)) {
        QWidget* control = makeControl(action, post, language);
        flow->addWidget(control);
        // These are plain pointers to child widgets, so a control must not be deleted while the
        // row is in use.
        m_controls.emplace_back(action, control);
        height = std::max(height, control->sizeHint().height());
    }
    // The rows lay their controls from the top: the signs and the no-phone line stand as high
    // as the buttons beside them, centred on the same line.
    for (const auto& entry : m_controls) {
        if (!qobject_cast<QPushButton*>(entry.second))
            entry.second->setFixedHeight(height);
    }
}

// Each action needs a case that sets button or returns its own widget: the switch has no default,
// and the shared connect at the end needs a button.
QWidget* CommunityPostActionRow::makeControl(CommunityPostAction action, const JsonValue& post, const QString& language)
{
    const AppTheme theme = AppTheme::current();
    QAbstractButton* button = nullptr;
    switch (action) {
    case CommunityPostAction::Edit:
        button = actionRowButton("postEditButton", pickText(language, "Επεξεργασία", "Edit"), this);
        break;
    case CommunityPostAction::Delete:
        button = actionRowButton("postDeleteButton", pickText(language, "Διαγραφή", "Delete"), this);
        break;
    case CommunityPostAction::Call:
        // The number as the author wrote it.
        button = actionRowButton("postCallButton",
                                 pickText(language, "Κλήση", "Call") + QLatin1Char(' ') + communityAuthorPhone(post),
                                 this);
        break;
    case CommunityPostAction::NoPhone: {
        QLabel* line = plainLabel(
            pickText(language, "Δεν έχει δημοσιευτεί τηλέφωνο επικοινωνίας.", "No public contact phone."), 13, 400,
            theme.scheme.onSurfaceVariant, this);
        line->setObjectName(QStringLiteral("postNoPhone"));
        // Unwrapped, the label asks for the height of one line; the vertical centring shows once
        // the constructor fixes it to the row's height.
        line->setWordWrap(false);
        line->setAlignment(Qt::AlignVCenter | Qt::AlignLeft);
        return line;
    }
    case CommunityPostAction::WhatsApp:
        button = actionRowButton("postWhatsAppButton", QStringLiteral("WhatsApp"), this);
        break;
    case CommunityPostAction::Interested:
        button = actionRowButton("postInterestedButton", pickText(language, "Ενδιαφέρομαι", "Interested"), this);
        break;
    case CommunityPostAction::InterestedMembers:
        button = actionRowButton("postInterestedMembersButton",
                                 pickText(language, "Ενδιαφερόμενοι", "Interested members"), this);
        break;
    case CommunityPostAction::Report:
        button = communitySignButton("postReportButton", actionRowReportIcon(theme.scheme.onSurfaceVariant),
                                     pickText(language, "Αναφορά", "Report"), this);
        break;
    case CommunityPostAction::Block:
        button = communitySignButton("postBlockButton", actionRowBlockIcon(theme.scheme.onSurfaceVariant),
                                     pickText(language, "Αποκλεισμός", "Block author"), this);
        break;
    }
    // The action is copied into the lambda because the parameter is gone by the time of a click.
    // NoPhone has returned before this, so it never emits.
    connect(button, &QAbstractButton::clicked, this, [this, action] { emit triggered(action); });
    return button;
}

QWidget* CommunityPostActionRow::control(CommunityPostAction action) const
{
    // The rules list no action twice for a post, so the first match is the only one.
    for (const auto& [shown, widget] : m_controls) {
        if (shown == action)
            return widget;
    }
    return nullptr;
}

std::vector<CommunityPostAction> CommunityPostActionRow::actions() const
{
    std::vector<CommunityPostAction> out;
    for (const auto& entry : m_controls)
        out.push_back(entry.first);
    return out;
}

} // namespace pelorin
