// The layout window: converts the text of one field of Form1 from one layout
// of sprite data to another (layouts::Convert). It holds a From and a To box
// and a go button; Form1 runs the conversion when go is pressed and shows
// its result, or why there is none, as it does for its own rows.

#ifndef SPRITECONV_WINDOW_LAYOUT_WINDOW_H_
#define SPRITECONV_WINDOW_LAYOUT_WINDOW_H_

#include <QDialog>
#include <QLineEdit>
#include <QPointer>
#include <string>
#include <string_view>

class LayoutChoice;
class QPushButton;

class LayoutWindow : public QDialog {
  Q_OBJECT

 public:
  explicit LayoutWindow(QWidget* parent = nullptr);

  // Follows `field`, called `name` in the title, from now on; the layouts
  // chosen stay as they are.
  void Follow(QLineEdit* field, const QString& name);

  // The field followed, or null.
  QLineEdit* field() const { return field_; }

  // The To layout as written in its box ("gb", "0,1/8").
  QString to() const;

  // `text` converted from the From layout to the To layout. Throws
  // ChoiceError where From or To is no layout (naming that box) or the two
  // have different planes (naming To, the one that is usually changed), and
  // what layouts::Convert throws for the text.
  std::string Convert(std::string_view text) const;

 signals:
  // The go button was pressed, by the mouse, Enter or Space.
  void goPressed();

 private:
  QPointer<QLineEdit> field_;
  LayoutChoice* from_;
  LayoutChoice* to_;
  QPushButton* go_;
};

#endif  // SPRITECONV_WINDOW_LAYOUT_WINDOW_H_
