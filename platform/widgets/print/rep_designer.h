#pragma once
// TRepDesigner1 ("RepDesigner1"): the designer of document templates, with
// the sheets "Designer" (the template's text with line numbers, the errors
// of the last check, the scratch table's fields sorted by name, a double
// click inserting {Field}) and "Preview" (the template rendered anew over the
// table's record each time the sheet is chosen).
//
// Two ways in: shown with the table's values and the template it held last
// (empty at first, kept between showings), or opened on a template file,
// saving back to that file. A file saved unchanged stays byte for byte what
// it was; an edited one keeps its line endings.
//
// Object names: PageControl1 (the sheets), TemplateText, Fields, Errors,
// PreviewPages; the menu's actions FileNew, FileNewReport, FileOpen, FileSave,
// FileSaveAs, FilePreview, FilePageSettings, FileExit, EditUndo, EditRedo,
// EditCut, EditCopy, EditPaste, EditDelete, EditSelectAll, EditFind,
// EditReplace, EditFindNext.
#include <memory>

#include <QByteArray>
#include <QPlainTextEdit>
#include <QString>

#include "platform/widgets/modal_form.h"
#include "platform/widgets/print/doc_template.h"

class QAction;
class QListWidget;
class QTabWidget;
class QTimer;

namespace didur {

class PagesPanel;

// The template's text with its line numbers in a margin.
class TemplateEditor : public QPlainTextEdit {
  Q_OBJECT

 public:
  explicit TemplateEditor(QWidget* parent = nullptr);
  int NumberAreaWidth() const;
  void PaintNumbers(QPaintEvent* e);

 protected:
  void resizeEvent(QResizeEvent* e) override;

 private:
  QWidget* numbers_;
};

class TRepDesigner1 : public ModalForm {
  Q_OBJECT

 public:
  TRepDesigner1();
  ~TRepDesigner1() override;

  // Shown modally with the table's values and the template held last.
  ModalResult ShowWithValues(const TemplateValues& values);
  // Shown modally on a template file; "Save" writes back to it.
  ModalResult EditFile(const QString& file_name, const TemplateValues& values);

  QString TemplateText() const;
  const QString& FileName() const { return file_; }
  bool Modified() const;
  // The errors of the last check.
  const std::vector<TemplateError>& Errors() const { return errors_; }

  // The menu's commands.
  bool Save();
  bool SaveAs();
  void ShowPreviewSheet();
  void Exit();
  // Checks the text now (also done shortly after every change).
  void Check();

 protected:
  void BuildForm() override;
  void reject() override;

 private:
  struct Held {
    QString file;
    QByteArray original;  // the file's bytes as read or last saved
    QString text;
    bool modified = false;
  };
  ModalResult Run(const TemplateValues& values);
  void Load(const Held& held);
  Held Current() const;
  bool WriteTo(const QString& file);
  // False when the clerk keeps the window open.
  bool AskToSave();
  void NewTemplate(bool ask_for_file);
  void Open();
  void PageSettings();
  void Find(bool ask);
  void Replace();
  void InsertField(const QString& name);
  void RenderPreview();
  void UpdateTitle();
  QAction* AddAction(class QMenu* menu, const char* name, const QString& text, const QKeySequence& key = {});

  const TemplateValues* values_ = nullptr;
  QString file_;
  QByteArray original_;
  Held button1_;         // what the designer shown with the table held last
  bool on_file_ = false;  // opened on a file
  QString find_text_;
  std::vector<TemplateError> errors_;

  TemplateEditor* editor_ = nullptr;
  QListWidget* fields_ = nullptr;
  QListWidget* errors_list_ = nullptr;
  QTabWidget* sheets_ = nullptr;
  PagesPanel* preview_ = nullptr;
  QTimer* check_timer_ = nullptr;
};

}  // namespace didur
