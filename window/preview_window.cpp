#include "window/preview_window.h"

#include <QBrush>
#include <QComboBox>
#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPalette>
#include <QPixmap>
#include <QScrollArea>
#include <QSpinBox>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <exception>
#include <new>
#include <string>

namespace {

constexpr int kDefaultZoom = 16;  // an 8 x 8 sprite shows 128 pixels wide

QComboBox* MakeChoice(const char* name, const QStringList& items,
                      QWidget* parent) {
  auto* choice = new QComboBox(parent);
  choice->setObjectName(name);
  choice->addItems(items);
  return choice;
}

QSpinBox* MakeNumber(const char* name, int minimum, int maximum, int value,
                     QWidget* parent) {
  auto* number = new QSpinBox(parent);
  number->setObjectName(name);
  number->setRange(minimum, maximum);
  number->setValue(value);
  return number;
}

// The drawn image, one QImage pixel per pixel, coloured as every front end
// colours them.
QImage ToQImage(const preview::Image& drawn) {
  QImage image(static_cast<int>(drawn.width), static_cast<int>(drawn.height),
               QImage::Format_ARGB32);
  for (std::size_t y = 0; y < drawn.height; ++y) {
    auto* line = reinterpret_cast<QRgb*>(image.scanLine(static_cast<int>(y)));
    for (std::size_t x = 0; x < drawn.width; ++x) {
      const preview::Rgba c = preview::ColourOf(drawn.at(x, y), drawn.colours);
      line[x] = qRgba(c.red, c.green, c.blue, c.alpha);
    }
  }
  return image;
}

QColor ToQColor(const preview::Rgba& c) {
  return QColor(c.red, c.green, c.blue, c.alpha);
}

// Two squares of the checkerboard each way, for a texture brush.
QPixmap CheckerTile(const preview::Checker& checker) {
  const int cell = checker.cell;
  QPixmap tile(2 * cell, 2 * cell);
  tile.fill(ToQColor(checker.even));
  QPainter painter(&tile);
  painter.fillRect(cell, 0, cell, cell, ToQColor(checker.odd));
  painter.fillRect(0, cell, cell, cell, ToQColor(checker.odd));
  return tile;
}

}  // namespace

PreviewWindow::PreviewWindow(QWidget* parent) : QWidget(parent, Qt::Window) {
  setObjectName("PreviewWindow");
  setWindowTitle(tr("Pixels"));

  planes_ = MakeChoice("planes",
                       {tr("1 plane"), tr("2 planes"), tr("2 planes + mask")},
                       this);
  bits_ = MakeNumber("bits", 0, preview::kMaxBits, 0, this);
  // 0 asks the library for the width of the widest value.
  bits_->setSpecialValueText(tr("auto"));
  width_ = MakeNumber("width", 1, preview::kMaxGroupsPerRow, 1, this);
  low_plane_ = MakeChoice("lowPlane", {tr("first"), tr("second")}, this);
  mask_ = MakeChoice("mask", {tr("transparent"), tr("opaque")}, this);
  bit_order_ = MakeChoice(
      "bitOrder", {tr("most significant first"), tr("least significant first")},
      this);
  zoom_ = MakeNumber("zoom", 1, 64, kDefaultZoom, this);
  zoom_->setSuffix(tr(" ×"));

  auto* options = new QFormLayout;
  options->addRow(tr("&Planes:"), planes_);
  options->addRow(tr("&Bits per value:"), bits_);
  options->addRow(tr("&Groups per row:"), width_);
  options->addRow(tr("&Low plane:"), low_plane_);
  options->addRow(tr("&Mask bit set:"), mask_);
  options->addRow(tr("Bit &order:"), bit_order_);
  options->addRow(tr("&Zoom:"), zoom_);

  canvas_ = new QLabel;
  canvas_->setObjectName("canvas");
  canvas_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  canvas_area_ = new QScrollArea(this);
  canvas_area_->setObjectName("canvasArea");
  canvas_area_->setWidget(canvas_);
  canvas_area_->setWidgetResizable(false);

  sentence_ = new QLabel(this);
  sentence_->setObjectName("sentence");
  sentence_->setWordWrap(true);
  // The sentence may quote the input: show it as it is, never as markup.
  sentence_->setTextFormat(Qt::PlainText);
  sentence_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  sentence_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  sentence_->hide();

  size_ = new QLabel(this);
  size_->setObjectName("size");

  auto* picture = new QVBoxLayout;
  picture->addWidget(canvas_area_, 1);
  picture->addWidget(sentence_, 1);
  picture->addWidget(size_);

  auto* columns = new QHBoxLayout(this);
  columns->addLayout(options);
  columns->addLayout(picture, 1);

  redraw_timer_ = new QTimer(this);
  redraw_timer_->setSingleShot(true);
  redraw_timer_->setInterval(kRedrawPauseMs);

  connect(redraw_timer_, &QTimer::timeout, this,
          &PreviewWindow::RedrawTimer_Timeout);
  for (QComboBox* choice : {planes_, low_plane_, mask_, bit_order_}) {
    connect(choice, &QComboBox::currentIndexChanged, this,
            &PreviewWindow::Option_Changed);
  }
  for (QSpinBox* number : {bits_, width_}) {
    connect(number, &QSpinBox::valueChanged, this,
            &PreviewWindow::Option_Changed);
  }
  connect(zoom_, &QSpinBox::valueChanged, this, &PreviewWindow::Zoom_Changed);

  resize(560, 340);
}

