/*
 * Builds the board's two kinds of card, for published posts and for drafts, and the round author
 * picture. A published card is laid out in one column at construction; its owner may then add a
 * profile button, placed at a remembered position, and an action row at the end. The avatar view
 * shows a placeholder until the shared CommunityAvatars reports its address loaded. A draft card
 * keeps its full body text and cuts it anew on every resize, because the line breaks depend on the
 * width.
 */
#include "app/community/community_post_card.h"

#include "app/community/community_avatars.h"
#include "app/community/community_sign_button.h"
#include "app/core/texts.h"
#include "app/ui/app_theme.h"
#include "app/ui/button_text.h"
#include "app/ui/fleet_icons.h"
#include "app/ui/nautical_icons.h"
#include "app/ui/plain_label.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QTextLayout>
#include <QToolButton>
#include <QVBoxLayout>

namespace pelorin {

namespace {

constexpr int kAvatarDiameter = 34;
constexpr int kDraftLines = 4;

// Plain text format makes any markup in the category show literally instead of being rendered.
QLabel* postCardChip(const QString& text, QWidget* parent)
{
    const AppTheme theme = AppTheme::current();
    auto* chip = new QLabel(text, parent);
    chip->setObjectName(QStringLiteral("postCategory"));
    chip->setTextFormat(Qt::PlainText);
    QFont font = chip->font();
    font.setPixelSize(12);
    font.setWeight(QFont::DemiBold);
    chip->setFont(font);
    chip->setStyleSheet(QStringLiteral("color: %1; background: %2; border-radius: 10px; padding: 3px 10px;")
                            .arg(theme.scheme.onSecondaryContainer.name(), theme.scheme.secondaryContainer.name()));
    return chip;
}

} // namespace

CommunityAvatarView::CommunityAvatarView(CommunityAvatars& avatars, const QString& address, QWidget* parent)
    : QWidget(parent), m_avatars(&avatars), m_address(address)
{
    setObjectName(QStringLiteral("postAvatar"));
    setFixedSize(kAvatarDiameter, kAvatarDiameter);
    // Without an address there is nothing to wait for: no connection is made and the placeholder
    // stays.
    if (address.isEmpty())
        return;
    // A picture already held is taken at once, with no request and no connection.
    if (const std::optional<QImage> known = avatars.image(address)) {
        m_picture = *known;
        return;
    }
    // The signal is shared by all avatar views, so each one filters on its own address; two cards
    // by the same author both react to one load. Connecting before the request below means that a
    // load reported during that very call is not missed.
    connect(&avatars, &CommunityAvatars::loaded, this, [this](const QString& loaded) {
        if (loaded != m_address || !m_avatars)
            return;
        // With no image to fetch, m_picture stays null and paintEvent keeps drawing the
        // placeholder.
        m_picture = m_avatars->image(loaded).value_or(QImage());
        update();
    });
    avatars.request(address);
}

void CommunityAvatarView::paintEvent(QPaintEvent*)
{
    const AppTheme theme = AppTheme::current();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    QPainterPath circle;
    circle.addEllipse(QRectF(rect()));
    if (!m_picture.isNull()) {
        // The clip has to be set before the image is drawn: the image is scaled to the full square
        // and only the clip makes it round.
        p.setClipPath(circle);
        p.drawImage(QRectF(rect()), m_picture);
        return;
    }
    p.setPen(Qt::NoPen);
    p.setBrush(theme.scheme.secondaryContainer);
    p.drawPath(circle);
    // Centres the 20 wide sign in the 34 wide circle: (34 - 20) / 2 = 7. The device pixel ratio is
    // passed so that the sign can be rendered for the screen's density.
    p.drawPixmap(7, 7,
                 nauticalPixmap(NauticalIcon::Person, 20, theme.scheme.onSecondaryContainer, devicePixelRatioF()));
}

CommunityPostCard::CommunityPostCard(const PublishedCardContent& content, CommunityAvatars& avatars, QWidget* parent)
    : QFrame(parent)
{
    const AppTheme theme = AppTheme::current();
    setObjectName(QStringLiteral("postCard"));
    setProperty("card", true);
    auto* column = new QVBoxLayout(this);
    m_column = column;
    column->setContentsMargins(16, 14, 16, 12);
    column->setSpacing(8);
    // Aligned left, the chip keeps the width of its text instead of stretching across the card.
    column->addWidget(postCardChip(content.category, this), 0, Qt::AlignLeft);
    QLabel* title = plainLabel(content.title, 16, 700, theme.scheme.onSurface, this);
    title->setObjectName(QStringLiteral("postTitle"));
    column->addWidget(title);
    if (content.shortProfile) {
        QLabel* specialty = plainLabel(content.specialty, 14, 600, theme.scheme.primary, this);
        specialty->setObjectName(QStringLiteral("postSpecialty"));
        column->addWidget(specialty);
        QLabel* area = plainLabel(content.area, 14, 400, theme.scheme.onSurfaceVariant, this);
        area->setObjectName(QStringLiteral("postArea"));
        column->addWidget(area);
        // Remembers the slot just below the area. Chip, title, specialty and area are items 0 to
        // 3, so this is 4, and an inserted button lands above the divider. Adding an item higher
        // up must happen before this line or the slot would be wrong.
        m_profileAt = column->count();
    } else {
        QLabel* body = plainLabel(content.body, 14, 400, theme.scheme.onSurfaceVariant, this);
        body->setObjectName(QStringLiteral("postBody"));
        body->setTextInteractionFlags(Qt::TextSelectableByMouse);
        column->addWidget(body);
    }
    auto* divider = new QFrame(this);
    divider->setFrameShape(QFrame::HLine);
    divider->setStyleSheet(QStringLiteral("color: %1;").arg(theme.scheme.outlineVariant.name()));
    column->addWidget(divider);
    auto* author = new QHBoxLayout;
    author->setSpacing(10);
    author->addWidget(new CommunityAvatarView(avatars, content.avatarAddress, this));
    QLabel* name = plainLabel(content.author, 14, 600, theme.scheme.onSurface, this);
    name->setObjectName(QStringLiteral("postAuthor"));
    // The stretch gives the name all the width the avatar leaves.
    author->addWidget(name, 1);
    column->addLayout(author);
}

// Meant for cards built with shortProfile, the only branch that sets m_profileAt. A second call
// would put its button above the first. The card owns the button; the caller connects its click.
QPushButton* CommunityPostCard::addProfileButton(const QString& text)
{
    auto* button = new QPushButton(text, this);
    button->setObjectName(QStringLiteral("viewProfileButton"));
    button->setProperty("outlined", true);
    button->setCursor(Qt::PointingHandCursor);
    m_column->insertWidget(m_profileAt, button, 0, Qt::AlignLeft);
    return button;
}

void CommunityPostCard::addActionRow(QWidget* row)
{
    // The cast holds because the constructor installs a QVBoxLayout. Adding the row makes it a
    // child of the card, which then owns it, and as it goes to the end it does not shift the
    // profile button's slot.
    static_cast<QVBoxLayout*>(layout())->addWidget(row);
}

CommunityDraftCard::CommunityDraftCard(const DraftCardContent& content, const QString& language, QWidget* parent)
    : QFrame(parent), m_body(content.body)
{
    const AppTheme theme = AppTheme::current();
    setObjectName(QStringLiteral("draftCard"));
    setProperty("card", true);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 14, 16, 14);
    column->setSpacing(6);
    QLabel* category = plainLabel(content.category, 13, 700, theme.scheme.primary, this);
    category->setObjectName(QStringLiteral("draftCategory"));
    column->addWidget(category);
    QLabel* title = plainLabel(content.title, 16, 600, theme.scheme.onSurface, this);
    title->setObjectName(QStringLiteral("draftTitle"));
    column->addWidget(title);
    // Left empty here, as the text can only be cut once a width is known; resizeEvent fills it.
    m_bodyLabel = plainLabel(QString(), 14, 400, theme.scheme.onSurfaceVariant, this);
    m_bodyLabel->setObjectName(QStringLiteral("draftBody"));
    // firstLines puts in the line breaks itself. Wrapping by the label on top of that could push
    // the text past kDraftLines.
    m_bodyLabel->setWordWrap(false);
    column->addWidget(m_bodyLabel);

