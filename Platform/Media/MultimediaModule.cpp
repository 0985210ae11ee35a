/*
 * Hands out the multimedia plug-in's factory, loaded on first use, unless a test has put another
 * in its place.
 */
#include "Platform/Media/MultimediaModule.h"

#include "Platform/Foundation/Module.h"

namespace Platform {

namespace {

std::optional<Multimedia::Factory *> &standIn()
{
    static std::optional<Multimedia::Factory *> factory;
    return factory;
}

} // namespace

Multimedia::Factory *multimediaModule()
{
    // A stored null counts as set and is returned; nullopt alone reaches the module.
    if (const auto forced = standIn())
        return *forced;
    static Multimedia::Factory *const factory =
        moduleInterface<Multimedia::Factory>(QStringLiteral(PLATFORM_MULTIMEDIA_MODULE));
    return factory;
}

void setMultimediaModuleForTesting(std::optional<Multimedia::Factory *> factory)
{
    standIn() = factory;
}

} // namespace Platform