void PreviewWindow::Follow(QLineEdit* field, const QString& name, int planes) {
  if (field_ != field) {
    if (field_) disconnect(field_, nullptr, this, nullptr);
    field_ = field;
    connect(field_, &QLineEdit::textChanged, this,
            &PreviewWindow::Field_TextChanged);
  }
  setWindowTitle(tr("Pixels of %1").arg(name));
  {
    // One drawing for the whole change, below.
    const QSignalBlocker blocker(planes_);
    planes_->setCurrentIndex(std::clamp(planes, 1, 3) - 1);
  }
  Redraw();
}

layouts::Layout PreviewWindow::layout() const {
  return preview::PlanesLayout(planes_->currentIndex() + 1);
}

preview::Options PreviewWindow::options() const {
  preview::Options options;
  options.bits = bits_->value();
  options.width = width_->value();
  options.low_plane = low_plane_->currentIndex() == 0 ? preview::LowPlane::kFirst
                                                      : preview::LowPlane::kSecond;
  options.mask = mask_->currentIndex() == 0 ? preview::MaskBit::kTransparent
                                            : preview::MaskBit::kOpaque;
  options.bit_order = bit_order_->currentIndex() == 0
                          ? preview::BitOrder::kMsbFirst
                          : preview::BitOrder::kLsbFirst;
  return options;
}

QString PreviewWindow::sentence() const {
  return sentence_->isHidden() ? QString() : sentence_->text();
}

void PreviewWindow::Field_TextChanged() {
  if (isVisible()) {
    redraw_timer_->start();
  } else {
    stale_ = true;
  }
}

void PreviewWindow::RedrawTimer_Timeout() { Redraw(); }

void PreviewWindow::Option_Changed() { Redraw(); }

void PreviewWindow::Zoom_Changed() {
  if (!image_.isNull()) ShowImage();
}

void PreviewWindow::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (stale_) Redraw();
}

void PreviewWindow::hideEvent(QHideEvent* event) {
  QWidget::hideEvent(event);
  if (redraw_timer_->isActive()) {
    redraw_timer_->stop();
    stale_ = true;
  }
}

void PreviewWindow::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  // The checkerboard follows the colour scheme.
  if (event->type() == QEvent::PaletteChange && !image_.isNull()) ShowImage();
}

void PreviewWindow::Redraw() {
  redraw_timer_->stop();
  // Nobody sees a hidden window: it draws when it is shown again.
  stale_ = !isVisible();
  if (stale_) return;
  image_ = QImage();
  if (!field_) {
    ShowSentence(tr("The field is gone."));
    return;
  }
  const std::string text = field_->text().toStdString();
  QString sentence;
  try {
    const preview::Image drawn = preview::Draw(text, layout(), options());
    const preview::Fit fit =
        preview::FitOnScreen(drawn.width, drawn.height, zoom_->value());
    if (fit.zoom == 0) {
      sentence = QString::fromStdString(fit.sentence);
    } else {
      image_ = ToQImage(drawn);
      bits_drawn_ = drawn.bits;
      ShowImage();
      return;
    }
  } catch (const preview::PreviewError& error) {
    sentence = QString::fromUtf8(error.what());
  } catch (const std::bad_alloc&) {
    sentence = tr("There is not enough memory to draw this text.");
  } catch (const std::exception& error) {
    sentence = tr("The text could not be drawn: %1")
                   .arg(QString::fromUtf8(error.what()));
  }
  ShowSentence(sentence);
}

preview::Scheme PreviewWindow::scheme() const {
  const QPalette& colours = palette();
  return colours.color(QPalette::WindowText).lightness() >
                 colours.color(QPalette::Window).lightness()
             ? preview::Scheme::kDark
             : preview::Scheme::kLight;
}

void PreviewWindow::ShowImage() {
  // Shown once at zoom 1, so shown at every zoom.
  const int zoom = preview::FitOnScreen(static_cast<std::size_t>(image_.width()),
                                        static_cast<std::size_t>(image_.height()),
                                        zoom_->value())
                       .zoom;
  const QSize size = image_.size() * zoom;

  QPixmap pixmap(size);
  QPainter painter(&pixmap);
  painter.fillRect(pixmap.rect(),
                   QBrush(CheckerTile(preview::CheckerFor(zoom, scheme()))));
  // Fast transformation is nearest-neighbour sampling: sharp square pixels.
  painter.drawImage(QPoint(0, 0), image_.scaled(size, Qt::IgnoreAspectRatio,
                                                Qt::FastTransformation));
  painter.end();

  canvas_->setPixmap(pixmap);
  canvas_->resize(size);
  size_->setText(tr("%1 × %2 pixels, %3 bits per value, zoom %4 ×")
                     .arg(image_.width())
                     .arg(image_.height())
                     .arg(bits_drawn_)
                     .arg(zoom));
  sentence_->hide();
  canvas_area_->show();
  size_->show();
}

void PreviewWindow::ShowSentence(const QString& sentence) {
  sentence_->setText(sentence);
  canvas_->setPixmap(QPixmap());
  canvas_area_->hide();
  size_->hide();
  sentence_->show();
}
