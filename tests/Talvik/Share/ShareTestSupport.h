/*
 * Keeps what a gallery picker hands its delegate, so that a test can later check how many times it
 * delivered and with which assets.
 */
#pragma once

#include "Platform/Media/PhotoLibrary.h"
#include "Platform/UI/UIActivityIndicatorView.h"
#include "Platform/UI/UIImageView.h"
#include "Talvik/Share/GalleryPicker/GalleryPickerCollectionCell.h"
#include "Talvik/Share/GalleryPicker/GalleryPickerViewController.h"
#include "Talvik/UI/Gradient/BackgroundGradableView.h"
#include "Talvik/UI/Text/StyledLabel.h"
#include "tests/support/Pictures.h"

#include <vector>

// Records what the gallery hands over.
struct RecordingGalleryDelegate : GalleryPickerDelegate {
    void getSelectedLibrary(GalleryPickerViewController &, const std::vector<Platform::MediaAsset> &assets) override
    {
        handed.push_back(assets);
    }
    // One entry per call, in call order; an empty list still adds one.
    std::vector<std::vector<Platform::MediaAsset>> handed;
};
