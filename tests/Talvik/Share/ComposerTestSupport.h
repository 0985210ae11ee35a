#pragma once

#include "Platform/UI/UIApplication.h"
#include "Platform/UI/UIViewController.h"
#include "Platform/UI/UIWindow.h"

#include <QColor>
#include <QDir>
#include <QImage>
#include <QString>

#include <memory>

namespace ComposerTestSupport {

// A photo file of the given colour; `format` picks the bytes whatever the name says.
inline QString photo(const QDir &folder, const QString &name, const QColor &color, const char *format = "PNG",
                     QSize size = QSize(320, 240))
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(color);
    const QString path = folder.filePath(name);
    image.save(path, format);
    return path;
}

// The controller shown by the key window's topmost presentation: an alert, a sheet or a loading screen.
inline std::shared_ptr<UIViewController> topPresented()
{
    auto window = UIApplication::shared().keyWindow();
    std::shared_ptr<UIViewController> shown = window ? window->rootViewController() : nullptr;
    while (shown && shown->presentedViewController())
        shown = shown->presentedViewController();
    return shown;
}

} // namespace ComposerTestSupport
