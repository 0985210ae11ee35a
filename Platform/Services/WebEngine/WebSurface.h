#pragma once

#include <QObject>

class QWidget;

// A window draws itself in one of two ways: in software, or through OpenGL, as a web view's pages reach the screen.
// A window shown in software that then takes a web view is remade by the desktop as an OpenGL one, black meanwhile.
// Making the window an OpenGL one from the start needs Qt's OpenGL widgets, which live in a module of their own, a Qt
// plug-in loaded by the first window that asks: a start that opens no web view loads neither them nor OpenGL.
namespace Platform::WebEngine {

class Surface {
public:
    virtual ~Surface() = default;
    // `widget`'s window, once made, draws through OpenGL where the desktop offers it; a window already made is left
    // as it is.
    virtual void prepare(QWidget *widget) = 0;
};

} // namespace Platform::WebEngine

#define PLATFORM_WEB_SURFACE_IID "platform.WebEngine.Surface/1"
Q_DECLARE_INTERFACE(Platform::WebEngine::Surface, PLATFORM_WEB_SURFACE_IID)
