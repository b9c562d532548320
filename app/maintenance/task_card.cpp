/*
 * Builds the card of one checklist task from top to bottom: header row, optional description,
 * tinted status box and action row. All of it is made in the constructor from the task as it is at
 * that moment, so a changed task needs a new card. Buttons the user has no right to are not
 * created at all. The card changes no data itself: a click only becomes a signal, and as the
 * signals carry no task, the receiver must know which card it connected.
 */
#include "app/maintenance/task_card.h"

#include "app/core/texts.h"
#include "app/maintenance/crew_task_checklist.h"
#include "app/maintenance/status_counters.h"
#include "app/ui/app_theme.h"
#include "app/ui/button_text.h"
#include "app/ui/colour_contrast.h"
#include "app/ui/due_status_colour.h"
#include "app/ui/fleet_icons.h"
#include "app/ui/nautical_icons.h"
#include "app/ui/plain_label.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace pelorin {

namespace {

// Makes the small header buttons. They show only an icon, so the tooltip is the one place where
// their action is named in words. The parent owns the button.
QToolButton* taskCardIconButton(const QIcon& icon, const QString& name, const QString& tooltip, QWidget* parent)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setIcon(icon);
    button->setIconSize(QSize(20, 20));
    button->setToolTip(tooltip);
    button->setAutoRaise(true);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

} // namespace

