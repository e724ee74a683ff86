// korvid_literal [speech [result]]: the keyword spotter computed cell by cell,
// the reference that korvid's output is compared with.
#include "base/command_line.h"
#include "base/output_file.h"
#include "spotter/testing/literal_spotter.h"
#include "spotter/templates.h"

#include <exception>
#include <iostream>

int main(int argc, char** argv) {
    base::CommandLine cl("korvid_literal", "[speech [result]]",
                         "The keyword spotter computed cell by cell, for comparison with korvid;\n"
                         "templates come from the working directory.");
    cl.positionals(2);
    if (const auto status = cl.parse(argc, argv)) return *status;
    const auto& args = cl.positional_args();
    try {
        // The arguments are told apart by position alone: a single one names the speech file, and
        // the output then goes to "result". Choosing another output therefore means naming the
        // speech file too.
        const spotter::feature_seq speech = spotter::read_htk_file(args.size() > 0 ? args[0] : "speech.mfc");
        const std::vector<spotter::feature_seq> templates = spotter::load_templates("", nullptr);
        // The spotting finishes before write_file is entered, so an exception while loading or
        // spotting leaves an earlier result file as it was. Callers must check the exit status
        // before comparing it.
        base::write_file(args.size() > 1 ? args[1] : "result", spotter::literal::spot(speech, templates));
        return base::exit_success;
    } catch (const std::exception& e) {
        std::cerr << "korvid_literal: " << e.what() << '\n';
        return base::exit_failure;
    }
}
