#pragma once

#include "Platform/Media/MediaAsset.h"
#include "Platform/UI/UICollectionView.h"
#include "Platform/UI/UINavigationController.h"
#include "Talvik/App/Presentation/StoryboardPresentable.h"

#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class Button;
class GalleryPickerViewController;
class StyledLabel;
class UIActivityIndicatorView;

namespace Platform {
class PhotoLibrary;
}

// Whoever opened the gallery: it gets the chosen items and closes the picker when it is done with them.
class GalleryPickerDelegate {
public:
    virtual ~GalleryPickerDelegate() = default;
    virtual void getSelectedLibrary(GalleryPickerViewController &picker,
                                    const std::vector<Platform::MediaAsset> &assets) = 0;
};

struct GalleryPickerOptions {
    bool isImageOnly = false;
    bool isMultiSelect = true;
    // Not kept alive by the picker: the opener owns the picker's window, not the other way round.
    std::weak_ptr<GalleryPickerDelegate> delegate;
};

// The app's own gallery: the photo library as a grid, three squares to a row, oldest first and scrolled to the
// newest. One tap picks in single selection; in multiple selection taps toggle items and Next hands them over in
// the order they were chosen. The selection is kept by identifier, so it survives the library changing on disk
// (an item that is gone leaves it). Files elsewhere are picked with the desktop's file chooser.
class GalleryPickerViewController : public UIViewController,
                                    public StoryboardControllerInstantiable,
                                    public UICollectionViewDataSource,
                                    public UICollectionViewDelegate {
    Q_OBJECT
public:
    // The desktop file chooser, replaceable by tests: the chosen paths in the chooser's order, none on cancel.
    using FileChooser = std::function<QStringList(QWidget *parent, bool imagesOnly, bool multiSelect)>;
    static FileChooser &fileChooser();

    GalleryPickerViewController();
    ~GalleryPickerViewController() override;

    UICollectionView *collectionView = nullptr;
    UIActivityIndicatorView *activityIndicator = nullptr;
    Button *nextButton = nullptr;
    QWidget *noPhotoView = nullptr;
    StyledLabel *notSeeingLabel = nullptr;
    StyledLabel *tapToReviewLabel = nullptr;
    std::optional<GalleryPickerOptions> galleryPickerOptions;

    // The library it shows; the person's own unless a test gives another before the view loads.
    Platform::PhotoLibrary *library = nullptr;

    const std::optional<std::vector<Platform::MediaAsset>> &assets() const { return fetched; }
    QStringList selectedIdentifiers() const { return selected; }

    void onTapNextBtn();
    void onTapOtherFiles();

    int numberOfItemsInSection(UICollectionView &, int section) override;
    UICollectionViewCell *cellForItemAt(UICollectionView &, const IndexPath &indexPath) override;
    std::optional<QSize> sizeForItemAt(UICollectionView &, const IndexPath &) override;
    void willDisplayCell(UICollectionView &, UICollectionViewCell &cell, const IndexPath &indexPath) override;
    void didSelectItemAt(UICollectionView &, const IndexPath &indexPath) override;

protected:
    void loadView() override;
    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void setAssets(std::optional<std::vector<Platform::MediaAsset>> assets);
    void loadAssets();
    void setNoPhotoView();
    void scrollToBottom(bool animated);
    void processAssets();
    void handOver(const std::vector<Platform::MediaAsset> &assets);
    void photoLibraryDidChange();
    // Forgets selected items the library no longer holds.
    void pruneSelection();
    const Platform::MediaAsset *asset(int index) const;

    // Unset until the library has first been read: meanwhile the grid shows neither photos nor the no-photo view.
    std::optional<std::vector<Platform::MediaAsset>> fetched;
    // The library as it stands after a change, taken in once the grid follows it: until then the grid's positions
    // still name the items of `fetched`.
    std::optional<std::vector<Platform::MediaAsset>> changed;
    // Set while the grid waits for the library to take in a read.
    QMetaObject::Connection waitingForRead;
    // Identifiers in the order they were chosen.
    QStringList selected;
    QWidget *bottomBar = nullptr;
};

// The picker's navigation stack: it gives the picker its Cancel button and its options.
class GalleryPickerNavigationController : public UINavigationController,
                                          public StoryboardControllerPresentable<GalleryPickerOptions> {
    Q_OBJECT
public:
    void viewWillPresent(const GalleryPickerOptions &options) override;
    void onTapCancel();
};

struct GalleryPickerStoryboard
    : StoryboardInitialControllerPresentable<GalleryPickerStoryboard, GalleryPickerNavigationController> {
    static std::shared_ptr<UIStoryboard> makeStoryboard();
};
