#include "Platform/UI/UIApplication.h"
#include "Platform/UI/UIViewController.h"
#include "Platform/UI/UIWindow.h"
#include "Shared/PlatformConfig.h"

#include <QApplication>
#include <QLabel>
#include <QVBoxLayout>

namespace {

// Until the app shell lands, the program opens one window with the product name.
class LaunchScreenViewController : public UIViewController {
protected:
    void viewDidLoad() override
    {
        auto *label = new QLabel(QStringLiteral("Lorvane"), view());
        label->setAlignment(Qt::AlignCenter);
        auto *column = new QVBoxLayout(view());
        column->addWidget(label);
    }
};

class LaunchDelegate : public UIApplicationDelegate {
public:
    bool didFinishLaunching(const LaunchOptions &) override
    {
        window = std::make_shared<UIWindow>();
        window->setRootViewController(std::make_shared<LaunchScreenViewController>());
        window->makeKeyAndVisible();
        return true;
    }
};

} // namespace

int main(int argc, char *argv[])
{
    PlatformConfig::apply();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("talvik"));
    QApplication::setOrganizationName(QStringLiteral("lorvane"));
    return UIApplication::shared().run(std::make_shared<LaunchDelegate>(), QApplication::arguments().mid(1));
}
