/*
 * Shows a member's work profile in a sheet over the community board. openWorkProfile builds the
 * sheet, presents it and waits until it closes. The constructor first turns the post into display
 * content, then lays out the drag handle, the scrolling profile and, unless the post is the user's
 * own, a contact button. The button passes the stored post to an action on the board, and the
 * handle closes the sheet through ModalOverlay.
 */
#include "app/community/community_work_profile_sheet.h"

#include "app/community/community_availability_calendar.h"
#include "app/community/community_interest.h"
#include "app/community/community_post_actions.h"
#include "app/community/marine_community_screen.h"
#include "app/core/texts.h"
#include "app/ui/app_theme.h"
#include "app/ui/modal_overlay.h"
#include "app/ui/plain_label.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace pelorin {

namespace {

constexpr qreal kWorkProfileHeightShare = 0.85;
// How far the handle is pulled down before the sheet lets go.
constexpr int kWorkProfileDragToClose = 60;

// The grip at the sheet's top edge; pulled down far enough, it closes the sheet.
class WorkProfileDragHandle : public QWidget {
public:
    explicit WorkProfileDragHandle(QWidget* parent) : QWidget(parent)
    {
        setObjectName(QStringLiteral("dragHandle"));
        setFixedHeight(20);
        setCursor(Qt::SizeVerCursor);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(AppTheme::current().scheme.outlineVariant);
        // The grip is 40 wide and centred: in a handle 400 wide it starts at x = 180.
        p.drawRoundedRect(QRectF((width() - 40) / 2.0, 8, 40, 4), 2, 2);
    }
    // Global coordinates keep the measured pull independent of where the handle itself lies on the
    // screen.
    void mousePressEvent(QMouseEvent* event) override { m_pressedAt = event->globalPosition().y(); }
    void mouseMoveEvent(QMouseEvent* event) override
    {
        // The pull must exceed the limit: pressed at 500, the sheet stays at 560 and closes at
        // 561. An upward pull gives a negative distance and does nothing.
        if (m_pressedAt && event->globalPosition().y() - *m_pressedAt > kWorkProfileDragToClose) {
            // Forgetting the press first keeps further moves of the same drag from closing the
            // sheet again.
            m_pressedAt.reset();
            ModalOverlay::close(this);
        }
    }
    void mouseReleaseEvent(QMouseEvent*) override { m_pressedAt.reset(); }

private:
    // Holds the height of the press while a drag is under way, and is empty otherwise.
    std::optional<qreal> m_pressedAt;
};

QFrame* workProfileSeparator(QWidget* parent)
{
    auto* line = new QFrame(parent);
    line->setProperty("divider", true);
    return line;
}

} // namespace

// The post is taken by value and moved into the sheet, which keeps it for the contact button.
// After the wait neither the board nor the sheet is touched, as either may be gone by then.
QCoro::Task<> openWorkProfile(MarineCommunityScreen& board, JsonValue post)
{
    ModalOptions options;
    options.placement = ModalPlacement::Sheet;
    auto* sheet = new CommunityWorkProfileSheet(board, std::move(post), board.language());
    QCoro::Task<QVariant> shown = ModalOverlay::present(&board, sheet, options);
    co_await std::move(shown);
}

