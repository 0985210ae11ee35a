#pragma once

#include <QString>

namespace Platform {

// The folder where the analytics log and pending crash reports of this program live.
QString servicesDataFolder();

} // namespace Platform
