#pragma once

#include <QWidget>

namespace pelorin {

// The charter editor's passengers step: where the passenger list is kept for this charter.
class CharterStepPassengers : public QWidget {
    Q_OBJECT
public:
    // shared: the editor works on a shared boat; saved: the charter is already stored.
    CharterStepPassengers(const QString& language, bool shared, bool saved, QWidget* parent = nullptr);
};

} // namespace pelorin
