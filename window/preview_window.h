// The preview: a second window that draws the values of one field of Form1
// as pixels, and draws them again a moment after the field's text changes.
// While it is hidden it does no work; shown again, it draws what the field
// holds then.
// Its controls choose the layout (as a plane count), the preview's options
// and a zoom; where the text can't be drawn, the reason takes the image's
// place.

#ifndef SPRITECONV_WINDOW_PREVIEW_WINDOW_H_
#define SPRITECONV_WINDOW_PREVIEW_WINDOW_H_

#include <QImage>
#include <QLineEdit>
#include <QPointer>
#include <QString>
#include <QWidget>

#include "layouts/layouts.h"
#include "preview/preview.h"

class QComboBox;
class QLabel;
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

  // Follows `field`, called `name` in the title, from now on, with `planes`
  // planes (1, 2, or 3 for two planes and a mask); the other options stay as
  // they are. Draws its text at once.
  void Follow(QLineEdit* field, const QString& name, int planes);

  // The field followed, or null.
  QLineEdit* field() const { return field_; }

  // The layout and the options that the controls choose.
  layouts::Layout layout() const;
  preview::Options options() const;

  // What was drawn last, one pixel per pixel, transparent pixels with alpha
  // 0; null where the text could not be drawn or shown.
  const QImage& image() const { return image_; }

  // The sentence shown in place of the image, or empty.
  QString sentence() const;

 private slots:
  void Field_TextChanged();
  void RedrawTimer_Timeout();
  void Option_Changed();
  void Zoom_Changed();

 protected:
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  preview::Scheme scheme() const;
  void Redraw();
  void ShowImage();
  void ShowSentence(const QString& sentence);

  QPointer<QLineEdit> field_;
  QTimer* redraw_timer_;

  QComboBox* planes_;
  QSpinBox* bits_;
  QSpinBox* width_;
  QComboBox* low_plane_;
  QComboBox* mask_;
  QComboBox* bit_order_;
  QSpinBox* zoom_;

  QScrollArea* canvas_area_;
  QLabel* canvas_;
  QLabel* sentence_;
  QLabel* size_;

  QImage image_;
  int bits_drawn_ = 0;
  // The field or the layout changed while the window was hidden.
  bool stale_ = false;
};

#endif  // SPRITECONV_WINDOW_PREVIEW_WINDOW_H_
