// korvid_measure [--] COMMAND [ARGS...]: runs the command and prints its wall
// time, processor time (user and system, all threads) and peak resident
// memory, as "seconds S", "cpu_seconds C" and "max_rss_kb K". Processor time
// varies less than wall time on a machine that is busy with other work.
#include "base/command_line.h"

#include <chrono>
#include <cstdio>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

int main(int argc, char** argv) {
    base::CommandLine cl("korvid_measure", "[--] COMMAND [ARGS...]",
                         "Runs COMMAND and prints its wall time, processor time and peak resident\nmemory.\n"
                         "Put -- before a command whose arguments begin with '-'.");
    cl.positionals(std::size_t(-1));
    if (const auto status = cl.parse(argc, argv)) return *status;
    if (cl.positional_args().empty()) return cl.usage_failure("needs a COMMAND to run");
    std::vector<char*> command;
    for (const std::string& word : cl.positional_args()) command.push_back(const_cast<char*>(word.c_str()));
    command.push_back(nullptr);
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        execvp(command[0], command.data());
        std::perror(command[0]);
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    if (pid < 0 || wait4(pid, &status, 0, &usage) < 0) {
        std::perror("korvid_measure");
        return 1;
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const double cpu = double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                       double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    std::printf("seconds %.4f\ncpu_seconds %.4f\nmax_rss_kb %ld\n", seconds, cpu, usage.ru_maxrss);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
}
