#include "Platform/UI/UIApplication.h"
#include "Shared/PlatformConfig.h"
#include "Talvik/App/Delegate/AppDelegate.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    PlatformConfig::apply();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("talvik"));
    QApplication::setOrganizationName(QStringLiteral("lorvane"));
    auto delegate = std::make_shared<AppDelegate>();
    return UIApplication::shared().run(delegate, QApplication::arguments().mid(1));
}
