#include "shell/picture_view.h"

#include <QPainter>

namespace didur {

PictureView::PictureView(QWidget* parent) : QWidget(parent) {
  setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
  setAttribute(Qt::WA_OpaquePaintEvent);
}

const QImage& PictureView::Picture() const {
  if (pending_.valid()) picture_ = pending_.get();
  return picture_;
}

void PictureView::SetPicture(const QImage& picture) {
  pending_ = {};
  picture_ = picture;
  update();
}

void PictureView::SetPicture(std::future<QImage> pending) {
  pending_ = std::move(pending);
  update();
}

void PictureView::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const QImage& picture = Picture();
  if (picture.isNull()) {
    painter.fillRect(rect(), palette().window());
    return;
  }
  // Drawn straight from the decoded picture in logical coordinates, so a
  // scaled screen gets the picture's own pixels, not an enlarged copy.
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  const QSizeF cover = QSizeF(picture.size()).scaled(QSizeF(size()), Qt::KeepAspectRatioByExpanding);
  const QRectF target(QPointF((width() - cover.width()) / 2, (height() - cover.height()) / 2), cover);
  painter.drawImage(target, picture);
}

}  // namespace didur
