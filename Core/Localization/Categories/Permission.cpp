#include "Core/Localization/Categories/Permission.h"

#include "Core/Localization/Catalogue.h"

#include <span>

namespace LocalizedString {

namespace {

constexpr CatalogueEntry kPermission_Camera_title{"Permission.Camera.title",
                                                  "permission__camera__title",
                                                  "Camera Access Needed",
                                                  "Title for camera access permission",
                                                  "",
                                                  &Permission::Camera::title};
constexpr CatalogueEntry kPermission_Camera_explanationVideoOutbound{
    "Permission.Camera.explanationVideoOutbound",
    "permission__camera__explanation_video_outbound",
    "In order to make video calls, we need permission to access your camera.",
    "Explanation for camera access permission regarding video calls before user can make a video call",
    "",
    &Permission::Camera::explanationVideoOutbound};
constexpr CatalogueEntry kPermission_Camera_explanationVideoInbound{
    "Permission.Camera.explanationVideoInbound",
    "permission__camera__explanation_video_inbound",
    "Camera access may be granted from Settings.",
    "Explanation for camera access permission regarding video calls before user can make a video call",
    "",
    &Permission::Camera::explanationVideoInbound};
constexpr CatalogueEntry kPermission_Camera_explanationShare{
    "Permission.Camera.explanationShare",
    "permission__camera__explanation_share",
    "In order to capture and share, we need permission to access your camera.",
    "Explanation for camera access permission regarding photo capture",
    "",
    &Permission::Camera::explanationShare};
constexpr CatalogueEntry kPermission_Contacts_title{"Permission.Contacts.title",
                                                    "permission__contacts__title",
                                                    "Contacts Access Needed",
                                                    "Title for contacts access permission",
                                                    "",
                                                    &Permission::Contacts::title};
constexpr CatalogueEntry kPermission_Contacts_explanation{
    "Permission.Contacts.explanation",
    "permission__contacts__explanation",
    "Lorvane does not have permission to access your contacts. You may grant permission by going to the settings app "
    "on your phone. If you choose not to give access, you may also manually enter your contact's information.",
    "Explanation for contacts access permission regarding invitations",
    "",
    &Permission::Contacts::explanation};
constexpr CatalogueEntry kPermission_Photos_title{"Permission.Photos.title",
                                                  "permission__photos__title",
                                                  "Photo Library Access Needed",
                                                  "Title for photo library access",
                                                  "",
                                                  &Permission::Photos::title};
constexpr CatalogueEntry kPermission_Photos_explanation{
    "Permission.Photos.explanation",
    "permission__photos__explanation",
    "In order to select a photo or video, we need permission to access your photo library.",
    "Explanation for photo library access permission",
    "",
    &Permission::Photos::explanation};
constexpr CatalogueEntry kPermission_Microphone_title{"Permission.Microphone.title",
                                                      "permission__microphone__title",
                                                      "Microphone Access Needed",
                                                      "Title for microphone access permission",
                                                      "",
                                                      &Permission::Microphone::title};
constexpr CatalogueEntry kPermission_Microphone_explanationOutbound{
    "Permission.Microphone.explanationOutbound",
    "permission__microphone__explanation_outbound",
    "In order to make video calls, we need permission to access your microphone.",
    "Explanation for microphone access permission regarding video calls before user can make a video call",
    "",
    &Permission::Microphone::explanationOutbound};
constexpr CatalogueEntry kPermission_Microphone_explanationInbound{
    "Permission.Microphone.explanationInbound",
    "permission__microphone__explanation_inbound",
    "Microphone access may be granted from Settings.",
    "Explanation for microphone access permission regarding received video calls",
    "",
    &Permission::Microphone::explanationInbound};

constexpr const CatalogueEntry *entries[] = {
    &kPermission_Camera_title,
    &kPermission_Camera_explanationVideoOutbound,
    &kPermission_Camera_explanationVideoInbound,
    &kPermission_Camera_explanationShare,
    &kPermission_Contacts_title,
    &kPermission_Contacts_explanation,
    &kPermission_Photos_title,
    &kPermission_Photos_explanation,
    &kPermission_Microphone_title,
    &kPermission_Microphone_explanationOutbound,
    &kPermission_Microphone_explanationInbound,
};

} // namespace

LOCALIZED_STRING_ENTRY(Permission::Camera::title, kPermission_Camera_title)
LOCALIZED_STRING_ENTRY(Permission::Camera::explanationVideoOutbound, kPermission_Camera_explanationVideoOutbound)
LOCALIZED_STRING_ENTRY(Permission::Camera::explanationVideoInbound, kPermission_Camera_explanationVideoInbound)
LOCALIZED_STRING_ENTRY(Permission::Camera::explanationShare, kPermission_Camera_explanationShare)
LOCALIZED_STRING_ENTRY(Permission::Contacts::title, kPermission_Contacts_title)
LOCALIZED_STRING_ENTRY(Permission::Contacts::explanation, kPermission_Contacts_explanation)
LOCALIZED_STRING_ENTRY(Permission::Photos::title, kPermission_Photos_title)
LOCALIZED_STRING_ENTRY(Permission::Photos::explanation, kPermission_Photos_explanation)
LOCALIZED_STRING_ENTRY(Permission::Microphone::title, kPermission_Microphone_title)
LOCALIZED_STRING_ENTRY(Permission::Microphone::explanationOutbound, kPermission_Microphone_explanationOutbound)
LOCALIZED_STRING_ENTRY(Permission::Microphone::explanationInbound, kPermission_Microphone_explanationInbound)

namespace Catalogue {

std::span<const CatalogueEntry *const> permissionEntries()
{
    return entries;
}

} // namespace Catalogue

} // namespace LocalizedString
