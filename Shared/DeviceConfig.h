#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// The device's fixed identity. All members are static; no instance is needed.
class DeviceConfig {
public:
    DeviceConfig() = default;
    virtual ~DeviceConfig() = default;

    // This installation's vendor identifier in upper-case UUID form; nothing when none can be kept.
    static std::optional<QString> vendorID();
    // The operating system's version text.
    static QString osVersion();
    // The hardware model code exactly as the kernel reports it ("x86_64"), not a marketing name.
    static QString model();

    // The model text of a kernel machine field: every non-zero byte in order, zero bytes skipped wherever they stand.
    static QString modelFromMachineField(const QByteArray &field);
};
