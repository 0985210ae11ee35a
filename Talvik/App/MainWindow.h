#pragma once

#include <QMainWindow>

namespace Talvik {

// The phone-sized window the app's screens live in.
class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    static constexpr int defaultWidth = 390;
    static constexpr int defaultHeight = 844;

    explicit MainWindow(QWidget *parent = nullptr);
};

} // namespace Talvik
