// The layout window: converts the text of one field of Form1 from one layout
// of sprite data to another (layouts::Convert). It holds a From and a To box,
// an Array box that chooses all the field's arrays as one sprite or one of
// them alone, and a go button; Form1 runs the conversion when go is pressed
// and shows its result, or why there is none, as it does for its own rows.

#ifndef SPRITECONV_WINDOW_LAYOUT_WINDOW_H_
#define SPRITECONV_WINDOW_LAYOUT_WINDOW_H_

#include <QDialog>
#include <QLineEdit>
#include <QPointer>
#include <string>
#include <string_view>

class ArrayBox;
class LayoutChoice;
class QPushButton;
class QTimer;

class LayoutWindow : public QDialog {
  Q_OBJECT

 public:
  explicit LayoutWindow(QWidget* parent = nullptr);

  // Follows `field`, called `name` in the title, from now on; the layouts
  // chosen stay as they are, and the Array box lists the field's arrays,
  // again a moment after its text changes.
  void Follow(QLineEdit* field, const QString& name);

  // The field followed, or null.
  QLineEdit* field() const { return field_; }

  // The To layout as written in its box ("gb", "0,1/8").
  QString to() const;

  // `text` (the followed field's) converted from the From layout to the To
  // layout, for the arrays the Array box chooses in it, listed once more
  // first. Throws ChoiceError where From or To is no layout (naming that
  // box) or the two have different planes (naming To, the one that is
  // usually changed), and what layouts::Convert throws for the text; a value
  // that would move into an array declared otherwise points to the Array
  // box.
  std::string Convert(std::string_view text);

 signals:
  // The go button was pressed, by the mouse, Enter or Space.
  void goPressed();

 private:
  QPointer<QLineEdit> field_;
  LayoutChoice* from_;
  LayoutChoice* to_;
  ArrayBox* arrays_;
  QPushButton* go_;
  QTimer* relist_timer_;  // lists the arrays again after a pause in typing
};

#endif  // SPRITECONV_WINDOW_LAYOUT_WINDOW_H_
