#include "Platform/UI/UIApplication.h"
#include "Platform/UI/UIViewController.h"
#include "Shared/PlatformConfig.h"
#include "Talvik/App/Delegate/AppDelegate.h"

#include <QApplication>
#include <QLabel>
#include <QVBoxLayout>

namespace {

// Until the main tab bar lands, the window shows the product name.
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

} // namespace

int main(int argc, char *argv[])
{
    PlatformConfig::apply();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("talvik"));
    QApplication::setOrganizationName(QStringLiteral("lorvane"));
    auto delegate = std::make_shared<AppDelegate>();
    delegate->makeRootViewController = [] { return std::make_shared<LaunchScreenViewController>(); };
    return UIApplication::shared().run(delegate, QApplication::arguments().mid(1));
}
