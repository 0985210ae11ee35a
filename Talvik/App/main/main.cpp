#include "Talvik/App/MainWindow.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("talvik"));
    QApplication::setOrganizationName(QStringLiteral("lorvane"));

    Talvik::MainWindow window;
    window.show();
    return QApplication::exec();
}
