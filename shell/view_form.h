#pragma once
// The text viewer window: every text printout and every KEDU file of the
// system is shown here, to be read, searched, copied and printed. It never
// changes the file it shows.
#include <memory>
#include <string>

#include <QRectF>
#include <QString>

#include "platform/widgets/modal_form.h"
#include "shell/text_file_viewer.h"

class QAction;
class QLabel;
class QMenu;
class QMenuBar;
class QPrinter;
class QStatusBar;

namespace didur {

class TFindDlg;

class TViewForm : public ModalForm {
  Q_OBJECT

 public:
  explicit TViewForm(QWidget* parent = nullptr);
  ~TViewForm() override;

  // Opens the file and shows it modally until the clerk closes the window.
  // A file that cannot be read throws TextFileError before anything is shown.
  void ShowFile(const QString& file_name);

  // The text of status panel 0..4.
  QString StatusPanelText(int panel) const;

  // Prints the whole text, or the selection, on printer in the viewer's
  // font. A text that asks for condensed print or whose widest line does
  // not fit is fitted: on a landscape page, in a font that takes its widest
  // line and its longest page (the printer's orientation is given back
  // after). Throws TextFileError when the printer cannot be opened.
  void PrintTo(QPrinter& printer, bool selection_only);

  // Where the text goes on printer's pages, in the painter's device pixels:
  // about 15 mm from every edge, and never less than the printer's own
  // margins.
  static QRectF TextArea(const QPrinter& printer);

  // Menu handlers.
  void File1Click();
  void Open1Click();
  void Print1Click();
  void PrintSetup1Click();
  void Exit1Click();
  void Clipboard1Click();
  void CopyClick();
  void SelectAll1Click();
  void Search1Click();
  void Find1Click();
  void FindNext1Click();
  void GotoLine1Click();
  void TabExpansion1Click();
  void WordStarCommands1Click();
  void TabSize1Click();
  void Font1Click();

  // A drop of files: the first one is shown.
  void OpenDroppedFile(const QString& path);

  // Built on first showing or on the first file opened.
  TextFileViewer* Viewer1 = nullptr;
  QStatusBar* StatusBar1 = nullptr;
  QMenuBar* MainMenu1 = nullptr;
  QMenu* File1 = nullptr;
  QAction* Open1 = nullptr;
  QAction* Print1 = nullptr;
  QAction* PrintSetup1 = nullptr;
  QAction* Exit1 = nullptr;
  QMenu* Clipboard1 = nullptr;
  QAction* Copy1 = nullptr;
  QAction* Copy2 = nullptr;
  QAction* SelectAll1 = nullptr;
  QMenu* Search1 = nullptr;
  QAction* Find1 = nullptr;
  QAction* FindNext1 = nullptr;
  QAction* GotoLine1 = nullptr;
  QMenu* Options1 = nullptr;
  QAction* TabExpansion1 = nullptr;
  QAction* WordStarCommands1 = nullptr;
  QAction* TabSize1 = nullptr;
  QAction* Font1 = nullptr;

 protected:
  void BuildForm() override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  void Viewer1ShowStatus();
  void OpenAndCaption(const QString& file_name);
  TFindDlg& FindDialog() const;
  QPrinter& Printer();
  QAction* AddItem(QMenu* menu, const char* name, const QString& caption,
                   const QKeySequence& shortcut, void (TViewForm::*handler)());

  QLabel* panels_[5] = {};
  std::unique_ptr<QPrinter> printer_;
};

// Shows the named text file in the program's viewer window; the report
// writers pass the name as they wrote the file (UTF-8).
void ShowFile(const QString& file_name);
void ShowFile(const std::string& file_name);

}  // namespace didur