// m_content is built from m_post, not from the parameter that was just moved from. Members are
// initialised in the order of their declaration, so m_post has to stay declared before m_content.
CommunityWorkProfileSheet::CommunityWorkProfileSheet(MarineCommunityScreen& board, JsonValue post,
                                                     const QString& language)
    : m_board(&board), m_post(std::move(post)), m_content(workProfileContent(m_post, language))
{
    setObjectName(QStringLiteral("workProfileSheet"));
    auto* sheet = new QVBoxLayout(this);
    sheet->setContentsMargins(0, 0, 0, 16);
    sheet->setSpacing(0);
    sheet->addWidget(new WorkProfileDragHandle(this));

    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("workProfileScroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The viewport paints no background of its own, so the sheet's shows through.
    scroll->viewport()->setAutoFillBackground(false);
    auto* body = new QWidget(scroll);
    body->setObjectName(QStringLiteral("workProfileBody"));
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(20, 4, 20, 12);
    column->setSpacing(8);

    QLabel* title = plainLabel(pickText(language, "Επαγγελματικό προφίλ", "Professional profile"), 20, 700,
                               &ColorScheme::onSurface, body);
    title->setObjectName(QStringLiteral("workProfileTitle"));
    column->addWidget(title);
    QLabel* author = plainLabel(m_content.author, 17, 600, &ColorScheme::onSurface, body);
    author->setObjectName(QStringLiteral("workProfileAuthor"));
    column->addWidget(author);
    QLabel* specialty = plainLabel(m_content.specialty, 14, 600, &ColorScheme::primary, body);
    specialty->setObjectName(QStringLiteral("workProfileSpecialty"));
    column->addWidget(specialty);
    column->addWidget(workProfileSeparator(body));

    // Each field gets a layout of its own, which keeps a label 2 pixels from its value while the
    // column's spacing of 8 separates the fields.
    for (const auto& [label, value] : m_content.fields) {
        auto* field = new QVBoxLayout;
        field->setSpacing(2);
        QLabel* name = plainLabel(label, 13, 600, &ColorScheme::onSurfaceVariant, body);
        name->setObjectName(QStringLiteral("workProfileLabel"));
        field->addWidget(name);
        QLabel* text = plainLabel(value, 15, 400, &ColorScheme::onSurface, body);
        text->setObjectName(QStringLiteral("workProfileValue"));
        // Only the values can be selected with the mouse, for copying.
        text->setTextInteractionFlags(Qt::TextSelectableByMouse);
        field->addWidget(text);
        column->addLayout(field);
    }

    column->addWidget(workProfileSeparator(body));
    QLabel* heading = plainLabel(pickText(language, "Ημερολόγιο διαθεσιμότητας", "Availability calendar"), 16, 700,
                                 &ColorScheme::onSurface, body);
    heading->setObjectName(QStringLiteral("workProfileCalendarHeading"));
    column->addWidget(heading);
    // A post without a published calendar keeps the heading and gets a line of text below it.
    if (m_content.calendar) {
        column->addWidget(new CommunityAvailabilityCalendar(*m_content.calendar, language, body));
    } else {
        QLabel* none = plainLabel(
            pickText(language, "Δεν έχει κοινοποιηθεί ημερολόγιο.", "No calendar has been shared."), 14, 400,
            &ColorScheme::onSurfaceVariant, body);
        none->setObjectName(QStringLiteral("workProfileNoCalendar"));
        column->addWidget(none);
    }
    // Takes up the spare height, so a short profile stays at the top.
    column->addStretch(1);
    // The body needs its layout before it is handed over, and the scroll area owns it from here.
    scroll->setWidget(body);
    // Must follow setWidget, which turns the body's background filling on.
    body->setAutoFillBackground(false);
    sheet->addWidget(scroll, 1);

    // The button is laid out below the scroll area, not inside it, so it stays in view while the
    // profile scrolls.
    if (m_content.contact != WorkProfileContact::None) {
        const bool chat = m_content.contact == WorkProfileContact::WhatsApp;
        auto* button = new QPushButton(
            chat ? QStringLiteral("WhatsApp") : pickText(language, "Ενδιαφέρομαι", "Interested"), this);
        button->setObjectName(QStringLiteral("workProfileContactButton"));
        button->setCursor(Qt::PointingHandCursor);
        connect(button, &QPushButton::clicked, this, &CommunityWorkProfileSheet::contact);
        sheet->addSpacing(8);
        auto* row = new QHBoxLayout;
        row->setContentsMargins(20, 0, 20, 0);
        row->addWidget(button);
        sheet->addLayout(row);
    }
}

// The width plays no part: a parent 800 high gives int(800 * 0.85) = 680. Without a parent the
// size hint decides.
int CommunityWorkProfileSheet::heightForWidth(int) const
{
    const QWidget* page = parentWidget();
    return page ? int(page->height() * kWorkProfileHeightShare) : sizeHint().height();
}

void CommunityWorkProfileSheet::contact()
{
    // The QPointer turns null when the board is destroyed, and there is then nothing to run the
    // action on.
    if (!m_board)
        return;
    // Over the board's page, above this sheet, which stays open.
    if (m_content.contact == WorkProfileContact::WhatsApp)
        openWhatsApp(*m_board, m_post);
    else
        postAction(*m_board, m_post);
}

} // namespace pelorin
