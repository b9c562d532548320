/*
 * Shows a short message near the bottom of a host widget and hides it after a time. The static
 * calls search from the given widget up to its window for a bar, create one for the window if
 * there is none, and pass the text to showMessage(). That sets the text, shows and places the bar,
 * then starts the timer that ends in dismiss(). Later messages reuse the bar and its label.
 */
#include "app/ui/transient_bar.h"

#include "app/core/errors.h"
#include "app/core/refusal_error.h"
#include "app/core/language_controller.h"
#include "app/core/timer_source.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>

namespace pelorin {

namespace {

constexpr int kTransientBarMargin = 12;
constexpr int kTransientBarMaxWidth = 560;
constexpr int kTransientBarRadius = 6;
const QColor kTransientBarBackground(0x32, 0x32, 0x32);

} // namespace

TransientBar::TransientBar(QWidget* host) : FloatingLayer(host), m_background(kTransientBarBackground)
{
    setObjectName(QStringLiteral("transientBar"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // An explicit hide keeps the bar from appearing along with its parent when the window is
    // shown.
    hide();
}

TransientBar::~TransientBar() = default;

TransientBar* TransientBar::find(const QWidget* anywhere)
{
    // Up to the window only: a separate dialog window gets a bar of its own.
    for (const QWidget* w = anywhere; w; w = w->isWindow() ? nullptr : w->parentWidget()) {
        // Direct children only: the nearest ancestor with its own bar wins, and bars deeper in
        // other branches are not picked up.
        if (auto* bar = w->findChild<TransientBar*>(QString(), Qt::FindDirectChildrenOnly))
            return bar;
    }
    return nullptr;
}

TransientBar* TransientBar::barFor(QWidget* anywhere)
{
    if (!anywhere)
        throw ArgumentError(QStringLiteral("No widget to show the message over"));
    if (TransientBar* bar = find(anywhere))
        return bar;
    return new TransientBar(anywhere->window());
}

void TransientBar::show(QWidget* anywhere, const QString& text, std::optional<QColor> background,
                        std::chrono::milliseconds showFor)
{
    barFor(anywhere)->showMessage(text, background, showFor);
}

void TransientBar::showError(QWidget* anywhere, const std::exception& error)
{
    show(anywhere, errorText(error, LanguageController::instance().language()));
}

void TransientBar::showRefusalOr(QWidget* anywhere, const std::exception& error, const QString& otherwise)
{
    // The pointer form of the cast gives null for other exceptions instead of throwing; those get
    // the caller's wording.
    if (dynamic_cast<const RefusalError*>(&error))
        showError(anywhere, error);
    else
        show(anywhere, otherwise);
}

QString TransientBar::visibleText(const QWidget* anywhere)
{
    // A null widget gives an empty string here, whereas show() throws for it.
    const TransientBar* bar = find(anywhere);
    return bar && bar->isShowing() ? bar->text() : QString();
}

void TransientBar::buildText()
{
    m_label = new QLabel(this);
    m_label->setObjectName(QStringLiteral("transientBarText"));
    m_label->setWordWrap(true);
    // Message text may contain characters that look like markup; they are shown as written.
    m_label->setTextFormat(Qt::PlainText);
    QPalette palette = m_label->palette();
    palette.setColor(QPalette::WindowText, Qt::white);
    m_label->setPalette(palette);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(16, 12, 16, 12);
    layout->addWidget(m_label);
}

void TransientBar::showMessage(const QString& text, std::optional<QColor> background, std::chrono::milliseconds showFor)
{
    // Set afresh for each message, so a colour given for one does not carry over to the next.
    m_background = background.value_or(kTransientBarBackground);
    // Built with the first message: the window's first paint sends the hidden bar its pending
    // resize, and a label would be measured then, its face and fallback list loaded for nothing.
    if (!m_label)
        buildText();
    m_label->setText(text);
    // Has to come before placeInHost(), which returns at once for a hidden bar.
    setVisible(true);
    placeInHost();
    raise();
    m_hideTimer = TimerSource::instance().singleShot(showFor, [this] { dismiss(); });
}

void TransientBar::dismiss()
{
    m_hideTimer.reset();
    hide();
}

QString TransientBar::text() const
{
    // The label does not exist until the first message.
    return m_label ? m_label->text() : QString();
}

void TransientBar::placeInHost()
{
    // Placed when it shows: measuring a hidden bar's text on every resize of its host is work
    // nobody sees.
    if (isHidden())
        return;
    const QRect area = host()->rect();
    // A host 400 wide gives 376, one 1000 wide gives the limit of 560, and one narrower than 24
    // gives 0 rather than a negative width.
    const int width = std::max(0, std::min(area.width() - 2 * kTransientBarMargin, kTransientBarMaxWidth));
    // Wrapped text gets taller as it gets narrower, so the height is asked for only once the width
    // is known.
    const int height = hasHeightForWidth() ? heightForWidth(width) : sizeHint().height();
    // QRect::bottom() is one less than top plus height, hence the + 1: in a host 600 high, a bar
    // 44 high starts at 544 and leaves 12 below.
    setGeometry(area.x() + (area.width() - width) / 2, area.bottom() + 1 - kTransientBarMargin - height, width, height);
}

void TransientBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(m_background);
    painter.drawRoundedRect(rect(), kTransientBarRadius, kTransientBarRadius);
}

} // namespace pelorin
