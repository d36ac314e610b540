#include "data/rebuild_progress.h"

#include "isam/engine_status.h"

namespace didur {

namespace {

class SilentProgress : public RebuildProgressView {
 public:
  void Show() override {}
  void Close() override {}
  void ProcessEvents() override {}
  bool AbortRequested() const override { return false; }
  void SetLines(const std::string&, const std::string&, const std::string&) override {}
};

SilentProgress silent_progress;
// Never null, so StatForm can dereference it unchecked; the view is not owned and must outlive its
// use here.
RebuildProgressView* current_view = &silent_progress;

}  // namespace

RebuildProgressView& StatForm() { return *current_view; }

void SetStatForm(RebuildProgressView* view) { current_view = view ? view : &silent_progress; }

void RebuildStatus(int key_nr, int records_read, int records_written) {
  RebuildProgressView& view = StatForm();
  view.ProcessEvents();
  // Events are processed first, so a cancel just clicked counts at this call; clearing EngineOk
  // carries it to the engine.
  if (view.AbortRequested()) Engine.EngineOk = false;
  // Counts 0, 50 and 100 refresh the lines; 149 still shows 100.
  if (records_read % 50 == 0) {
    view.SetLines("Key number: " + std::to_string(key_nr),
                  "Records read: " + std::to_string(records_read),
                  "Records written: " + std::to_string(records_written));
  }
}

}  // namespace didur
