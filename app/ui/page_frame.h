#pragma once

#include <QMargins>

class QWidget;

namespace pelorin {

class CentredList;
class NauticalAppBar;

// The usual page: the app bar above a centred scrolling column that fills the rest.
struct PageFrame {
    NauticalAppBar* bar = nullptr;
    CentredList* list = nullptr;
};

// Lays the frame out on a screen that has no layout yet.
PageFrame addPageFrame(QWidget* screen, int maxWidth, QMargins margins);

} // namespace pelorin
