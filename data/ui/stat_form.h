#pragma once
// TStatForm: the small window that shows a rebuild's progress, with
// "Anuluj" to stop it. It lives for the whole run and is shown without
// waiting while a rebuild runs; while it exists it is the data layer's
// StatForm().
#include "data/rebuild_progress.h"
#include "platform/widgets/modal_form.h"

class QLabel;
class QPushButton;

namespace didur {

class TStatForm : public ModalForm, public RebuildProgressView {
  Q_OBJECT

 public:
  explicit TStatForm(QWidget* parent = nullptr);
  ~TStatForm() override;

  void Show() override;
  void Close() override;
  void ProcessEvents() override;
  bool AbortRequested() const override;
  void SetLines(const std::string& line1, const std::string& line2,
                const std::string& line3) override;

  // No Esc and no close icon: only "Anuluj" stops a rebuild.
  void reject() override {}

 private:
  QLabel* label1_;
  QLabel* label2_;
  QLabel* label3_;
  QPushButton* button_;
};

}  // namespace didur
