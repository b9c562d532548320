/*
 * Lays out a calendar sign, a label above a date and a pencil sign in one row, then fills and
 * colours them from a MedicalExpiryBadge. The constructor builds the widgets once and ends in
 * setBadge, which can run again later to swap texts and colours in place. Mouse releases stop
 * here: a fitting one becomes tapped, the rest are swallowed.
 */
#include "app/medical_kit/medical_expiry_box.h"

#include <QColor>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QVBoxLayout>

namespace pelorin {

MedicalExpiryBox::MedicalExpiryBox(const MedicalExpiryBadge& badge, bool reacts, QWidget* parent)
    : QFrame(parent), m_reacts(reacts)
{
    setObjectName(QStringLiteral("medicalExpiryBox"));
    if (m_reacts)
        setCursor(Qt::PointingHandCursor);
    auto* line = new QHBoxLayout(this);
    line->setContentsMargins(12, 8, 12, 8);
    line->setSpacing(10);
    m_sign = new QLabel(QStringLiteral("📅"), this);
    m_sign->setObjectName(QStringLiteral("medicalExpirySign"));
    line->addWidget(m_sign);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    m_label = new QLabel(this);
    m_label->setObjectName(QStringLiteral("medicalExpiryLabel"));
    m_label->setWordWrap(true);
    texts->addWidget(m_label);
    m_date = new QLabel(this);
    m_date->setObjectName(QStringLiteral("medicalExpiryDate"));
    texts->addWidget(m_date);
    line->addLayout(texts, 1);
    m_edit = new QLabel(QStringLiteral("✎"), this);
    // Shares the calendar sign's object name, so one rule in the style sheet sizes both.
    m_edit->setObjectName(QStringLiteral("medicalExpirySign"));
    line->addWidget(m_edit);
    // Comes last because setBadge writes to m_label and m_date, which must exist by then.
    setBadge(badge);
}

void MedicalExpiryBox::setBadge(const MedicalExpiryBadge& badge)
{
    const QColor text = QColor::fromRgb(badge.text);
    QColor faded = text;
    // The date is drawn in the text colour at 80% opacity. HexArgb below keeps that alpha, so
    // b71c1c becomes #ccb71c1c; a plain name() would drop it.
    faded.setAlphaF(0.8f);
    // The box keeps the warning's colours in both themes, so its own sheet names them all.
    setStyleSheet(QStringLiteral("#medicalExpiryBox { background: %1; border: 1.5px solid %2; border-radius: 10px; }"
                                 "QLabel { background: transparent; border: none; color: %3; }"
                                 "#medicalExpiryLabel { font-size: 14px; font-weight: 600; }"
                                 "#medicalExpirySign { font-size: 18px; }"
                                 "#medicalExpiryDate { font-size: 13px; color: %4; }")
                      .arg(QColor::fromRgb(badge.background).name(), QColor::fromRgb(badge.border).name(), text.name(),
                           faded.name(QColor::HexArgb)));
    m_label->setText(badge.label);
    m_date->setText(badge.dateLine);
    m_date->setVisible(!badge.dateLine.isEmpty());
}

QString MedicalExpiryBox::labelText() const
{
    return m_label->text();
}

QString MedicalExpiryBox::dateText() const
{
    // isVisibleTo ignores whether the box itself is on screen yet, so the date can be read before
    // the page is shown.
    return m_date->isVisibleTo(this) ? m_date->text() : QString();
}

void MedicalExpiryBox::mouseReleaseEvent(QMouseEvent* event)
{
    // Qt sends the release to the widget that was pressed even after the pointer has left it, so
    // the position is checked too.
    if (m_reacts && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit tapped();
    // Taken either way, so a tap on the box never opens the editor behind it.
    event->accept();
}

} // namespace pelorin