TaskCard::TaskCard(const CrewTask& task, const TaskCardRights& rights, bool completedToday, const QString& language,
                   QWidget* parent)
    : QFrame(parent)
{
    const AppTheme theme = AppTheme::current();
    // The task key makes the object name differ from card to card, so a single task's card can be
    // looked up by name.
    setObjectName(QStringLiteral("taskCard_") + task.taskKey);
    setProperty("card", true);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(14, 12, 14, 12);
    column->setSpacing(8);

    auto* header = new QHBoxLayout;
    QLabel* title = plainLabel(CrewTaskChecklist::title(task, language), 16, 700, theme.scheme.onSurface, this);
    title->setObjectName(QStringLiteral("taskTitle"));
    title->setWordWrap(true);
    // The stretch gives the title all the spare width and pushes the buttons and the role chip to
    // the right edge.
    header->addWidget(title, 1);
    if (rights.edit) {
        QToolButton* edit = taskCardIconButton(nauticalIcon(NauticalIcon::Edit, 20, theme.scheme.primary),
                                               QStringLiteral("editTaskButton"),
                                               pickText(language, "Επεξεργασία", "Edit"), this);
        // Joins signal to signal; the checked flag that clicked() carries is dropped.
        connect(edit, &QToolButton::clicked, this, &TaskCard::editRequested);
        header->addWidget(edit);
    }
    // The delete right counts for custom tasks only: any other task gets neither the button nor
    // the gap kept in its place.
    if (task.isCustom) {
        if (rights.remove) {
            QToolButton* remove = taskCardIconButton(fleetIcon(FleetIcon::Delete, 20, theme.scheme.error),
                                                     QStringLiteral("deleteTaskButton"),
                                                     pickText(language, "Διαγραφή", "Delete"), this);
            connect(remove, &QToolButton::clicked, this, &TaskCard::deleteRequested);
            header->addWidget(remove);
        } else {
            // The place of the delete button stays, so the cards line up.
            header->addSpacing(28);
        }
    }
    const QString role = pickText(language, task.roleEl, task.roleEn);
    if (!role.isEmpty()) {
        QLabel* chip = plainLabel(role, 12, 600, theme.scheme.onSecondaryContainer, this);
        chip->setObjectName(QStringLiteral("roleChip"));
        // The chip stays on one line; when the header gets narrow, the title wraps instead.
        chip->setWordWrap(false);
        chip->setStyleSheet(QStringLiteral("QLabel { background: %1; border-radius: 8px; padding: 2px 8px; }")
                                .arg(theme.scheme.secondaryContainer.name()));
        header->addWidget(chip, 0, Qt::AlignTop);
    }
    column->addLayout(header);

    const QString description = pickText(language, task.descriptionEl, task.descriptionEn);
    if (!description.isEmpty()) {
        QLabel* text = plainLabel(description, 13, 400, theme.scheme.onSurfaceVariant, this);
        text->setWordWrap(true);
        column->addWidget(text);
    }

    // A task without a status matches none of the named states, so checklistStatusIcon() gives it
    // the same sign as a task never done.
    const QString status = task.status.value_or(QString());
    const QColor base = dueStatusColour(status, true);
    // The state's colour, darkened where a light card would wash it out.
    const QColor colour = readableOn(base, theme.card.color, base.darker(170));
    auto* box = new QFrame(this);
    box->setObjectName(QStringLiteral("statusBox"));
    // The tint comes from the undarkened colour at 15 percent opacity, while icon and text use the
    // readable one.
    QColor tint = base;
    tint.setAlphaF(0.15);
    // The rule names the box by its object name because QLabel is a QFrame too: a bare QFrame rule
    // would also paint this background behind the labels inside.
    box->setStyleSheet(QStringLiteral("QFrame#statusBox { background: rgba(%1, %2, %3, %4); border-radius: 10px; }")
                           .arg(tint.red())
                           .arg(tint.green())
                           .arg(tint.blue())
                           .arg(tint.alphaF()));
    auto* boxRow = new QHBoxLayout(box);
    boxRow->setContentsMargins(10, 8, 10, 8);
    auto* icon = new QLabel(box);
    icon->setPixmap(nauticalPixmap(checklistStatusIcon(status), 22, colour, devicePixelRatioF()));
    // Aligned to the top, so the icon stays beside the status label when the detail text wraps to
    // more lines.
    boxRow->addWidget(icon, 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    QLabel* label = plainLabel(CrewTaskChecklist::statusLabel(status, language), 14, 700, colour, box);
    label->setObjectName(QStringLiteral("statusLabel"));
    texts->addWidget(label);
    QColor detailColour = colour;
    detailColour.setAlphaF(0.8);
    QLabel* detail = plainLabel(
        CrewTaskChecklist::statusDetail(task.daysLeft, task.lastCompletedAt, task.nextDue, status, language), 12, 400,
        detailColour, box);
    detail->setObjectName(QStringLiteral("statusDetail"));
    detail->setWordWrap(true);
    texts->addWidget(detail);
    boxRow->addLayout(texts, 1);
    column->addWidget(box);

    auto* actions = new QHBoxLayout;
    actions->addStretch(1);
    // At most one of the two buttons appears. A task completed today offers only UNDO, and without
    // the undo right it shows no button even if the user may complete tasks, because the second
    // branch asks for a task not completed today.
    if (completedToday && rights.undo) {
        auto* undo = new QPushButton(nauticalIcon(NauticalIcon::Restore, 18, theme.scheme.primary),
                                     buttonText(pickText(language, "ΑΝΑΙΡΕΣΗ", "UNDO")), this);
        undo->setObjectName(QStringLiteral("undoTaskButton"));
        undo->setFlat(true);
        undo->setCursor(Qt::PointingHandCursor);
        connect(undo, &QPushButton::clicked, this, &TaskCard::undoRequested);
        actions->addWidget(undo);
    } else if (!completedToday && rights.complete) {
        auto* done = new QPushButton(nauticalIcon(NauticalIcon::CheckCircle, 18, theme.scheme.onPrimary),
                                     buttonText(pickText(language, "ΕΓΙΝΕ", "DONE")), this);
        done->setObjectName(QStringLiteral("completeTaskButton"));
        done->setCursor(Qt::PointingHandCursor);
        connect(done, &QPushButton::clicked, this, &TaskCard::completeRequested);
        actions->addWidget(done);
    }
    column->addLayout(actions);
}

} // namespace pelorin
