// A label that wraps its caption at word boundaries inside its fixed box,
// starting at the top left corner, and draws only the lines that fit in the
// box whole. A caption that needs more lines than its box holds shows its
// first lines; nothing is drawn half cut off.

#ifndef SPRITECONV_WINDOW_CAPTION_LABEL_H_
#define SPRITECONV_WINDOW_CAPTION_LABEL_H_

#include <QLabel>

class QPaintEvent;

class CaptionLabel : public QLabel {
  Q_OBJECT

 public:
  explicit CaptionLabel(const QString& caption, QWidget* parent = nullptr);

  // Whether the whole caption fits in the box: every line within its width
  // and all lines within its height.
  bool ShowsFullCaption() const;

 protected:
  void paintEvent(QPaintEvent* event) override;
};

#endif  // SPRITECONV_WINDOW_CAPTION_LABEL_H_
