/*
 * Describes the usage request for one tablet user and adds the locale's language to it when the
 * parameters are built. The provider sits in a file-local holder, so consumers that keep the
 * default method share one instance.
 */
#include "Core/API/TargetType/GrandmaAPI.h"

#include "Core/API/Context/APIUserContext.h"
#include "Core/Localization/LocaleExt.h"

GrandmaAPI GrandmaAPI::getUsage(qint64 grandmaID)
{
    return GrandmaAPI(Case::getUsage, grandmaID);
}

QString GrandmaAPI::path() const
{
    switch (kind) {
    case Case::getUsage:
        return QStringLiteral("/grandma/get_usage");
    }
    return {};
}

Platform::Parameters GrandmaAPI::parameters() const
{
    switch (kind) {
    case Case::getUsage: {
        Platform::Parameters fields{{QStringLiteral("grandma_id"), grandma}};
        // The locale is read here and not in getUsage(), so the language is not fixed when the
        // value is made.
        if (const std::optional<QString> language = LocaleExt::languageCode())
            fields.insert(QStringLiteral("language_code"), *language);
        return fields;
    }
    }
    return {};
}

APIContextPointer GrandmaAPI::context() const
{
    return APIUserContext::current();
}

namespace {

// The one provider of the family, made on first use and kept for the life of the process.
struct GrandmaAPISingleton {
    static const APIProvider<GrandmaAPI> &provider()
    {
        // C++ runs this initialisation once, even when several threads arrive together.
        static const APIProvider<GrandmaAPI> shared;
        return shared;
    }
};

} // namespace

const APIProvider<GrandmaAPI> &GrandmaAPIConsumer::grandmaApiProvider() const
{
    return GrandmaAPISingleton::provider();
}