    auto* actions = new QHBoxLayout;
    actions->setSpacing(4);
    actions->addStretch(1);
    auto* publish = new QPushButton(buttonText(pickText(language, "Δημοσίευση", "Publish")), this);
    publish->setObjectName(QStringLiteral("draftPublishButton"));
    publish->setFlat(true);
    publish->setCursor(Qt::PointingHandCursor);
    connect(publish, &QPushButton::clicked, this, &CommunityDraftCard::publishClicked);
    actions->addWidget(publish);
    QToolButton* edit = communitySignButton("draftEditButton",
                                            nauticalIcon(NauticalIcon::Edit, 20, theme.scheme.onSurfaceVariant),
                                            pickText(language, "Επεξεργασία", "Edit"), this);
    connect(edit, &QToolButton::clicked, this, &CommunityDraftCard::editClicked);
    actions->addWidget(edit);
    QToolButton* remove = communitySignButton("draftDeleteButton",
                                              fleetIcon(FleetIcon::Delete, 20, theme.scheme.onSurfaceVariant),
                                              pickText(language, "Διαγραφή", "Delete"), this);
    connect(remove, &QToolButton::clicked, this, &CommunityDraftCard::deleteClicked);
    actions->addWidget(remove);
    column->addLayout(actions);
}

void CommunityDraftCard::resizeEvent(QResizeEvent* event)
{
    QFrame::resizeEvent(event);
    // Kept at 1 or more, so that the layout is never given a zero or negative width.
    const int width = std::max(1, m_bodyLabel->contentsRect().width());
    // Cut from the stored full text, not from the label's, so a card that grows wider regains the
    // words it had dropped. Measuring with the label's own font keeps the breaks in line with what
    // is drawn.
    m_bodyLabel->setText(firstLines(m_body, m_bodyLabel->font(), width, kDraftLines));
}

