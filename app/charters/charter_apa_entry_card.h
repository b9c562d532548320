#pragma once

#include "app/charters/charter_apa_entry.h"

#include <QFrame>

namespace pelorin {

// One APA entry on the page: its date and category, the location, description and receipt
// reference, the signed amount and, when it may be deleted, a delete button.
class CharterApaEntryCard : public QFrame {
    Q_OBJECT
public:
    CharterApaEntryCard(const CharterApaEntry& entry, const QString& language, bool canEdit, QWidget* parent = nullptr);

signals:
    void removeRequested(const CharterApaEntry& entry);
};

} // namespace pelorin
