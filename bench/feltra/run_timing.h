#pragma once
// Timing of whole program runs for the feltra benchmarks: wall time and the
// processor time of the child processes, the best of several runs kept.
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>

struct run_times {
    double wall = 1e300;
    double processor = 1e300;
};

inline double processor_seconds_of_children() {
    rusage usage{};
    ::getrusage(RUSAGE_CHILDREN, &usage);
    auto seconds = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

inline double wall_seconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Runs the shell command in dir and keeps its times when they are the best yet.
inline void time_run(run_times& best, const std::filesystem::path& dir, const std::string& command) {
    const double processor = processor_seconds_of_children();
    const double wall = wall_seconds();
    const int status = std::system(("cd '" + dir.string() + "' && " + command + " >console.txt 2>errors.txt").c_str());
    best.wall = std::min(best.wall, wall_seconds() - wall);
    best.processor = std::min(best.processor, processor_seconds_of_children() - processor);
    if (status != 0) throw std::runtime_error(command + " failed; see " + (dir / "errors.txt").string());
}
