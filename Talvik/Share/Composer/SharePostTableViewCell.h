#pragma once

#include "Platform/UI/UITableViewCell.h"
#include "Platform/UI/WeakDelegate.h"
#include "Talvik/App/Nib/Nibbable.h"
#include "Talvik/App/TextEntry/TextViewController.h"
#include "Talvik/Share/Composer/ShareMediaViewable.h"

#include <memory>
#include <optional>

class ActivityIndicatedImageView;
class Button;

// The caption row of one composer item: its thumbnail (a tap opens the pager), a button that reads the caption or
// "Add Caption..." and opens the caption editor, and for a video a play button.
class SharePostTableViewCell : public UITableViewCell,
                               public Nibbable<SharePostTableViewCell>,
                               public TextViewControllerDelegate {
    Q_OBJECT
public:
    SharePostTableViewCell();

    ActivityIndicatedImageView *mediaImageView = nullptr;
    Button *addCaptionButton = nullptr;
    Button *playVideoButton = nullptr;
    std::optional<QString> uniqueCaption;
    std::optional<SharePostCellData> data;
    int index = 0;

    virtual void initAsset(const SharePostCellData &data, const std::optional<QString> &caption, int position);
    // Neither delegate is kept alive by the row: the composer owns its table and so its rows.
    virtual void setTextViewControllerDelegate(WeakDelegate<TextViewControllerDelegate> delegate);
    virtual void setMediaViewDelegate(WeakDelegate<ShareMediaViewable> delegate);
    virtual void onTapAddCaption();
    virtual void onTapMedia();

    void textViewControllerDidCancel(TextViewController &textViewController) override;
    void textViewControllerDidPostAction(const QString &withText, TextViewController &textViewController) override;
    bool textViewControllerShouldChangeText(UITextView &textView, int location, int length,
                                            const QString &replacementText) override;

    std::shared_ptr<TextViewController> openEditor() const { return textViewController; }

private:
    WeakDelegate<TextViewControllerDelegate> textDelegate;
    WeakDelegate<ShareMediaViewable> mediaViewDelegate;
    std::shared_ptr<TextViewController> textViewController;
};
