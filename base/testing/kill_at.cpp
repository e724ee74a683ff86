// kill_at SYSCALL N PROGRAM [ARGS...]: runs PROGRAM and kills it with SIGKILL
// when one of its threads enters the Nth call of SYSCALL, before the call
// does anything; then ends by SIGKILL itself, so that a caller sees the
// program killed. Otherwise ends as the program did.
//
// The program runs under a seccomp filter that hands only the chosen call to
// this process (a user notification); every other call runs at full speed,
// which a tracer stopping at every call would not allow.
//
// Calls on a descriptor (write, fsync, fdatasync) count only when it names a
// regular file: the runtime of a sanitizer build writes to pipes of its own,
// which would otherwise move the Nth call to another place in the program.
#include <algorithm>
#include <array>
#include <cerrno>
#include <csignal>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <poll.h>
#include <string>
#include <string_view>
#include <sys/ioctl.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

struct named_call {
    std::string_view name;
    int number;
};

// The calls the tests stop programs at.
constexpr std::array<named_call, 6> calls{{
    {"write", SYS_write},
    {"fsync", SYS_fsync},
    {"fdatasync", SYS_fdatasync},
    {"rename", SYS_rename},
    {"renameat", SYS_renameat},
    {"renameat2", SYS_renameat2},
}};

[[noreturn]] void fail(const char* what) {
    std::fprintf(stderr, "kill_at: %s: %s\n", what, std::strerror(errno));
    std::exit(125);
}

// In the child: installs the filter and returns its listener descriptor.
int install_filter(int number) {
    sock_filter code[] = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, static_cast<unsigned>(number), 0, 1),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_USER_NOTIF),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
    };
    sock_fprog program{static_cast<unsigned short>(sizeof code / sizeof code[0]), code};
    if (::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0) fail("no_new_privs");
    const long fd = ::syscall(SYS_seccomp, SECCOMP_SET_MODE_FILTER, SECCOMP_FILTER_FLAG_NEW_LISTENER, &program);
    if (fd < 0) fail("seccomp");
    return static_cast<int>(fd);
}

void send_descriptor(int socket, int fd) {
    char byte = 0;
    iovec io{&byte, 1};
    alignas(cmsghdr) char space[CMSG_SPACE(sizeof(int))] = {};
    msghdr message{};
    message.msg_iov = &io;
    message.msg_iovlen = 1;
    message.msg_control = space;
    message.msg_controllen = sizeof space;
    cmsghdr* header = CMSG_FIRSTHDR(&message);
    header->cmsg_level = SOL_SOCKET;
    header->cmsg_type = SCM_RIGHTS;
    header->cmsg_len = CMSG_LEN(sizeof(int));
    std::memcpy(CMSG_DATA(header), &fd, sizeof fd);
    if (::sendmsg(socket, &message, 0) != 1) fail("sendmsg");
}

int receive_descriptor(int socket) {
    char byte = 0;
    iovec io{&byte, 1};
    alignas(cmsghdr) char space[CMSG_SPACE(sizeof(int))] = {};
    msghdr message{};
    message.msg_iov = &io;
    message.msg_iovlen = 1;
    message.msg_control = space;
    message.msg_controllen = sizeof space;
    if (::recvmsg(socket, &message, 0) != 1) fail("recvmsg");
    const cmsghdr* header = CMSG_FIRSTHDR(&message);
    if (!header || header->cmsg_type != SCM_RIGHTS) fail("no descriptor received");
    int fd = -1;
    std::memcpy(&fd, CMSG_DATA(header), sizeof fd);
    return fd;
}

bool takes_descriptor(int number) { return number == SYS_write || number == SYS_fsync || number == SYS_fdatasync; }

// Whether the call counts: a call on a descriptor only when it names a
// regular file of the calling process.
bool counts(const seccomp_notif& call) {
    if (!takes_descriptor(call.data.nr)) return true;
    const std::string fd = "/proc/" + std::to_string(call.pid) + "/fd/" + std::to_string(call.data.args[0]);
    struct stat info {};
    return ::stat(fd.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// Lets every matching call go on until the Nth that counts, at which the
// program is killed. Returns when the program has gone (the listener then
// fails).
void supervise(int listener, pid_t child, long nth) {
    seccomp_notif_sizes sizes{};
    if (::syscall(SYS_seccomp, SECCOMP_GET_NOTIF_SIZES, 0, &sizes) != 0) fail("notification sizes");
    // The kernel may use bigger records than these headers know.
    void* request = std::calloc(1, std::max<std::size_t>(sizes.seccomp_notif, sizeof(seccomp_notif)));
    void* response = std::calloc(1, std::max<std::size_t>(sizes.seccomp_notif_resp, sizeof(seccomp_notif_resp)));
    if (!request || !response) fail("memory");
    for (long seen = 0;;) {
        pollfd ready{listener, POLLIN, 0};
        if (::poll(&ready, 1, -1) < 0) {
            if (errno == EINTR) continue;
            fail("poll");
        }
        if (!(ready.revents & POLLIN)) return;  // no process left under the filter
        std::memset(request, 0, sizes.seccomp_notif);
        if (::ioctl(listener, SECCOMP_IOCTL_NOTIF_RECV, request) != 0) {
            if (errno == EINTR) continue;
            return;  // no process left under the filter
        }
        if (counts(*static_cast<seccomp_notif*>(request)) && ++seen == nth) {
            ::kill(child, SIGKILL);
            continue;
        }
        auto* answer = static_cast<seccomp_notif_resp*>(response);
        std::memset(answer, 0, sizes.seccomp_notif_resp);
        answer->id = static_cast<seccomp_notif*>(request)->id;
        answer->flags = SECCOMP_USER_NOTIF_FLAG_CONTINUE;
        ::ioctl(listener, SECCOMP_IOCTL_NOTIF_SEND, answer);  // fails only if the caller has gone
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fputs("usage: kill_at SYSCALL N PROGRAM [ARGS...]\n", stderr);
        return 125;
    }
    int number = -1;
    for (const named_call& c : calls)
        if (c.name == argv[1]) number = c.number;
    const long nth = std::strtol(argv[2], nullptr, 10);
    if (number < 0 || nth < 1) {
        std::fprintf(stderr, "kill_at: cannot stop at call %s number %s\n", argv[1], argv[2]);
        return 125;
    }
    int sockets[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, sockets) != 0) fail("socketpair");
    const pid_t child = ::fork();
    if (child < 0) fail("fork");
    if (child == 0) {
        ::close(sockets[0]);
        const int listener = install_filter(number);
        send_descriptor(sockets[1], listener);
        ::close(listener);
        ::execvp(argv[3], argv + 3);
        fail(argv[3]);
    }
    ::close(sockets[1]);
    const int listener = receive_descriptor(sockets[0]);
    ::close(sockets[0]);
    supervise(listener, child, nth);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0)
        if (errno != EINTR) fail("waitpid");
    if (WIFSIGNALED(status)) {
        std::signal(WTERMSIG(status), SIG_DFL);
        ::raise(WTERMSIG(status));
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : 125;
}
