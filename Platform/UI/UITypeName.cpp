/*
 * Demangles a type's runtime name and cuts it down to the bare class name, keeping the raw name if
 * demangling fails.
 */
#include "Platform/UI/UITypeName.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

namespace UITypeName {

QString of(const std::type_info &type)
{
    int status = 0;
    std::unique_ptr<char, void (*)(void *)> demangled(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                      std::free);
    QString name = QString::fromLatin1(status == 0 && demangled ? demangled.get() : type.name());
    // Arguments go first, as they may hold scopes of their own: "App::Box<Core::Item>" becomes
    // "App::Box", then "Box".
    const qsizetype angle = name.indexOf(QLatin1Char('<'));
    if (angle >= 0)
        name.truncate(angle);
    const qsizetype colon = name.lastIndexOf(QLatin1String("::"));
    if (colon >= 0)
        name = name.mid(colon + 2);
    return name;
}

} // namespace UITypeName
