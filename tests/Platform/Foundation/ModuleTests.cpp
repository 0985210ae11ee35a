#include "Platform/Foundation/Module.h"
#include "Platform/Media/Multimedia/Multimedia.h"
#include "Platform/Media/VideoDecoding/VideoDecoding.h"
#include "Platform/Network/Http/Http.h"
#include "Platform/Network/Uploading/Uploading.h"
#include "Platform/Services/PhoneNumbers/PhoneNumbers.h"

#include <gtest/gtest.h>

using namespace Platform;

// Every module loaded on first use is a Qt plug-in whose one object offers its interface, and only that one: no
// function of the program's is looked up by name in it.
TEST(ModuleTest, EachModuleOffersItsOwnInterfaceOnly)
{
    EXPECT_TRUE(moduleInterface<Http::Factory>(QStringLiteral(HTTP_MODULE)));
    EXPECT_TRUE(moduleInterface<Uploading::Uploader>(QStringLiteral(UPLOADING_MODULE)));
    EXPECT_TRUE(moduleInterface<PhoneNumbers::Library>(QStringLiteral(PHONE_NUMBERS_MODULE)));
    EXPECT_TRUE(moduleInterface<VideoDecoding::Reader>(QStringLiteral(VIDEO_DECODING_MODULE)));
    EXPECT_TRUE(moduleInterface<Multimedia::Factory>(QStringLiteral(MULTIMEDIA_MODULE)));

    EXPECT_FALSE(moduleInterface<Uploading::Uploader>(QStringLiteral(HTTP_MODULE)));
    EXPECT_FALSE(moduleInterface<Http::Factory>(QStringLiteral(PHONE_NUMBERS_MODULE)));
    EXPECT_EQ(moduleInstance(QStringLiteral(HTTP_MODULE)), moduleInstance(QStringLiteral(HTTP_MODULE)))
        << "one object for the program's life";
}

// A module that is neither built nor installed is none, and the program goes on without it.
TEST(ModuleTest, AModuleThatIsNowhereIsNone)
{
    EXPECT_EQ(moduleInstance(QStringLiteral("/nowhere/libmissing-module.so")), nullptr);
}
