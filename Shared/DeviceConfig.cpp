#include "Shared/DeviceConfig.h"

#include "Platform/Foundation/DeviceInfo.h"

std::optional<QString> DeviceConfig::vendorID()
{
    return Platform::DeviceInfo::vendorIdentifier();
}

QString DeviceConfig::osVersion()
{
    return Platform::DeviceInfo::systemVersion();
}

QString DeviceConfig::model()
{
    return modelFromMachineField(Platform::DeviceInfo::kernelMachineField());
}

QString DeviceConfig::modelFromMachineField(const QByteArray &field)
{
    QString model;
    for (const char byte : field) {
        // The field is ASCII; a stray high byte is kept as the Latin-1 character of its code.
        if (byte != '\0')
            model.append(QChar(static_cast<unsigned char>(byte)));
    }
    return model;
}
