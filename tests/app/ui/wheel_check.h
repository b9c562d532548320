#pragma once

class QWidget;

namespace pelorin::test {

// Turns the wheel, as the window system delivers it, over the middle of `target`.
void turnWheelOver(QWidget* target, int angle = -120);

// Turns the wheel over every visible, unfocused and unclicked choice box, spin box and date
// field inside `form`: none may change its value or take focus, and the page around each
// scrolls when it has room to. Gives the number of controls checked.
int expectWheelPassesOverValues(QWidget* form);

} // namespace pelorin::test
