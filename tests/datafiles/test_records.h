// Building record bytes by hand, and a scratch directory for the member files.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

namespace hw::test {

// Fixed-width fields are built here by blank padding, which also cuts a text longer than its
// width, and whole records are cut out of a file's bytes. TempDir gives a test its own directory,
// which lives as long as the object, and moves raw bytes in and out of it.
inline std::string pad(std::string_view text, std::size_t width)
{
    std::string s(text);
    s.resize(width, ' ');
    return s;
}

inline std::string zeros(std::size_t n) { return std::string(n, '\0'); }

// Record n (from 1) of a whole file's bytes, zero-filled past the end.
inline std::string recordOf(const std::string& file, std::size_t length, std::size_t n)
{
    // With length 10, record 3 starts at byte 20; a 25-byte file gives five bytes and five zeros.
    // The test on the start keeps substr from throwing beyond the end.
    std::string r = (n - 1) * length < file.size() ? file.substr((n - 1) * length, length) : std::string();
    r.resize(length, '\0');
    return r;
}

class TempDir {
public:
    TempDir()
    {
        // mkdtemp writes the chosen name over the X's, so path_ is taken only afterwards.
        std::string pattern = (std::filesystem::temp_directory_path() / "hw-datafiles-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp");
        path_ = pattern;
    }
    ~TempDir() { std::filesystem::remove_all(path_); }
    // A copy's destructor would remove the directory while the other still used it.
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    std::string file(std::string_view name) const { return (path_ / name).string(); }

    std::string bytes(std::string_view name) const
    {
        std::ifstream in(file(name), std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    void put(std::string_view name, const std::string& bytes) const
    {
        std::ofstream(file(name), std::ios::binary | std::ios::trunc) << bytes;
    }

private:
    std::filesystem::path path_;
};

}  // namespace hw::test
