#pragma once
// What the calibration wizards' Next handlers share: the box a failed statement shows
// before the handler goes on.
#include <QString>

// "Error 68: Drive not available", "Error 76: Path not Found " or "Error N occurred", under
// the handler's own title.
void ShowNextStepError(int number, const QString& title);
