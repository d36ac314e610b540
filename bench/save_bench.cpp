// A clerk's save near the end of the set against the same save near its
// start, in the ZUS-card browser and the employee browser, each shown in
// index order and in name order, in one run.
//
//   save_bench [PERSONS]      (default 10000)
//
// A data set of PERSONS persons is built in a temporary folder and the
// program's windows are made as at its start. A save: the record's editor
// opened from the browser, a telephone number typed, and from the click on
// "Zapisz" (the question answered "Tak") until the browser is idle again
// with its grid on the saved record, in processor time and wall time (the
// best of five). The records: the second of the order shown (start) and
// the fiftieth from its end (end). Target: end at most twice start.
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include <QApplication>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QPushButton>
#include <QTimer>

#include "app/program_start.h"
#include "bench/data_set_bench.h"
#include "data/data_module.h"
#include "data/open_files.h"
#include "data/schema_files.h"
#include "data/text_utils.h"
#include "personnel/employee_store.h"
#include "personnel/ui/brow_kart_osob.h"
#include "personnel/ui/dane_osobowe.h"
#include "platform/prompts.h"
#include "platform/widgets/data_grid.h"
#include "platform/widgets/picture_field.h"
#include "platform/widgets/window_registry.h"
#include "zus/ui/brow_zus_osob.h"
#include "zus/ui/dane_zusosob.h"
#include "zus/zus_cards.h"

namespace {

using namespace didur;
using bench::ProcessSeconds;

// "Tak" to every question; any other message is counted, as a save that
// went wrong.
class YesPrompts : public Prompts {
 public:
  PromptAnswer Ask(PromptKind kind, const std::string&, const std::string& text, PromptButtons buttons) override {
    if (kind != PromptKind::Confirmation || text.rfind("Inne stanowisko", 0) == 0) {
      ++unexpected;
      std::fprintf(stderr, "  message: %s\n", text.c_str());
    }
    return buttons == PromptButtons::YesNo ? PromptAnswer::Yes : PromptAnswer::Ok;
  }
  int unexpected = 0;
};

struct Timing {
  double cpu = 1e30;
  double wall = 1e30;
};

void Idle() {
  for (int i = 0; i < 3; ++i) QApplication::processEvents();
}

// Opens the editor through `open`; once it is shown, types `typed` into the
// field and clicks "Zapisz". The time runs from the click until `open`
// returns and the events it left are handled.
template <class Editor>
void TimedSave(const char* field, const QString& typed, const std::function<void()>& open, Timing& best) {
  double cpu_start = 0;
  QElapsedTimer wall;
  QTimer::singleShot(0, [&] {
    auto* editor = qobject_cast<Editor*>(QApplication::activeModalWidget());
    if (editor == nullptr) {
      std::fprintf(stderr, "  no editor\n");
      return;
    }
    editor->template findChild<PictureField*>(field)->SetText(typed);
    cpu_start = ProcessSeconds();
    wall.start();
    editor->BitBtn1->click();
  });
  open();
  Idle();
  best.cpu = std::min(best.cpu, ProcessSeconds() - cpu_start);
  best.wall = std::min(best.wall, wall.nsecsElapsed() / 1e9);
}

// The index of the record at the start (the second) and near the end (the
// fiftieth from it) of the dataset's order; the cursor goes back to the
// first record.
std::pair<std::string, std::string> StartAndEnd(TDataSet& rows, const char* index_field) {
  rows.First();
  rows.Next();
  const std::string start = rows.FieldByName(index_field).AsString();
  rows.Last();
  rows.MoveBy(-49);
  const std::string end = rows.FieldByName(index_field).AsString();
  rows.First();
  return {start, end};
}

void Report(const char* what, const Timing& start, const Timing& end) {
  std::printf("  %-34s start %8.5f s (wall %8.5f)  end %8.5f s (wall %8.5f)  ratio %.2f (target at most 2)\n", what,
              start.cpu, start.wall, end.cpu, end.wall, end.cpu / start.cpu);
  std::fflush(stdout);
}

// Puts the table on the record of key 1 of the set by its record number,
// in whatever order the table shows.
void GoTo(TBtTable& table, FileSet set, const std::string& key) {
  std::int32_t recno = 0;
  FindExactKey(HandleOf(set), 1, recno, key);
  TBookmark bookmark(4);
  std::memcpy(bookmark.data(), &recno, 4);
  table.GotoBookmark(bookmark);
}

void ZusSaves() {
  auto* browser = Windows().Get<TBrowZusOsob>("BrowZusOsob");
  browser->show();
  Idle();
  TBtTable& cards = DMDidur1->KoZusOsob;
  for (int order : {1, 2}) {
    if (browser->SortOrder() != order) browser->NextOrder();
    Idle();
    const auto [start, end] = StartAndEnd(cards, "Indeksosob");
    Timing at_start, at_end;
    int n = 0;
    for (int run = 0; run < 5; ++run) {
      for (const std::string* index : {&start, &end}) {
        GoTo(cards, FileSet::ZusOsob, ZusCardKey(*index));
        Idle();
        const QString phone = QString::number(600000000 + ++n);
        TimedSave<TDaneZusosob>("EAKtelefon", phone, [&] { browser->EditZusOsob(); },
                                index == &start ? at_start : at_end);
        if (cards.FieldByName("Indeksosob").AsString() != *index) std::fprintf(stderr, "  cursor left the card\n");
      }
    }
    Report(order == 1 ? "ZUS card, index order" : "ZUS card, name order", at_start, at_end);
  }
  browser->hide();
  Idle();
}

void EmployeeSaves() {
  TBrowKartOsob* browser = BrowKartOsob();
  browser->show();
  browser->activateWindow();
  Idle();
  for (bool by_name : {false, true}) {
    if (by_name) {
      QHeaderView* header = browser->DBGrid1->horizontalHeader();
      emit header->sectionClicked(header->logicalIndex(browser->DBGrid1->ColumnOf("Nazwaosob")));
      Idle();
    }
    const auto [start, end] = StartAndEnd(browser->QuOsoba, "IndeksOsob");
    Timing at_start, at_end;
    int n = 0;
    for (int run = 0; run < 5; ++run) {
      for (const std::string* index : {&start, &end}) {
        browser->QuOsoba.Locate("Indeksosob", *index, {});
        Idle();
        const QString phone = QString::number(60000000 + ++n);
        TimedSave<TDaneOsobowe>("EMStaleTelefon", phone, [&] { browser->DBGrid1DblClick(); },
                                index == &start ? at_start : at_end);
        if (browser->QuOsoba.FieldByName("IndeksOsob").AsString() != *index)
          std::fprintf(stderr, "  cursor left the employee\n");
      }
    }
    Report(by_name ? "employee, name order" : "employee, index order", at_start, at_end);
  }
  browser->hide();
  Idle();
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const bench::DataSetFolder data_set(argc, argv, "save_bench", {}, true);
  if (data_set.Status() != 0) return data_set.Status();
  YesPrompts prompts;
  SetPrompts(&prompts);
  WriteMissingSchemaFiles();
  RegisterSystemWindows(Windows());
  Windows().CreateAll();
  std::printf("%s persons\n", argc > 1 ? argv[1] : "10000");
  ZusSaves();
  EmployeeSaves();
  if (prompts.unexpected > 0) std::printf("  %d unexpected messages\n", prompts.unexpected);
  Windows().reset();
  SetPrompts(nullptr);
  return prompts.unexpected > 0 ? 1 : 0;
}
