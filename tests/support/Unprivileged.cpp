/*
 * Runs a test body without privileges. As root it forks: the child drops to kUnprivilegedId, runs
 * the body and writes a verdict byte plus any failure text into a pipe. The parent reads until the
 * pipe closes or the time limit passes, kills the child on timeout, reaps it and turns the reply
 * into a gtest AssertionResult. Without root, the body runs in this process under the same rule
 * that an empty text means success.
 */
#include "Unprivileged.h"

#include <cerrno>
#include <cstring>
#include <exception>
#include <grp.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Built right after the failing call so that errno still belongs to that call.
std::string systemError(const char* what) {
    return std::string(what) + ": " + std::strerror(errno);
}

// What body says, with an exception turned into its text.
std::string runBody(const std::function<std::string()>& body) {
    // Every exception becomes failure text, so nothing unwinds out of the child past runChild.
    try {
        return body();
    } catch (const std::exception& e) {
        return std::string("exception: ") + e.what();
    } catch (...) {
        return "an exception that is not a std::exception";
    }
}

// In the child: the drop to the unprivileged user, checked; empty when it worked.
std::string dropPrivileges() {
    const uid_t uid = kUnprivilegedId;
    const gid_t gid = kUnprivilegedId;
    // Supplementary groups go first and the group before the user, because once setuid has dropped
    // root the process can no longer change its groups or group id.
    if (::setgroups(0, nullptr) != 0) return systemError("setgroups");
    if (::setgid(gid) != 0) return systemError("setgid");
    if (::setuid(uid) != 0) return systemError("setuid");
    // Real and effective ids are both checked, beyond the return codes of the calls above.
    if (::getuid() != uid || ::geteuid() != uid || ::getgid() != gid || ::getegid() != gid)
        return "the user or group ids did not change";
    if (::getgroups(0, nullptr) != 0) return "supplementary groups are left";
    // If setuid(0) succeeds here the drop could be undone, and that counts as a failure.
    if (::setuid(0) == 0) return "the child could become root again";
    return {};
}

// Writes until every byte is out and retries on EINTR; on any other error or a zero-byte write it
// stops quietly, and the parent then sees a short or empty reply.
void writeAll(int fd, const std::string& text) {
    const char* at = text.data();
    size_t left = text.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, at, left);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        at += n;
        left -= size_t(n);
    }
}

// The child's side: never returns, and leaves the test program's state (exit handlers, buffered
// output, gtest's results) to the parent.
[[noreturn]] void runChild(int fd, const std::function<std::string()>& body) {
    // When the drop fails the body is never run, and the failure text says why.
    std::string failure = dropPrivileges();
    if (!failure.empty())
        failure = "could not become user " + std::to_string(kUnprivilegedId) + ": " + failure;
    else
        failure = runBody(body);
    // One byte for the verdict, so that a child that dies early reads as neither.
    writeAll(fd, (failure.empty() ? "+" : "-") + failure);
    ::close(fd);
    ::_exit(0);
}

// Describes a wait status for the no-answer failure; a child ended by a signal reads as "was
// killed by signal" followed by strsignal's name for it.
std::string statusText(int status) {
    if (WIFEXITED(status)) return "exited with status " + std::to_string(WEXITSTATUS(status));
    if (WIFSIGNALED(status)) return std::string("was killed by signal ") + ::strsignal(WTERMSIG(status));
    return "ended with wait status " + std::to_string(status);
}

} // namespace

testing::AssertionResult runUnprivileged(const std::function<std::string()>& body,
                                         std::chrono::seconds limit) {
    // Without root no drop is possible or needed, so body runs in this process and its gtest
    // assertions count.
    if (::geteuid() != 0) {
        const std::string failure = runBody(body);
        if (failure.empty()) return testing::AssertionSuccess();
        return testing::AssertionFailure() << failure;
    }

    int fds[2];
    if (::pipe(fds) != 0) return testing::AssertionFailure() << systemError("pipe");
    const pid_t pid = ::fork();
    // errno is captured before the closes below, which could change it.
    if (pid < 0) {
        const std::string failure = systemError("fork");
        ::close(fds[0]);
        ::close(fds[1]);
        return testing::AssertionFailure() << failure;
    }
    // Each side closes the pipe end it does not use; the parent must also close its copy of the
    // write end, or read would never see end of file; runChild never returns, so only the parent
    // goes past this block.
    if (pid == 0) {
        ::close(fds[0]);
        runChild(fds[1], body);
    }
    ::close(fds[1]);

    // The reply ends when the child closes its end, normally by exiting.
    std::string reply;
    bool timedOut = false;
    // One deadline covers the whole read, so many small chunks cannot stretch the wait beyond
    // limit.
    const auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        // The remaining time is worked out again on each pass; at zero milliseconds or less it
        // counts as a timeout.
        if (left.count() <= 0) {
            timedOut = true;
            break;
        }
        pollfd wait{fds[0], POLLIN, 0};
        const int ready = ::poll(&wait, 1, int(left.count()));
        if (ready < 0 && errno == EINTR) continue;
        // poll returning 0 means the time ran out; any other poll error ends the reading without a
        // timeout.
        if (ready <= 0) {
            timedOut = ready == 0;
            break;
        }
        char chunk[4096];
        const ssize_t n = ::read(fds[0], chunk, sizeof chunk);
        if (n < 0 && errno == EINTR) continue;
        // A read of 0 is end of file: the child has closed its end.
        if (n <= 0) break;
        reply.append(chunk, size_t(n));
    }
    ::close(fds[0]);
    // Only a child that timed out is killed; any other child is expected to exit by itself, and
    // waitpid blocks until it has.
    if (timedOut) ::kill(pid, SIGKILL);
    int status = 0;
    // An interrupted wait is retried so that the child is reaped.
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }

    if (timedOut)
        return testing::AssertionFailure()
               << "the unprivileged run did not end within " << limit.count() << " s; it was killed";
    // An empty reply means the child ended before it wrote its verdict byte.
    if (reply.empty())
        return testing::AssertionFailure()
               << "the unprivileged run gave no answer: it " << statusText(status);
    // A '+' byte is success; after a '-' comes the failure text.
    if (reply[0] == '+') return testing::AssertionSuccess();
    return testing::AssertionFailure() << "as user " << kUnprivilegedId << ": " << reply.substr(1);
}
