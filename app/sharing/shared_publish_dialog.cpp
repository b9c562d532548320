/*
 * Builds the publish form and gives the owner's choice back through a coroutine. ask makes the
 * dialog, has it presented and waits for it to end. While it is open, each box writes its change
 * straight into m_choice, so Publish has nothing to collect and hands over m_choice as it stands,
 * while Cancel closes without a value. The snapshot is read only to count records; the publishing
 * itself is left to whoever called ask.
 */
#include "app/sharing/shared_publish_dialog.h"

#include "app/sharing/shared_text.h"
#include "app/ui/app_theme.h"
#include "app/ui/button_text.h"
#include "app/ui/form_dialog.h"
#include "app/ui/modal_overlay.h"
#include "app/ui/plain_label.h"
#include "app/ui/scroll_column.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace pelorin {

namespace {

// A value that is not a string becomes an empty text, so a table entry without a usable label
// still gets its box.
QString publishDialogText(const JsonValue& value)
{
    return value.isString() ? value.toString() : QString();
}

// The boxes read at the size of the text above them.
void publishDialogFont(QCheckBox* box)
{
    QFont font = box->font();
    font.setPixelSize(14);
    box->setFont(font);
}

} // namespace

// The arguments other than the widget come by value, so they live in the coroutine's own frame and
// do not depend on the caller's temporaries. The constructor has read the tables and the snapshot
// before the first wait.
QCoro::Task<std::optional<SharedPublishChoice>> SharedPublishDialog::ask(QWidget* over, QString boatName,
                                                                         std::vector<JsonValue> tables,
                                                                         JsonValue snapshot, SharedPublishChoice start)
{
    auto* dialog = new SharedPublishDialog(boatName, tables, snapshot, std::move(start));
    QCoro::Task<std::optional<SharedPublishChoice>> shown = presentForm<SharedPublishChoice>(over, dialog, 560);
    co_return co_await std::move(shown);
}

