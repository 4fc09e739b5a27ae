// The program's one window: three input rows, each with its own "go" button,
// and below a line the result field that all three write to.

#ifndef SPRITECONV_WINDOW_FORM1_H_
#define SPRITECONV_WINDOW_FORM1_H_

#include <QWidget>
#include <functional>
#include <string>

class CaptionLabel;
class QFrame;
class QLineEdit;
class QPushButton;

class Form1 : public QWidget {
  Q_OBJECT

 public:
  explicit Form1(QWidget* parent = nullptr);

 private slots:
  void Command1_Click();
  void Command2_Click();
  void Command3_Click();

 private:
  // Puts the result of `convert` into Text7, or, where the input is refused
  // or the conversion fails, says why in a message box and leaves Text7
  // empty. No exception leaves this function.
  void ShowResult(const std::function<std::string()>& convert);
  void Warn(const QString& sentence);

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
};

#endif  // SPRITECONV_WINDOW_FORM1_H_
