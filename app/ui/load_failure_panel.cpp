/*
 * Builds a page-filling panel with a card that holds a heading, the error's text and a retry
 * button. The nested box layouts place the card through their stretch factors. The panel reloads
 * nothing itself: a click is passed on as its own signal, and whoever shows the panel has to
 * connect to it and start the load again.
 */
#include "app/ui/load_failure_panel.h"

#include "app/core/texts.h"
#include "app/ui/button_text.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace pelorin {

namespace {

QLabel* loadFailureLabel(const QString& text, bool bold, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    // An error's text may hold angle brackets or ampersands; as plain text they are shown as they
    // are instead of being read as markup.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignHCenter);
    if (bold) {
        QFont font = label->font();
        font.setBold(true);
        font.setPointSizeF(font.pointSizeF() * 1.15);
        label->setFont(font);
    }
    return label;
}

} // namespace

LoadFailurePanel::LoadFailurePanel(const QString& language, const QString& heading, const QString& detail,
                                   QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("loadFailurePanel"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(24, 24, 24, 24);
    outer->addStretch(1);
    auto* card = new QFrame(this);
    card->setProperty("card", true);
    card->setMaximumWidth(520);
    card->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(24, 20, 24, 20);
    column->setSpacing(10);
    QLabel* title = loadFailureLabel(heading, true, card);
    title->setObjectName(QStringLiteral("loadErrorHeading"));
    column->addWidget(title);
    QLabel* text = loadFailureLabel(detail, false, card);
    text->setObjectName(QStringLiteral("loadError"));
    text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    column->addWidget(text);
    column->addSpacing(6);
    auto* retry = new QPushButton(buttonText(pickText(language, "Επανάληψη", "Retry")), card);
    retry->setObjectName(QStringLiteral("retryButton"));
    retry->setCursor(Qt::PointingHandCursor);
    connect(retry, &QPushButton::clicked, this, &LoadFailurePanel::retryRequested);
    column->addWidget(retry, 0, Qt::AlignHCenter);
    // As wide as it may be, centred: wrapped texts need a width to work out their height.
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    // On a panel 1000 wide, 952 remain inside the margins; the card stops at 520 and the stretches
    // share the other 432, 216 on each side.
    row->addWidget(card, 100);
    row->addStretch(1);
    outer->addLayout(row);
    // Twice the stretch above: of 300 spare pixels 100 go above the card and 200 below it.
    outer->addStretch(2);
}

} // namespace pelorin
