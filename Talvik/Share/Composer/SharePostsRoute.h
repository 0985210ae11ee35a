#pragma once

#include "Platform/UI/UIRoute.h"
#include "Talvik/Share/Composer/SharePostCellData.h"

#include <QList>

class SharePostsViewController;

// The composer opens with the picked or captured items.
template <>
struct UIRoute<SharePostsViewController> {
    using Input = QList<SharePostCellData>;
};
