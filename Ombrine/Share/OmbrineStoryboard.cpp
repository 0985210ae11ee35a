/*
 * Describes the share program's screens: a navigation controller with the share sheet as its root,
 * and a segue to the upload progress screen.
 */
#include "Ombrine/Share/OmbrineStoryboard.h"

#include "Ombrine/Share/ShareViewController.h"
#include "Ombrine/Upload/UploadProgressViewController.h"
#include "Platform/UI/UINavigationController.h"
#include "Platform/UI/UIStoryboard.h"

namespace Ombrine {

std::shared_ptr<const UIStoryboard> OmbrineStoryboard::storyboard()
{
    // Built on the first call and shared by later ones, so callers get a const board.
    static const std::shared_ptr<const UIStoryboard> board = makeStoryboard();
    return board;
}

std::shared_ptr<UIStoryboard> OmbrineStoryboard::makeStoryboard()
{
    UIStoryboard::Segue upload;
    // The identifier comes from ShareViewController's own constant, so the segue and the screen
    // that names it can't drift apart.
    upload.identifier = ShareViewController::uploadSegueIdentifier;
    upload.kind = UIStoryboardSegue::Kind::show;
    upload.destination = UITypeName::of<UploadProgressViewController>();
    return UIStoryboard::Builder(QStringLiteral("MainInterface"))
        .scene<UINavigationController>()
        .scene<ShareViewController>()
        .scene<UploadProgressViewController>()
        .root<UINavigationController, ShareViewController>()
        .initial<UINavigationController>()
        .segue(upload)
        .build();
}

} // namespace Ombrine
