#pragma once

#include <QString>

#include <any>
#include <functional>
#include <optional>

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
    // The item (a QUrl, a QImage or a QByteArray), or an error text.
    using Handler = std::function<void(const std::any &item, const std::optional<QString> &error)>;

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
