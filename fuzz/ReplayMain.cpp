// Stands in for libFuzzer in the ordinary builds: runs the target once on every file given, or on
// every file of every folder given (sorted, so that a failure repeats in the same order), and
// says which input it is on, so that a sanitizer report names the input that caused it.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* aData, size_t aSize);

namespace {

bool Replay(const std::filesystem::path& aFile)
{
  std::ifstream stream(aFile, std::ios::binary);
  if (!stream) {
    std::fprintf(stderr, "cannot read %s\n", aFile.c_str());
    return false;
  }
  const std::vector<char> content((std::istreambuf_iterator<char>(stream)), std::istreambuf_iterator<char>());
  std::fprintf(stderr, "replaying %s (%zu bytes)\n", aFile.c_str(), content.size());
  // A private copy of exactly the input's size, so that a read past its end is caught.
  std::vector<uint8_t> input(content.begin(), content.end());
  uint8_t* data = input.empty() ? nullptr : input.data();
  LLVMFuzzerTestOneInput(data, input.size());
  return true;
}

} // namespace

int main(int argc, char** argv)
{
  if (argc < 2 || std::strcmp(argv[1], "--help") == 0) {
    std::printf("usage: %s FILE_OR_FOLDER...\n"
                "Runs the fuzz target once on every file given and on every file of every folder given.\n",
                argv[0]);
    return argc < 2 ? 2 : 0;
  }
  int replayed = 0;
  bool failed = false;
  for (int index = 1; index < argc; ++index) {
    const std::filesystem::path path(argv[index]);
    std::error_code error;
    if (std::filesystem::is_directory(path, error)) {
      std::vector<std::filesystem::path> files;
      for (const auto& entry : std::filesystem::directory_iterator(path, error))
        if (entry.is_regular_file())
          files.push_back(entry.path());
      if (error) {
        std::fprintf(stderr, "cannot list %s: %s\n", path.c_str(), error.message().c_str());
        failed = true;
      }
      std::sort(files.begin(), files.end());
      for (const auto& file : files) {
        failed = !Replay(file) || failed;
        ++replayed;
      }
    } else {
      failed = !Replay(path) || failed;
      ++replayed;
    }
  }
  // An empty corpus would make the test pass without running anything.
  if (replayed == 0) {
    std::fprintf(stderr, "no input found\n");
    return 1;
  }
  std::fprintf(stderr, "%d inputs replayed\n", replayed);
  return failed ? 1 : 0;
}
