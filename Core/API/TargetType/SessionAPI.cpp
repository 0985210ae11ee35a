#include "Core/API/TargetType/SessionAPI.h"

#include "Core/API/Context/APIUserContext.h"

QString SessionAPI::path() const
{
    switch (kind) {
    case Case::destroy:
        return QStringLiteral("/session/destroy");
    }
    return {};
}

APIContextPointer SessionAPI::context() const
{
    return APIUserContext::current();
}
