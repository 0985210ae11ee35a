#pragma once

#include "Core/Store/CachingKey.h"

#include <QtGlobal>

namespace IdentifiableDetail {
template <typename T>
qint64 idOf(const T &value)
{
    if constexpr (requires { value.id(); })
        return value.id();
    else
        return value.id;
}
} // namespace IdentifiableDetail

// The identity of the models: equality by `id` alone and a store key made of the type's name, a colon and the
// decimal id ("User:42"). A model derives from Identifiable<Model> and names itself in `typeName`.
template <typename Derived>
struct Identifiable {
    static CachingKey cachingKey(qint64 id)
    {
        return CachingKey(QLatin1String(Derived::typeName) + QLatin1Char(':') + QString::number(id));
    }
    CachingKey cachingKey() const { return cachingKey(IdentifiableDetail::idOf(static_cast<const Derived &>(*this))); }

    friend bool operator==(const Derived &a, const Derived &b)
    {
        return IdentifiableDetail::idOf(a) == IdentifiableDetail::idOf(b);
    }
};
