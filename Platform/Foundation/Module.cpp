#include "Platform/Foundation/Module.h"

#include "Platform/Foundation/Configuration.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QPluginLoader>

namespace Platform {

QObject *moduleInstance(const QString &builtPath)
{
    const QString name = QFileInfo(builtPath).fileName();
    QString path = builtPath;
    if (!QFileInfo::exists(path))
        path = QCoreApplication::applicationDirPath() + QStringLiteral("/../lib/") + configuration().moduleFolder
               + QLatin1Char('/') + name;
    // The loader is left to go out of scope without unloading: the module's object lives as long as the program.
    QPluginLoader loader(path);
    QObject *instance = loader.instance();
    if (!instance)
        qWarning("Module %s is unavailable: %s", qUtf8Printable(name), qUtf8Printable(loader.errorString()));
    return instance;
}

} // namespace Platform
