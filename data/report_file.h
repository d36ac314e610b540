#pragma once
// The text file through which every text printout and export is written.
//
// The file is written under a temporary name (the name, the process id and
// ".TMP") and renamed into place only when Close succeeds, so a report that fails or
// is cut short leaves the previous complete file, never half of a new one.
// Lines end with CR LF. A failure to create or write the file is shown once
// through Prompts, saying why when a full disk or read-only medium refused
// it (once in an operation, data/medium_refusals.h); Close then returns
// false and the caller shows nothing.
#include <string>
#include <string_view>

namespace didur {

// Tells what failed of a file of the program's own (what: e.g. "Nie można
// zapisać pliku \"X\""), with the reason when a full disk or read-only
// medium (medium, its code) refused it: once in an operation.
void TellFileFailure(const std::string& what, int medium);

class TextFile {
 public:
  TextFile() = default;
  ~TextFile();
  TextFile(const TextFile&) = delete;
  TextFile& operator=(const TextFile&) = delete;

  void Assign(std::string name) { name_ = std::move(name); }
  const std::string& Name() const { return name_; }

  // Starts the assigned file anew. A file of an earlier report still open is
  // abandoned first (its previous contents stay).
  bool Rewrite();
  void Write(std::string_view bytes);
  void WriteLn(std::string_view bytes = {});
  // Puts the finished file in place of the old one.
  bool Close();
  // Drops the file being written, leaving the old one.
  void Abandon();

  bool IsOpen() const { return fd_ >= 0; }
  // A write of the file failed (and was told): the rest of it is lost.
  bool Failed() const { return failed_; }

 private:
  bool Flush();
  // A write failed; medium is the full disk's or read-only medium's code
  // that refused it, 0 for any other failure.
  void Fail(int medium);

  std::string name_;
  std::string temp_name_;
  std::string buffer_;
  int fd_ = -1;
  long long written_ = 0;
  bool failed_ = false;
};

}  // namespace didur
