// The preview: a second window that draws the values of one field of Form1
// as pixels, and draws them again a moment after the field's text changes.
// While it is hidden it does no work; shown again, it draws what the field
// holds then.
// Its controls choose the layout (a name or a pattern, as in the layout
// window), the arrays drawn (all of the field's as one sprite, or one
// alone), the preview's options and a zoom; where the text can't be drawn,
// or the layout is none, the reason takes the image's place. "Save image…"
// writes the picture to a PNG file, one pixel per pixel; "Load image…" asks
// Form1 to repaint the field's text from a PNG file (Repaint).

#ifndef SPRITECONV_WINDOW_PREVIEW_WINDOW_H_
#define SPRITECONV_WINDOW_PREVIEW_WINDOW_H_

#include <QImage>
#include <QLineEdit>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <string>
#include <string_view>

#include "layouts/layouts.h"
#include "preview/preview.h"

class ArrayBox;
class LayoutChoice;
class QComboBox;
class QLabel;
class QPushButton;
class QScrollArea;
class QSpinBox;
class QTimer;

class PreviewWindow : public QWidget {
  Q_OBJECT

 public:
  // How long the preview waits after a change of the field's text before it
  // draws again, so that typing doesn't redraw at every key.
  static constexpr int kRedrawPauseMs = 300;

  explicit PreviewWindow(QWidget* parent = nullptr);
  ~PreviewWindow() override;

  // The layout of a field that nothing has said more about: one plane.
  static QString DefaultLayout();

  // Follows `field`, called `name` in the title, from now on, drawn in
  // `layout` (a name or a pattern: "interleaved2m", "0,1/8") and, where
  // `bits` is 0 or more, at `bits` bits per value (0: auto); the other
  // options stay as they are. Draws its text at once.
  void Follow(QLineEdit* field, const QString& name, const QString& layout, int bits = -1);

  // The bits per value of the last drawing; 0 where nothing is drawn.
  int bitsDrawn() const { return image_.isNull() ? 0 : bits_drawn_; }

  // The field followed, or null.
  QLineEdit* field() const { return field_; }

  // The layout as written in its box ("nes", "0,1/8").
  QString layoutText() const;
  // The layout and the options that the controls choose; layout() throws
  // layouts::LayoutError where the box holds no layout.
  layouts::Layout layout() const;
  preview::Options options() const;

  // What was drawn last, one pixel per pixel, transparent pixels with alpha
  // 0; null where the text could not be drawn or shown.
  const QImage& image() const { return image_; }

  // The sentence shown in place of the image, or empty.
  QString sentence() const;

  // Asks a person for the name of a file to save the picture to (kSave) or
  // of a picture to load (kLoad); empty where none was chosen. A file dialog
  // asks by default; a test answers in a person's place.
  enum class FileRole { kSave, kLoad };
  void SetFileAsker(std::function<QString(FileRole)> ask);

  // `text` with its values repainted (preview::Repaint) from the picture in
  // the file at `path`, read in the layout and with the options that the
  // controls choose, into the arrays that the Array box chooses. The picture must have only the preview's colours for
  // that layout (exactly: no colour is rounded) and the size of the text's
  // preview. Throws ChoiceError naming the layout box where it holds no
  // layout, and naming the "Load image…" button for a file that is no
  // picture, or one of another size or of a colour the preview doesn't draw
  // (saying which pixel); throws what preview::Repaint throws for the text.
  // A PNG is refused for what its header shows (preview::CheckPngHeader),
  // and a picture of another size by its size, before its pixels are
  // decoded; a PNG whole but for its IEND chunk is read.
  std::string Repaint(std::string_view text, const QString& path) const;

 signals:
  // "Load image…" was pressed and a file chosen.
  void loadRequested(const QString& path);

 private slots:
  void Field_TextChanged();
  void RedrawTimer_Timeout();
  void Option_Changed();
  void Zoom_Changed();
  void SaveImage_Clicked();
  void LoadImage_Clicked();

 protected:
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  preview::Scheme scheme() const;
  QString AskFileName(FileRole role);
  void Redraw();
  void ShowImage();
  void ShowSentence(const QString& sentence);

  QPointer<QLineEdit> field_;
  QTimer* redraw_timer_;

  LayoutChoice* layout_;
  ArrayBox* arrays_;
  QSpinBox* bits_;
  QSpinBox* width_;
  QComboBox* low_plane_;
  QComboBox* mask_;
  QComboBox* bit_order_;
  QSpinBox* zoom_;
  QPushButton* save_;
  QPushButton* load_;

  QScrollArea* canvas_area_;
  QLabel* canvas_;
  QLabel* sentence_;
  QLabel* size_;

  std::function<QString(FileRole)> ask_file_name_;
  QString folder_;  // where the last file was chosen

  QImage image_;
  int bits_drawn_ = 0;
  // The field or the layout changed while the window was hidden.
  bool stale_ = false;
};

#endif  // SPRITECONV_WINDOW_PREVIEW_WINDOW_H_
