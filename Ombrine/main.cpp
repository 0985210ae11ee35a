// ombrine FILE...: shares photos and videos into the feed of the Lorvane tablet. Links and other files are refused.
#include "Core/Localization/LocalizedString.h"
#include "Ombrine/Program/OmbrineProgram.h"
#include "Platform/UI/UIFont.h"
#include "Shared/PlatformConfig.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    PlatformConfig::apply();
    LocalizedString::installSystemTexts();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("ombrine"));
    QApplication::setOrganizationName(QStringLiteral("lorvane"));
    UIFont::setFontScale(UIFont::desktopFontScale());
    Ombrine::OmbrineProgram program(QApplication::arguments().mid(1));
    return program.exec();
}
