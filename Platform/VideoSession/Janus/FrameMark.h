#pragma once

#include <gst/gst.h>

namespace Platform::FrameMark {

// "framemark": an element that writes into every planar 4:2:0 picture passing it the time it passed (see
// FrameStamp) and its number, counted from 1, in block digits under the picture's name. The generated camera
// picture carries both, so a picture seen at the other end tells when it was taken and which one it was.

// Makes the element known to this process; once, on any thread, after GStreamer is initialised.
void registerElement();

// Adds the element to `plugin` (a plugin library that gst-launch-1.0 loads), or to this process alone without one.
gboolean registerWith(GstPlugin *plugin);

} // namespace Platform::FrameMark
