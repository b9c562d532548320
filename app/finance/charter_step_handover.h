#pragma once

#include <QWidget>

namespace pelorin {

struct CharterEditorValues;

// The charter editor's check-in and check-out step: what the mode and the database allow here.
class CharterStepHandover : public QWidget {
    Q_OBJECT
public:
    // shared: the editor works on a shared boat; saved: the charter is already stored.
    CharterStepHandover(const CharterEditorValues& values, bool shared, bool saved, QWidget* parent = nullptr);
};

} // namespace pelorin
