#pragma once

#include "Platform/UI/UIScreen.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QString>
#include <QWidget>

// Pictures of screens and components for a person to look at, kept in <build>/screenshots.
namespace TestScreenshots {

// The folder, made on first use.
inline QString folder()
{
    const QString root = qEnvironmentVariable("TALVIK_TEST_BINARY_DIR", QDir::tempPath());
    const QString path = QDir(root).filePath(QStringLiteral("screenshots"));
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
