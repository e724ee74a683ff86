/*
 * Ties a directory's life to that of an object; file contents go through it in binary, so bytes
 * come back as they were written.
 */
#pragma once
// A fresh temporary directory per test, removed afterwards, so tests can run
// side by side.
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

#include <stdlib.h>

namespace renderer {

struct test_dir {
    std::filesystem::path path;

    test_dir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "feltra-test-XXXXXX").string();
        // mkdtemp replaces the X's in place, so `pattern` then holds the real path.
        if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot create " + pattern);
        path = pattern;
    }
    ~test_dir() {
        // The error_code overload keeps a failed removal from throwing out of the destructor.
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
    test_dir(const test_dir&) = delete;
    test_dir& operator=(const test_dir&) = delete;

    void write(const std::string& name, const std::string& content) const {
        std::ofstream(path / name, std::ios::binary) << content;
    }
    std::string read(const std::string& name) const {
        std::ifstream in(path / name, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
};

}  // namespace renderer
