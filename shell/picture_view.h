#pragma once
// The main window's picture: it covers the whole area given to it at any
// size and screen scale, keeping its proportions; what does not fit is cut
// off evenly on both sides.
#include <QImage>
#include <QWidget>

namespace didur {

class PictureView : public QWidget {
 public:
  explicit PictureView(QWidget* parent = nullptr);

  const QImage& Picture() const { return picture_; }
  void SetPicture(const QImage& picture);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QImage picture_;
};

}  // namespace didur
