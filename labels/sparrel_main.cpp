// sparrel INPUT OUTPUT: copies a label file without its garbage and silence lines.
#include <cstdio>
#include <exception>
#include <iostream>
#include <string>
#include <string_view>

#include "labels/garbage_filter.h"
#include "labels/label_file.h"
#include "labels/tool_status.h"

namespace {

constexpr std::string_view usage =
    "usage: sparrel INPUT OUTPUT\n"
    "Copies the label file INPUT to OUTPUT, leaving out every label line whose label\n"
    "is garbage, GARBAGE, silence or SILENCE. The copy ends at the first \".\" and\n"
    "gets the header \"#!MLF!#\" and \"*/full.lab\". OUTPUT may be INPUT itself; it is\n"
    "replaced only when the copy is complete.\n";

}  // namespace

int main(int argc, char** argv) {
    if (argc >= 2 && (std::string_view(argv[1]) == "--help" || std::string_view(argv[1]) == "-h")) {
        std::fputs(usage.data(), stdout);
        return 0;
    }
    if (argc < 3) {
        std::fputs("Invalid usage of the \"sparrel\" function!!!\n", stdout);
        return labels::failure_status;
    }
    const std::string input_file = argv[1];
    const std::string output_file = argv[2];

    base::FileBytes input;
    try {
        input = base::read_file_bytes(input_file);
    } catch (const std::exception& e) {
        return labels::cannot_open("sparrel", e);
    }

    try {
        base::OutputFile output(output_file);
        const std::string_view tail = labels::filter_garbage_and_silence(input.view(), output);
        output.commit();
        if (!tail.empty())
            std::cerr << "sparrel: " << input_file
                      << ": the last label line is incomplete and was not copied: " << tail << '\n';
    } catch (const std::exception& e) {
        return labels::cannot_open("sparrel", e);
    }
    return 0;
}
