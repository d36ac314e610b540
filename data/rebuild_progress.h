#pragma once
// Progress of a rebuild (restructure and re-index). The data layer feeds the
// progress window through this interface, so that its core needs no display:
// the program installs its window (TStatForm); without one nothing is shown
// and nothing aborts.
#include <string>

namespace didur {

class RebuildProgressView {
 public:
  virtual ~RebuildProgressView() = default;
  // Shows the window without waiting; a previous "Anuluj" is forgotten.
  virtual void Show() = 0;
  virtual void Close() = 0;
  // Lets the window system handle what is pending (a press of "Anuluj").
  virtual void ProcessEvents() = 0;
  virtual bool AbortRequested() const = 0;
  virtual void SetLines(const std::string& line1, const std::string& line2,
                        const std::string& line3) = 0;
};

// The progress window in force (StatForm in the program).
RebuildProgressView& StatForm();
// Installs view (not owned); nullptr restores the silent one.
void SetStatForm(RebuildProgressView* view);

// The progress routine, called by the engine after every record of a
// restructure (key number 0) or re-index: handles pending events, stops the
// operation (Engine.EngineOk false) when the clerk pressed "Anuluj", and
// refreshes the three lines at every 50th record read.
void RebuildStatus(int key_nr, int records_read, int records_written);

}  // namespace didur
