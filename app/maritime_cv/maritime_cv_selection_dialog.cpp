/*
 * Presents one group of CV choices in a modal: a checkbox per predefined option, then the user's
 * own entries, then a button that adds another. The dialog holds no selection of its own. Clicks
 * are passed to the screen, and the screen's selectionsChanged signal leads to follow(), which
 * reads the form again and either re-marks the boxes or rebuilds the column. m_shownEntries, the
 * entries last drawn, decides between the two.
 */
#include "app/maritime_cv/maritime_cv_selection_dialog.h"

#include "app/core/language_controller.h"
#include "app/core/texts.h"
#include "app/maritime_cv/maritime_cv_form.h"
#include "app/maritime_cv/maritime_cv_screen.h"
#include "app/ui/button_text.h"
#include "app/ui/discard_later.h"
#include "app/ui/modal_overlay.h"
#include "app/ui/plain_label.h"
#include "app/ui/scroll_column.h"

#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace pelorin {

// The group name comes by value so that the coroutine frame holds its own copy; a reference could
// dangle once the caller's string is gone.
QCoro::Task<> MaritimeCvSelectionDialog::show(MaritimeCvScreen* screen, QString group)
{
    ModalOptions options;
    options.maxWidth = 520;
    QCoro::Task<QVariant> shown = ModalOverlay::present(screen, new MaritimeCvSelectionDialog(screen, group), options);
    // The modal's result is dropped, because the row handlers have already passed each change to
    // the screen.
    co_await std::move(shown);
}

MaritimeCvSelectionDialog::MaritimeCvSelectionDialog(MaritimeCvScreen* screen, const QString& group)
    : m_screen(screen), m_group(group), m_language(LanguageController::instance().language())
{
    setObjectName(QStringLiteral("cvSelectionDialog"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 20, 24, 16);
    layout->setSpacing(12);
    const MaritimeCvGroup& shown = maritimeCvGroup(group);
    QLabel* title = plainLabel(pickText(m_language, shown.greekTitle, shown.englishTitle), 20, 600,
                               &ColorScheme::onSurface, this);
    title->setObjectName(QStringLiteral("cvSelectionTitle"));
    layout->addWidget(title);

    auto* scroll = new ScrollColumn(QStringLiteral("cvSelectionList"), 2, this);
    scroll->setFixedSize(440, 360);
    m_rows = scroll->column();
    layout->addWidget(scroll);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto* done = new QPushButton(buttonText(pickText(m_language, "Έτοιμο", "Done")), this);
    done->setObjectName(QStringLiteral("cvSelectionDone"));
    connect(done, &QPushButton::clicked, this, [this] { ModalOverlay::close(this); });
    buttons->addWidget(done);
    layout->addLayout(buttons);

    // Needs m_rows from above, and fills m_shownEntries before the first signal can reach
    // follow().
    rebuildRows();
    connect(screen, &MaritimeCvScreen::selectionsChanged, this, &MaritimeCvSelectionDialog::follow);
}

void MaritimeCvSelectionDialog::follow()
{
    if (!m_screen)
        return;
    const MaritimeCvGroup& group = maritimeCvGroup(m_group);
    // The group holds pointers to members, so the same code reads whichever list belongs to it.
    // The comparison covers order as well as content: going from ["A"] to ["A", "B"] rebuilds the
    // rows.
    if (m_screen->form().*group.custom != m_shownEntries) {
        rebuildRows();
        return;
    }
    // Only keys changed: the boxes keep their place and focus.
    for (QCheckBox* box : m_boxes) {
        // Without the blocker, setChecked would emit toggled and send the screen's own change back
        // to it through setKeySelected.
        const QSignalBlocker quiet(box);
        box->setChecked((m_screen->form().*group.keys).count(box->property("optionKey").toString()) > 0);
    }
}

void MaritimeCvSelectionDialog::rebuildRows()
{
    if (!m_screen)
        return;
    // Emptied together with the rows, so that follow() never marks a box that is due for deletion.
    m_boxes.clear();
    // A row's own button may be what got here: the old rows go once it has returned.
    clearLayoutLater(m_rows);
    QWidget* canvas = m_rows->parentWidget();
    const MaritimeCvGroup& group = maritimeCvGroup(m_group);
    const MaritimeCvForm& form = m_screen->form();
    for (const ListingOption& option : group.options()) {
        auto* box = new QCheckBox(option.label(m_language), canvas);
        box->setObjectName(QStringLiteral("cvOption_") + option.key);
        box->setProperty("optionKey", option.key);
        m_boxes.push_back(box);
        // Set before toggled is connected, so the initial mark is not reported as a user's choice.
        box->setChecked((form.*group.keys).count(option.key) > 0);
        box->setMinimumHeight(30);
        const QString key = option.key;
        connect(box, &QCheckBox::toggled, this, [this, key](bool on) {
            if (m_screen)
                m_screen->setKeySelected(m_group, key, on);
        });
        m_rows->addWidget(box);
    }
    auto* divider = new QFrame(canvas);
    divider->setObjectName(QStringLiteral("cvSelectionDivider"));
    divider->setFrameShape(QFrame::HLine);
    m_rows->addWidget(divider);

    const QStringList& entries = form.*group.custom;
    // Must be refreshed with every rebuild, since follow() compares the form against it.
    m_shownEntries = entries;
    for (qsizetype i = 0; i < entries.size(); ++i) {
        // Copied for the handlers below, which outlive this pass of the loop. They name the entry
        // by its text; the index serves only the object names.
        const QString entry = entries.at(i);
        auto* row = new QWidget(canvas);
        row->setObjectName(QStringLiteral("cvEntryRow_%1").arg(i));
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(4, 2, 0, 2);
        QLabel* text = plainLabel(entry, 14, 400, &ColorScheme::onSurface, row);
        text->setWordWrap(true);
        line->addWidget(text, 1);
        auto* edit = new QPushButton(buttonText(pickText(m_language, "Επεξεργασία", "Edit")), row);
        edit->setObjectName(QStringLiteral("cvEntryEdit_%1").arg(i));
        edit->setFlat(true);
        connect(edit, &QPushButton::clicked, this, [this, entry] {
            if (m_screen)
                m_screen->editCustomSelection(m_group, entry);
        });
        line->addWidget(edit);
        auto* remove = new QPushButton(buttonText(pickText(m_language, "Διαγραφή", "Delete")), row);
        remove->setObjectName(QStringLiteral("cvEntryDelete_%1").arg(i));
        remove->setFlat(true);
        connect(remove, &QPushButton::clicked, this, [this, entry] {
            if (m_screen)
                m_screen->removeCustomEntry(m_group, entry);
        });
        line->addWidget(remove);
        m_rows->addWidget(row);
    }
    auto* add = new QPushButton(buttonText(pickText(m_language, "Προσθήκη άλλης καταχώρισης", "Add another entry")),
                                canvas);
    add->setObjectName(QStringLiteral("cvEntryAdd"));
    add->setProperty("outlined", true);
    // No entry is passed here, where an edit button passes the text of its row; that is how the
    // screen tells a new entry from a change.
    connect(add, &QPushButton::clicked, this, [this] {
        if (m_screen)
            m_screen->editCustomSelection(m_group, std::nullopt);
    });
    m_rows->addWidget(add, 0, Qt::AlignLeft);
    // Takes up the spare height, so a short list stays at the top.
    m_rows->addStretch(1);
}

} // namespace pelorin
