// The physical limit of a program that rewrites files and keeps them: each file read
// and written again in user space, 1 MiB at a time, flushed once, and the directory the
// copies went to flushed once at the end.
//
//     copy_sync DESTDIR FILE...
//
// With no FILE it does nothing: its run is the start-up alone, which a benchmark
// subtracts when the program it compares against pays none.
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

bool fullWrite(int fd, const char* p, std::size_t n)
{
    while (n > 0) {
        const ssize_t w = ::write(fd, p, n);
        if (w <= 0) return false;
        p += w;
        n -= static_cast<std::size_t>(w);
    }
    return true;
}

bool copyOne(const std::string& from, const std::string& to, std::vector<char>& buf)
{
    const int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
    const int out = ::open(to.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    bool ok = in >= 0 && out >= 0;
    for (ssize_t n; ok && (n = ::read(in, buf.data(), buf.size())) != 0;)
        ok = n > 0 && fullWrite(out, buf.data(), static_cast<std::size_t>(n));
    ok = ok && ::fsync(out) == 0;
    if (in >= 0) ::close(in);
    if (out >= 0) ::close(out);
    return ok;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: copy_sync DESTDIR FILE...\n");
        return 2;
    }
    const std::string dest = argv[1];
    if (argc == 2) return 0;
    std::vector<char> buf(1 << 20);
    for (int i = 2; i < argc; ++i) {
        const std::string from = argv[i];
        const std::string name = from.substr(from.rfind('/') + 1);
        if (!copyOne(from, dest + "/" + name, buf)) {
            std::perror(from.c_str());
            return 1;
        }
    }
    const int dir = ::open(dest.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0 || ::fsync(dir) != 0) {
        std::perror(dest.c_str());
        return 1;
    }
    ::close(dir);
    return 0;
}
