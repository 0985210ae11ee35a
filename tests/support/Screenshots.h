#pragma once

#include "Platform/UI/UIScreen.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QWidget>

// Pictures of screens and components for a person to look at, kept in <build>/screenshots.
namespace TestScreenshots {

// The phone-sized screen the screen tests show their windows on: 390x844, or another size for a person to look at
// the screens there, given as TALVIK_TEST_SCREEN=WIDTHxHEIGHT (the least window is 360x640). A run at another size
// keeps its pictures apart, and its tests may fail where they count on the usual size.
inline QSize screenSize()
{
    const QStringList asked = qEnvironmentVariable("TALVIK_TEST_SCREEN").split(QLatin1Char('x'));
    bool wide = false, tall = false;
    const QSize size = asked.size() == 2 ? QSize(asked[0].toInt(&wide), asked[1].toInt(&tall)) : QSize();
    return wide && tall && !size.isEmpty() ? size : QSize(UIScreen::defaultWidth, UIScreen::defaultHeight);
}

// The folder, made on first use: <build>/screenshots, or <build>/screenshots-WIDTHxHEIGHT at another screen size.
inline QString folder()
{
    const QString root = qEnvironmentVariable("TALVIK_TEST_BINARY_DIR", QDir::tempPath());
    const QSize size = screenSize();
    const QString name = size == QSize(UIScreen::defaultWidth, UIScreen::defaultHeight)
                             ? QStringLiteral("screenshots")
                             : QStringLiteral("screenshots-%1x%2").arg(size.width()).arg(size.height());
    const QString path = QDir(root).filePath(name);
    QDir().mkpath(path);
    return path;
}

// Saves what the widget shows (the whole screen when none is given) as <folder>/<name>.png.
inline void save(const QString &name, QWidget *widget = nullptr)
{
    QWidget *shown = widget ? widget : UIScreen::main().widget();
    const QString path = QDir(folder()).filePath(name + QStringLiteral(".png"));
    EXPECT_TRUE(shown->grab().save(path)) << path.toStdString();
}

} // namespace TestScreenshots
