#include "platform/widgets/qt_prompts.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QTranslator>

namespace didur {

const char* DefaultPromptCaption(PromptKind kind) {
  switch (kind) {
    case PromptKind::Information: return "Informacja";
    case PromptKind::Warning: return "Ostrzeżenie";
    case PromptKind::Error: return "Błąd";
    case PromptKind::Confirmation: return "Potwierdzenie";
  }
  return "";
}

PromptAnswer QtPrompts::Ask(PromptKind kind, const std::string& caption, const std::string& text,
                            PromptButtons buttons) {
  QMessageBox box(QApplication::activeWindow());
  box.setObjectName("PromptBox");
  box.setWindowTitle(QString::fromStdString(caption.empty() ? DefaultPromptCaption(kind) : caption));
  box.setText(QString::fromStdString(text));
  switch (kind) {
    case PromptKind::Information: box.setIcon(QMessageBox::Information); break;
    case PromptKind::Warning: box.setIcon(QMessageBox::Warning); break;
    case PromptKind::Error: box.setIcon(QMessageBox::Critical); break;
    case PromptKind::Confirmation: box.setIcon(QMessageBox::Question); break;
  }
  QAbstractButton* all = nullptr;
  switch (buttons) {
    case PromptButtons::Ok:
      box.setStandardButtons(QMessageBox::Ok);
      box.setEscapeButton(QMessageBox::Ok);
      break;
    case PromptButtons::YesNo:
      box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
      box.setDefaultButton(QMessageBox::Yes);
      box.setEscapeButton(QMessageBox::No);
      break;
    case PromptButtons::OkCancel:
      box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
      box.setDefaultButton(QMessageBox::Ok);
      box.setEscapeButton(QMessageBox::Cancel);
      break;
    case PromptButtons::OkAll:
      box.setStandardButtons(QMessageBox::Ok);
      // Qt has no standard "All" button.
      all = box.addButton(QStringLiteral("&Wszystkie"), QMessageBox::AcceptRole);
      all->setObjectName("AllButton");
      box.setDefaultButton(QMessageBox::Ok);
      box.setEscapeButton(QMessageBox::Ok);
      break;
  }
  box.exec();
  QAbstractButton* clicked = box.clickedButton();
  if (all && clicked == all) return PromptAnswer::All;
  switch (box.standardButton(clicked)) {
    case QMessageBox::Yes: return PromptAnswer::Yes;
    case QMessageBox::No: return PromptAnswer::No;
    case QMessageBox::Ok: return PromptAnswer::Ok;
    case QMessageBox::Cancel: return PromptAnswer::Cancel;
    default: break;
  }
  return CautiousAnswer(buttons);  // closed without a button
}

bool InstallPolishTranslations() {
  auto* app = QCoreApplication::instance();
  if (!app) return false;
  auto* translator = new QTranslator(app);
  if (!translator->load(QLocale(QLocale::Polish, QLocale::Poland), QStringLiteral("qtbase"),
                        QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    delete translator;
    return false;
  }
  QCoreApplication::installTranslator(translator);
  return true;
}

}  // namespace didur
