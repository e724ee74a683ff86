// make_samples DIR: writes the demo data of every program under DIR.
#include "samples.h"

#include <exception>
#include <iostream>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: make_samples DIR\n";
        return 2;
    }
    try {
        const std::filesystem::path dir = argv[1];
        make_label_samples(dir / "labels");
        make_spotter_samples(dir / "spotter");
        make_renderer_samples(dir / "renderer");
        make_tracker_samples(dir / "tracker");
    } catch (const std::exception& e) {
        std::cerr << "make_samples: " << e.what() << '\n';
        return 1;
    }
    return 0;
}
