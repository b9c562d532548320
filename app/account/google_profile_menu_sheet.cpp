/*
 * Builds the account sheet: a header row above a scrolling column with the profile card, the
 * sign-in card and the grid of entries. build() throws the whole body away and makes it anew from
 * the items, the profile, the current user, the language and the theme; it runs at construction,
 * on setProfile and on a theme change. Nothing worth keeping may therefore live only in a child
 * widget. The sheet runs no action itself: its buttons close the overlay, and a choice travels
 * back as a number.
 */
#include "app/account/google_profile_menu_sheet.h"

#include "app/ui/account_menu_tile.h"
#include "app/account/cloud_authentication.h"
#include "app/ui/button_text.h"
#include "app/account/google_account_avatar.h"
#include "app/account/sign_in_provider.h"
#include "app/ui/app_theme.h"
#include "app/ui/theme_controller.h"
#include "app/core/language_controller.h"
#include "app/core/texts.h"
#include "app/ui/modal_overlay.h"
#include "app/ui/nautical_icons.h"
#include "app/ui/plain_label.h"
#include "app/ui/scroll_column.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace pelorin {

namespace {

QFrame* menuSheetCard(QWidget* parent)
{
    auto* card = new QFrame(parent);
    card->setProperty("card", true);
    return card;
}

// A missing key, a value that is not a string and a string of blanks all come back empty, which
// the callers treat as not given.
QString menuProfileText(const JsonValue& profile, const QString& key)
{
    const JsonValue value = profile.isObject() ? profile.value(key) : JsonValue();
    return value.isString() ? value.toString().trimmed() : QString();
}

// A divider line between the rows of a card.
QFrame* menuSheetDivider(QWidget* parent, const QColor& colour)
{
    auto* line = new QFrame(parent);
    line->setFixedHeight(1);
    // HexArgb keeps the colour's alpha, which the plain name would drop.
    line->setStyleSheet(QStringLiteral("background: %1; border: none;").arg(colour.name(QColor::HexArgb)));
    return line;
}

} // namespace

