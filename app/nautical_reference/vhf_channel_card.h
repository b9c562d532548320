#pragma once

#include "app/nautical_reference/vhf_channel.h"

#include <QFrame>

namespace pelorin {

// One channel of the guide: the number in a round badge, the name, then the area, the note,
// the source and, for a personal channel, that it is unverified; only personal channels can
// be deleted.
class VhfChannelCard : public QFrame {
    Q_OBJECT
public:
    VhfChannelCard(const VhfChannel& channel, const QString& language, QWidget* parent);

signals:
    void deleteRequested();
};

// The card's lines under the name, in their order.
QStringList vhfChannelLines(const VhfChannel& channel, const QString& language);

} // namespace pelorin
