// The program's start against a bare Qt main window, in one run.
//
//   startup_bench [RUNS] [FOLDER]      (default 9 runs; FOLDER a working folder)
//
// Without FOLDER the demo data set is built in a temporary folder. Each run
// starts a fresh process (this program again, exec'd) in the folder: one
// kind starts DIDUR as main() does, the other shows a bare QMainWindow. The
// child reports the moment its main window is first painted; a run's time is
// from just before the fork to that moment. The runs of the two kinds
// alternate, on the offscreen platform unless QT_QPA_PLATFORM says otherwise.
// Prints the median of each and their ratio.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include <QApplication>
#include <QMainWindow>

#include "app/program_start.h"
#include "data/schema_files.h"
#include "isam/engine.h"
#include "tests/fixtures/data_set_builder.h"

namespace {

std::int64_t MonotonicNs() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return std::int64_t(t.tv_sec) * 1000000000 + t.tv_nsec;
}

// In the child: the first paint of a main window ends the process with the
// moment written on stdout.
class FirstPaint : public QObject {
 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint && qobject_cast<QMainWindow*>(watched)) {
      std::printf("%lld\n", static_cast<long long>(MonotonicNs()));
      std::fflush(stdout);
      _exit(0);
    }
    return false;
  }
};

void WatchFirstPaint() { qApp->installEventFilter(new FirstPaint); }

int Child(const std::string& kind, char* self) {
  qAddPreRoutine(WatchFirstPaint);
  if (kind == "didur") {
    char* argv[] = {self, nullptr};
    return didur::RunProgram(1, argv);
  }
  int argc = 1;
  char* argv[] = {self, nullptr};
  QApplication app(argc, argv);
  QMainWindow window;
  window.showMaximized();
  return QApplication::exec();
}

// One start of kind; seconds to the first paint, or a negative value when the
// child failed or took longer than a minute.
double TimeStart(const char* self, const char* kind) {
  int out[2];
  if (pipe(out) != 0) return -1;
  const std::int64_t start = MonotonicNs();
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(out[1], 1);
    close(out[0]);
    close(out[1]);
    alarm(60);
    execl(self, self, "--child", kind, static_cast<char*>(nullptr));
    _exit(127);
  }
  close(out[1]);
  std::string text;
  char buffer[64];
  for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) > 0;) text.append(buffer, std::size_t(n));
  close(out[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || text.empty()) return -1;
  return double(std::stoll(text) - start) / 1e9;
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], "--child") == 0) return Child(argv[2], argv[0]);

  const std::string self = std::filesystem::absolute(argv[0]).string();
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 9;
  std::filesystem::path folder;
  if (argc > 2) {
    folder = std::filesystem::absolute(argv[2]);
  } else {
    folder = std::filesystem::temp_directory_path() / ("didur_startup_" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    std::filesystem::current_path(folder);
    didur::fixtures::DataSetSummary summary;
    const bool built = didur::fixtures::BuildDataSet({}, &summary) && didur::WriteMissingSchemaFiles();
    didur::ExitEngine();
    if (!built) {
      std::fprintf(stderr, "startup_bench: the demo data set could not be built: %s\n", summary.error.c_str());
      return 1;
    }
  }
  std::filesystem::current_path(folder);
  setenv("QT_QPA_PLATFORM", std::getenv("QT_QPA_PLATFORM") ? std::getenv("QT_QPA_PLATFORM") : "offscreen", 1);

  // One start of each first, so both find the libraries in the page cache.
  std::vector<double> didur_times, bare_times;
  if (TimeStart(self.c_str(), "didur") < 0 || TimeStart(self.c_str(), "bare") < 0) {
    std::fprintf(stderr, "startup_bench: a start failed in %s\n", folder.c_str());
    return 1;
  }
  for (int i = 0; i < runs; ++i) {
    const double d = TimeStart(self.c_str(), "didur"), b = TimeStart(self.c_str(), "bare");
    if (d < 0 || b < 0) {
      std::fprintf(stderr, "startup_bench: a start failed in %s\n", folder.c_str());
      return 1;
    }
    didur_times.push_back(d);
    bare_times.push_back(b);
  }
  if (argc <= 2) std::filesystem::remove_all(folder);
  const double d = Median(didur_times), b = Median(bare_times);
  std::printf("startup to the main window shown, median of %d runs (%s)\n", runs, std::getenv("QT_QPA_PLATFORM"));
  std::printf("  didur on the demo data set  %8.1f ms\n", d * 1000);
  std::printf("  bare Qt main window         %8.1f ms\n", b * 1000);
  std::printf("  ratio didur/bare            %8.2f x\n", d / b);
  return 0;
}
