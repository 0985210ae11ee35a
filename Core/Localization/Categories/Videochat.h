#pragma once

#include <QString>
#include <optional>

namespace LocalizedString::Videochat {

QString title();
QString poorNetwork();
QString loseVideo();
QString flipCamera();
QString cameraOff();
QString cameraOn();
QString audioMute();
QString audioUnmute();
QString callEnd();
QString callEndText();
QString endCallCancel();
QString playTogether();
// poorNetwork and loseVideo on two lines.
QString poorNetworkWarning();

} // namespace LocalizedString::Videochat

namespace LocalizedString::Videochat::Outgoing {

QString calling();
// "Calling <who>", with nothing after the blank when no name is given.
QString calling(const std::optional<QString> &who);
// With a name (also an empty one) the sentence names the person; without one it speaks of the person called.
QString didNotAnswer(const std::optional<QString> &by);
QString busy(const std::optional<QString> &by);

} // namespace LocalizedString::Videochat::Outgoing

namespace LocalizedString::Videochat::Response {

QString title();
QString callMeRightAway();
QString callMeWhenYouHaveTime();
QString sayHi();
QString noThanks();

} // namespace LocalizedString::Videochat::Response

namespace LocalizedString::Videochat::Archive {

QString record();
QString waitingForConsent();
QString recordingDeclined();
QString unknownStartedRecording();
QString unknownDeclinedRecording();
QString callNowBeingRecorded();
QString unknownArchiveDestination();
// Without a name or address these give the unknown... entries above.
QString nameStartedRecording(const std::optional<QString> &who);
QString nameDeclinedRecording(const std::optional<QString> &who);
QString archiveDestination(const std::optional<QString> &email);

} // namespace LocalizedString::Videochat::Archive

namespace LocalizedString::Videochat::Error {

QString noLongerActive();
QString generic();
QString answer();
QString connect();
QString initiate();
QString sendResponse();
QString archiveStart();

} // namespace LocalizedString::Videochat::Error
