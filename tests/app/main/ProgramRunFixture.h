// The program run as its own process on a copy of the demo folder under a
// fresh home folder, with the environment a test gives; what it wrote on
// stderr, its exit code and how long it took. PROGRAM, DEMO_DIR and
// BAD_DATA_DIR (the folder of the test's own "system.pkg" variants) come from
// the build.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <thread>

namespace fs = std::filesystem;

using Clock = std::chrono::steady_clock;

// The user the Steam stand-in signs in when no folder gives another.
inline constexpr const char* kUserFolder = "Documents/Tollwick/Orlendrim Duskmere Glasswyrd HD/76561198000000001";

inline std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

struct SRun {
    bool bExited = false;  // ended by itself (not killed by a signal)
    int iExitCode = -1;
    std::string sErrors;  // what it wrote on stderr
    double fSeconds = 0.0;
};

class ProgramRunFixture : public ::testing::Test {
protected:
    void SetUp() override {
        const ::testing::TestInfo* pInfo = ::testing::UnitTest::GetInstance()->current_test_info();
        m_dir = fs::current_path() / "runs" / pInfo->name();
        fs::remove_all(m_dir);
        m_home = (m_dir / "home").string();
        m_game = m_dir / "game";
        fs::create_directories(m_home);
        fs::create_directories(m_game);
    }
    void TearDown() override { fs::remove_all(m_dir); }

    void CopyDemo() { fs::copy(DEMO_DIR, m_game, fs::copy_options::recursive); }
    void UseSystemPackage(const char* szBad) {
        fs::copy_file(fs::path(BAD_DATA_DIR) / szBad / "system.pkg", m_game / "system.pkg",
                      fs::copy_options::overwrite_existing);
    }
    fs::path Config() const { return m_dir / "home" / kUserFolder / "l_config.ini"; }
    void PutConfig(const std::string& text) {
        fs::create_directories(Config().parent_path());
        std::ofstream(Config(), std::ios::binary) << text;
    }

    // Starts the program in the game folder; a null value unsets a variable.
    pid_t Start(std::map<std::string, const char*> env) {
        env["HOME"] = m_home.c_str();
        env.emplace("LOCAL_STEAM_DIR", nullptr);
        const std::string errors = (m_dir / "stderr.txt").string();
        // A log left by an earlier run would satisfy WaitForOutput before this run has begun.
        std::error_code ignored;
        fs::remove(errors, ignored);
        m_start = Clock::now();
        const pid_t pid = ::fork();
        if (pid != 0) return pid;
        for (const auto& [name, value] : env) {
            if (value != nullptr) {
                ::setenv(name.c_str(), value, 1);
            } else {
                ::unsetenv(name.c_str());
            }
        }
        const int fd = ::open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd < 0 || ::dup2(fd, 2) < 0 || ::chdir(m_game.c_str()) != 0) ::_exit(127);
        const int out = ::open("/dev/null", O_WRONLY);
        if (out >= 0) ::dup2(out, 1);
        ::execl(PROGRAM, PROGRAM, static_cast<char*>(nullptr));
        ::_exit(127);
    }
    // Waits for the program's end; kills it (and fails) after the time limit.
    SRun Wait(pid_t pid, double fLimitSeconds = 240.0) {
        SRun run;
        int iStatus = 0;
        for (;;) {
            const pid_t done = ::waitpid(pid, &iStatus, WNOHANG);
            run.fSeconds = std::chrono::duration<double>(Clock::now() - m_start).count();
            if (done == pid) break;
            if (run.fSeconds > fLimitSeconds) {
                ::kill(pid, SIGKILL);
                ::waitpid(pid, &iStatus, 0);
                ADD_FAILURE() << "the program did not end within " << fLimitSeconds << " s";
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        run.bExited = WIFEXITED(iStatus);
        run.iExitCode = run.bExited ? WEXITSTATUS(iStatus) : -1;
        run.sErrors = ReadAll(m_dir / "stderr.txt");
        return run;
    }
    SRun Run(std::map<std::string, const char*> env = {{"HEADLESS_FRAMES", "5"}}) { return Wait(Start(env)); }
    // Waits until the running program has written the text on stderr; false after the time limit.
    bool WaitForOutput(const std::string& text, double fLimitSeconds = 240.0) const {
        const Clock::time_point limit =
            Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(fLimitSeconds));
        while (Clock::now() < limit) {
            if (ReadAll(m_dir / "stderr.txt").find(text) != std::string::npos) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return false;
    }

    fs::path m_dir;
    fs::path m_game;
    std::string m_home;
    Clock::time_point m_start;
};

inline bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }
