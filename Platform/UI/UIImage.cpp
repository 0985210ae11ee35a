#include "Platform/UI/UIImage.h"

#include <QFile>
#include <QHash>
#include <QMutex>
#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>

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

UIImage load(const QString &name)
{
    const QString svg = QStringLiteral(":/images/%1.svg").arg(name);
    if (QFile::exists(svg)) {
        // The drawing's own size in points; the icon alone would report any size it is asked for.
        const QSize natural = QSvgRenderer(svg).defaultSize();
        return UIImage(QIcon(svg), natural.isValid() && !natural.isEmpty() ? natural : QSize(24, 24));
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
    if (!picture.isNull())
        result = QPixmap::fromImage(
            picture.scaled(target * devicePixelRatio, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    else if (!icon.isNull())
        result = icon.pixmap(target, devicePixelRatio);
    if (tint.isValid() && !result.isNull()) {
        QPainter painter(&result);
        painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
        painter.fillRect(result.rect(), tint);
    }
    return result;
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
