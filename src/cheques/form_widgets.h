// What the two cheque windows share beside the controls of ui/control_makers.h:
// the height of a row of controls and the Enter test of their key handling.
#pragma once

#include "ui/control_makers.h"

class QEvent;

namespace cheques {

constexpr int rowHeight = ui::lineHeight;

// A key press of Enter or Return.
bool isEnter(const QEvent* event);

}  // namespace cheques
