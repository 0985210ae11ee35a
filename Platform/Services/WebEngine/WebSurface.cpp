// The module that readies a window for a web view (see WebSurface.h).
#include "Platform/Services/WebEngine/WebSurface.h"

#include <QGuiApplication>
#include <QOpenGLContext>
#include <QOpenGLWidget>

namespace Platform::WebEngine {

namespace {

class OpenGLSurface final : public QObject, public Surface {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID PLATFORM_WEB_SURFACE_IID)
    Q_INTERFACES(Platform::WebEngine::Surface)

public:
    void prepare(QWidget *widget) override
    {
        // Where no OpenGL context can be made the engine draws in software and the window stays as it is.
        if (!widget || !QOpenGLContext::globalShareContext() || !QOpenGLContext::globalShareContext()->isValid())
            return;
        // An OpenGL widget marks every window it is part of, from the moment it is made: the window is then made for
        // OpenGL when it is first shown. It draws nothing and stays hidden.
        auto *marker = new QOpenGLWidget(widget);
        marker->setObjectName(QStringLiteral("webSurface"));
        marker->hide();
    }
};

} // namespace

} // namespace Platform::WebEngine

#include "WebSurface.moc"
