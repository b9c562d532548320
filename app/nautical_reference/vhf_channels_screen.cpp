/*
 * Shows the channel guide as a searchable column of cards with an Add button floating over it. The
 * screen shares a VhfChannelBook, whose callback redraws the cards, while typing in the search
 * field redraws them through the same showChannels(). A theme change runs rebuild(), which makes
 * the page's contents anew and keeps the search text in m_query. Adding waits for the dialog and
 * then passes the new channel to the book, which may outlive the screen.
 */
#include "app/nautical_reference/vhf_channels_screen.h"

#include "app/core/clock.h"
#include "app/core/language_controller.h"
#include "app/core/texts.h"
#include "app/nautical_reference/reference_icons.h"
#include "app/nautical_reference/vhf_channel_book.h"
#include "app/nautical_reference/vhf_channel_card.h"
#include "app/nautical_reference/vhf_channel_dialog.h"
#include "app/ui/app_theme.h"
#include "app/ui/button_text.h"
#include "app/ui/centred_list.h"
#include "app/ui/discard_later.h"
#include "app/ui/nautical_app_bar.h"
#include "app/ui/page_frame.h"
#include "app/ui/plain_label.h"
#include "app/ui/screen_guard.h"
#include "app/ui/theme_controller.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace pelorin {

namespace {

QString vhfLanguage()
{
    return LanguageController::instance().language();
}

} // namespace

// The screen is made without a parent, so the caller has to take it over.
QWidget* VhfChannelsScreen::fromRoute(const QVariant&)
{
    return new VhfChannelsScreen;
}

VhfChannelsScreen::VhfChannelsScreen(QWidget* parent) : QWidget(parent), m_book(VhfChannelBook::forCurrentUser())
{
    setObjectName(QStringLiteral("vhfChannelsScreen"));
    const PageFrame frame = addPageFrame(this, 820, QMargins(16, 16, 16, 16));
    frame.bar->setTitle(pickText(vhfLanguage(), "Κανάλια VHF", "VHF Channels"));
    m_list = frame.list;
    // The button is a child of the screen and not of the list, so it stays in place while the list
    // scrolls and is not made again by rebuild().
    m_add = new QPushButton(this);
    m_add->setObjectName(QStringLiteral("vhfAddButton"));
    m_add->setCursor(Qt::PointingHandCursor);
    m_add->setMinimumHeight(48);
    connect(m_add, &QPushButton::clicked, this, [this] { add(); });
    m_book->attach([this] { showChannels(); });
    connect(&ThemeController::instance(), &ThemeController::changed, this, &VhfChannelsScreen::rebuild);
    // rebuild() has to run before load(): the book's callback fills m_cards, which is null until
    // then.
    rebuild();
    m_book->load();
}

// The attached callback captures this, so it must be taken off before the screen is gone.
VhfChannelsScreen::~VhfChannelsScreen()
{
    // A sync under way goes on without this screen.
    m_book->detach();
}

