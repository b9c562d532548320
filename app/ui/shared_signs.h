#pragma once

#include <Qt>

class QColor;
class QPainter;

namespace pelorin {

// The one drawing of every sign that more than one sign set shows, on the 24-unit grid. Each
// draws with the painter's pen and brush as the set prepared them, so a sign keeps its set's
// line weight; where a part is filled it takes the pen's colour. The painter is left as found.

// Actions.
void drawAddSign(QPainter& painter);
void drawDeleteSign(QPainter& painter);
void drawEditSign(QPainter& painter);
void drawSearchSign(QPainter& painter);
void drawCloseSign(QPainter& painter);
// A chevron pointing the arrow's way (Qt::NoArrow draws the right one).
void drawChevronSign(QPainter& painter, Qt::ArrowType direction);
void drawSaveSign(QPainter& painter);
void drawRefreshSign(QPainter& painter);
// A clock face with the arrow of turning back.
void drawHistorySign(QPainter& painter);
// One arrow to the right above one to the left.
void drawSwapArrowsSign(QPainter& painter);
void drawOpenInNewSign(QPainter& painter);
// A chain link; broken, with a stroke across it.
void drawLinkSign(QPainter& painter, bool broken);
// Three dots one above the other, filled in `colour` (a menu of more actions).
void drawMoreDotsSign(QPainter& painter, const QColor& colour);

// States.
void drawInfoSign(QPainter& painter);
void drawWarningSign(QPainter& painter);
void drawCheckCircleOutlineSign(QPainter& painter);
void drawCrossedCircleSign(QPainter& painter);

// Things.
void drawCalendarSign(QPainter& painter);
void drawClockSign(QPainter& painter);
void drawGearSign(QPainter& painter);
void drawInventoryBoxSign(QPainter& painter);
void drawReceiptSign(QPainter& painter);
void drawEnvelopeSign(QPainter& painter);
// A page with its corner folded and two lines of text.
void drawDocumentSign(QPainter& painter);
void drawClipboardSign(QPainter& painter);
void drawCalculatorSign(QPainter& painter);
void drawBriefcaseSign(QPainter& painter);
void drawShieldSign(QPainter& painter);
// The shield with a tick inside.
void drawVerifiedShieldSign(QPainter& painter);
void drawMapPinSign(QPainter& painter);
// A ring with a filled centre and four ticks (the GPS position).
void drawCrosshairSign(QPainter& painter);
void drawGlobeSign(QPainter& painter);
// Three lines, each with a filled knob.
void drawTuneSign(QPainter& painter);
void drawRisingTrendSign(QPainter& painter);
void drawDropSign(QPainter& painter);
void drawSpeechBubblesSign(QPainter& painter);
// A handheld radio with its aerial.
void drawRadioSign(QPainter& painter);
// A first-aid case with a filled cross.
void drawMedicalCaseSign(QPainter& painter);
// The pump filled in the pen's colour with its window cut out, and its hose; the set's pen is
// not used.
void drawFuelPumpSign(QPainter& painter);
// A hull under two sails, outlined.
void drawSailboatSign(QPainter& painter);
void drawCarSign(QPainter& painter);
void drawPersonSign(QPainter& painter);
// Two people side by side.
void drawGroupSign(QPainter& painter);
// A bank: a roof over four columns on a base line.
void drawBankSign(QPainter& painter);
// Two office blocks side by side with their windows.
void drawOfficeSign(QPainter& painter);
// A tall block beside a low one, with window dots.
void drawBusinessSign(QPainter& painter);

} // namespace pelorin
