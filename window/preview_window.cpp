#include "window/preview_window.h"

#include <QBrush>
#include <QBuffer>
#include <QComboBox>
#include <QEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QImageReader>
#include <QImageWriter>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPalette>
#include <QPixmap>
#include <QPushButton>
#include <QSaveFile>
#include <QScrollArea>
#include <QSpinBox>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <new>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "window/array_box.h"
#include "window/field_text.h"
#include "window/layout_choice.h"
#include "window/refusal.h"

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

// The bits of the widest colour channel of `image`.
int ChannelBits(const QImage& image) {
  const QPixelFormat format = image.pixelFormat();
  if (format.colorModel() == QPixelFormat::Grayscale) {
    return format.bitsPerPixel();
  }
  return std::max({format.redSize(), format.greenSize(), format.blueSize(),
                   format.alphaSize()});
}

// `image` as the preview's palette indices for `layout`: an indexed picture
// by its palette, any other by its colours, 8 bits a channel. Throws
// preview::PictureError for a colour the preview doesn't draw.
preview::Image PictureOf(const QImage& image, const layouts::Layout& layout) {
  const auto width = static_cast<std::size_t>(image.width());
  const auto height = static_cast<std::size_t>(image.height());
  if (image.format() == QImage::Format_Indexed8 ||
      image.format() == QImage::Format_Mono ||
      image.format() == QImage::Format_MonoLSB) {
    const QImage indexed = image.convertToFormat(QImage::Format_Indexed8);
    std::vector<std::uint8_t> indices;
    indices.reserve(width * height);
    for (int y = 0; y < indexed.height(); ++y) {
      const uchar* line = indexed.constScanLine(y);
      indices.insert(indices.end(), line, line + width);
    }
    std::vector<preview::Rgba> palette;
    for (const QRgb entry : indexed.colorTable()) {
      palette.push_back({static_cast<std::uint8_t>(qRed(entry)),
                         static_cast<std::uint8_t>(qGreen(entry)),
                         static_cast<std::uint8_t>(qBlue(entry)),
                         static_cast<std::uint8_t>(qAlpha(entry))});
    }
    return preview::ImageFromIndices(indices, width, height, palette, layout);
  }
  // Not premultiplied: an opaque pixel keeps its colour exactly.
  const QImage rgba = image.convertToFormat(QImage::Format_RGBA8888);
  std::vector<std::uint8_t> bytes;
  bytes.reserve(width * height * 4);
  for (int y = 0; y < rgba.height(); ++y) {
    const uchar* line = rgba.constScanLine(y);
    bytes.insert(bytes.end(), line, line + width * 4);
  }
  return preview::ImageFromRgba(bytes, width, height, layout);
}

