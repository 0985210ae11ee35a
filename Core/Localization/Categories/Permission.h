/*
 * Declares the texts that explain requests for camera, contacts, photos and microphone access.
 * title() recurs in each namespace, so callers must qualify it; camera and microphone explain
 * outbound and inbound use separately.
 */
#pragma once

#include <QString>

namespace LocalizedString::Permission::Camera {

QString title();
QString explanationVideoOutbound();
QString explanationVideoInbound();
QString explanationShare();

} // namespace LocalizedString::Permission::Camera

namespace LocalizedString::Permission::Contacts {

QString title();
QString explanation();

} // namespace LocalizedString::Permission::Contacts

namespace LocalizedString::Permission::Photos {

QString title();
QString explanation();

} // namespace LocalizedString::Permission::Photos

namespace LocalizedString::Permission::Microphone {

QString title();
QString explanationOutbound();
QString explanationInbound();

} // namespace LocalizedString::Permission::Microphone
