// Runs a fuzz target's entry point over the seed inputs given on the command line (files
// or directories), so the targets are built and exercised by the ordinary test run; the
// fuzzing itself needs clang (see README).
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

void runFile(const std::filesystem::path& p)
{
    std::ifstream in(p, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
}

}  // namespace

int main(int argc, char** argv)
{
    // All paths are taken first and made absolute: a target may change directory.
    std::vector<std::filesystem::path> files;
    for (int i = 1; i < argc; ++i) {
        const std::filesystem::path p = std::filesystem::absolute(argv[i]);
        if (std::filesystem::is_directory(p)) {
            for (const auto& e : std::filesystem::directory_iterator(p)) files.push_back(e.path());
        } else {
            files.push_back(p);
        }
    }
    int inputs = 0;
    for (const auto& f : files) {
        runFile(f);
        ++inputs;
    }
    // The empty input, always.
    LLVMFuzzerTestOneInput(nullptr, 0);
    std::printf("%d seed inputs ran\n", inputs);
    return 0;
}
