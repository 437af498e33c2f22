// The four states of an event, in the order of the stored status and of
// the editor's radio group: 0 "要求", 1 "处理中", 2 "完成", 3 "特别".
#pragma once

#include <QStringList>
#include <string>

const QStringList& eventStatusTexts();

// The status word in narrow text; empty for a stored value outside 0..3.
const std::string& eventStatusText(int status);
