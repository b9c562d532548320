/*
 * Builds a modal card that explains which maintenance tasks lost their boat and offers cancel,
 * delete and reassign. Each button closes the card, and the value passed to the close becomes the
 * answer that the awaiting caller receives. The boat list and the reassign button are tied
 * together, so a reassign answer carries the id of a chosen boat.
 */
#include "app/backup/orphan_repair_dialog.h"

#include "app/core/texts.h"
#include "app/ui/app_theme.h"
#include "app/ui/button_text.h"
#include "app/ui/form_dialog.h"
#include "app/ui/modal_overlay.h"
#include "app/ui/plain_label.h"
#include "app/ui/scroll_column.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace pelorin {

QCoro::Task<std::optional<OrphanRepairDialog::Answer>> OrphanRepairDialog::ask(QWidget* parent, QString language,
                                                                               qsizetype taskCount, qint64 orphanBoatId,
                                                                               std::vector<BoatChoice> boats)
{
    auto* card = new QWidget;
    card->setObjectName(QStringLiteral("orphanRepairDialog"));
    auto* layout = new QVBoxLayout(card);
    layout->setContentsMargins(24, 20, 24, 16);
    layout->setSpacing(12);
    layout->addWidget(plainLabel(pickText(language, "Επιδιόρθωση παλιών εργασιών", "Repair orphaned maintenance tasks"),
                                 20, 700, &ColorScheme::onSurface, card));

    // Only the message and the boat list scroll; the title and the buttons are laid out on the
    // card itself and stay in view.
    auto* scroll = new ScrollColumn(QStringLiteral("orphanRepairScroll"), 6, card);
    QWidget* content = scroll->canvas();
    QVBoxLayout* column = scroll->column();
    const QString count = QString::number(taskCount);
    const QString id = QString::number(orphanBoatId);
    const QString text = language == QLatin1String("el")
        ? QStringLiteral("Βρέθηκαν ") + count + QStringLiteral(" εργασίες για το σκάφος ID ") + id
            + QStringLiteral(
                ", που δεν υπάρχει πλέον. Αν ξέρεις το σωστό σκάφος, επίλεξέ το. Διαφορετικά μπορείς να διαγράψεις ΜΟΝΟ αυτές τις ορφανές εργασίες.")
        : QStringLiteral("Found ") + count + QStringLiteral(" tasks for missing boat ID ") + id
            + QStringLiteral(". Select their correct boat or delete ONLY these orphaned tasks.");
    QLabel* message = plainLabel(text, 14, 400, &ColorScheme::onSurface, content);
    message->setObjectName(QStringLiteral("orphanRepairMessage"));
    message->setWordWrap(true);
    column->addWidget(message);
    // Stays null when there is no boat to offer; the code below tests it before wiring the
    // reassign button.
    QComboBox* choice = nullptr;
    if (!boats.empty()) {
        column->addWidget(plainLabel(pickText(language, "Σωστό σκάφος", "Correct boat"), 13, 500,
                                     &ColorScheme::onSurfaceVariant, content));
        choice = new QComboBox(content);
        choice->setObjectName(QStringLiteral("orphanRepairBoat"));
        // The id is stored as the entry's data, so the answer never has to be read back from the
        // label, as in "Aura (ID 7)".
        for (const auto& [boatId, name] : boats)
            choice->addItem(name + QStringLiteral(" (ID ") + QString::number(boatId) + QLatin1Char(')'), boatId);
        // A combo box selects its first entry by itself when filled. Clearing that makes the user
        // pick a boat deliberately, so tasks cannot move to whichever boat happens to come first.
        choice->setCurrentIndex(-1);
        column->addWidget(choice);
    }
    column->addStretch(1);
    layout->addWidget(scroll, 1);

    auto* row = new QHBoxLayout;
    row->addStretch(1);
    auto* cancel = new QPushButton(buttonText(pickText(language, "Άκυρο", "Cancel")), card);
    cancel->setObjectName(QStringLiteral("orphanRepairCancel"));
    cancel->setFlat(true);
    // Closing without a value is what makes the answer none.
    QObject::connect(cancel, &QPushButton::clicked, card, [card] { ModalOverlay::close(card); });
    row->addWidget(cancel);
    auto* remove = new QPushButton(buttonText(pickText(language, "Διαγραφή ορφανών", "Delete orphaned")), card);
    remove->setObjectName(QStringLiteral("orphanRepairDelete"));
    remove->setFlat(true);
    QObject::connect(remove, &QPushButton::clicked, card, [card] {
        // The 0 is a filler: boatId has no meaning for Delete.
        ModalOverlay::close(card, QVariant::fromValue(Answer{Answer::Kind::Delete, 0}));
    });
    row->addWidget(remove);
    auto* reassign = new QPushButton(buttonText(pickText(language, "Αντικατάσταση ID", "Reassign")), card);
    reassign->setObjectName(QStringLiteral("orphanRepairReassign"));
    // Matches the cleared selection. Without boats nothing enables the button later, so it stays
    // visible but unusable.
    reassign->setEnabled(false);
    if (choice) {
        // Index -1 means no selection and disables the button again; 0 is the first boat and
        // counts as a choice.
        QObject::connect(choice, &QComboBox::currentIndexChanged, reassign,
                         [reassign](int index) { reassign->setEnabled(index >= 0); });
        // The boat is read at the moment of the click, so the last selection counts. The button is
        // enabled only with a selection, so the data holds an id.
        QObject::connect(reassign, &QPushButton::clicked, card, [card, choice] {
            ModalOverlay::close(
                card, QVariant::fromValue(Answer{Answer::Kind::Reassign, choice->currentData().toLongLong()}));
        });
    }
    row->addWidget(reassign);
    layout->addLayout(row);

    QCoro::Task<std::optional<Answer>> shown = presentForm<Answer>(parent, card, ModalOptions{});
    co_return co_await std::move(shown);
}

} // namespace pelorin
