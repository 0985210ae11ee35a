/*
 * Builds the input of a share without a host program: items that declare their types and carry a
 * ready answer, JPEG files for them to point at, and the extension context that holds them.
 * photo() and movie() wrap a path in a FakeProvider, contextOf() puts a list of providers into one
 * extension item, and the code under test then asks each provider for its item or its preview.
 * Answers come from Qt's global thread pool, so a test has to wait for them, and whatever a
 * handler writes to must outlive that wait.
 */
#pragma once

#include "Ombrine/Extension/ExtensionContext.h"
#include "Ombrine/Extension/ItemProvider.h"

#include <QColor>
#include <QImage>
#include <QStringList>
#include <QThreadPool>
#include <QUrl>

#include <memory>

// A host's item as the test wants it: what it conforms to, what it delivers, answered on a worker thread as hosts do.
class FakeProvider : public Ombrine::ItemProvider {
public:
    FakeProvider(QStringList conforms, Item item, Item preview = {})
        : conforms(std::move(conforms))
        , item(std::move(item))
        , preview(std::move(preview))
    {
    }

    bool hasItemConformingToTypeIdentifier(const QString &type) const override { return conforms.contains(type); }
    void loadItem(const QString &, Handler handler) const override { answer(item, handler); }
    void loadPreviewImage(Handler handler) const override { answer(preview, handler); }

    QStringList conforms;
    Item item;
    Item preview;

private:
    // An item left empty stands for a host with nothing to give: the handler then gets an empty
    // value and an error text. Value and handler are copied into the task, so it does not depend
    // on the provider still being there when it runs.
    static void answer(const Item &value, Handler handler)
    {
        QThreadPool::globalInstance()->start([value, handler] {
            if (!std::holds_alternative<std::monostate>(value))
                handler(value, std::nullopt);
            else
                handler({}, QStringLiteral("nothing here"));
        });
    }
};

inline QImage picture(const QColor &color, int width = 64, int height = 48)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(color);
    return image;
}

// A photo file written to the path, as a JPEG.
inline QString photoFile(const QString &path, const QColor &color, int width = 64, int height = 48)
{
    picture(color, width, height).save(path, "JPEG");
    return path;
}

// Delivers the file's URL, not its picture, and has no preview: loadPreviewImage answers with the
// error.
inline std::shared_ptr<FakeProvider> photo(const QString &path)
{
    return std::make_shared<FakeProvider>(QStringList{Ombrine::TypeIdentifier::image}, QUrl::fromLocalFile(path));
}

// The still is handed over as the preview, so the path may name a file that is no movie at all.
inline std::shared_ptr<FakeProvider> movie(const QString &path, const QColor &still = Qt::darkCyan)
{
    return std::make_shared<FakeProvider>(QStringList{Ombrine::TypeIdentifier::movie}, QUrl::fromLocalFile(path),
                                          picture(still));
}

// The counter is kept as a bare pointer and must outlive the context.
inline std::shared_ptr<Ombrine::ExtensionContext> contextOf(QList<std::shared_ptr<Ombrine::ItemProvider>> providers,
                                                            int *completions = nullptr)
{
    return std::make_shared<Ombrine::ExtensionContext>(QList<Ombrine::ExtensionItem>{Ombrine::ExtensionItem{providers}},
                                                       [completions] {
                                                           if (completions)
                                                               ++*completions;
                                                       });
}
