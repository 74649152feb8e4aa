// Runs an executable as a child process with its own folder, environment and standard input,
// and collects its exit status and both output streams.
#pragma once

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <stdexcept>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace kavro::testing {

struct ChildResult {
    int Status = -1; ///< the exit status, or 128 + the signal that ended the child
    std::string Out; ///< standard output
    std::string Err; ///< standard error
};

class ChildProcess {
public:
    /// Starts `exe` with `args` in the folder `cwd`; `env` is the whole environment
    /// ("NAME=value" each). Standard input is `input` followed by its end. With `errOnTerminal`
    /// standard error is a terminal (a pseudo-terminal the test reads).
    ChildProcess(const std::string& exe, const std::vector<std::string>& args,
                 const std::string& cwd, const std::vector<std::string>& env,
                 std::string input = "", bool errOnTerminal = false)
        : input_(std::move(input)) {
        int in[2], out[2], err[2];
        if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0)
            throw std::runtime_error("pipe failed");
        if (errOnTerminal) {
            err[0] = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
            if (err[0] < 0 || grantpt(err[0]) != 0 || unlockpt(err[0]) != 0)
                throw std::runtime_error("no pseudo-terminal");
            err[1] = open(ptsname(err[0]), O_RDWR | O_NOCTTY | O_CLOEXEC);
            if (err[1] < 0) throw std::runtime_error("no pseudo-terminal");
        } else if (pipe2(err, O_CLOEXEC) != 0) {
            throw std::runtime_error("pipe failed");
        }
        std::vector<std::string> argStrings{exe};
        argStrings.insert(argStrings.end(), args.begin(), args.end());
        std::vector<char*> argv, envp;
        for (auto& a : argStrings)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        std::vector<std::string> envStrings = env;
        for (auto& e : envStrings)
            envp.push_back(e.data());
        envp.push_back(nullptr);

        pid_ = fork();
        if (pid_ < 0) throw std::runtime_error("fork failed");
        if (pid_ == 0) {
            dup2(in[0], 0);
            dup2(out[1], 1);
            dup2(err[1], 2);
            signal(SIGPIPE, SIG_DFL);
            if (chdir(cwd.c_str()) != 0) _exit(126);
            execve(exe.c_str(), argv.data(), envp.data());
            _exit(127);
        }
        close(in[0]);
        close(out[1]);
        close(err[1]);
        inFd_ = in[1];
        outFd_ = out[0];
        errFd_ = err[0];
        if (input_.empty()) CloseInput();
    }
    ~ChildProcess() {
        if (pid_ > 0 && !finished_) {
            kill(pid_, SIGKILL);
            Finish();
        }
    }
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    pid_t Pid() const { return pid_; }

    /// Feeds the rest of the input, reads both streams to their ends and waits for the child.
    /// A child still running after `timeoutMs` (-1: no limit) is killed (status 128 + SIGKILL).
    ChildResult Finish(int timeoutMs = -1) {
        ChildResult result;
        std::size_t written = 0;
        const auto deadline =
            std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        while (outFd_ >= 0 || errFd_ >= 0) {
            int wait = -1;
            if (timeoutMs >= 0) {
                const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                    deadline - std::chrono::steady_clock::now());
                if (left.count() <= 0) {
                    kill(pid_, SIGKILL);
                    timeoutMs = -1;
                } else {
                    wait = static_cast<int>(left.count());
                }
            }
            pollfd fds[3];
            nfds_t n = 0;
            if (outFd_ >= 0) fds[n++] = {outFd_, POLLIN, 0};
            if (errFd_ >= 0) fds[n++] = {errFd_, POLLIN, 0};
            if (inFd_ >= 0) fds[n++] = {inFd_, POLLOUT, 0};
            if (poll(fds, n, wait) < 0) {
                if (errno == EINTR) continue;
                break;
            }
            for (nfds_t i = 0; i < n; ++i) {
                if (fds[i].revents == 0) continue;
                if (fds[i].fd == inFd_) {
                    const ssize_t w =
                        write(inFd_, input_.data() + written, input_.size() - written);
                    if (w > 0) written += static_cast<std::size_t>(w);
                    if (w < 0 || written == input_.size()) CloseInput();
                    continue;
                }
                char buffer[65536];
                const ssize_t r = read(fds[i].fd, buffer, sizeof buffer);
                int& fd = fds[i].fd == outFd_ ? outFd_ : errFd_;
                std::string& text = fds[i].fd == outFd_ ? result.Out : result.Err;
                if (r > 0) {
                    text.append(buffer, static_cast<std::size_t>(r));
                } else {
                    close(fd);
                    fd = -1;
                }
            }
        }
        CloseInput();
        int status = 0;
        while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
        }
        finished_ = true;
        result.Status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        return result;
    }

private:
    void CloseInput() {
        if (inFd_ >= 0) close(inFd_);
        inFd_ = -1;
    }

    std::string input_;
    pid_t pid_ = -1;
    int inFd_ = -1, outFd_ = -1, errFd_ = -1;
    bool finished_ = false;
};

} // namespace kavro::testing
