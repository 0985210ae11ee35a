#pragma once

#include <QString>

// The red failure banner of the request errors, on the topmost screen of the key window for the default time.
namespace ErrorBanner {

void show(const QString &text);

} // namespace ErrorBanner
