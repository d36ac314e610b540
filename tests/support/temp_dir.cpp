/*
 * Moves the process into a new folder under /tmp before each test and back afterwards, with
 * whole-file helpers that read and write raw bytes.
 */
#include "tests/support/temp_dir.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include <unistd.h>

namespace didur::testing {

TempDir::TempDir() {
  // mkdtemp writes the unique name over the X's, so this must be a writable array.
  char tmpl[] = "/tmp/didurXXXXXX";
  if (!mkdtemp(tmpl)) throw std::runtime_error("mkdtemp failed");
  path_ = tmpl;
}

TempDir::~TempDir() {
  // With an error code, a failed removal does not throw out of the destructor.
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

std::string ReadFileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteFileBytes(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) {
    std::fprintf(stderr, "cannot write %s\n", path.c_str());
    std::abort();
  }
}

void FolderPerTest::OnTestStart(const ::testing::TestInfo&) {
  char buf[4096];
  home_ = getcwd(buf, sizeof buf) ? buf : "/";
  dir_ = std::make_unique<TempDir>();
  if (chdir(dir_->path().c_str()) != 0) std::abort();
}

void FolderPerTest::OnTestEnd(const ::testing::TestInfo&) {
  // Go back first: the removal would otherwise delete the current working folder.
  if (chdir(home_.c_str()) != 0) std::abort();
  dir_.reset();
}

}  // namespace didur::testing
