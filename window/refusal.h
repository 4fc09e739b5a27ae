// How the window refuses: a box with the program's caption and one sentence
// for a person, and the error that names a control, not a field's text, as
// what is at fault.

#ifndef SPRITECONV_WINDOW_REFUSAL_H_
#define SPRITECONV_WINDOW_REFUSAL_H_

#include <QPointer>
#include <QString>
#include <QWidget>
#include <stdexcept>
#include <string>

// The program's caption: the title of the main window and of every box
// that refuses.
inline constexpr char kCaption[] = "boo!";

// Shows `sentence` in a modal warning box over `parent`, as plain text (it
// may quote the input), until it is closed.
void Warn(QWidget* parent, const QString& sentence);

// `sentence` said about `what`: "The mask has 1 value, ..." about "the mask
// of row 3" becomes "In the mask of row 3, the mask has 1 value, ...". A
// first word in capitals ("NES has ...") keeps them.
QString About(const QString& what, QString sentence);

// `sentence` said about `thing` in `where` ("the mask", "row 3"), as About
// says it about "the mask of row 3", except that a sentence that begins
// with the thing itself names it once: "The mask has 1 value, ..." becomes
// "In row 3, the mask has 1 value, ...". An empty `where` gives About(thing,
// sentence).
QString About(const QString& thing, const QString& where, const QString& sentence);

// A refusal of what a person chose in a control of the window, rather than
// typed into a field: a layout written in a box that is no layout, a picture
// loaded with a button that can't be read. Form1 shows its sentence as it
// shows every refusal, then gives that control the focus.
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

#endif  // SPRITECONV_WINDOW_REFUSAL_H_
