#pragma once

#include <QPixmap>
#include <QString>

class QWidget;

namespace pelorin {

// A framed row: the icon in its tile, the title in large bold type over its subtitle, and the
// optional trailing control at the end.
QWidget* communitySectionHeading(const QPixmap& icon, const QString& title, const QString& subtitle, QWidget* trailing,
                                 QWidget* parent);
// A framed, centred block: a round badge holding the icon, the title in bold and the message.
QWidget* communityEmptyCard(const QPixmap& icon, const QString& title, const QString& message, QWidget* parent);

} // namespace pelorin
