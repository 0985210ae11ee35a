/*
 * Draws the current monotonic time and a running number into I420 pictures, in place. Registration
 * gives GStreamer the type, and class setup fixes the caps and installs markFrame, which the base
 * class calls with each mapped picture. markFrame counts the picture and checks its size before
 * FrameStamp and writeNumber write straight into the planes, as neither checks bounds. The count
 * belongs to the element, so each instance numbers its own pictures.
 */
#include "Platform/VideoSession/Janus/FrameMark.h"

#include "Platform/VideoSession/Janus/FrameStamp.h"

#include <gst/video/gstvideofilter.h>

#include <algorithm>
#include <cstdint>
#include <mutex>
#include <string>

namespace {

struct PlatformFrameMark {
    // The parent has to stay the first member: GObject uses one pointer for both, and markFrame
    // casts the filter back to this struct.
    GstVideoFilter parent;
    std::uint64_t frames;
};

struct PlatformFrameMarkClass {
    GstVideoFilterClass parent;
};

// The frame number in block digits, 3x5 cells of 4 pixels each, white on a black box: drawn straight into the picture,
// where text would cost a layout and a rendering with every frame.
void writeNumber(std::uint8_t *luma, int lumaStride, std::uint8_t *cb, std::uint8_t *cr, int chromaStride,
                 std::uint64_t number)
{
    static constexpr std::uint16_t digits[10] = {0x7b6f, 0x2c97, 0x73e7, 0x73cf, 0x5bc9,
                                                 0x79cf, 0x79ef, 0x7249, 0x7bef, 0x7bcf};
    constexpr int cell = 4;
    constexpr int left = 24; // under the name, which the picture's text overlay sets 25 pixels in
    constexpr int top = 72;
    constexpr int margin = 4;
    const std::string text = std::to_string(number);
    // A digit takes four cells, three drawn and one gap, and the last gap is dropped: "123" gives
    // 3 * 16 - 4 + 8 = 52 pixels.
    const int width = int(text.size()) * 4 * cell - cell + 2 * margin;
    const int height = 5 * cell + 2 * margin;
    for (int y = top; y < top + height; ++y)
        std::fill_n(luma + std::size_t(y) * std::size_t(lumaStride) + left, width, std::uint8_t(16));
    // Chroma has half the resolution both ways, so luma rows 72 to 99 are chroma rows 36 to 49;
    // 128 removes the picture's colour under the box.
    for (int y = top / 2; y < (top + height) / 2; ++y) {
        std::fill_n(cb + std::size_t(y) * std::size_t(chromaStride) + left / 2, width / 2, std::uint8_t(128));
        std::fill_n(cr + std::size_t(y) * std::size_t(chromaStride) + left / 2, width / 2, std::uint8_t(128));
    }
    for (std::size_t at = 0; at < text.size(); ++at) {
        const std::uint16_t glyph = digits[text[at] - '0'];
        for (int row = 0; row < 5; ++row)
            for (int column = 0; column < 3; ++column) {
                // Bit 14 is the top left cell and bit 0 the bottom right: row 1, column 2 reads
                // bit 14 - 3 - 2 = 9.
                if (!((glyph >> (14 - row * 3 - column)) & 1u))
                    continue;
                const int x = left + margin + int(at) * 4 * cell + column * cell;
                for (int y = top + margin + row * cell; y < top + margin + (row + 1) * cell; ++y)
                    std::fill_n(luma + std::size_t(y) * std::size_t(lumaStride) + x, cell, std::uint8_t(235));
            }
    }
}

GstFlowReturn markFrame(GstVideoFilter *filter, GstVideoFrame *frame)
{
    auto *self = reinterpret_cast<PlatformFrameMark *>(filter);
    // Counted before the size check, so a picture that passes unmarked still uses up a number.
    ++self->frames;
    // A picture too small for the stamp passes unmarked.
    using namespace Platform;
    // The stamp needs 32 + 36 * 16 = 608 by 304 + 16 = 320 pixels. That covers the number's box
    // too, which ends at column 348 even with 20 digits.
    if (GST_VIDEO_FRAME_WIDTH(frame)
            < FrameStamp::left + (FrameStamp::guardBits + FrameStamp::valueBits) * FrameStamp::block
        || GST_VIDEO_FRAME_HEIGHT(frame) < FrameStamp::top + FrameStamp::block)
        return GST_FLOW_OK;
    auto *luma = static_cast<std::uint8_t *>(GST_VIDEO_FRAME_PLANE_DATA(frame, 0));
    auto *cb = static_cast<std::uint8_t *>(GST_VIDEO_FRAME_PLANE_DATA(frame, 1));
    auto *cr = static_cast<std::uint8_t *>(GST_VIDEO_FRAME_PLANE_DATA(frame, 2));
    const int lumaStride = GST_VIDEO_FRAME_PLANE_STRIDE(frame, 0);
    const int chromaStride = GST_VIDEO_FRAME_PLANE_STRIDE(frame, 1);
    FrameStamp::write(luma, lumaStride, cb, cr, chromaStride, FrameStamp::nowMs());
    writeNumber(luma, lumaStride, cb, cr, chromaStride, self->frames);
    return GST_FLOW_OK;
}

G_DEFINE_TYPE(PlatformFrameMark, platform_frame_mark, GST_TYPE_VIDEO_FILTER)

void platform_frame_mark_class_init(PlatformFrameMarkClass *type)
{
    auto *element = GST_ELEMENT_CLASS(type);
    GstCaps *caps = gst_caps_from_string("video/x-raw,format=I420");
    gst_element_class_add_pad_template(element, gst_pad_template_new("sink", GST_PAD_SINK, GST_PAD_ALWAYS, caps));
    gst_element_class_add_pad_template(element, gst_pad_template_new("src", GST_PAD_SRC, GST_PAD_ALWAYS, caps));
    gst_caps_unref(caps);
    gst_element_class_set_static_metadata(element, "Frame mark", "Filter/Effect/Video",
                                          "Writes the time it passed and its number into every picture",
                                          "the call's media road");
    GST_VIDEO_FILTER_CLASS(type)->transform_frame_ip = markFrame;
}

void platform_frame_mark_init(PlatformFrameMark *self)
{
    self->frames = 0;
}

} // namespace

namespace Platform::FrameMark {

void registerElement()
{
    static std::once_flag once;
    std::call_once(once, [] { registerWith(nullptr); });
}

gboolean registerWith(GstPlugin *plugin)
{
    // Rank none keeps automatic element selection from picking it; a pipeline has to ask for
    // "framemark" by name.
    return gst_element_register(plugin, "framemark", GST_RANK_NONE, platform_frame_mark_get_type());
}

} // namespace Platform::FrameMark
