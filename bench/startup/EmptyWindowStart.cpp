// The yardstick of the app's cold start: an empty Qt Widgets window of the app's size that quits at its first paint.
#include "bench/startup/FirstPaintMark.h"

#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

namespace {

class Window : public QWidget {
protected:
    bool event(QEvent *e) override
    {
        const bool handled = QWidget::event(e);
        if (e->type() == QEvent::Paint)
            QTimer::singleShot(0, qApp, [] {
                printFirstPaintMark();
                QApplication::quit();
            });
        return handled;
    }
};

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    Window window;
    window.resize(390, 844);
    window.show();
    return QApplication::exec();
}