// A refusal of the picture in the file `name`, with the pixel at fault.
QString AboutPicture(const QString& name, const preview::PictureError& error) {
  const QString sentence = QString::fromUtf8(error.what());
  if (!error.has_pixel()) return About(name, sentence);
  return About(QStringLiteral("%1, at x %2, y %3")
                   .arg(name)
                   .arg(error.x())
                   .arg(error.y()),
               sentence);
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

  layout_ = new LayoutChoice(DefaultLayout(), this);
  layout_->setObjectName("layout");
  // The plane counts the preview has always offered, as their layouts.
  const QString planes[] = {tr("1 plane"), tr("2 planes"), tr("2 planes + mask")};
  for (int count = 1; count <= preview::kMaxPlanes; ++count) {
    layout_->AddShorthand(
        QString::fromStdString(preview::PlanesLayout(count).pattern()),
        planes[count - 1]);
  }
  arrays_ = new ArrayBox(this);
  arrays_->setObjectName("arrays");
  arrays_->setAccessibleName(tr("Arrays to draw"));
  bits_ = MakeNumber("bits", 0, preview::kMaxBits, 0, this);
  // 0 asks the library for the width of the widest value.
  bits_->setSpecialValueText(tr("auto"));
  width_ = MakeNumber("width", 0, preview::kMaxGroupsPerRow, 0, this);
  // 0 asks the library for its default: as many tiles as make full rows.
  width_->setSpecialValueText(tr("auto"));
  low_plane_ = MakeChoice("lowPlane", {tr("first"), tr("second")}, this);
  mask_ = MakeChoice("mask", {tr("transparent"), tr("opaque")}, this);
  bit_order_ = MakeChoice(
      "bitOrder", {tr("most significant first"), tr("least significant first")},
      this);
  zoom_ = MakeNumber("zoom", 1, 64, kDefaultZoom, this);
  zoom_->setSuffix(tr(" ×"));
  save_ = new QPushButton(tr("&Save image…"), this);
  save_->setObjectName("saveImage");
  save_->setEnabled(false);
  load_ = new QPushButton(tr("Load &image…"), this);
  load_->setObjectName("loadImage");
  for (QPushButton* button : {save_, load_}) {
    // Enter typed into a box of the window presses neither.
    button->setAutoDefault(false);
  }

  auto* options = new QFormLayout;
  options->addRow(tr("L&ayout:"), layout_);
  options->addRow(tr("A&rray:"), arrays_);
  options->addRow(tr("&Bits per value:"), bits_);
  options->addRow(tr("&Groups per row:"), width_);
  options->addRow(tr("&Low plane:"), low_plane_);
  options->addRow(tr("&Mask bit set:"), mask_);
  options->addRow(tr("Bit &order:"), bit_order_);
  options->addRow(tr("&Zoom:"), zoom_);
  auto* files = new QHBoxLayout;
  files->addWidget(save_);
  files->addWidget(load_);
  auto* controls = new QVBoxLayout;
  controls->addLayout(options);
  controls->addLayout(files);
  controls->addStretch(1);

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
  columns->addLayout(controls);
  columns->addLayout(picture, 1);

  redraw_timer_ = new QTimer(this);
  redraw_timer_->setObjectName("redrawTimer");
  redraw_timer_->setSingleShot(true);
  redraw_timer_->setInterval(kRedrawPauseMs);

  connect(redraw_timer_, &QTimer::timeout, this,
          &PreviewWindow::RedrawTimer_Timeout);
  // A layout chosen from the list draws at once; one being written waits
  // for a pause in the typing.
  connect(layout_, &QComboBox::activated, this, &PreviewWindow::Option_Changed);
  connect(layout_, &QComboBox::editTextChanged, redraw_timer_,
          qOverload<>(&QTimer::start));
  connect(arrays_, &QComboBox::activated, this, &PreviewWindow::Option_Changed);
  for (QComboBox* choice : {low_plane_, mask_, bit_order_}) {
    connect(choice, &QComboBox::currentIndexChanged, this,
            &PreviewWindow::Option_Changed);
  }
  for (QSpinBox* number : {bits_, width_}) {
    connect(number, &QSpinBox::valueChanged, this,
            &PreviewWindow::Option_Changed);
  }
  connect(zoom_, &QSpinBox::valueChanged, this, &PreviewWindow::Zoom_Changed);
  connect(save_, &QPushButton::clicked, this, &PreviewWindow::SaveImage_Clicked);
  connect(load_, &QPushButton::clicked, this, &PreviewWindow::LoadImage_Clicked);
  ask_file_name_ = [this](FileRole role) { return AskFileName(role); };

  resize(560, 340);
}

PreviewWindow::~PreviewWindow() {
  // The layout box, losing the focus as the window goes, reports a choice:
  // nothing is to be drawn any more.
  disconnect(layout_, nullptr, this, nullptr);
}

QString PreviewWindow::DefaultLayout() {
  return QString::fromStdString(preview::PlanesLayout(1).pattern());
}

void PreviewWindow::Follow(QLineEdit* field, const QString& name,
                           const QString& layout, int bits) {
  if (field_ != field) {
    if (field_) disconnect(field_, nullptr, this, nullptr);
    field_ = field;
    connect(field_, &QLineEdit::textChanged, this,
            &PreviewWindow::Field_TextChanged);
  }
  setWindowTitle(tr("Pixels of %1").arg(name));
  {
    // One drawing for the whole change, below.
    const QSignalBlocker blocker(layout_);
    layout_->setEditText(layout);
    const QSignalBlocker bits_blocker(bits_);
    if (bits >= 0) bits_->setValue(bits);
  }
  Redraw();
}

QString PreviewWindow::layoutText() const { return layout_->currentText(); }

layouts::Layout PreviewWindow::layout() const { return layout_->layout(); }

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

void PreviewWindow::SetFileAsker(std::function<QString(FileRole)> ask) {
  ask_file_name_ = std::move(ask);
}

QString PreviewWindow::AskFileName(FileRole role) {
  const bool save = role == FileRole::kSave;
  QFileDialog dialog(this, save ? tr("Save image") : tr("Load image"), folder_);
  dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
  dialog.setNameFilters({tr("PNG images (*.png)"), tr("All files (*)")});
  dialog.setDefaultSuffix(QStringLiteral("png"));
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
    return QString();
  }
  folder_ = dialog.directory().absolutePath();
  return dialog.selectedFiles().front();
}

