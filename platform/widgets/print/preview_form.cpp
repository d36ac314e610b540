/*
 * Shows a printout on screen one page at a time, in a modal form with paging, zoom, print and PDF
 * buttons. The form's constructor runs the fill steps and keeps copies of the pages; the panel
 * gets a copy of those and hands the view a pointer to the current one. Paging swaps that pointer
 * and zooming changes the scale, each followed by a resize and repaint. Printing goes back to the
 * printout itself, which must therefore outlive the form.
 */
#include "platform/widgets/print/preview_form.h"

#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QVBoxLayout>

#include "platform/widgets/print/page_renderer.h"

namespace didur {
namespace {

constexpr int kMargin = 16;  // pixels of grey around the page
constexpr double kZooms[] = {0.5, 0.75, 1.0, 1.25, 1.5, 2.0};
constexpr double kDefaultZoom = 1.0;

QPushButton* AddButton(QWidget* owner, QHBoxLayout* bar, const char* name, const QString& caption) {
  auto* b = new QPushButton(caption, owner);
  b->setObjectName(QLatin1String(name));
  // A push button in a QDialog is auto-default unless told otherwise, and Enter could then press
  // it.
  b->setAutoDefault(false);
  bar->addWidget(b);
  return b;
}

}  // namespace

PageView::PageView(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("PageView"));
  // Qt no longer clears the background, so paintEvent has to fill the whole widget, even without a
  // page.
  setAttribute(Qt::WA_OpaquePaintEvent);
}

// The page is not owned and must stay valid until the next SetPage; nullptr leaves only the grey.
// The view resizes itself because a scroll area by default leaves its widget's size alone.
void PageView::SetPage(const PrintPage* page) {
  page_ = page;
  resize(sizeHint());
  update();
}

void PageView::SetZoom(double zoom) {
  zoom_ = zoom;
  resize(sizeHint());
  update();
}

// At 96 dpi and zoom 1.0 this is about 3.78, so 210 x 297 mm becomes a widget of 793 + 32 by 1122
// + 32 pixels.
double PageView::PxPerMm() const { return logicalDpiX() / 25.4 * zoom_; }

QSize PageView::sizeHint() const {
  const QSizeF mm = page_ ? page_->SizeMm() : QSizeF(210, 297);
  return QSize(static_cast<int>(mm.width() * PxPerMm()) + 2 * kMargin,
               static_cast<int>(mm.height() * PxPerMm()) + 2 * kMargin);
}

void PageView::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), QColor(128, 128, 128));
  if (!page_) return;
  const QSizeF mm = page_->SizeMm();
  const QRectF paper(kMargin, kMargin, mm.width() * PxPerMm(), mm.height() * PxPerMm());
  // The shadow is painted before the paper, which covers all but a 3 pixel edge at the right and
  // bottom.
  painter.fillRect(paper.translated(3, 3), QColor(70, 70, 70));
  painter.fillRect(paper, Qt::white);
  painter.translate(paper.topLeft());
  RenderPage(painter, *page_, PxPerMm());
}

PagesPanel::PagesPanel(QWidget* parent) : QWidget(parent) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  bar_ = new QHBoxLayout;
  prev_ = AddButton(this, bar_, "BtnPrev", QStringLiteral("< Poprzednia"));
  page_label_ = new QLabel(this);
  page_label_->setObjectName(QStringLiteral("PageLabel"));
  page_label_->setMinimumWidth(100);
  page_label_->setAlignment(Qt::AlignCenter);
  bar_->addWidget(page_label_);
  next_ = AddButton(this, bar_, "BtnNext", QStringLiteral("Następna >"));
  bar_->addSpacing(16);
  bar_->addWidget(new QLabel(QStringLiteral("Powiększenie:"), this));
  zoom_box_ = new QComboBox(this);
  zoom_box_->setObjectName(QStringLiteral("ZoomBox"));
  // The zoom travels as item data for findData and the handler below. Filling comes before
  // connecting because the first addItem already changes the current index, while view_ is still
  // null.
  for (double z : kZooms) zoom_box_->addItem(QString::number(static_cast<int>(z * 100)) + " %", z);
  bar_->addWidget(zoom_box_);
  bar_->addStretch(1);
  layout->addLayout(bar_);

  auto* scroll = new QScrollArea(this);
  scroll->setObjectName(QStringLiteral("PageScroll"));
  scroll->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  scroll->setBackgroundRole(QPalette::Dark);
  view_ = new PageView;
  scroll->setWidget(view_);
  layout->addWidget(scroll, 1);

  connect(prev_, &QPushButton::clicked, this, [this] { ShowPage(current_ - 1); });
  connect(next_, &QPushButton::clicked, this, [this] { ShowPage(current_ + 1); });
  connect(zoom_box_, &QComboBox::currentIndexChanged, this,
          [this](int i) { view_->SetZoom(zoom_box_->itemData(i).toDouble()); });
  zoom_box_->setCurrentIndex(zoom_box_->findData(kDefaultZoom));
  view_->SetZoom(kDefaultZoom);
  UpdateControls();
}

