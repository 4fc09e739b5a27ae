// A box for choosing a layout of sprite data (layouts.h): its list offers
// every preset of layouts::kPresets by name, beside its pattern and the systems
// that store data that way (and, where asked, a few patterns of the box's own
// above them), and a layout may be written in it instead, by name or as a
// pattern ("0,1/8"). What it holds is read by layouts::Parse
// alone; the box completes nothing by itself, so what is shown is what is
// read.

#ifndef SPRITECONV_WINDOW_LAYOUT_CHOICE_H_
#define SPRITECONV_WINDOW_LAYOUT_CHOICE_H_

#include <QComboBox>

#include "layouts/layouts.h"

class LayoutChoice : public QComboBox {
  Q_OBJECT

 public:
  // Starts with `name_or_pattern` in the box.
  explicit LayoutChoice(const QString& name_or_pattern, QWidget* parent = nullptr);

  // Offers `pattern`, written as it is, above the presets and the shorthands
  // offered before, with what it means: AddShorthand("0", "1 plane").
  void AddShorthand(const QString& pattern, const QString& meaning);

  // The layout named or written in the box, by layouts::Parse: throws
  // layouts::LayoutError where it is no layout.
  layouts::Layout layout() const;

  // Opens the list wide enough to show every column whole.
  void showPopup() override;

 private:
  int shorthands_ = 0;
};

#endif  // SPRITECONV_WINDOW_LAYOUT_CHOICE_H_
