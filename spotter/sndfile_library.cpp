/*
 * Binds the libsndfile functions by name at run time and hands them out as one table of pointers.
 * A missing library or function ends in refuse(), so callers never see a half-filled table.
 */
#include "spotter/sndfile_library.h"

#include "base/messages.h"

#include <dlfcn.h>
#include <string>

namespace spotter {
namespace {

constexpr const char* library_name = "libsndfile.so.1";

[[noreturn]] void refuse(const std::string& why) {
    throw base::file_error(std::string("cannot load ") + library_name + ", which korvid reads audio with: " + why);
}

template <typename Function>
void resolve(void* handle, const char* symbol, Function& to) {
    void* found = ::dlsym(handle, symbol);
    if (!found) refuse(std::string("it lacks ") + symbol);
    to = reinterpret_cast<Function>(found);
}

sndfile_library load() {
    // RTLD_NOW makes unresolved symbols fail here, not in the middle of a later call.
    void* handle = ::dlopen(library_name, RTLD_NOW | RTLD_LOCAL);
    if (!handle) refuse(::dlerror());
    sndfile_library lib{};
    resolve(handle, "sf_open_fd", lib.open_fd);
    resolve(handle, "sf_open_virtual", lib.open_virtual);
    resolve(handle, "sf_readf_double", lib.readf_double);
    resolve(handle, "sf_close", lib.close);
    resolve(handle, "sf_error", lib.error);
    resolve(handle, "sf_strerror", lib.strerror);
    return lib;  // the library stays loaded until the program ends
}

}  // namespace

const sndfile_library& sndfile() {
    // Initialised once, even with several threads calling; if load() throws, the next call tries
    // again.
    static const sndfile_library lib = load();
    return lib;
}

}  // namespace spotter
