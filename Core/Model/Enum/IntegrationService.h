#pragma once

#include <QString>

#include <optional>

// The social-network services an account can be linked to.
enum class IntegrationService { facebook, instagram };

QString rawValue(IntegrationService value);

template <typename E>
std::optional<E> fromRawValue(const QString &text);
template <>
std::optional<IntegrationService> fromRawValue<IntegrationService>(const QString &text);
