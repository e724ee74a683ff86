// make_samples DIR: writes the demo data of every program under DIR.
#include "samples/samples.h"

#include "base/command_line.h"

#include <exception>
#include <iostream>

// Checks the command line, then runs the four sample writers in turn, each in its own subfolder.
// An exception from one skips the rest and gives the failure status, while files already written
// stay on disk.
int main(int argc, char** argv) {
    base::CommandLine cl("make_samples", "DIR",
                         "Writes the deterministic sample data of every program into subfolders of DIR\n"
                         "(labels/, spotter/, renderer/, tracker/), creating them as needed.");
    cl.positionals(1);
    if (const auto status = cl.parse(argc, argv)) return *status;
    // Must come before the [0] below, which needs an argument to be there.
    if (cl.positional_args().empty()) return cl.usage_failure("needs the folder DIR");
    try {
        const std::filesystem::path dir = cl.positional_args()[0];
        make_label_samples(dir / "labels");
        make_spotter_samples(dir / "spotter");
        make_renderer_samples(dir / "renderer");
        make_tracker_samples(dir / "tracker");
    } catch (const std::exception& e) {
        std::cerr << "make_samples: " << e.what() << '\n';
        return base::exit_failure;
    }
    return base::exit_success;
}
