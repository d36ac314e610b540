#include "data/ui/stat_form.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>

namespace didur {

namespace {

QLabel* MakeLabel(QWidget* parent, const char* name, int top) {
  auto* label = new QLabel(parent);
  label->setObjectName(name);
  label->setGeometry(26, top, 203, 16);
  return label;
}

}  // namespace

TStatForm::TStatForm(QWidget* parent) : ModalForm(QStringLiteral("StatForm"), parent) {
  setWindowTitle(QString::fromUtf8("Postęp reindeksacji "));
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  setFont(QFont(QStringLiteral("System")));
  setFixedSize(256, 177);
  // The rebuild runs inside an engine call and lets events through for
  // "Anuluj": input to any other window would start engine calls inside it.
  setWindowModality(Qt::ApplicationModal);
  label1_ = MakeLabel(this, "Label1", 24);
  label2_ = MakeLabel(this, "Label2", 52);
  label3_ = MakeLabel(this, "Label3", 80);
  button_ = new QPushButton(QStringLiteral("Anuluj"), this);
  button_->setObjectName(QStringLiteral("BitBtn1"));
  button_->setGeometry(84, 128, 89, 33);
  BindButton(button_, ModalResult::Abort);
  SetStatForm(this);
}

TStatForm::~TStatForm() {
  if (&StatForm() == this) SetStatForm(nullptr);
}

void TStatForm::Show() {
  // One "Anuluj" stops one rebuild, not every later one.
  SetModalResult(ModalResult::None);
  show();
  raise();
}

void TStatForm::Close() { hide(); }

void TStatForm::ProcessEvents() { QCoreApplication::processEvents(); }

bool TStatForm::AbortRequested() const { return modalResult() == ModalResult::Abort; }

void TStatForm::SetLines(const std::string& line1, const std::string& line2,
                         const std::string& line3) {
  label1_->setText(QString::fromStdString(line1));
  label2_->setText(QString::fromStdString(line2));
  label3_->setText(QString::fromStdString(line3));
}

}  // namespace didur
