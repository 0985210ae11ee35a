#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>
#include <variant>

namespace Ombrine {

// The type identifiers an item can conform to.
namespace TypeIdentifier {
inline const QString image = QStringLiteral("public.image");
inline const QString movie = QStringLiteral("public.movie");
inline const QString url = QStringLiteral("public.url");
} // namespace TypeIdentifier

// One item the host hands over, loaded on request. Answers come on a thread of the provider's choosing.
class ItemProvider {
public:
    // What a host hands over: a file or a link, a picture, its encoded bytes, or a text; none with an error.
    using Item = std::variant<std::monostate, QUrl, QImage, QByteArray, QString>;
    // The item, or an error text.
    using Handler = std::function<void(const Item &item, const std::optional<QString> &error)>;

    virtual ~ItemProvider() = default;
    virtual bool hasItemConformingToTypeIdentifier(const QString &type) const = 0;
    virtual void loadItem(const QString &type, Handler handler) const = 0;
    // A still picture that stands for the item (a video's first frame), as a QImage.
    virtual void loadPreviewImage(Handler handler) const = 0;
};

// An argument of the command line: a local file (a photo or video by its content type) or a link.
class FileItemProvider : public ItemProvider {
public:
    explicit FileItemProvider(const QString &argument);

    bool hasItemConformingToTypeIdentifier(const QString &type) const override;
    void loadItem(const QString &type, Handler handler) const override;
    void loadPreviewImage(Handler handler) const override;

private:
    QString path;
    QString link;
    QString conformsTo;
};

} // namespace Ombrine