// Everything in the list is created again, since colours and texts are fixed when a label is made.
// The pointers to the search field and the card box are replaced here, so nothing may keep the old
// ones across a call.
void VhfChannelsScreen::rebuild()
{
    const QString language = vhfLanguage();
    const AppTheme theme = AppTheme::current();
    m_add->setText(buttonText(pickText(language, "Προσθήκη", "Add")));
    m_add->setIcon(QIcon(referenceSignPixmap(ReferenceSign::Plus, 20, theme.filledButton.foreground)));
    m_add->setStyleSheet(QStringLiteral("QPushButton#vhfAddButton { border-radius: 16px; padding: 0 20px; }"));
    m_list->clear();
    QVBoxLayout* column = m_list->column();
    QWidget* page = m_list->widget();
    column->setSpacing(12);
    QLabel* heading = plainLabel(pickText(language, "Οδηγός καναλιών VHF • Offline", "VHF channel guide • Offline"), 20,
                                 700, theme.scheme.onSurface, page);
    heading->setObjectName(QStringLiteral("vhfHeading"));
    column->addWidget(heading);
    QLabel* note = plainLabel(
        pickText(language,
                 "Τα προσωπικά κανάλια αποθηκεύονται τοπικά και συγχρονίζονται όταν υπάρχει σύνδεση. Επαλήθευσε το "
                 "κανάλι πριν εκπέμψεις.",
                 "Personal channels are stored locally and synced when connected. Verify the channel before "
                 "transmitting."),
        13, 400, theme.scheme.onSurfaceVariant, page);
    note->setObjectName(QStringLiteral("vhfNote"));
    column->addWidget(note);
    // The text is given to the constructor, before textChanged is connected, so restoring the
    // query does not trigger a redraw of its own.
    m_search = new QLineEdit(m_query, page);
    m_search->setObjectName(QStringLiteral("vhfSearch"));
    m_search->setPlaceholderText(
        pickText(language, "Αναζήτηση περιοχής, σταθμού, καναλιού", "Search area, station, channel"));
    m_search->addAction(QIcon(referenceSignPixmap(ReferenceSign::Search, 20, theme.scheme.onSurfaceVariant)),
                        QLineEdit::LeadingPosition);
    m_search->setMinimumHeight(44);
    connect(m_search, &QLineEdit::textChanged, this, [this](const QString& text) {
        m_query = text;
        showChannels();
    });
    column->addWidget(m_search);
    m_cardsBox = new QWidget(page);
    m_cardsBox->setObjectName(QStringLiteral("vhfCards"));
    m_cards = new QVBoxLayout(m_cardsBox);
    m_cards->setContentsMargins(0, 0, 0, 0);
    m_cards->setSpacing(10);
    column->addWidget(m_cardsBox);
    // Room under the last card, so that the floating button never hides it.
    column->addSpacing(88);
    column->addStretch(1);
    showChannels();
    placeAddButton();
}

// Draws all the cards again from the book and the current query; only the card box changes, so the
// search field keeps its focus and cursor while the user types.
void VhfChannelsScreen::showChannels()
{
    clearLayoutLater(m_cards);
    const QString language = vhfLanguage();
    const std::vector<VhfChannel> shown = filterVhfChannels(m_query, m_book->channels());
    for (const VhfChannel& channel : shown) {
        auto* card = new VhfChannelCard(channel, language, m_cardsBox);
        if (channel.custom) {
            // The handler gets its own copy of the id, because channel refers to an element of
            // shown, which is gone by the time the user clicks.
            const QString id = channel.id;
            connect(card, &VhfChannelCard::deleteRequested, this, [this, id] { m_book->remove(id); });
        }
        m_cards->addWidget(card);
    }
    if (shown.empty()) {
        QLabel* none = plainLabel(pickText(language, "Δεν βρέθηκαν κανάλια.", "No channels found."), 14, 500,
                                  AppTheme::current().scheme.onSurfaceVariant, m_cardsBox);
        none->setObjectName(QStringLiteral("vhfNoChannels"));
        none->setAlignment(Qt::AlignHCenter);
        m_cards->addWidget(none);
    }
}

QCoro::Task<> VhfChannelsScreen::add()
{
    ScreenGuard guard(this);
    QCoro::Task<std::optional<VhfChannelForm>> asking = VhfChannelDialog::ask(this, vhfLanguage());
    const std::optional<VhfChannelForm> form = co_await std::move(asking);
    // The screen may have been destroyed while the dialog was open, so the guard is asked before
    // any member is read.
    if (!form || !guard.ok())
        co_return;
    // The book outlives the screen while its sync runs.
    const std::shared_ptr<VhfChannelBook> book = m_book;
    // From here on only locals are used. The copied pointer in the coroutine keeps the book alive
    // until its add has finished.
    QCoro::Task<> adding = book->add(newVhfChannel(*form, Clock::instance().nowUtc()));
    co_await std::move(adding);
}

void VhfChannelsScreen::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placeAddButton();
}

// Pins the button 24 pixels from the right and bottom edges. In a screen of 800 by 600 a button of
// 120 by 48 lands at x 656, y 528. It must run again after each resize and whenever the button's
// text or icon changes, as no layout places it.
void VhfChannelsScreen::placeAddButton()
{
    m_add->adjustSize();
    const QSize size = m_add->sizeHint().expandedTo(QSize(120, 48));
    m_add->setGeometry(width() - size.width() - 24, height() - size.height() - 24, size.width(), size.height());
    // Widgets created later lie above earlier siblings, so the button is brought to the front
    // again.
    m_add->raise();
}

} // namespace pelorin
