/*
 * Builds a titled window at its default size, with one centred label as its whole content.
 */
#include "Talvik/App/MainWindow.h"

#include <QLabel>

namespace Talvik {

MainWindow::MainWindow(QWidget *parent)
    : QMainWindow(parent)
{
    setWindowTitle(QStringLiteral("Talvik"));
    resize(defaultWidth, defaultHeight);
    auto *placeholder = new QLabel(QStringLiteral("Lorvane"), this);
    placeholder->setAlignment(Qt::AlignCenter);
    // The window takes ownership of the label here.
    setCentralWidget(placeholder);
}

} // namespace Talvik
