// The controls the two cheque windows place by hand come from the layout
// windows' makers; the Enter test of their key handling is the cheques' own.
#pragma once

#include "layouts/layout_widgets.h"

class QEvent;

namespace cheques {

constexpr int rowHeight = layouts::controlHeight;

using layouts::newButton;
using layouts::newEdit;
using layouts::newFontButton;
using layouts::newLabel;

// A key press of Enter or Return.
bool isEnter(const QEvent* event);

}  // namespace cheques
