#pragma once
// The main window's picture: it covers the whole area given to it at any
// size and screen scale, keeping its proportions; what does not fit is cut
// off evenly on both sides.
#include <future>

#include <QImage>
#include <QWidget>

namespace didur {

class PictureView : public QWidget {
 public:
  explicit PictureView(QWidget* parent = nullptr);

  // The picture may still be decoding on another thread; it is waited for
  // when first painted or asked for.
  const QImage& Picture() const;
  void SetPicture(const QImage& picture);
  void SetPicture(std::future<QImage> pending);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  mutable QImage picture_;
  mutable std::future<QImage> pending_;
};

}  // namespace didur
