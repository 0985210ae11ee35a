#pragma once

#include <QTimeZone>

// A zone with summer time, for tests of days, weeks and hours as a person there sees them.
inline const QTimeZone berlin(QByteArrayLiteral("Europe/Berlin"));
