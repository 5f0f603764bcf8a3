// Drives a program in a real terminal: a private tmux server, one session of
// a fixed size, keys sent with send-keys and the screen read with capture-pane.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

class TmuxSession {
  public:
    // Starts `command` (run by sh) in a session of width x height. The exit
    // code of the command is written to a file so that a test can read it;
    // the shell then stays, so the terminal's state can still be read.
    TmuxSession(const std::string& command, const std::string& workDir, int width = 80,
                int height = 25, const std::string& term = "tmux-256color") {
        char sock[] = "/tmp/bbsview_tmux_XXXXXX";
        int fd = ::mkstemp(sock);
        if (fd >= 0) {
            ::close(fd);
            ::unlink(sock);
        }
        socket_ = sock;
        exitFile_ = socket_ + ".exit";
        // The program remembers the issues it opens: a run in a test keeps
        // them in a folder of its own, never in the user's home. A command
        // may name another for a test of its own.
        stateDir_ = socket_ + ".state";
        std::filesystem::create_directory(stateDir_);
        std::string wrapped = "cd " + Quote(workDir) +
                              " && export XDG_STATE_HOME=" + Quote(stateDir_) + " && TERM=" + term +
                              " LANG=C.UTF-8 " + command + "; echo $? > " + Quote(exitFile_) +
                              "; exec sleep 600";
        Tmux("-f /dev/null new-session -d -x " + std::to_string(width) + " -y " +
             std::to_string(height) + " " + Quote("sh -c " + Quote(wrapped)));
    }
    ~TmuxSession() {
        Tmux("kill-server");
        std::filesystem::remove(socket_);
        std::filesystem::remove(exitFile_);
        std::error_code ignored;
        std::filesystem::remove_all(stateDir_, ignored);
    }
    TmuxSession(const TmuxSession&) = delete;
    TmuxSession& operator=(const TmuxSession&) = delete;

    // Key names as tmux knows them ("Enter", "M-x", "F10", "Escape").
    void Keys(const std::string& keys) { Tmux("send-keys -t 0 " + keys); }
    void Literal(const std::string& text) { Tmux("send-keys -t 0 -l " + Quote(text)); }

    std::string Screen() { return Tmux("capture-pane -p -t 0"); }
    // The screen with its colours and video attributes as escape sequences.
    std::string ScreenWithAttributes() { return Tmux("capture-pane -p -e -t 0"); }
    std::string Display(const std::string& format) {
        std::string out = Tmux("display -p -t 0 " + Quote(format));
        while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
        return out;
    }

    // Polls the screen until the text shows; false after the timeout.
    bool WaitFor(const std::string& text, int timeoutMs = 5000) {
        return Poll(timeoutMs, [&] { return Screen().find(text) != std::string::npos; });
    }
    bool WaitGone(const std::string& text, int timeoutMs = 5000) {
        return Poll(timeoutMs, [&] { return Screen().find(text) == std::string::npos; });
    }

    // The command's exit code once it has ended; -1 after the timeout.
    int WaitExit(int timeoutMs = 5000) {
        int code = -1;
        Poll(timeoutMs, [&] {
            std::ifstream in(exitFile_);
            return static_cast<bool>(in >> code);
        });
        return code;
    }

    // Ends the tmux server, and with it the terminal of every pane, as when
    // the user's terminal goes away.
    void CloseTerminal() { Tmux("kill-server"); }

    // The process id of the program running in the pane's shell.
    std::string PanePid() { return Display("#{pane_pid}"); }

  private:
    template <typename F>
    static bool Poll(int timeoutMs, F done) {
        auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        for (;;) {
            if (done()) return true;
            if (std::chrono::steady_clock::now() > end) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }

    static std::string Quote(const std::string& s) {
        std::string out = "'";
        for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
        return out + "'";
    }

    std::string Tmux(const std::string& args) {
        std::string cmd = "tmux -S " + Quote(socket_) + " " + args + " 2>/dev/null";
        std::string out;
        if (FILE* p = ::popen(cmd.c_str(), "r")) {
            char buf[4096];
            size_t n;
            while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
            ::pclose(p);
        }
        return out;
    }

    std::string socket_;
    std::string exitFile_;
    std::string stateDir_;
};
