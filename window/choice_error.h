// A refusal of what a control of the window holds, not of a field's text:
// a layout written in a box that is no layout, say. Form1 shows its sentence
// in the box it shows every refusal in, then gives that control the focus.

#ifndef SPRITECONV_WINDOW_CHOICE_ERROR_H_
#define SPRITECONV_WINDOW_CHOICE_ERROR_H_

#include <QPointer>
#include <QWidget>
#include <stdexcept>
#include <string>

class ChoiceError : public std::runtime_error {
 public:
  // `sentence` is one plain sentence for a person, in UTF-8.
  ChoiceError(const std::string& sentence, QWidget* control)
      : std::runtime_error(sentence), control_(control) {}

  // The control at fault; null once it is gone.
  QWidget* control() const { return control_; }

 private:
  QPointer<QWidget> control_;
};

#endif  // SPRITECONV_WINDOW_CHOICE_ERROR_H_