std::string PreviewWindow::Repaint(std::string_view text,
                                   const QString& path) const {
  arrays_->Read(text);
  layouts::Layout chosen;
  try {
    chosen = layout();
  } catch (const layouts::LayoutError& error) {
    throw ChoiceError(error.what(), layout_);
  }
  const QString name = QFileInfo(path).fileName();
  const auto unreadable = [&](const QString& why) {
    return ChoiceError(
        tr("%1 can't be read as a picture: %2.").arg(name, why).toStdString(), load_);
  };
  const auto refused = [&](const preview::PictureError& error) {
    return ChoiceError(AboutPicture(name, error).toStdString(), load_);
  };
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) throw unreadable(file.errorString());
  // A PNG is read here, as far as the largest picture file there is, and
  // refused for what its header shows before Qt makes room for the pixels
  // it claims; one whole but for its IEND chunk gets it, as viewers show
  // such a file. Qt reads any other picture from the file as it needs.
  QImageReader reader;
  QBuffer buffer;
  const QByteArray signature = QByteArray::fromRawData(
      preview::kPngSignature.data(), static_cast<qsizetype>(preview::kPngSignature.size()));
  if (file.peek(signature.size()) == signature) {
    // A byte more than the largest there is, to see one larger.
    QByteArray bytes = file.read(static_cast<qint64>(preview::kMaxPictureFileBytes) + 1);
    const std::string_view view(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    try {
      preview::CheckPngHeader(preview::ReadPngHeader(view), view.size());
    } catch (const preview::PictureError& error) {
      throw refused(error);
    }
    if (preview::LacksPngEnd(view)) {
      bytes.append(preview::kPngEnd.data(), static_cast<qsizetype>(preview::kPngEnd.size()));
    }
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    reader.setDevice(&buffer);
  } else {
    reader.setDevice(&file);
  }
  // The pixels as stored: turned by no orientation tag.
  reader.setAutoTransform(false);
  // The text, whose preview the picture must match in size: a picture of
  // another size is refused by its header, before its pixels are decoded.
  const preview::RepaintTarget target(text, chosen, options(), arrays_->choice());
  if (const QSize size = reader.size(); size.isValid()) {
    try {
      target.CheckSize(static_cast<std::size_t>(size.width()),
                       static_cast<std::size_t>(size.height()));
    } catch (const preview::PictureError& error) {
      throw refused(error);
    }
  }
  const QImage image = reader.read();
  if (image.isNull()) throw unreadable(reader.errorString());
  try {
    preview::CheckChannelBits(ChannelBits(image));
    return target.Repaint(PictureOf(image, chosen));
  } catch (const preview::PictureError& error) {
    throw refused(error);
  }
}

void PreviewWindow::SaveImage_Clicked() {
  // The picture of the text as it is now, not as it was before a pause.
  if (redraw_timer_->isActive()) Redraw();
  if (image_.isNull()) return;
  const QString path = ask_file_name_(FileRole::kSave);
  if (path.isEmpty()) return;
  // Written beside the file and put in its place only once it is whole:
  // a failure leaves whatever was there.
  QSaveFile file(path);
  QImageWriter writer(&file, "png");
  QString error;
  if (!file.open(QIODevice::WriteOnly)) {
    error = file.errorString();
  } else if (!writer.write(image_)) {
    error = writer.errorString();
  } else if (!file.commit()) {
    error = file.errorString();
  }
  if (!error.isEmpty()) {
    Warn(this, tr("The picture could not be saved as %1: %2.")
                   .arg(QFileInfo(path).fileName(), error));
  }
}

void PreviewWindow::LoadImage_Clicked() {
  const QString path = ask_file_name_(FileRole::kLoad);
  if (!path.isEmpty()) emit loadRequested(path);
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
  const std::string text = FieldUtf8(field_->text());
  arrays_->Read(text);
  QString sentence;
  try {
    const preview::Image drawn = preview::Draw(text, layout(), options(), arrays_->choice());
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
  } catch (const layouts::LayoutError& error) {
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
  save_->setEnabled(true);
}

void PreviewWindow::ShowSentence(const QString& sentence) {
  sentence_->setText(sentence);
  canvas_->setPixmap(QPixmap());
  canvas_area_->hide();
  size_->hide();
  sentence_->show();
  save_->setEnabled(false);
}
