/*
 * Builds a card with a clickable header that shows or hides the content below it. The constructor,
 * the click handler and fillWhenOpen() all change the state through setOpen(), which runs a
 * waiting fill, shows or hides the content and turns the chevron. Only a click emits openChanged;
 * a direct call of setOpen() stays silent.
 */
#include "app/companies/company_expense_group_card.h"

#include "app/ui/app_theme.h"
#include "app/ui/plain_label.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QTransform>
#include <QVBoxLayout>
#include <utility>

namespace pelorin {

CompanyExpenseGroupCard::CompanyExpenseGroupCard(const QString& objectName, CompanyExpenseSign sign,
                                                 const QString& title, const QString& subtitle, bool open,
                                                 QWidget* parent)
    : QFrame(parent)
{
    setObjectName(objectName);
    setProperty("card", true);
    const AppTheme theme = AppTheme::current();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    // The whole header is one button, so a click anywhere on it opens or closes the card.
    m_header = new QToolButton(this);
    m_header->setObjectName(QStringLiteral("groupCardHeader"));
    m_header->setAutoRaise(true);
    m_header->setCursor(Qt::PointingHandCursor);
    m_header->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    m_header->setAccessibleName(title);
    auto* row = new QHBoxLayout(m_header);
    row->setContentsMargins(16, 12, 12, 12);
    row->setSpacing(12);
    auto* icon = new QLabel(m_header);
    icon->setPixmap(companyExpenseSignPixmap(sign, 24, theme.scheme.primary, devicePixelRatioF()));
    icon->setAttribute(Qt::WA_TransparentForMouseEvents);
    row->addWidget(icon);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    QLabel* heading = plainLabel(title, 15, 600, theme.scheme.onSurface, m_header);
    heading->setObjectName(QStringLiteral("groupCardTitle"));
    heading->setWordWrap(true);
    heading->setAttribute(Qt::WA_TransparentForMouseEvents);
    texts->addWidget(heading);
    QLabel* sub = plainLabel(subtitle, 13, 400, theme.scheme.onSurfaceVariant, m_header);
    sub->setObjectName(QStringLiteral("groupCardSubtitle"));
    sub->setAttribute(Qt::WA_TransparentForMouseEvents);
    texts->addWidget(sub);
    row->addLayout(texts, 1);
    m_chevron = new QToolButton(m_header);
    m_chevron->setAutoRaise(true);
    // The chevron is a button of its own and would take clicks itself; transparent to the mouse,
    // it leaves them to the header.
    m_chevron->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_chevron->setIconSize(QSize(22, 22));
    row->addWidget(m_chevron);
    // A tool button sizes itself by its own icon and text, not by a layout placed in it, so the
    // height comes from the row, read after its last widget is added.
    m_header->setMinimumHeight(row->sizeHint().height());
    column->addWidget(m_header);

    m_content = new QWidget(this);
    m_content->setObjectName(QStringLiteral("groupCardContent"));
    m_contentColumn = new QVBoxLayout(m_content);
    m_contentColumn->setContentsMargins(12, 0, 12, 12);
    m_contentColumn->setSpacing(8);
    column->addWidget(m_content);

    connect(m_header, &QToolButton::clicked, this, [this] {
        setOpen(!m_open);
        emit openChanged(m_open);
    });
    // Comes last because setOpen() uses the chevron and the content.
    setOpen(open);
}

// Calling setOpen() with the unchanged state runs the fill now if the card is open and leaves it
// waiting if closed. A second call before the card opens replaces the waiting fill.
void CompanyExpenseGroupCard::fillWhenOpen(std::function<void(QVBoxLayout*)> fill)
{
    m_fill = std::move(fill);
    setOpen(m_open);
}

void CompanyExpenseGroupCard::setOpen(bool open)
{
    m_open = open;
    // The exchange empties m_fill before the call, so the fill runs once even if it calls
    // setOpen() itself.
    if (open && m_fill)
        std::exchange(m_fill, nullptr)(m_contentColumn);
    m_content->setVisible(open);
    // The sign is drawn pointing down; half a turn makes it point up while the card is open.
    const QPixmap chevron = companyExpenseSignPixmap(CompanyExpenseSign::Chevron, 22,
                                                     AppTheme::current().scheme.onSurfaceVariant, devicePixelRatioF());
    m_chevron->setIcon(QIcon(open ? chevron.transformed(QTransform().rotate(180)) : chevron));
}

} // namespace pelorin
