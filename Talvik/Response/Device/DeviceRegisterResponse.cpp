#include "Talvik/Response/Device/DeviceRegisterResponse.h"

#include <QJsonObject>

DeviceRegisterResponse DeviceRegisterResponse::decode(const Decoder &decoder)
{
    const KeyedContainer c = decoder.container();
    DeviceRegisterResponse reply;
    if (c.contains(QStringLiteral("config"))) {
        // The keys are the server's setting names as they stand, so the raw object is read.
        const QJsonValue config = c.decoder(QStringLiteral("config")).value();
        const QJsonObject object = config.toObject();
        bool allTexts = config.isObject();
        for (auto it = object.begin(); allTexts && it != object.end(); ++it)
            allTexts = it.value().isString();
        if (allTexts) {
            for (auto it = object.begin(); it != object.end(); ++it)
                reply.config.insert(it.key(), it.value().toString());
        }
    }
    reply.env = c.decode<QString>(QStringLiteral("env"));
    reply.minVersion = c.decode<qint64>(QStringLiteral("minVersion"));
    reply.supportPhone = c.decode<QString>(QStringLiteral("supportPhone"));
    reply.supportEmail = c.decode<QString>(QStringLiteral("supportEmail"));
    // A plan code of another type counts as none rather than failing the whole reply.
    if (c.contains(QStringLiteral("pausedPlan"))) {
        const QJsonValue plan = c.decoder(QStringLiteral("pausedPlan")).value();
        if (plan.isString())
            reply.pausedPlan = plan.toString();
    }
    return reply;
}
