/*
 * Shows one advertisement, given as a JSON value, as a card of fixed height with a banner above a
 * scrolling text area. The constructor reads each member through marineMemberText() and leaves out
 * the description, region or call button when its text is empty. Call and Website open their
 * address directly through openMarineAddress(), while the administrator's edit and delete only
 * emit signals with the card's own copy of the JSON. Nothing is refreshed later, so a changed
 * advertisement needs a new card.
 */
#include "app/marine_services/marine_ad_card.h"

#include "app/core/texts.h"
#include "app/marine_services/marine_banner_view.h"
#include "app/marine_services/marine_directory_values.h"
#include "app/marine_services/marine_icon_button.h"
#include "app/ui/app_theme.h"
#include "app/ui/button_text.h"
#include "app/ui/nautical_icons.h"
#include "app/ui/plain_label.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>
#include <QtMath>
#include <algorithm>

namespace pelorin {

namespace {

// What a card opens in the desktop's own programs.
const QStringList& adCardSchemes()
{
    // Built on first use and shared by all cards; the reference stays valid while the program
    // runs.
    static const QStringList schemes{QStringLiteral("https"), QStringLiteral("tel")};
    return schemes;
}

} // namespace

// The ad is copied into m_ad before the body runs, which adId() relies on when the object name is
// set.
MarineAdCard::MarineAdCard(const JsonValue& ad, bool administrator, const QString& language, QWidget* parent)
    : QFrame(parent), m_ad(ad)
{
    setObjectName(QStringLiteral("marineAdCard_") + adId());
    setProperty("card", true);
    const AppTheme theme = AppTheme::current();
    auto* column = new QVBoxLayout(this);
    // Inside the card's border, the banner rounded as the card is: the border stays whole.
    const int border = theme.card.border ? qCeil(theme.card.borderWidth) : 0;
    // The border's space is taken out of the banner and the text area, so the total stays the
    // same. A border 1.5 wide rounds up to 2: margins of 2 and 2, a banner of 188 and a text area
    // of 150 make 342, which is 190 + 152.
    column->setContentsMargins(border, border, border, border);
    column->setSpacing(0);

    m_banner = new MarineBannerView(this);
    m_banner->setFixedHeight(kBannerHeight - border);
    // The inner corner is tighter than the card's by the border's width, and is held at 0 when the
    // border is wider than the radius.
    m_banner->setTopCornerRadius(std::max<qreal>(0, theme.card.radius - border));
    m_banner->showAddress(marineMemberText(ad, QStringLiteral("imageUrl")),
                          pickText(language, "Η εικόνα δεν φορτώθηκε: ", "Image loading failed: "), language);
    column->addWidget(m_banner);

    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("marineAdText"));
    scroll->setFixedHeight(kTextHeight - border);
    // The text widget follows the area's width, so only its height can call for scrolling.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);
    auto* text = new QWidget(scroll);
    text->setAutoFillBackground(false);
    auto* lines = new QVBoxLayout(text);
    lines->setContentsMargins(16, 10, 16, 10);
    lines->setSpacing(4);

    auto* heading = new QHBoxLayout;
    // 17 points at the desktop's 96 dots an inch.
    QLabel* title = plainLabel(marineMemberText(ad, QStringLiteral("title")), 22, 700, theme.scheme.onSurface, text);
    title->setObjectName(QStringLiteral("marineAdTitle"));
    heading->addWidget(title, 1);
    QLabel* tag = plainLabel(pickText(language, "Διαφήμιση", "Ad"), 11, 600, theme.scheme.onSecondaryContainer, text);
    tag->setObjectName(QStringLiteral("marineAdTag"));
    // Setting a style sheet replaces the one the label had before, so colour, size and weight are
    // stated here in full.
    tag->setStyleSheet(
        QStringLiteral("QLabel { color: %1; background: %2; border-radius: 6px; padding: 2px 8px; font-size: 11px;"
                       " font-weight: 600; }")
            .arg(theme.scheme.onSecondaryContainer.name(), theme.scheme.secondaryContainer.name()));
    heading->addWidget(tag, 0, Qt::AlignTop);
    lines->addLayout(heading);

