// The program's one window: three input rows, each with its own "go" button,
// and below a line the result field that all three write to.

#ifndef SPRITECONV_WINDOW_FORM1_H_
#define SPRITECONV_WINDOW_FORM1_H_

#include <QWidget>
#include <functional>
#include <string>

class CaptionLabel;
class LayoutWindow;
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
  void ConvertLayout_Triggered();
  void SplitValues_Triggered();
  void LayoutWindow_GoPressed();
  void PreviewWindow_LoadRequested(const QString& path);

 private:
  // A field that a conversion reads, and how a refusal or a window's title
  // names it: what it holds, in which row.
  struct Source {
    QLineEdit* field;
    const char* thing;  // "the mask"
    const char* row;    // "row 3"; null for the result
    QString name() const;  // "the mask of row 3"
  };
  Source SourceOf(QLineEdit* field) const;

  // Reads `text` and `mask` (where given), empties Text7 and puts
  // convert(text, mask) into it, focused and selected for copying; a
  // preview of Text7 then draws it in `layout`, the layout of the result (a
  // name or a pattern). Where the input is refused, or the conversion fails,
  // Text7 stays empty, unless it was read: then it gets its text back. A
  // message box says why, and once it is closed the fault is selected in the
  // field it lies in, `text` for Input::kText and `mask` for Input::kMask,
  // or a control the ChoiceError names has the focus. The busy cursor shows
  // while `convert` runs. No exception leaves this function.
  // `bits` are the bits per value to draw the result at, where the
  // conversion changed them (a split halves them); -1 where it did not.
  void ShowResult(
      const std::function<std::string(const std::string& text,
                                      const std::string& mask)>& convert,
      const QString& layout, Source text, Source mask = {}, int bits = -1);
  // The layout that `field`'s text is drawn in: the preview's, where it
  // follows the field; else the last result's for Text7, one plane for the
  // others.
  QString LayoutOf(const QLineEdit* field) const;
  // Gives every field, in its context menu, "Convert layout…" (also on
  // Ctrl+L), which opens the one layout window on that field, "Split values
  // in two", and "Show as pixels…" (also on Ctrl+P), which opens the one
  // preview window on it.
  void InstallFieldActions();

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
  LayoutWindow* Layouts = nullptr;   // made when first asked for
  QString text7_layout_;  // of the last result: interleaved2 after row 2, ...
  int text7_bits_ = -1;   // ... and its bits per value, where a split set them
};

#endif  // SPRITECONV_WINDOW_FORM1_H_
