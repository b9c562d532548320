#pragma once

#include <QWidget>

namespace pelorin {

struct CharterEditorValues;

// The charter editor's check-in and check-out step: what the mode and the database allow here,
// and for a stored charter on the own database the two buttons that open them.
class CharterStepHandover : public QWidget {
    Q_OBJECT
public:
    // shared: the editor works on a shared boat; saved: the charter is already stored; without
    // write permission the buttons do nothing.
    CharterStepHandover(const CharterEditorValues& values, bool shared, bool saved, bool readOnly,
                        QWidget* parent = nullptr);

signals:
    void handoverRequested(bool checkout);
};

} // namespace pelorin
