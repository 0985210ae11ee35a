#pragma once

namespace Ombrine {

// Told once the progress screen has finished, whatever the outcome.
class UploadControllerDelegate {
public:
    virtual ~UploadControllerDelegate() = default;
    virtual void onUploadCompleted() = 0;
};

} // namespace Ombrine
