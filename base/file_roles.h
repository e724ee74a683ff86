#pragma once
// The files a run will read and write, each with what it is, declared before
// anything is written, so that no output can replace one of the inputs or
// another output:
//
//   base::file_roles files;
//   base::add_input(files, "reference", "ref.mlf");
//   base::add_output(files, "result file", "ref.mlf");
//   base::refuse_overlaps(files);
//   // file_error "result file ref.mlf is the reference ref.mlf; nothing written"
//
// Two names are one file when they reach it however they are spelled: the
// same path, a symbolic or hard link, "." and "..". A name that exists counts
// by the device and inode of the regular file it leads to; a name that does
// not exist yet by the path it would be created at, links and ".." resolved.
// "-" stands for standard input as an input and standard output as an
// output. Terminals, /dev/null, FIFOs and sockets never count as one file
// with anything: writing them replaces nothing.
#include <filesystem>
#include <string>
#include <vector>

namespace base {

struct declared_file {
    std::string role;             // what it is, for messages: "speech file", "template"
    std::filesystem::path path;
    std::string shown;            // how messages name it; the path when empty
    // An input that an output may replace by a complete new file (a filter
    // whose OUTPUT may be its INPUT). Written in place, it is still refused.
    bool replaceable = false;
};

struct file_roles {
    std::vector<declared_file> inputs;
    std::vector<declared_file> outputs;
};

// Declares a file; the reference stays valid until the next declaration.
declared_file& add_input(file_roles& files, std::string role, std::filesystem::path path);
declared_file& add_output(file_roles& files, std::string role, std::filesystem::path path);

// Throws base::file_error for the first output (in the order declared) that
// is one of the inputs, "OUTPUT-ROLE NAME is the INPUT-ROLE NAME; nothing
// written", or an output declared before it, "OUTPUT-ROLE NAME is also the
// OUTPUT-ROLE NAME; nothing written".
void refuse_overlaps(const file_roles& files);

// Whether two names reach one file as refuse_overlaps counts it ("-" aside):
// for the checks a program makes on a name it meets during the run.
bool reach_same_file(const std::filesystem::path& a, const std::filesystem::path& b);

}  // namespace base
