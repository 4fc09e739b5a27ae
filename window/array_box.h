// A box for choosing which arrays of a field's text a window takes: "All
// arrays, as one sprite" (what the conversions have always taken), or one
// array of those conversions::ListArrays finds in the text, shown with its
// line, its element type or directive and its count of values:
//
//   All arrays, as one sprite
//   foreCGB: line 2, const unsigned char, 8 values
//   fore: line 8, const unsigned char, 16 values
//   array 3: line 20, 2 values
//
// The list follows the text: Read lists the arrays of the text as it is
// now, and keeps the array chosen where the text still has it (by its name,
// or by its number for one without a name); otherwise all are chosen again.

#ifndef SPRITECONV_WINDOW_ARRAY_BOX_H_
#define SPRITECONV_WINDOW_ARRAY_BOX_H_

#include <QComboBox>
#include <QString>
#include <string_view>

#include "conversions/conversions.h"

class ArrayBox : public QComboBox {
  Q_OBJECT

 public:
  explicit ArrayBox(QWidget* parent = nullptr);

  // Lists the arrays of `text`. A text that ListArrays refuses as a whole
  // lists none: all arrays stay chosen, and the conversion says why. Emits
  // no signal.
  void Read(std::string_view text);

  // The arrays chosen: every one, or the one chosen alone.
  conversions::ArrayChoice choice() const;

 private:
  // What identifies the array chosen across readings: its name, or "#n"
  // (its number from 1) where it has none; empty for all arrays.
  QString chosen_;
};

#endif  // SPRITECONV_WINDOW_ARRAY_BOX_H_
