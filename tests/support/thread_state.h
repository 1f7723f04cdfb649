// Whether another thread of the test sleeps in a system call, for tests that must look at
// a state while the code under test waits (for a lock, a terminal, a mark) without
// guessing how long that takes: /proc shows the call a sleeping thread is in.
#pragma once

#include <sys/syscall.h>
#include <sys/types.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <string>
#include <thread>

namespace hw::test {

// The id of the thread that calls it, for sleepsIn().
inline pid_t threadId() { return static_cast<pid_t>(::syscall(SYS_gettid)); }

// True once thread `tid` (0 until it has said it) sleeps in one of `calls`; false after
// `limit`, a safety stop for code that never waits.
inline bool sleepsIn(const std::atomic<pid_t>& tid, std::initializer_list<long> calls,
                     std::chrono::milliseconds limit = std::chrono::milliseconds(10000))
{
    const auto stop = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < stop) {
        if (const pid_t t = tid.load()) {
            const std::string task = "/proc/self/task/" + std::to_string(t);
            long call = -1;
            char state = '?';
            if (std::FILE* f = std::fopen((task + "/syscall").c_str(), "r")) {
                if (std::fscanf(f, "%ld", &call) != 1) call = -1;
                std::fclose(f);
            }
            if (std::FILE* f = std::fopen((task + "/stat").c_str(), "r")) {
                // pid (comm) state ...: the comm may hold blanks, so read past its ')'.
                char line[512] = {};
                if (std::fgets(line, sizeof line, f))
                    if (const char* close = std::strrchr(line, ')')) state = close[2];
                std::fclose(f);
            }
            if (state == 'S')
                for (long c : calls)
                    if (c == call) return true;
        }
        std::this_thread::yield();
    }
    return false;
}

}  // namespace hw::test
