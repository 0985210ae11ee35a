#pragma once

#include <QString>

// A mistake in the program's own wiring (an unknown segue, scene or reuse identifier): asserts in debug builds,
// logs and carries on in release builds.
void uiProgrammingError(const QString &message);
