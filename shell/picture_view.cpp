#include "shell/picture_view.h"

#include <QPainter>

namespace didur {

PictureView::PictureView(QWidget* parent) : QWidget(parent) {
  setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
  setAttribute(Qt::WA_OpaquePaintEvent);
}

void PictureView::SetPicture(const QImage& picture) {
  picture_ = picture;
  update();
}

void PictureView::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  if (picture_.isNull()) {
    painter.fillRect(rect(), palette().window());
    return;
  }
  // Drawn straight from the decoded picture in logical coordinates, so a
  // scaled screen gets the picture's own pixels, not an enlarged copy.
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  const QSizeF cover = QSizeF(picture_.size()).scaled(QSizeF(size()), Qt::KeepAspectRatioByExpanding);
  const QRectF target(QPointF((width() - cover.width()) / 2, (height() - cover.height()) / 2), cover);
  painter.drawImage(target, picture_);
}

}  // namespace didur
