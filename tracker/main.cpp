// lumeo: measures both hands in every frame of the listed videos, the left
// one by a skin search, the right one from the operator's click, and writes
// their smoothed positions and velocities to one feature file per video.
#include "lumeo_state.h"

#include <cstring>
#include <exception>
#include <stdexcept>
#include <iostream>
#include <string>

namespace {

const char* const usage =
    "usage: lumeo [--videos DIR] [--skin-model FILE] [--record FILE] [--replay FILE]\n"
    "\n"
    "Plays every video named in DIR/list.txt in the window \"Test\" and writes\n"
    "DIR/<entry up to its first '.'>.txt with one line per tracked frame:\n"
    "left x, y, vx, vy and right x, y, vx, vy.\n"
    "\n"
    "  --videos DIR        folder of list.txt and the videos (default videos/)\n"
    "  --skin-model FILE   skin model, six little-endian doubles (default statistics.bin)\n"
    "  --record FILE       write every click and key to FILE as it happens;\n"
    "                      FILE must not exist yet\n"
    "  --replay FILE       take clicks and keys from FILE ('click X Y', 'key CODE');\n"
    "                      when it runs out, go on live in the window if there is a display\n"
    "  --help              print this text\n";

struct command_line {
    std::string folder = "videos/";
    std::string skin_model_file = "statistics.bin";
    ui::operator_options operator_options;
    bool help = false;
};

struct usage_error : std::runtime_error {
    using std::runtime_error::runtime_error;
};

command_line parse_command_line(int argc, char** argv) {
    command_line line;
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        if (option == "--help") {
            line.help = true;
            continue;
        }
        std::string* target = option == "--videos"       ? &line.folder
                            : option == "--skin-model"   ? &line.skin_model_file
                            : option == "--record"       ? &line.operator_options.record_file
                            : option == "--replay"       ? &line.operator_options.replay_file
                                                         : nullptr;
        if (target == nullptr) throw usage_error("unknown argument '" + option + "'");
        if (i + 1 >= argc || argv[i + 1][0] == '\0') throw usage_error(option + " needs a value");
        *target = argv[++i];
    }
    return line;
}

}  // namespace

int main(int argc, char** argv) {
    command_line options;
    try {
        options = parse_command_line(argc, argv);
    } catch (const usage_error& e) {
        std::cerr << "lumeo: " << e.what() << "\n" << usage;
        return 2;
    }
    if (options.help) {
        std::cout << usage;
        return 0;
    }

    try {
        if (options.operator_options.replay_file.empty() && !ui::display_available())
            throw std::runtime_error(
                "no display for the window \"Test\"; use --replay FILE to run without one");

        tracker::lumeo_state state;
        state.folder = tracker::as_folder(options.folder);
        state.model = tracker::read_skin_model(options.skin_model_file);
        const auto entries = tracker::read_video_list(state.folder + "list.txt");
        ui::open_session(state.session, options.operator_options);

        for (const std::string& entry : entries) tracker::run_video(state, entry);
    } catch (const std::exception& e) {
        std::cout.flush();
        std::cerr << "lumeo: " << e.what() << std::endl;
        return 1;
    }
    return 0;
}
