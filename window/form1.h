// The program's one window: three input rows, each with its own "go" button,
// and below a line the result field that all three write to.

#ifndef SPRITECONV_WINDOW_FORM1_H_
#define SPRITECONV_WINDOW_FORM1_H_

#include <QWidget>
#include <functional>
#include <string>

class CaptionLabel;
class PreviewWindow;
class QFrame;
class QLineEdit;
class QPoint;
class QPushButton;

class Form1 : public QWidget {
  Q_OBJECT

 public:
  explicit Form1(QWidget* parent = nullptr);

 private slots:
  void Command1_Click();
  void Command2_Click();
  void Command3_Click();
  void Field_CustomContextMenuRequested(const QPoint& position);
  void ShowAsPixels_Triggered();

 private:
  // A field that a conversion reads, and how a refusal names it.
  struct Source {
    QLineEdit* field;
    const char* name;  // "the mask of row 3"
  };

  // Empties Text7 and puts the result of `convert` into it, focused and
  // selected for copying. Where the input is refused, or the conversion
  // fails, Text7 stays empty: a message box says why, and once it is closed
  // the fault is selected in the field it lies in, `text` for
  // Input::kText and `mask` for Input::kMask. The busy cursor shows while
  // `convert` runs. No exception leaves this function.
  void ShowResult(const std::function<std::string()>& convert, Source text,
                  Source mask = {});
  void Warn(const QString& sentence);
  // Gives every field "Show as pixels…" in its context menu and on Ctrl+P,
  // which open the one preview window on that field.
  void InstallPreview();

  QLineEdit* Text1;
  QLineEdit* Text2;
  QLineEdit* Text4;
  QLineEdit* Text5;
  QLineEdit* Text7;
  QPushButton* Command1;
  QPushButton* Command2;
  QPushButton* Command3;
  CaptionLabel* Label1;
  CaptionLabel* Label2;
  CaptionLabel* Label3;
  CaptionLabel* Label4;
  CaptionLabel* Label5;
  CaptionLabel* Label6;
  CaptionLabel* Label7;
  CaptionLabel* Label8;
  CaptionLabel* Label9;
  CaptionLabel* Label10;
  CaptionLabel* Label11;
  QFrame* Line1;
  PreviewWindow* Preview = nullptr;  // made when first asked for
  int text7_planes_ = 1;  // of the last result: 2 after row 2, 3 after row 3
};

#endif  // SPRITECONV_WINDOW_FORM1_H_
