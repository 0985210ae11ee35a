#pragma once

#include "Platform/UI/UIImage.h"

#include <QString>
#include <QWidget>

#include <cstdint>
#include <optional>
#include <vector>

class UIImageView;

// A row of round faces overlapping like a fanned hand of cards, each shifted by half a face and drawn above the one
// before; its width follows the number of faces. Faces load through the image cache or a download off the main
// thread. Keys are recorded on the main thread; `clear()` forgets every fetch still running.
class CascadingImagesView : public QWidget {
    Q_OBJECT
public:
    static inline const QString defaultSizeSpec = QStringLiteral("96s.jpg");

    explicit CascadingImagesView(QWidget *parent = nullptr);

    // The faces in stacking order, the first at the leading edge.
    const std::vector<UIImageView *> &imageViews() const { return faces; }
    // Every key accepted for loading, in the order accepted.
    const std::vector<QString> &mediaKeys() const { return keys; }
    // The side of each face (its circle's diameter) and twice the shift between neighbours; for faces made later.
    double radius = 32.0;
    // The width of each face's white ring.
    double border = 1.0;

    // While a key accepted since the last clear has not finished fetching; a failed fetch counts as finished.
    bool isLoading() const { return finished != keys.size(); }

    // Adds the person's face once fetched; "!NONE" (no photo) is skipped.
    void cascade(const QString &mediaKey, const std::optional<QString> &sizeSpec = std::nullopt);
    // Adds the faces of all keys but "!NONE", in list order, once all are fetched.
    void cascade(const std::vector<QString> &mediaKeys, const std::optional<QString> &sizeSpec = std::nullopt);
    void clear();
    // Keeps the width the faces of these keys will take from now on, so that what lies beside the row need not move
    // when they arrive.
    void reserveRoomFor(const std::vector<QString> &mediaKeys);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QSize sizeFor(std::size_t count) const;
    void append(const std::vector<UIImage> &images);
    UIImageView *wrapped(const UIImage &image);
    void layoutSubviews();

    std::vector<UIImageView *> faces;
    std::vector<QString> keys;
    std::size_t finished = 0;
    // Changes at every clear, so fetches from before it are ignored.
    std::uint64_t generation = 0;
};
