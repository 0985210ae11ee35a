#include "Platform/UI/UIImage.h"

#include <QApplication>
#include <QFile>
#include <QHash>
#include <QIconEngine>
#include <QMutex>
#include <QPainter>
#include <QPixmap>
#include <QPixmapCache>
#include <QStyle>
#include <QStyleOption>
#include <QSvgRenderer>
#include <QThread>

#include <memory>

UIImage::UIImage(const QImage &image)
    : picture(image)
{
}

UIImage::UIImage(const QIcon &icon, const QSize &size)
    : icon(icon)
    , iconSize(size)
{
}

namespace {

// Draws one SVG drawing, read once, at every size asked for; each size and mode is drawn once and kept in the
// pixmap cache. Made here rather than by the icon plugin, which reads the drawing again and is looked up and loaded
// at the first icon.
class DrawingIconEngine final : public QIconEngine {
public:
    DrawingIconEngine(std::shared_ptr<QSvgRenderer> drawing, QString path)
        : drawing(std::move(drawing))
        , path(std::move(path))
        , cacheKey(QStringLiteral("ui-drawing:") + this->path + QLatin1Char(':'))
    {
    }

    QSize actualSize(const QSize &size, QIcon::Mode, QIcon::State) override
    {
        QSize fitted = drawing->defaultSize();
        if (!fitted.isEmpty())
            fitted.scale(size, Qt::KeepAspectRatio);
        return fitted;
    }

    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        const QSize fitted = actualSize(size, mode, state);
        if (fitted.isEmpty())
            return {};
        const QString key =
            cacheKey + QStringLiteral("%1x%2-%3").arg(fitted.width()).arg(fitted.height()).arg(int(mode));
        QPixmap drawn;
        if (QPixmapCache::find(key, &drawn))
            return drawn;
        drawn = QPixmap(fitted);
        drawn.fill(Qt::transparent);
        QPainter painter(&drawn);
        drawing->render(&painter);
        painter.end();
        if (mode != QIcon::Normal && qobject_cast<QApplication *>(QCoreApplication::instance())) {
            QStyleOption option;
            option.palette = QApplication::palette();
            const QPixmap styled = QApplication::style()->generatedIconPixmap(mode, drawn, &option);
            if (!styled.isNull())
                drawn = styled;
        }
        QPixmapCache::insert(key, drawn);
        return drawn;
    }

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override
    {
        const qreal ratio = painter->device() ? painter->device()->devicePixelRatio() : 1.0;
        QPixmap drawn = pixmap(rect.size() * ratio, mode, state);
        drawn.setDevicePixelRatio(ratio);
        painter->drawPixmap(rect, drawn);
    }

    QIconEngine *clone() const override { return new DrawingIconEngine(drawing, path); }
    QString key() const override { return QStringLiteral("ui-drawing"); }

private:
    std::shared_ptr<QSvgRenderer> drawing;
    QString path;
    QString cacheKey;
};

UIImage load(const QString &name)
{
    const QString svg = QStringLiteral(":/images/%1.svg").arg(name);
    if (QFile::exists(svg)) {
        auto drawing = std::make_shared<QSvgRenderer>(svg);
        if (drawing->isValid()) {
            // The drawing's own size in points; the icon alone would report any size it is asked for.
            const QSize natural = drawing->defaultSize();
            return UIImage(QIcon(new DrawingIconEngine(std::move(drawing), svg)),
                           !natural.isEmpty() ? natural : QSize(24, 24));
        }
    }
    const QString png = QStringLiteral(":/images/%1.png").arg(name);
    if (QFile::exists(png))
        return UIImage(QImage(png));
    const QIcon themed = QIcon::fromTheme(name);
    if (!themed.isNull())
        return UIImage(themed);
    return {};
}

} // namespace

UIImage UIImage::named(const QString &name)
{
    // Kept by name: the drawing is read once, and every copy shares its icon's rendered pictures.
    static QMutex lock;
    static QHash<QString, UIImage> loaded;
    QMutexLocker guard(&lock);
    auto found = loaded.constFind(name);
    if (found == loaded.constEnd())
        found = loaded.insert(name, load(name));
    return *found;
}

QSize UIImage::size() const
{
    if (!picture.isNull())
        return picture.size() / picture.devicePixelRatio();
    return icon.isNull() ? QSize() : iconSize;
}

QPixmap UIImage::pixmap(const QSize &target, double devicePixelRatio) const
{
    QPixmap result;
    if (!picture.isNull()) {
        // A picture scaled down is kept per size, as drawings are: a view paints it again whenever anything over or
        // under it changes, and scaling it smoothly each time costs far more than painting it.
        const QSize device = (QSizeF(target) * devicePixelRatio).toSize();
        const bool cached =
            QCoreApplication::instance() && QThread::currentThread() == QCoreApplication::instance()->thread();
        const QString key =
            QStringLiteral("ui-picture:%1:%2x%3").arg(picture.cacheKey()).arg(device.width()).arg(device.height());
        if (!cached || !QPixmapCache::find(key, &result)) {
            result = QPixmap::fromImage(picture.scaled(device, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
            if (cached)
                QPixmapCache::insert(key, result);
        }
    } else if (!icon.isNull())
        result = icon.pixmap(target, devicePixelRatio);
    if (tint.isValid() && !result.isNull()) {
        QPainter painter(&result);
        painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
        painter.fillRect(result.rect(), tint);
    }
    return result;
}

void UIImage::draw(QPainter &painter, const QRect &target, double devicePixelRatio) const
{
    const QSize device = (QSizeF(target.size()) * devicePixelRatio).toSize();
    // An enlarged picture is drawn straight from its pixels: the painter scales only what is painted, where a copy
    // at the enlarged size (a photo zoomed in eight times) would be made again, whole, at every paint.
    if (!picture.isNull() && !tint.isValid() && device != picture.size() && device.width() >= picture.width()
        && device.height() >= picture.height()) {
        painter.save();
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(target, picture);
        painter.restore();
        return;
    }
    painter.drawPixmap(target, pixmap(target.size(), devicePixelRatio));
}

QIcon UIImage::toIcon() const
{
    if (!tint.isValid() && !icon.isNull())
        return icon;
    return QIcon(pixmap(size().isEmpty() ? QSize(24, 24) : size(), 2.0));
}

UIImage UIImage::withTintColor(const QColor &color) const
{
    UIImage copy = *this;
    copy.tint = color;
    return copy;
}
