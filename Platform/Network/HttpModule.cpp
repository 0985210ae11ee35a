/*
 * Loads the HTTP factory once and keeps the result, even a null one.
 */
#include "Platform/Network/HttpModule.h"

#include "Platform/Foundation/Module.h"

namespace Platform {

Http::Factory *httpModule()
{
    static Http::Factory *const factory = moduleInterface<Http::Factory>(QStringLiteral(PLATFORM_HTTP_MODULE));
    return factory;
}

} // namespace Platform
