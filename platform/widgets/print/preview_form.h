#pragma once
// "Podgląd": the preview of a printout. Opening it runs every page's fill
// step once and keeps what they made; paging, zooming and repaints only paint
// that again. "Drukuj" and "Zapisz PDF…" print the printout anew, fill steps
// included, as any print does.
//
// Object names: PageView (the page), PageLabel ("Strona 1 z 3"), BtnPrev,
// BtnNext, ZoomBox, BtnPrint, BtnSavePdf, BtnClose.
#include <vector>

#include <QWidget>

#include "platform/widgets/modal_form.h"
#include "platform/widgets/print/printout.h"

class QComboBox;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QScrollArea;

namespace didur {

// One page painted at a zoom, white on the preview's grey.
class PageView : public QWidget {
  Q_OBJECT

 public:
  explicit PageView(QWidget* parent = nullptr);
  void SetPage(const PrintPage* page);
  void SetZoom(double zoom);
  double Zoom() const { return zoom_; }
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* e) override;

 private:
  double PxPerMm() const;
  const PrintPage* page_ = nullptr;
  double zoom_ = 1.0;
};

// Pages shown one at a time with paging and zoom: the body of the preview
// and of the designer's "Preview" sheet.
class PagesPanel : public QWidget {
  Q_OBJECT

 public:
  explicit PagesPanel(QWidget* parent = nullptr);

  void SetPages(std::vector<PrintPage> pages);
  const std::vector<PrintPage>& Pages() const { return pages_; }
  int CurrentPage() const { return current_; }
  int PageCount() const { return static_cast<int>(pages_.size()); }
  void ShowPage(int i);
  // Zoom as a fraction (1.0 = 100 %).
  void SetZoom(double zoom);
  // The row of controls, where an owner adds its own buttons.
  QHBoxLayout* Bar() const { return bar_; }
  PageView* View() const { return view_; }

 private:
  void UpdateControls();

  std::vector<PrintPage> pages_;
  int current_ = 0;
  QHBoxLayout* bar_ = nullptr;
  PageView* view_ = nullptr;
  QLabel* page_label_ = nullptr;
  QComboBox* zoom_box_ = nullptr;
  QPushButton* prev_ = nullptr;
  QPushButton* next_ = nullptr;
};

class PreviewForm : public ModalForm {
  Q_OBJECT

 public:
  // copies: the count "Drukuj" prints.
  PreviewForm(Printout& printout, int copies = 1, QWidget* parent = nullptr);

  int CurrentPage() const { return pages_ ? pages_->CurrentPage() : 0; }
  int PageCount() const { return static_cast<int>(filled_.size()); }
  void ShowPage(int i);
  void SetZoom(double zoom);

 protected:
  void BuildForm() override;

 private:
  Printout& printout_;
  int copies_;
  std::vector<PrintPage> filled_;
  PagesPanel* pages_ = nullptr;
};

// Shows the preview of printout modally.
void ShowPreview(Printout& printout, int copies = 1, QWidget* parent = nullptr);

}  // namespace didur