// Breaks text into at most maxLines rows, joined by newlines, with an ellipsis when something is
// left out; maxLines must be at least 1. Each paragraph is laid out on its own and adds its rows
// to lines. With 4 rows, "a\nb\nc\nd\ne" gives a, b, c and "d …", while the same text without the
// e ends in a plain "d".
QString CommunityDraftCard::firstLines(const QString& text, const QFont& font, int width, int maxLines)
{
    QStringList lines;
    const QFontMetrics metrics(font);
    const QStringList paragraphs = text.split(QLatin1Char('\n'));
    for (qsizetype index = 0; index < paragraphs.size(); ++index) {
        const QString& paragraph = paragraphs[index];
        QTextLayout layout(paragraph, font);
        QTextOption option;
        // Lets a single word wider than the card be broken instead of running past the edge.
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(option);
        layout.beginLayout();
        QTextLine line = layout.createLine();
        if (!line.isValid()) {
            // A paragraph that yields no line still takes a row. If that row is the last one and
            // more paragraphs follow, the ellipsis stands there alone.
            if (lines.size() + 1 == maxLines && index + 1 < paragraphs.size()) {
                lines << QStringLiteral("…");
                layout.endLayout();
                return lines.join(QLatin1Char('\n'));
            }
            lines << QString();
        }
        for (; line.isValid(); line = layout.createLine()) {
            // The width decides where the line ends, so it must be set before textLength is read
            // and before the next line is created.
            line.setLineWidth(width);
            if (lines.size() + 1 == maxLines) {
                // The last line takes the rest of the text, cut at its end when more follows.
                const bool more = line.textStart() + line.textLength() < paragraph.size()
                    || index + 1 < paragraphs.size();
                const QString rest = paragraph.mid(line.textStart());
                // The added " …" marks the cut even when the rest of this paragraph fits and only
                // later paragraphs are dropped. If it does not fit, elidedText shortens it to the
                // width with an ellipsis of its own.
                lines << (more ? metrics.elidedText(rest + QStringLiteral(" …"), Qt::ElideRight, width) : rest);
                layout.endLayout();
                return lines.join(QLatin1Char('\n'));
            }
            // A wrapped line includes the blank it was broken at; trimming removes it, along with
            // any indentation at the start.
            lines << paragraph.mid(line.textStart(), line.textLength()).trimmed();
        }
        layout.endLayout();
    }
    return lines.join(QLatin1Char('\n'));
}

} // namespace pelorin
