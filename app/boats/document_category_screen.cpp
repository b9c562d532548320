/*
 * Shows the items of one category as clickable cards and reports a click by the item's key. The
 * screen keeps no items of its own: rebuild() calls the supplied function, filters by category and
 * makes a new card for each match. A card works out its status and colour once, when constructed,
 * so fresh data, a new day or a new theme shows only after another rebuild. Storage and navigation
 * stay with the two functions passed in.
 */
#include "app/boats/document_category_screen.h"

#include "app/boats/document_catalogue.h"
#include "app/boats/document_symbols.h"
#include "app/ui/app_theme.h"
#include "app/core/clock.h"
#include "app/core/texts.h"
#include "app/ui/colour_contrast.h"
#include "app/ui/theme_controller.h"
#include "app/ui/centred_list.h"
#include "app/ui/nautical_app_bar.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>
#include <functional>

namespace pelorin {

namespace {

// One item with its status: a tinted sign, the name, the status line, the expiry and, for
// flares and extinguishers, the quantity; framed in the status colour.
class CategoryDocumentCard : public QAbstractButton {
public:
    // The status is computed first because the sign, texts, chevron and border all take their
    // colour from it. The labels ignore mouse presses, so a click on them reaches the button
    // beneath.
    CategoryDocumentCard(const DocumentItem& item, const QString& language, QDate today, QWidget* parent)
        : QAbstractButton(parent)
    {
        setObjectName(QStringLiteral("documentCard_") + item.key);
        setCursor(Qt::PointingHandCursor);
        const ExpiryStatus status = DocumentExpiry::status(item, today);
        // The permanent documents' navy disappears on the dark card: the theme's primary takes over.
        const AppTheme theme = AppTheme::current();
        // The contrast is measured against the palette's base colour, the same one paintEvent()
        // fills the card with; the two must change together.
        m_colour = readableOn(DocumentExpiry::colour(status), palette().base().color(), theme.scheme.primary);

        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(12, 10, 12, 10);
        row->setSpacing(12);
        auto* sign = new QLabel(this);
        sign->setFixedSize(44, 44);
        sign->setAlignment(Qt::AlignCenter);
        QColor tint = m_colour;
        tint.setAlphaF(0.10);
        // The sheet needs the form with alpha here, or the faint tint would turn into a solid
        // block that hides the symbol of the same colour.
        sign->setStyleSheet(QStringLiteral("background: %1; border-radius: 10px;").arg(tint.name(QColor::HexArgb)));
        sign->setPixmap(DocumentSymbols::pixmap(item.icon, m_colour, 26, devicePixelRatioF()));
        row->addWidget(sign, 0, Qt::AlignTop);

        auto* texts = new QVBoxLayout;
        texts->setSpacing(2);
        auto* name = new QLabel(item.name(language), this);
        name->setObjectName(QStringLiteral("documentName"));
        name->setWordWrap(true);
        QFont bold = name->font();
        bold.setBold(true);
        name->setFont(bold);
        texts->addWidget(name);
        auto* statusLine = new QLabel(this);
        statusLine->setObjectName(QStringLiteral("documentStatus"));
        statusLine->setText(DocumentSymbols::glyph(DocumentExpiry::icon(status)) + QLatin1Char(' ')
                            + DocumentExpiry::text(status, language));
        statusLine->setStyleSheet(QStringLiteral("color: %1;").arg(m_colour.name()));
        texts->addWidget(statusLine);
        // Stays empty for an item that can expire but has no date. The line is then left out, as
        // the status line already says that no date is set.
        QString expiry;
        if (item.noExpiry)
            expiry = pickText(language, "Χωρίς ημερομηνία λήξης", "Permanent (no expiry)");
        else if (item.expiryDate)
            expiry = pickText(language, "Λήξη", "Expiry") + QStringLiteral(": ")
                + documentDateText(item.expiryDate->date());
        if (!expiry.isEmpty()) {
            auto* line = new QLabel(expiry, this);
            line->setObjectName(QStringLiteral("documentExpiry"));
            texts->addWidget(line);
        }
        if (DocumentCatalogue::showsQuantityOnCard(item.categoryId)) {
            auto* line = new QLabel(pickText(language, "Ποσότητα: ", "Quantity: ") + QString::number(item.quantity),
                                    this);
            line->setObjectName(QStringLiteral("documentQuantity"));
            texts->addWidget(line);
        }
        row->addLayout(texts, 1);
        auto* chevron = new QLabel(this);
        chevron->setPixmap(DocumentSymbols::pixmap(QStringLiteral("chevron_right"), m_colour, 24, devicePixelRatioF()));
        row->addWidget(chevron);
    }

    // The button has no text or icon of its own to measure, so its size comes from the labels in
    // the layout.
    QSize sizeHint() const override { return layout()->sizeHint(); }

protected:
    // QAbstractButton leaves painting to its subclasses. This draws only the background and frame,
    // and the child labels then paint themselves on top.
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QColor border = m_colour;
        border.setAlphaF(0.35);
        painter.setPen(QPen(border, 1.5));
        painter.setBrush(palette().base());
        // A pen 1.5 wide reaches 0.75 beyond the outline on each side, so the inset of 1 keeps the
        // frame from being clipped at the widget's edge.
        painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 12, 12);
    }

private:
    QColor m_colour;
};

} // namespace

// Both functions are kept for the life of the screen and called later, so whatever they capture
// must live as long. Without withAppBar the title is left to the surrounding page.
DocumentCategoryScreen::DocumentCategoryScreen(Items items, OpenDetails openDetails, QString language,
                                               QString categoryId, bool withAppBar, QWidget* parent)
    : QWidget(parent), m_items(std::move(items)), m_openDetails(std::move(openDetails)),
      m_language(std::move(language)), m_categoryId(std::move(categoryId))
{
    setObjectName(QStringLiteral("documentCategoryScreen_") + m_categoryId);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    if (withAppBar) {
        auto* bar = new NauticalAppBar(this);
        const CategoryItem* category = DocumentCatalogue::category(m_categoryId);
        // An id that is not in the catalogue serves as its own title.
        bar->setTitle(category ? category->name(m_language) : m_categoryId);
        layout->addWidget(bar);
    }
    m_list = new CentredList(720, QMargins(16, 16, 16, 16), this);
    m_list->column()->setSpacing(10);
    layout->addWidget(m_list, 1);
    // The cards take their colours when built: a theme switch builds them again.
    connect(&ThemeController::instance(), &ThemeController::changed, this, &DocumentCategoryScreen::rebuild);
    // Comes last because rebuild() needs m_list and the moved members in place.
    rebuild();
}

// Fills the column from nothing each time; a category with no matching items leaves only the
// stretch.
void DocumentCategoryScreen::rebuild()
{
    m_list->clear();
    // Read once before the loop, so all cards are judged against the same day even if midnight
    // passes meanwhile.
    const QDate today = Clock::instance().now().toLocalTime().date();
    for (const DocumentItem& item : m_items()) {
        if (item.categoryId != m_categoryId)
            continue;
        auto* card = new CategoryDocumentCard(item, m_language, today, m_list->widget());
        // The handler gets its own copy of the key, since a click comes long after the loop's item
        // may be gone.
        const QString key = item.key;
        connect(card, &QAbstractButton::clicked, this, [this, key] { m_openDetails(key); });
        m_list->column()->addWidget(card);
    }
    // Takes up the spare height, so a few cards stay at the top instead of spreading out.
    m_list->column()->addStretch(1);
}

} // namespace pelorin
