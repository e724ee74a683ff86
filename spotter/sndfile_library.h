#pragma once
// libsndfile, loaded when audio is first read rather than when korvid starts:
// it brings a dozen codec libraries with it, and loading them took longer
// than korvid's whole reading of an HTK speech file.
#include <sndfile.h>

namespace spotter {

struct sndfile_library {
    decltype(&::sf_open_fd) open_fd;
    decltype(&::sf_open_virtual) open_virtual;
    decltype(&::sf_readf_double) readf_double;
    decltype(&::sf_close) close;
    decltype(&::sf_error) error;
    decltype(&::sf_strerror) strerror;
};

// The library, loaded on first use. Throws base::file_error naming it and
// the reason when it cannot be loaded.
const sndfile_library& sndfile();

}  // namespace spotter
