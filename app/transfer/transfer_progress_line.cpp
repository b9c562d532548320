/*
 * Carries progress from the code doing the work to a bar and a text. set() stores the values
 * before it emits changed(), and a connected line then reads both back, so it never mixes an old
 * stage with a new fraction.
 */
#include "app/transfer/transfer_progress_line.h"

#include "app/ui/app_theme.h"
#include "app/ui/plain_label.h"

#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

#include <cmath>

namespace pelorin {

void TransferProgress::set(double fraction, const QString& stageLabel)
{
    m_fraction = fraction;
    m_stageLabel = stageLabel;
    emit changed();
}

TransferProgressLine::TransferProgressLine(TransferProgress* progress, const QString& objectName, QWidget* parent)
    : QWidget(parent), m_progress(progress)
{
    setObjectName(objectName);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 4, 0, 4);
    column->setSpacing(6);
    m_bar = new QProgressBar(this);
    m_bar->setRange(0, 1000);
    m_bar->setTextVisible(false);
    m_bar->setMaximumHeight(8);
    column->addWidget(m_bar);
    m_label = plainLabel(QString(), 13, 400, &ColorScheme::onSurfaceVariant, this);
    m_label->setObjectName(objectName + QStringLiteral("Text"));
    column->addWidget(m_label);
    // This update() hides QWidget::update() and refreshes the contents instead of asking for a
    // repaint.
    connect(progress, &TransferProgress::changed, this, &TransferProgressLine::update);
    update();
}

QString TransferProgressLine::text() const
{
    return m_label->text();
}

void TransferProgressLine::update()
{
    // A fraction of 0.4567 sets the bar to 457 and the text to 46%. QProgressBar ignores values
    // outside its range, so the fraction should stay within 0 and 1.
    m_bar->setValue(int(std::lround(m_progress->fraction() * 1000)));
    m_label->setText(
        QStringLiteral("%1 %2%").arg(m_progress->stageLabel()).arg(std::lround(m_progress->fraction() * 100)));
}

} // namespace pelorin