void PagesPanel::SetPages(std::vector<PrintPage> pages) {
  pages_ = std::move(pages);
  current_ = 0;
  // The view still points into the pages just replaced. Without this reset an empty set would
  // leave it dangling, since ShowPage then sets no page.
  view_->SetPage(nullptr);
  ShowPage(0);
}

void PagesPanel::ShowPage(int i) {
  if (!pages_.empty()) {
    // With 3 pages, 5 becomes 2 and -1 becomes 0, so callers may step past either end. The empty
    // case is excluded because the upper bound would be -1.
    current_ = std::clamp(i, 0, PageCount() - 1);
    view_->SetPage(&pages_[static_cast<std::size_t>(current_)]);
  }
  UpdateControls();
}

void PagesPanel::SetZoom(double zoom) {
  const int index = zoom_box_->findData(zoom);
  if (index >= 0) {
    zoom_box_->setCurrentIndex(index);
  } else {
    view_->SetZoom(zoom);
  }
}

void PagesPanel::UpdateControls() {
  page_label_->setText(QStringLiteral("Strona %1 z %2").arg(pages_.empty() ? 0 : current_ + 1).arg(PageCount()));
  prev_->setEnabled(current_ > 0);
  next_->setEnabled(current_ + 1 < PageCount());
}

PreviewForm::PreviewForm(Printout& printout, int copies, QWidget* parent)
    : ModalForm(QStringLiteral("PreviewForm"), parent), printout_(printout), copies_(copies) {
  setWindowTitle(printout.title().isEmpty() ? QStringLiteral("Podgląd")
                                            : QStringLiteral("Podgląd - ") + printout.title());
  SetEnterMovesFocus(false);
  filled_.reserve(static_cast<std::size_t>(printout.PageCount()));
  // Prepare returns a reference to a page that a later print fills again; the copy keeps the
  // preview as it was on opening.
  for (int i = 0; i < printout.PageCount(); ++i) filled_.push_back(printout.Prepare(i));
}

void PreviewForm::BuildForm() {
  auto* layout = new QVBoxLayout(this);
  pages_ = new PagesPanel(this);
  QPushButton* print = AddButton(this, pages_->Bar(), "BtnPrint", QStringLiteral("Drukuj"));
  QPushButton* pdf = AddButton(this, pages_->Bar(), "BtnSavePdf", QStringLiteral("Zapisz PDF…"));
  QPushButton* close = AddButton(this, pages_->Bar(), "BtnClose", QStringLiteral("Zamknij"));
  layout->addWidget(pages_);
  // The panel gets a copy; filled_ stays so that PageCount works before the form is built.
  pages_->SetPages(filled_);

  OnClick(print, [this] { PrintWithDialog(printout_, copies_, this); });
  OnClick(pdf, [this] { SavePdfWithDialog(printout_, this); });
  BindButton(close, ModalResult::Close);
  AddFunctionKey(QKeySequence(Qt::Key_PageDown), [this] { ShowPage(CurrentPage() + 1); });
  AddFunctionKey(QKeySequence(Qt::Key_PageUp), [this] { ShowPage(CurrentPage() - 1); });

  const QSize hint = pages_->View()->sizeHint();
  QSize size(hint.width() + 40, hint.height() + 80);
  // On a screen with 1920 x 1040 available, the limit is 1728 x 936.
  if (const QScreen* screen = QApplication::primaryScreen()) size = size.boundedTo(screen->availableSize() * 0.9);
  resize(size);
}

void PreviewForm::ShowPage(int i) {
  // pages_ is null until BuildForm has run.
  EnsureBuilt();
  pages_->ShowPage(i);
}

void PreviewForm::SetZoom(double zoom) {
  EnsureBuilt();
  pages_->SetZoom(zoom);
}

void ShowPreview(Printout& printout, int copies, QWidget* parent) {
  if (!parent) parent = QApplication::activeWindow();
  PreviewForm preview(printout, copies, parent);
  preview.ShowModal();
}

}  // namespace didur
