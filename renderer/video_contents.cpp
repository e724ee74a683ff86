/*
 * Counts the frames a video file holds by demuxing it, without decoding a picture. One pass opens
 * the container, picks a video stream, notes the index size for AVI, then reads packets to the
 * end. Owning pointers hold FFmpeg's objects, so a throw at any later step still frees them.
 */
#include "renderer/video_contents.h"

#include "base/messages.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/error.h>
#include <libavutil/log.h>
}

#include <cstring>
#include <memory>
#include <string>

namespace renderer {

namespace {

std::string av_reason(int error) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(error, text, sizeof text);
    return text;
}

// Silences FFmpeg's log for the life of the object.
struct quiet_log {
    // Initialised before the constructor body runs, so it holds the level from before the
    // silencing.
    int saved = av_log_get_level();
    quiet_log() { av_log_set_level(AV_LOG_QUIET); }
    ~quiet_log() { av_log_set_level(saved); }
    quiet_log(const quiet_log&) = delete;
    quiet_log& operator=(const quiet_log&) = delete;
};

struct input_closer {
    void operator()(AVFormatContext* context) const { avformat_close_input(&context); }
};
struct packet_freer {
    void operator()(AVPacket* packet) const { av_packet_free(&packet); }
};

}  // namespace

video_contents read_video_contents(const std::filesystem::path& file, const std::string& name) {
    // The check's own findings become our message; the demuxer's complaints
    // about a damaged file would only repeat them in its words.
    const quiet_log quiet;
    AVFormatContext* raw = nullptr;
    if (const int error = avformat_open_input(&raw, file.c_str(), nullptr, nullptr); error < 0)
        throw base::file_error("cannot read the video " + name + ": " + av_reason(error));
    // Ownership starts only here: a failed open has already freed the context.
    const std::unique_ptr<AVFormatContext, input_closer> context(raw);

    const int stream = av_find_best_stream(context.get(), AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    if (stream < 0) throw base::file_error("cannot read the video " + name + ": it holds no video stream");

    video_contents contents;
    // Taken before the packet loop, because demuxing can add index entries of its own.
    if (std::strcmp(context->iformat->name, "avi") == 0)
        contents.indexed_frames = avformat_index_get_entries_count(context->streams[stream]);

    const std::unique_ptr<AVPacket, packet_freer> packet(av_packet_alloc());
    if (!packet) throw base::file_error("cannot read the video " + name + ": out of memory");
    int status = 0;
    while ((status = av_read_frame(context.get(), packet.get())) >= 0) {
        // A damaged or empty packet is read but not counted: 100 packets with the last one flagged
        // corrupt give 99 frames.
        const bool whole = (packet->flags & AV_PKT_FLAG_CORRUPT) == 0 && packet->size > 0;
        if (packet->stream_index == stream && whole) ++contents.frames;
        av_packet_unref(packet.get());
    }
    // Any negative status ends the loop; without this test a read error would pass for a short
    // video.
    if (status != AVERROR_EOF)
        throw base::file_error("cannot read the video " + name + ": " + av_reason(status));
    return contents;
}

}  // namespace renderer
