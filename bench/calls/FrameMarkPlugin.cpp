// The app's picture mark as a plugin of its own, so that a gst-launch-1.0 pipeline writes the same time stamp and
// frame number into its pictures as the app's camera does: the call bench's CPU reference encodes what the app sends.
#include "Platform/VideoSession/Janus/FrameMark.h"

namespace {
gboolean initialise(GstPlugin *plugin)
{
    return Platform::FrameMark::registerWith(plugin);
}
} // namespace

GST_PLUGIN_DEFINE(GST_VERSION_MAJOR, GST_VERSION_MINOR, framemark,
                  "Writes the time a picture passed and its number into it", initialise, "1.0", "Proprietary",
                  "bench-calls", "bench/calls")