// The column count is fixed here: 700 pixels give 3 columns, 699 give 2, and a later resize of the
// window does not change it.
GoogleProfileMenuSheet::GoogleProfileMenuSheet(const std::vector<GoogleProfileMenuItem>& items, int screenWidth,
                                               QWidget* parent)
    : QWidget(parent), m_items(items), m_columns(screenWidth >= 700 ? 3 : 2)
{
    setObjectName(QStringLiteral("googleProfileMenuSheet"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // Must be set before build(), which adds the body to this layout.
    m_content = layout;
    build();
    // Open while the theme changes (the device's appearance, in the system mode): built again in
    // the new colours, the profile it was given kept.
    connect(&ThemeController::instance(), &ThemeController::changed, this, &GoogleProfileMenuSheet::build);
}

// Measures the body that build() made last, so it depends on that body's structure: the header as
// first layout item, the scroll column under its name, and tiles that can be found as children.
QSize GoogleProfileMenuSheet::sizeHint() const
{
    // As wide as the tiles need to show their titles whole on two lines, as high as the whole
    // content; the overlay keeps both inside its bounds.
    int tileWidth = 0;
    for (const AccountMenuTile* tile : findChildren<AccountMenuTile*>())
        tileWidth = std::max(tileWidth, tile->naturalWidth());
    // There is one gap fewer than columns: three tiles of 200 need 600 + 2 * 8 = 616 pixels.
    const int gridWidth = m_columns * tileWidth + (m_columns - 1) * kGridGap;
    auto* scroll = m_body->findChild<ScrollColumn*>(QStringLiteral("accountSheetScroll"));
    const QSize canvas = scroll->canvas()->sizeHint();
    const QMargins margins = m_body->layout()->contentsMargins();
    // The scroll bar's width is always included, so the bar does not take room from the tiles when
    // it appears.
    const int width = std::max(gridWidth, canvas.width()) + margins.left() + margins.right()
        + scroll->verticalScrollBar()->sizeHint().width();
    // Item 0 is the header row because build() adds it first; the spacing is the gap between it
    // and the scroll column.
    const int header = m_body->layout()->itemAt(0)->sizeHint().height() + m_body->layout()->spacing();
    return {width, margins.top() + header + canvas.height() + margins.bottom()};
}

void GoogleProfileMenuSheet::setProfile(const JsonValue& profile)
{
    // Anything but an object becomes an empty map, so the cards can look up keys without checking
    // the type again. The rebuild replaces all child widgets, so pointers to them must not be kept
    // across this call.
    m_profile = profile.isObject() ? profile : JsonValue::object();
    build();
}

void GoogleProfileMenuSheet::build()
{
    const QString language = LanguageController::instance().language();
    const AppTheme theme = AppTheme::current();
    // Nothing inside the body asks for a rebuild, so the old one can go at once.
    delete m_body;
    // On the first build there was no body and the delete did nothing. Later, deleting the old
    // body also takes it out of the sheet's layout, so the layout holds one body at a time.
    m_body = new QWidget(this);
    auto* column = new QVBoxLayout(m_body);
    column->setContentsMargins(16, 12, 16, 16);
    column->setSpacing(12);

    auto* header = new QHBoxLayout;
    header->addWidget(plainLabel(pickText(language, "Λογαριασμός", "Account"), 20, 700, theme.scheme.onSurface, m_body),
                      1);
    auto* close = new QToolButton(m_body);
    close->setObjectName(QStringLiteral("accountSheetClose"));
    close->setToolTip(QStringLiteral("Close"));
    close->setAutoRaise(true);
    close->setIcon(nauticalIcon(NauticalIcon::Close, 22, theme.scheme.onSurface));
    close->setIconSize(QSize(22, 22));
    // Closes without a number, unlike the profile button and the tiles, so no action follows.
    connect(close, &QToolButton::clicked, this, [this] { ModalOverlay::close(this); });
    header->addWidget(close);
    column->addLayout(header);

    auto* scroll = new ScrollColumn(QStringLiteral("accountSheetScroll"), 12, m_body);
    QWidget* list = scroll->canvas();
    QVBoxLayout* listLayout = scroll->column();
    listLayout->addWidget(buildProfileCard(list));
    listLayout->addWidget(buildSignInCard(list));
    listLayout->addWidget(plainLabel(pickText(language, "Μενού", "Menu"), 16, 700, theme.scheme.onSurface, list));
    listLayout->addWidget(buildGrid(list));
    // Takes up spare height, so the cards stay together at the top when the sheet is taller than
    // its content.
    listLayout->addStretch(1);
    column->addWidget(scroll, 1);
    // On a sheet that is already visible, adding the new body to the layout is also what gets it
    // shown.
    m_content->addWidget(m_body);
}

QWidget* GoogleProfileMenuSheet::buildProfileCard(QWidget* parent)
{
    const QString language = LanguageController::instance().language();
    const AppTheme theme = AppTheme::current();
    const auto& user = CloudAuthentication::instance().currentUser();
    // The name is picked in steps: the profile's displayName, the account's display name, its
    // e-mail, then a fixed text. With no profile and a display name of blanks, the e-mail is
    // shown.
    QString accountName = user ? user->displayName.trimmed() : QString();
    if (accountName.isEmpty())
        accountName = user ? user->email : QString();
    if (accountName.isEmpty())
        accountName = pickText(language, "Ο λογαριασμός μου", "My account");
    QString shownName = menuProfileText(m_profile, QStringLiteral("displayName"));
    if (shownName.isEmpty())
        shownName = accountName;

    QFrame* card = menuSheetCard(parent);
    auto* row = new QHBoxLayout(card);
    row->setContentsMargins(16, 16, 16, 16);
    row->setSpacing(14);
    // Each rebuild creates a new avatar, which starts loading its photo from the beginning.
    row->addWidget(new GoogleAccountAvatar(68, card), 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(6);
    auto* name = new QLabel(card);
    name->setObjectName(QStringLiteral("accountSheetName"));
    // Keeps markup in a user's name from being interpreted; it appears as typed.
    name->setTextFormat(Qt::PlainText);
    QFont nameFont = name->font();
    nameFont.setPixelSize(18);
    nameFont.setWeight(QFont::Bold);
    name->setFont(nameFont);
    // An explicit minimum replaces the label's own, which for unwrapped text is the full line, so
    // a long name does not force the card wide.
    name->setMinimumWidth(40);
    // The name is cut at 420 pixels whatever the card's width; the tooltip keeps it whole.
    name->setText(QFontMetrics(nameFont).elidedText(shownName, Qt::ElideRight, 420));
    name->setToolTip(shownName);
    texts->addWidget(name);

    const QString phone = menuProfileText(m_profile, QStringLiteral("phone"));
    // Without a number the whole block is left out, the privacy line included.
    if (!phone.isEmpty()) {
        auto* phoneRow = new QHBoxLayout;
        auto* sign = new QLabel(card);
        sign->setPixmap(nauticalPixmap(NauticalIcon::Phone, 16, theme.scheme.onSurfaceVariant, devicePixelRatioF()));
        phoneRow->addWidget(sign);
        QLabel* number = plainLabel(phone, 14, 500, theme.scheme.onSurface, card);
        number->setObjectName(QStringLiteral("accountSheetPhone"));
        phoneRow->addWidget(number, 1);
        texts->addLayout(phoneRow);
        const JsonValue showOnPosts = m_profile.value(QStringLiteral("showPhoneOnPosts"));
        // Only a real boolean true counts as public. A missing value or the text "true" is shown
        // as private.
        const bool visible = showOnPosts.isBool() && showOnPosts.toBool();
        QLabel* privacy = plainLabel(visible ? pickText(language, "Δημόσιο στις αγγελίες", "Visible on posts")
                                             : pickText(language, "Ιδιωτικό τηλέφωνο", "Private phone"),
                                     12, 400, theme.scheme.onSurfaceVariant, card);
        privacy->setObjectName(QStringLiteral("accountSheetPhonePrivacy"));
        texts->addWidget(privacy);
    }

    auto* profile = new QPushButton(buttonText(pickText(language, "Προφίλ και σύνδεση", "Profile and sign-in")), card);
    profile->setObjectName(QStringLiteral("accountSheetProfileButton"));
    profile->setProperty("outlined", true);
    profile->setIcon(nauticalIcon(NauticalIcon::Edit, 18, theme.scheme.primary));
    profile->setCursor(Qt::PointingHandCursor);
    connect(profile, &QPushButton::clicked, this, [this] { ModalOverlay::close(this, kProfileAction); });
    texts->addWidget(profile, 0, Qt::AlignLeft);
    row->addLayout(texts, 1);
    return card;
}

QWidget* GoogleProfileMenuSheet::buildSignInCard(QWidget* parent)
{
    const QString language = LanguageController::instance().language();
    const AppTheme theme = AppTheme::current();
    const auto& user = CloudAuthentication::instance().currentUser();
    const QString email = user ? user->email : QString();

    QFrame* card = menuSheetCard(parent);
    auto* rows = new QVBoxLayout(card);
    rows->setContentsMargins(16, 8, 16, 8);
    rows->setSpacing(6);
    // Adds one line of label, optional icon and value. It captures locals by reference, so it must
    // not be kept beyond this function. Without a sign the colour is unused, which is why the
    // later rows pass an empty one.
    auto addRow = [&](const QString& objectName, const QString& label, const QString& value,
                      std::optional<NauticalIcon> sign, const QColor& signColour) {
        auto* row = new QHBoxLayout;
        row->addWidget(plainLabel(label, 14, 500, theme.scheme.onSurfaceVariant, card), 1);
        if (sign) {
            auto* mark = new QLabel(card);
            mark->setPixmap(nauticalPixmap(*sign, 18, signColour, devicePixelRatioF()));
            row->addWidget(mark);
        }
        QLabel* shown = plainLabel(value, 14, 600, theme.scheme.onSurface, card);
        shown->setObjectName(objectName);
        // The value stays on one line, while the label's stretch takes the remaining width.
        shown->setWordWrap(false);
        shown->setTextInteractionFlags(Qt::TextSelectableByMouse);
        row->addWidget(shown);
        rows->addLayout(row);
    };
    if (user)
        addRow(QStringLiteral("accountSheetStatus"), pickText(language, "Κατάσταση σύνδεσης", "Sign-in status"),
               pickText(language, "Συνδεδεμένος", "Signed in"), NauticalIcon::CheckCircle, QColor(0x2E, 0x7D, 0x32));
    else
        addRow(QStringLiteral("accountSheetStatus"), pickText(language, "Κατάσταση σύνδεσης", "Sign-in status"),
               pickText(language, "Αποσυνδεδεμένος", "Signed out"), NauticalIcon::ErrorCircle, theme.scheme.error);
    rows->addWidget(menuSheetDivider(card, theme.scheme.outlineVariant));
    addRow(QStringLiteral("accountSheetProvider"), pickText(language, "Πάροχος σύνδεσης", "Sign-in provider"),
           user ? signInProviderLabel(*user, QString::fromUtf8("—")) : QString::fromUtf8("—"), std::nullopt, QColor());
    // The divider is added together with the e-mail row, so the card does not end in a line when
    // there is no address.
    if (!email.isEmpty()) {
        rows->addWidget(menuSheetDivider(card, theme.scheme.outlineVariant));
        addRow(QStringLiteral("accountSheetEmail"), QStringLiteral("Email"), email, std::nullopt, QColor());
    }
    return card;
}

QWidget* GoogleProfileMenuSheet::buildGrid(QWidget* parent)
{
    const AppTheme theme = AppTheme::current();
    auto* grid = new QWidget(parent);
    grid->setObjectName(QStringLiteral("accountSheetGrid"));
    auto* layout = new QGridLayout(grid);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(kGridGap);
    for (int i = 0; i < int(m_items.size()); ++i) {
        const GoogleProfileMenuItem& item = m_items[std::size_t(i)];
        // An entry without a valid accent takes the theme's primary colour, read anew on every
        // build.
        auto* tile = new AccountMenuTile(item.icon, item.title,
                                         item.accent.isValid() ? item.accent : theme.scheme.primary, grid);
        tile->setObjectName(QStringLiteral("accountSheetEntry%1").arg(i));
        // The index is captured by value and becomes the sheet's result; the opener uses it on its
        // own copy of the list, so tiles must keep the order of m_items.
        connect(tile, &QToolButton::clicked, this, [this, i] { ModalOverlay::close(this, i); });
        // Fills row by row: with 3 columns, entry 4 lands in row 1, column 1, both counted from 0.
        layout->addWidget(tile, i / m_columns, i % m_columns);
    }
    // Equal stretch shares spare width evenly, whatever the length of the titles.
    for (int c = 0; c < m_columns; ++c)
        layout->setColumnStretch(c, 1);
    return grid;
}

} // namespace pelorin
