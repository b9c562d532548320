/*
 * Builds the tasks part of a page in one pass from the boat's rights and the task list. Nothing
 * here changes a task: clicks go to the two callbacks, and later data shows only when the section
 * is built again. The boat entry decides which buttons and cards exist, while the tasks only
 * supply the cards' text and sign. Each early return hands back a section that already has its
 * heading.
 */
#include "app/crew/crew_tasks_section.h"

#include "app/core/texts.h"
#include "app/crew/crew_boat_rules.h"
#include "app/crew/crew_record_card.h"
#include "app/crew/crew_signs.h"
#include "app/ui/app_theme.h"
#include "app/ui/button_text.h"
#include "app/ui/column_card.h"
#include "app/ui/fleet_icons.h"
#include "app/ui/nautical_icons.h"
#include "app/ui/plain_label.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace pelorin {

namespace {

// Status, due date and notes, one line each.
QString crewTaskSubtitle(const JsonValue& task, const QString& language)
{
    // The join keeps empty parts, so a task with notes but an empty due date shows a blank second
    // line and its notes stay on the third.
    return QStringList{crewTaskStatusLabel(crewFieldText(task, QStringLiteral("status")), language),
                       crewFieldText(task, QStringLiteral("dueDate")), crewFieldText(task, QStringLiteral("notes"))}
        .join(QLatin1Char('\n'));
}

} // namespace

QWidget* buildCrewTasksSection(const JsonValue& boat, const std::vector<JsonValue>& tasks, const QString& language,
                               const CrewTasksActions& actions, QWidget* parent)
{
    const AppTheme theme = AppTheme::current();
    const qreal ratio = parent->devicePixelRatioF();
    const auto [section, column] = crewSection(QStringLiteral("crewTasksSection"), parent);

    auto* header = new QHBoxLayout;
    QLabel* heading = plainLabel(pickText(language, "Κοινές εργασίες", "Shared tasks"), 18, 700, theme.scheme.onSurface,
                                 section);
    heading->setObjectName(QStringLiteral("sharedTasksHeading"));
    header->addWidget(heading, 1);
    // The create right is asked before the read right, so someone who may create but not read
    // still gets the button, above the card that refuses the list.
    if (crewTaskAllowed(boat, QStringLiteral("create"))) {
        auto* add = new QPushButton(buttonText(pickText(language, "Νέα εργασία", "New task")), section);
        add->setObjectName(QStringLiteral("newTask"));
        add->setCursor(Qt::PointingHandCursor);
        // The lambda holds its own copy of the callback, because the click comes after this
        // function has returned and the caller's actions may be gone. With the section as context,
        // the connection ends when the section is destroyed.
        QObject::connect(add, &QPushButton::clicked, section, [edit = actions.edit] { edit(nullptr); });
        header->addWidget(add, 0, Qt::AlignVCenter);
    }
    column->addLayout(header);

    // This test comes before the one for an empty list, so a user without the read right is told
    // about the right and not that there are no tasks.
    if (!crewTaskAllowed(boat, QStringLiteral("read"))) {
        QFrame* card = columnCard(QStringLiteral("tasksNoRight"), section);
        card->layout()->addWidget(
            plainLabel(pickText(language, "Δεν έχεις δικαίωμα προβολής εργασιών.", "You cannot view tasks."), 15, 400,
                       theme.scheme.onSurface, card));
        column->addWidget(card);
        return section;
    }
    if (tasks.empty()) {
        QFrame* panel = columnCard(QStringLiteral("tasksEmpty"), section);
        panel->layout()->addWidget(plainLabel(pickText(language, "Δεν υπάρχουν κοινές εργασίες", "No shared tasks yet"),
                                              16, 600, theme.scheme.onSurface, panel));
        panel->layout()->addWidget(plainLabel(
            pickText(language, "Οι εργασίες της ομάδας θα εμφανίζονται εδώ.", "Team tasks will appear here."), 14, 400,
            theme.scheme.onSurfaceVariant, panel));
        column->addWidget(panel);
        return section;
    }
    const bool update = crewTaskAllowed(boat, QStringLiteral("update"));
    const bool remove = crewTaskAllowed(boat, QStringLiteral("delete"));
    for (std::size_t i = 0; i < tasks.size(); ++i) {
        const JsonValue& task = tasks[i];
        // Only the exact status "done" gives the check mark; any other text, an empty one
        // included, gets the task sign.
        const bool done = crewFieldText(task, QStringLiteral("status")) == QLatin1String("done");
        const QPixmap mark = done ? nauticalPixmap(NauticalIcon::CheckCircle, 28, theme.scheme.primary, ratio)
                                  : crewTaskPixmap(28, theme.scheme.primary, ratio);
        auto* card = new CrewRecordCard(mark, crewFieldText(task, QStringLiteral("title")),
                                        crewTaskSubtitle(task, language), section);
        // The number is the position in this list, not an id of the task: once the first of two
        // tasks is gone, the next build names the other one taskCard0.
        card->setObjectName(QStringLiteral("taskCard%1").arg(i));
        // The pointer given to edit aims at the copy of the task inside the lambda, not at the
        // caller's vector. It lives no longer than the connection, so a receiver that needs the
        // task later must copy it.
        if (update)
            QObject::connect(card, &QAbstractButton::clicked, section, [edit = actions.edit, task] { edit(&task); });
        else
            card->setInert();
        if (remove) {
            QToolButton* button = crewCardBinButton(QStringLiteral("deleteTask%1").arg(i),
                                                    pickText(language, "Διαγραφή εργασίας", "Delete task"), card);
            QObject::connect(button, &QToolButton::clicked, section,
                             [removeTask = actions.remove, task] { removeTask(task); });
            card->setTrailingWidget(button);
        }
        column->addWidget(crewCardFrame(card, section));
    }
    return section;
}

} // namespace pelorin
