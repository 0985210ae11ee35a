#pragma once

#include <QLibrary>
#include <QString>

namespace Platform {

// A function of a module of this build that is loaded on first use instead of at start: from its place in the build
// tree while the programs run there, else from the installation's lib/talvik folder. Null when the module or the
// function is missing; the log says why.
QFunctionPointer moduleFunction(const QString &builtPath, const char *name);

} // namespace Platform