    const QString description = marineMemberText(ad, QStringLiteral("description"));
    if (!description.isEmpty()) {
        QLabel* label = plainLabel(description, 13, 400, theme.scheme.onSurfaceVariant, text);
        label->setObjectName(QStringLiteral("marineAdDescription"));
        lines->addWidget(label);
    }
    const QString region = marineMemberText(ad, QStringLiteral("region"));
    if (!region.isEmpty()) {
        QLabel* label = plainLabel(region, 11, 400, theme.scheme.onSurfaceVariant, text);
        label->setObjectName(QStringLiteral("marineAdRegion"));
        lines->addWidget(label);
    }

    // One row: a wrapping row would ask the scrolling text area for the height of every
    // button stacked, and the card is always wide enough for the four.
    auto* buttons = new QWidget(text);
    buttons->setObjectName(QStringLiteral("marineAdButtons"));
    auto* row = new QHBoxLayout(buttons);
    row->setContentsMargins(0, 2, 0, 0);
    row->setSpacing(8);
    const QString phone = marineMemberText(ad, QStringLiteral("phone"));
    if (!phone.isEmpty()) {
        auto* call = new QPushButton(buttonText(pickText(language, "Κλήση", "Call")), buttons);
        call->setObjectName(QStringLiteral("marineAdCall"));
        call->setProperty("outlined", true);
        call->setIcon(nauticalIcon(NauticalIcon::Phone, 18, theme.scheme.primary));
        // The lambda keeps its own copy of the number, and the connection ends with the card.
        connect(call, &QPushButton::clicked, this,
                [phone] { openMarineAddress(QStringLiteral("tel:") + phone, adCardSchemes()); });
        row->addWidget(call);
    }
    const QString website = marineMemberText(ad, QStringLiteral("website"));
    if (website.startsWith(QLatin1String("https://"))) {
        auto* open = new QPushButton(buttonText(QStringLiteral("Website")), buttons);
        open->setObjectName(QStringLiteral("marineAdWebsite"));
        open->setProperty("outlined", true);
        open->setIcon(nauticalIcon(NauticalIcon::OpenInNew, 18, theme.scheme.primary));
        connect(open, &QPushButton::clicked, this, [website] { openMarineAddress(website, adCardSchemes()); });
        row->addWidget(open);
    }
    if (administrator) {
        QToolButton* edit = marineIconButton(QStringLiteral("marineAdEdit"), NauticalIcon::Edit,
                                             pickText(language, "Επεξεργασία", "Edit"), theme.scheme.primary, buttons);
        // The signal passes a reference to the card's own m_ad, so a receiver that needs the ad
        // after the card is gone must copy it.
        connect(edit, &QToolButton::clicked, this, [this] { emit editRequested(m_ad); });
        row->addWidget(edit);
        QToolButton* drop = marineIconButton(QStringLiteral("marineAdDelete"), NauticalIcon::Close,
                                             pickText(language, "Διαγραφή", "Delete"), theme.scheme.error, buttons);
        connect(drop, &QToolButton::clicked, this, [this] { emit removeRequested(m_ad); });
        row->addWidget(drop);
    }
    // Takes the spare width, keeping the buttons together on the left.
    row->addStretch(1);
    lines->addWidget(buttons);
    // Takes the spare height, so a short text stays at the top.
    lines->addStretch(1);
    // Called once the layout is in place: a layout added to the widget after this would leave it
    // invisible. The scroll area owns the widget from here on.
    scroll->setWidget(text);
    // Taking the widget gave it a background of its own, which would hide the card's colour
    // and its rounded foot.
    text->setAutoFillBackground(false);
    column->addWidget(scroll);
    // The same sum as the carousel's fixed height, so a card fills it exactly.
    setFixedHeight(kBannerHeight + kTextHeight);
}

// The carousel compares this id to tell a new advertisement from a rebuilt card of the same one.
QString MarineAdCard::adId() const
{
    return marineMemberText(m_ad, QStringLiteral("id"));
}

} // namespace pelorin
