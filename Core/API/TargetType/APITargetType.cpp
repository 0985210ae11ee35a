/*
 * Builds the request parts that backend targets inherit: the base class wraps parameters() in a
 * form-encoded task, and TessalyAPI puts its session header on top of the base headers.
 */
#include "Core/API/TargetType/APITargetType.h"

#include "Core/API/Encoding/FormEncoding.h"
#include "Shared/EnvConfig.h"
#include "Shared/HttpConfig.h"

QString APITargetType::httpClientModule()
{
    return QStringLiteral("qtnetwork");
}

std::optional<Platform::HTTPHeaders> APITargetType::headers() const
{
    return Platform::HTTPHeaders{{QStringLiteral("user-agent"), HttpConfig::userAgent(httpClientModule())}};
}

Platform::Task APITargetType::task() const
{
    static const auto encoding = std::make_shared<const FormEncoding>();
    return Platform::Task::requestParameters(parameters(), encoding);
}

QUrl TessalyAPI::baseURL() const
{
    return QUrl(EnvConfig::baseUrlTessaly());
}

std::optional<Platform::HTTPHeaders> TessalyAPI::headers() const
{
    // The base headers() returns a value on its only path, so the dereference holds; the qualified
    // call keeps this override from calling itself.
    Platform::HTTPHeaders headers = *APITargetType::headers();
    const APIContextPointer ctx = context();
    headers.insert(QStringLiteral("x-auth-session"), ctx ? ctx->token() : QString());
    return headers;
}
