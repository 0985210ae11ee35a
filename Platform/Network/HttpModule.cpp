#include "Platform/Network/HttpModule.h"

#include "Platform/Foundation/Module.h"

namespace Platform {

Http::Factory *httpModule()
{
    static Http::Factory *const factory = [] {
        const auto entry =
            reinterpret_cast<Http::Entry>(moduleFunction(QStringLiteral(TALVIK_HTTP_MODULE), Http::entryName));
        return entry ? entry() : nullptr;
    }();
    return factory;
}

} // namespace Platform
