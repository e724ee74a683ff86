// The operator event file. Every event read must come back the same from its
// own line, its marks stand in file order, and a replayed click is where the
// tracker centres its search for the right hand.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include <opencv2/core.hpp>

#include "tracker/skin.h"
#include "ui/events.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    try {
        std::vector<ui::journal_mark> marks;
        const auto events = ui::read_events(in, "events.txt", &marks);
        for (std::size_t i = 1; i < marks.size(); ++i)
            if (marks[i].before_event < marks[i - 1].before_event || marks[i].value.empty()) std::abort();
        static const cv::Mat image(16, 20, CV_8UC3, cv::Scalar(0, 128, 128));
        tracker::skin_model model;
        model.mean[0] = model.mean[1] = 128;
        model.covariance[0] = model.covariance[3] = 100;
        for (const auto& event : events) {
            std::istringstream line(ui::format_event(event));
            const auto again = ui::read_events(line, "line");
            if (again.size() != 1 || again.front() != event) std::abort();
            if (event.type != ui::operator_event::kind::key)
                tracker::skin_centroid(image, model, {event.x, event.y}, -15, 30, -15, 15);
        }
    } catch (const std::runtime_error&) {
    }
    return 0;
}
