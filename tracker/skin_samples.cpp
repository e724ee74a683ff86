/*
 * Turns a list of skin rectangles in videos into the mean and covariance of their chroma. Text
 * lines become samples first; these are then visited video by video, their pixels added to one
 * running set of sums, and the sums turned into the model at the end. Every pixel weighs the same
 * whichever rectangle it comes from, and one covered by two rectangles counts twice. The first bad
 * line, video, frame or rectangle throws, so no model comes from part of a list.
 */
#include "tracker/skin_samples.h"

#include "tracker/frame.h"
#include "tracker/frame_source.h"

#include "base/input_file.h"
#include "base/messages.h"
#include "base/numbers.h"
#include "base/word_scanner.h"

#include <algorithm>
#include <filesystem>
#include <sstream>

namespace tracker {

namespace {

int whole_number(std::string_view word, const std::string& where, const char* what, long long least) {
    const auto value = base::parse_integer(word);
    // The upper limit keeps the cast to int exact, and lets X + W, at most 2000000000, still fit
    // an int.
    if (!value || *value < least || *value > 1000000000)
        throw base::file_error(where + ": " + what + " must be a whole number from " + std::to_string(least) +
                               ", not '" + base::printable(word) + "'");
    return static_cast<int>(*value);
}

}  // namespace

std::vector<skin_sample> read_skin_samples(std::istream& in, const std::string& name, const std::string& folder) {
    std::vector<skin_sample> samples;
    std::string line;
    for (long number = 1; std::getline(in, line); ++number) {
        const auto words = base::words_of(line);
        // Blank and '#' lines are skipped but still counted, so the number in a message is the
        // line's place in the file. The empty test must come first, as words[0] needs a word.
        if (words.empty() || words[0][0] == '#') continue;
        const std::string where = name + ":" + std::to_string(number);
        if (words.size() != 6) throw base::file_error(where + ": expected 'VIDEO FRAME X Y W H'");
        skin_sample sample;
        // An absolute VIDEO replaces the folder, as operator/ of std::filesystem does.
        sample.video = (std::filesystem::path(folder) / words[0]).string();
        sample.frame = whole_number(words[1], where, "FRAME", 0);
        // W and H start at 1, so a sample that is accepted holds at least one pixel.
        sample.rect = cv::Rect(whole_number(words[2], where, "X", 0), whole_number(words[3], where, "Y", 0),
                               whole_number(words[4], where, "W", 1), whole_number(words[5], where, "H", 1));
        sample.where = where;
        samples.push_back(sample);
    }
    // getline ends the loop the same way at the end of the file and on a read error; bad() tells
    // the two apart, before a cut-off list could pass as whole.
    if (in.bad()) throw base::file_error(name + ": read error");
    if (samples.empty()) throw base::file_error(name + ": no samples ('VIDEO FRAME X Y W H' lines)");
    return samples;
}

std::vector<skin_sample> read_skin_samples(const std::string& path) {
    std::istringstream in(base::read_whole_file(path));
    return read_skin_samples(in, path, std::filesystem::path(path).parent_path().string());
}

void add_chroma(const cv::Mat& ycrcb_image, const cv::Rect& rect, chroma_sums& sums) {
    for (int row = rect.y; row < rect.y + rect.height; ++row) {
        // Three bytes a pixel, so column x starts at byte 3x of its row. Nothing here checks the
        // rectangle against the image.
        const unsigned char* pixel = ycrcb_image.ptr<unsigned char>(row) + rect.x * 3;
        for (int col = 0; col < rect.width; ++col, pixel += 3) {
            const double c1 = pixel[1], c2 = pixel[2];
            sums.sum[0] += c1;
            sums.sum[1] += c2;
            sums.products[0] += c1 * c1;
            sums.products[1] += c1 * c2;
            sums.products[2] += c2 * c2;
            ++sums.count;
        }
    }
}

skin_model model_of(const chroma_sums& sums) {
    skin_model model;
    // Without pixels the divisions below would give NaN, so the default model is returned.
    if (sums.count == 0) return model;
    const double n = static_cast<double>(sums.count);
    model.mean[0] = sums.sum[0] / n;
    model.mean[1] = sums.sum[1] / n;
    // Mean of the squares less the square of the mean: for 100 and 104 that is 10408 - 10404 = 4.
    model.covariance[0] = sums.products[0] / n - model.mean[0] * model.mean[0];
    model.covariance[1] = model.covariance[2] = sums.products[1] / n - model.mean[0] * model.mean[1];
    model.covariance[3] = sums.products[2] / n - model.mean[1] * model.mean[1];
    return model;
}

skin_model measure_skin_samples(const std::vector<skin_sample>& samples) {
    // One pass per video, its samples in frame order, so no frame is decoded twice.
    std::vector<const skin_sample*> order;
    for (const skin_sample& sample : samples) order.push_back(&sample);
    // Stable, so samples of the same frame keep their order in the list.
    std::stable_sort(order.begin(), order.end(), [](const skin_sample* a, const skin_sample* b) {
        return a->video != b->video ? a->video < b->video : a->frame < b->frame;
    });
    chroma_sums sums;
    frame_source frames;
    cv::Mat work_image, ycrcb_image;
    for (const skin_sample* sample : order) {
        if (frames.path != sample->video || !frames.capture.isOpened()) {
            if (!open_frames(frames, sample->video))
                throw base::file_error(sample->where + ": cannot open " + sample->video + " as a video");
        }
        if (!frame_at(frames, sample->frame, work_image))
            throw base::file_error(sample->where + ": " + sample->video + " has no frame " +
                                   std::to_string(sample->frame));
        const cv::Rect image(0, 0, work_image.cols, work_image.rows);
        // Clipping leaves a rectangle unchanged only if it lies wholly inside: in an image 160
        // wide, X 150 with W 20 shrinks to W 10 and is refused. add_chroma depends on this.
        if ((sample->rect & image) != sample->rect)
            throw base::file_error(sample->where + ": the rectangle reaches past the " + std::to_string(image.width) +
                                   "x" + std::to_string(image.height) + " work image of that frame");
        convert_colour(work_image, ycrcb_image);
        add_chroma(ycrcb_image, sample->rect, sums);
    }
    return model_of(sums);
}

}  // namespace tracker
