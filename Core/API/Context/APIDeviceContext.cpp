/*
 * Assembles the device token while a context is constructed; the object then keeps it unchanged.
 * The constructor gathers the clock, a fresh nonce, the device identifier and two configured byte
 * strings into TokenInputs, and buildToken works from these alone, so equal inputs give an equal
 * token. A newer time or nonce needs another context.
 */
#include "Core/API/Context/APIDeviceContext.h"

#include "Core/API/Context/APIEnvironment.h"
#include "Core/Extension/DataExt.h"
#include "Core/Extension/StringExt.h"
#include "Platform/Foundation/DateFormatEnvironment.h"
#include "Shared/EnvConfig.h"

QString APIDeviceContext::buildToken(const TokenInputs &inputs)
{
    const QByteArray time = QByteArray::number(inputs.seconds);
    const QByteArray identifier = inputs.identifier.toUtf8();
    // Label and constant enter only the hash; time, identifier and nonce also stand in the token,
    // so both places must use the same values.
    const QByteArray proofInput =
        inputs.label + time + identifier + QByteArrayLiteral("talvik") + inputs.nonce.toUtf8() + inputs.constant;
    const QString proof = DataExt::hexString(DataExt::sha(proofInput));
    return QStringLiteral("#d4_talvik_") + inputs.identifier + QLatin1Char('_') + QString::fromLatin1(time)
           + QLatin1Char('_') + inputs.nonce + QLatin1Char('_') + proof;
}

APIDeviceContext::APIDeviceContext()
{
    TokenInputs inputs;
    inputs.seconds = Platform::DateFormatEnvironment::now().toSecsSinceEpoch();
    inputs.nonce = StringExt::random(QList<RandomStringAllow>{RandomStringAllow::numeric, RandomStringAllow::alphaLower,
                                                              RandomStringAllow::alphaUpper},
                                     32);
    // Without an identifier the token is still built, with two underscores in a row after
    // "talvik".
    inputs.identifier = APIEnvironment::deviceIdentifier().value_or(QString());
    inputs.label = EnvConfig::deviceSessionLabel();
    inputs.constant = EnvConfig::deviceSessionConstant();
    deviceToken = buildToken(inputs);
}

std::shared_ptr<const APIDeviceContext> APIDeviceContext::current()
{
    return std::make_shared<const APIDeviceContext>();
}
