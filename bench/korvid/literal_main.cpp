// korvid_literal [speech [result]]: the keyword spotter computed cell by cell,
// the reference that korvid's output is compared with.
#include "literal_spotter.h"
#include "spotter/templates.h"

#include <fstream>
#include <iostream>

int main(int argc, char** argv) {
    try {
        const feature_seq speech = read_htk_file(argc > 1 ? argv[1] : "speech.mfc");
        const std::vector<feature_seq> templates = load_templates("", nullptr);
        std::ofstream(argc > 2 ? argv[2] : "result") << literal::spot(speech, templates);
        return 0;
    } catch (const std::exception& e) {
        std::cerr << "korvid_literal: " << e.what() << '\n';
        return 1;
    }
}