SharedPublishDialog::SharedPublishDialog(const QString& boatName, const std::vector<JsonValue>& tables,
                                         const JsonValue& snapshot, SharedPublishChoice start)
    : m_choice(std::move(start))
{
    setObjectName(QStringLiteral("sharedPublishDialog"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 20, 24, 16);
    layout->setSpacing(12);
    QLabel* title = plainLabel(sharedText("Κοινοποίηση στοιχείων %1", "Publish %1 records").arg(boatName), 20, 600,
                               &ColorScheme::onSurface, this);
    title->setObjectName(QStringLiteral("sharedPublishTitle"));
    layout->addWidget(title);

    auto* scroll = new ScrollColumn(QStringLiteral("sharedPublishScroll"), 6, this);
    QWidget* canvas = scroll->canvas();
    QVBoxLayout* column = scroll->column();
    QLabel* intro = plainLabel(
        sharedText(
            "Επιλέγεις τι θα αποθηκευτεί στον κοινό χώρο. Κάθε μέλος βλέπει μόνο τις ενότητες που του επιτρέπεις. Οι "
            "κοινές αλλαγές γίνονται από την κάρτα «Κοινό σκάφος». Οι ενδείξεις ωρομέτρου από παράδοση και επιστροφή "
            "συγχρονίζονται με τον κοινό χώρο. Τα υπόλοιπα προσωπικά στοιχεία δημοσιεύονται από εδώ.",
            "Choose what to store in the shared workspace. Members only see their permitted sections. Edit shared records "
            "from the Shared boat card. Charter check-in and check-out meter readings sync to the workspace. Publish other "
            "personal records here."),
        14, 400, &ColorScheme::onSurfaceVariant, canvas);
    intro->setObjectName(QStringLiteral("sharedPublishIntro"));
    column->addWidget(intro);
    column->addSpacing(6);

    for (const JsonValue& table : tables) {
        // The key does three jobs: it finds the records in the snapshot, names the box for lookup,
        // and is the entry kept in m_choice.tables.
        const QString key = publishDialogText(table.value(QStringLiteral("key")));
        // A snapshot that is no object, or an entry that is no array, counts as 0 records rather
        // than as an error: an array of 12 gives "(12)", anything else "(0)".
        const JsonValue records = snapshot.isObject() ? snapshot.value(key) : JsonValue();
        const qsizetype count = records.isArray() ? records.size() : 0;
        auto* box = new QCheckBox(canvas);
        box->setObjectName(QStringLiteral("sharedPublishTable_") + key);
        // The pair given to sharedText is not shown: it picks which field of the table holds the
        // label, "el" or "en". Only the count part goes through arg, so a percent sign in a label
        // is left alone.
        box->setText(
            buttonText(publishDialogText(table.value(sharedText("el", "en"))) + QStringLiteral(" (%1)").arg(count)));
        // Ticked before the signal is connected, so setting the start state does not run the
        // handler and the order of the keys in m_choice stays as it was given.
        box->setChecked(m_choice.tables.contains(key));
        publishDialogFont(box);
        // Removing before adding keeps a key in the list at most once, and a box ticked again
        // moves to the end: from a, b, unticking and ticking a gives b, a. The key is captured by
        // value because the loop's own ends with each turn.
        connect(box, &QCheckBox::toggled, this, [this, key](bool on) {
            m_choice.tables.removeAll(key);
            if (on)
                m_choice.tables.append(key);
        });
        column->addWidget(box);
    }
    column->addSpacing(6);
    auto* attachments = new QCheckBox(
        buttonText(sharedText("Κοινοποίηση συνημμένων PDF / JPG / PNG", "Publish PDF / JPG / PNG attachments")),
        canvas);
    attachments->setObjectName(QStringLiteral("sharedPublishAttachments"));
    attachments->setChecked(m_choice.attachments);
    publishDialogFont(attachments);
    connect(attachments, &QCheckBox::toggled, this, [this](bool on) { m_choice.attachments = on; });
    column->addWidget(attachments);
    QLabel* limit = plainLabel(sharedText("Έως 512 KB ανά αρχείο. Υπάρχοντα κοινά συνημμένα διατηρούνται.",
                                          "Up to 512 KB per file. Existing shared attachments are preserved."),
                               13, 400, &ColorScheme::onSurfaceVariant, canvas);
    limit->setObjectName(QStringLiteral("sharedPublishAttachmentsLine"));
    limit->setContentsMargins(28, 0, 0, 0);
    column->addWidget(limit);
    // Takes up the spare height, so a short list of boxes stays together at the top.
    column->addStretch(1);
    // Only the scroll area stretches, so the title and the buttons keep their place while a long
    // list of tables scrolls between them.
    layout->addWidget(scroll, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto* cancel = new QPushButton(buttonText(sharedText("Ακύρωση", "Cancel")), this);
    cancel->setObjectName(QStringLiteral("sharedPublishCancel"));
    cancel->setProperty("outlined", true);
    connect(cancel, &QPushButton::clicked, this, [this] { ModalOverlay::close(this); });
    buttons->addWidget(cancel);
    auto* publish = new QPushButton(buttonText(sharedText("Κοινοποίηση", "Publish")), this);
    publish->setObjectName(QStringLiteral("sharedPublishConfirm"));
    // m_choice is read at the click, not when the button is made, so it holds every tick up to
    // then. The QVariant takes a copy, which does not depend on the dialog.
    connect(publish, &QPushButton::clicked, this, [this] { ModalOverlay::close(this, QVariant::fromValue(m_choice)); });
    buttons->addWidget(publish);
    layout->addLayout(buttons);
}

QSize SharedPublishDialog::sizeHint() const
{
    // A floor for the width only: a hint of 430 x 600 becomes 500 x 600, while 640 x 600 stays as
    // it is.
    return QWidget::sizeHint().expandedTo(QSize(500, 0));
}

} // namespace pelorin
