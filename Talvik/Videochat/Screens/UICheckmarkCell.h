#pragma once

#include "Platform/UI/UITableViewCell.h"
#include "Talvik/App/Nib/Nibbable.h"

#include <optional>

class UIImageView;
class UILabel;

// A row of the after-call feedback form that the relative ticks when the audio or the video needs improvement: a
// radio picture and the row's text.
class UICheckmarkCell : public UITableViewCell, public Nibbable<UICheckmarkCell> {
    Q_OBJECT
public:
    enum class QualityType { Audio, Video };

    UICheckmarkCell();

    UIImageView *radioToggle = nullptr;
    UILabel *label = nullptr;
    bool isChosen = false;
    std::optional<QualityType> type;

    void initialize(const QString &text, QualityType qualityType);
    void enableCell();
    void disableCell();
    // Unticked, and shown so.
    void clearCell();
    // Shows `isChosen`.
    void toggleRadio();
};
