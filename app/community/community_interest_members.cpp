/*
 * Builds the dialog that lists the interested members and shows it as a modal overlay. The
 * constructor turns each JSON value into an InterestMemberView, makes a row from it and, where
 * there is something to open, connects the row to the contact dialog. Each row carries its mark as
 * a property, and rebuildMarks paints the signs from those properties, once at construction and
 * again at each theme change. showCommunityInterestMembers creates the dialog, hands it to
 * ModalOverlay and waits for the overlay's task to finish.
 */
#include "app/community/community_interest_members.h"

#include "app/community/community_interest_contact_dialog.h"
#include "app/community/community_interest_marks.h"
#include "app/community/community_interest_member_rules.h"
#include "app/core/texts.h"
#include "app/ui/app_theme.h"
#include "app/ui/button_text.h"
#include "app/ui/list_tile.h"
#include "app/ui/modal_overlay.h"
#include "app/ui/plain_label.h"
#include "app/ui/theme_controller.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace pelorin {

namespace {

// The constructor writes this property and rebuildMarks reads it, so the signs can be redrawn
// without keeping the members.
constexpr char kInterestMarkProperty[] = "interestMark";

} // namespace

CommunityInterestMembersDialog::CommunityInterestMembersDialog(QString language, std::vector<JsonValue> members,
                                                               QString postId)
    : m_language(std::move(language)), m_postId(std::move(postId))
{
    setObjectName(QStringLiteral("interestMembersDialog"));
    setMinimumWidth(440);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 20, 24, 16);
    layout->setSpacing(10);
    layout->addWidget(plainLabel(pickText(m_language, "Ενδιαφερόμενοι", "Interested members"), 20, 700,
                                 &ColorScheme::onSurface, this));

    if (members.empty()) {
        QLabel* none = plainLabel(pickText(m_language, "Δεν υπάρχουν ενδιαφερόμενοι.", "No interested members."), 14,
                                  400, &ColorScheme::onSurfaceVariant, this);
        none->setObjectName(QStringLiteral("interestMembersEmpty"));
        layout->addWidget(none);
    } else {
        auto* scroll = new QScrollArea(this);
        scroll->setObjectName(QStringLiteral("interestMembersScroll"));
        scroll->setWidgetResizable(true);
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        auto* list = new QWidget(scroll);
        list->setAutoFillBackground(false);
        auto* rows = new QVBoxLayout(list);
        rows->setContentsMargins(0, 0, 0, 0);
        rows->setSpacing(2);
        for (int i = 0; i < int(members.size()); ++i) {
            // The position counts from 1 while i counts from 0, so an unnamed first member is
            // titled "Member 1".
            InterestMemberView member = interestMemberView(members[std::size_t(i)], i + 1, m_language);
            auto* row = new ListTile(list);
            row->setObjectName(QStringLiteral("interestMemberRow"));
            row->setTitle(member.title);
            row->setSubtitle(member.subtitle);
            row->setProperty(kInterestMarkProperty, int(member.mark));
            // A row with no CV value, PDF name, phone or e-mail takes no focus, keeps the arrow
            // cursor and has no click handler, so it neither looks nor acts like a button.
            const bool opens = member.opensContact();
            row->setFocusPolicy(opens ? Qt::StrongFocus : Qt::NoFocus);
            row->setCursor(opens ? Qt::PointingHandCursor : Qt::ArrowCursor);
            if (opens) {
                // The view is captured by value because the loop's variable is gone by the time
                // the row is clicked.
                connect(row, &ListTile::clicked, this,
                        [this, member] { CommunityInterestContactDialog::show(this, m_language, member, m_postId); });
            }
            rows->addWidget(row);
        }
        rows->addStretch(1);
        scroll->setWidget(list);
        scroll->viewport()->setAutoFillBackground(false);
        layout->addWidget(scroll, 1);
        // The first painting needs the rows to exist with their property set. The signal covers
        // later theme changes only, and with the dialog as its context the connection ends when
        // the dialog is destroyed.
        rebuildMarks();
        connect(&ThemeController::instance(), &ThemeController::changed, this,
                &CommunityInterestMembersDialog::rebuildMarks);
    }

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto* close = new QPushButton(buttonText(pickText(m_language, "Κλείσιμο", "Close")), this);
    close->setObjectName(QStringLiteral("interestMembersClose"));
    close->setFlat(true);
    connect(close, &QPushButton::clicked, this, [this] { ModalOverlay::close(this); });
    buttons->addWidget(close);
    layout->addLayout(buttons);
}

// Finds the rows by object name at any depth below the dialog, so the name here must stay equal to
// the one the constructor sets. The colour and the screen's pixel ratio are fixed in each pixmap,
// which is why a theme change needs new pixmaps rather than a repaint.
void CommunityInterestMembersDialog::rebuildMarks()
{
    const QColor colour = AppTheme::current().scheme.primary;
    for (ListTile* row : findChildren<ListTile*>(QStringLiteral("interestMemberRow"))) {
        const auto mark = InterestMemberMark(row->property(kInterestMarkProperty).toInt());
        row->setTrailing(interestMemberMarkPixmap(mark, 22, colour, devicePixelRatioF()));
    }
}

// The text and list parameters are taken by value so that the coroutine owns them while it is
// suspended. The overlay's result is dropped, and neither view nor dialog is touched after the
// wait, so it does not matter here whether they still exist.
QCoro::Task<> showCommunityInterestMembers(QWidget* view, QString language, std::vector<JsonValue> members,
                                           QString postId)
{
    auto* dialog = new CommunityInterestMembersDialog(language, std::move(members), std::move(postId));
    QCoro::Task<QVariant> shown = ModalOverlay::present(view, dialog);
    co_await std::move(shown);
}

} // namespace pelorin
