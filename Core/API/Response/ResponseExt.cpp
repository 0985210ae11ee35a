/*
 * Digs the integer result out of a reply body by parsing, looking up and decoding, with none as
 * the outcome when a step yields nothing; the failure overload defers to the reply overload.
 */
#include "Core/API/Response/ResponseExt.h"

#include "Core/API/Coding/JSONCoding.h"
#include "Core/Extension/DataExt.h"

std::optional<qint64> ResponseExt::errorCode(const Platform::Response &response)
{
    const std::optional<QJsonObject> body = DataExt::json(response.data);
    if (!body)
        return std::nullopt;
    const auto it = body->constFind(QStringLiteral("result"));
    if (it == body->constEnd())
        return std::nullopt;
    const auto code = JSONDecoder().decode<qint64>(it.value());
    return code ? std::optional<qint64>(code.value()) : std::nullopt;
}

std::optional<qint64> ResponseExt::errorCode(const Platform::RequestError &error)
{
    return error.response ? errorCode(*error.response) : std::nullopt;
}
