#include "Platform/Foundation/Module.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace Platform {

QFunctionPointer moduleFunction(const QString &builtPath, const char *name)
{
    QLibrary library(builtPath);
    if (!QFileInfo::exists(builtPath))
        library.setFileName(QCoreApplication::applicationDirPath() + QStringLiteral("/../lib/talvik/")
                            + QFileInfo(builtPath).fileName());
    if (!library.load()) {
        qWarning("Module %s is unavailable: %s", qUtf8Printable(QFileInfo(builtPath).fileName()),
                 qUtf8Printable(library.errorString()));
        return nullptr;
    }
    const QFunctionPointer function = library.resolve(name);
    if (!function)
        qWarning("Module %s lacks %s", qUtf8Printable(QFileInfo(builtPath).fileName()), name);
    return function;
}

} // namespace Platform
