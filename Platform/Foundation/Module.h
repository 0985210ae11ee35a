#pragma once

#include <QObject>
#include <QString>

namespace Platform {

// A module of this build that is loaded on first use instead of at start, through Qt's plug-in loader: from its place
// in the build tree while the programs run there, else from the installation's module folder (lib/ and the folder
// Configuration::moduleFolder names). The module's one object, which lives as long as the program; null when the
// module is missing or cannot be loaded, and the log says why.
QObject *moduleInstance(const QString &builtPath);

// The module's object as the interface it offers (declared with Q_DECLARE_INTERFACE); null when it offers another.
template <typename Interface>
Interface *moduleInterface(const QString &builtPath)
{
    return qobject_cast<Interface *>(moduleInstance(builtPath));
}

} // namespace Platform
