#include "window/form1.h"

#include <QAction>
#include <QFont>
#include <QFrame>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <climits>
#include <exception>
#include <new>
#include <utility>

#include "conversions/conversions.h"
#include "window/caption_label.h"
#include "window/preview_window.h"

namespace {

constexpr char kCaption[] = "boo!";
// The largest font size at which every caption but the long one of Label5
// shows in full in its box.
constexpr int kFontPixelSize = 11;

QLineEdit* MakeField(const char* name, const QRect& box, QWidget* parent) {
  auto* field = new QLineEdit(parent);
  field->setObjectName(name);
  field->setGeometry(box);
  // QLineEdit's default limit of 32767 characters would cut long sprite
  // data without a word, on paste and on setText alike.
  field->setMaxLength(INT_MAX);
  return field;
}

QPushButton* MakeButton(const char* name, const QRect& box, QWidget* parent) {
  auto* button = new QPushButton(QStringLiteral("go"), parent);
  button->setObjectName(name);
  button->setGeometry(box);
  // No button answers Enter or Escape typed into a field.
  button->setAutoDefault(false);
  button->setDefault(false);
  return button;
}

CaptionLabel* MakeLabel(const char* name, const QString& caption,
                        const QRect& box, QWidget* parent) {
  auto* label = new CaptionLabel(caption, parent);
  label->setObjectName(name);
  label->setGeometry(box);
  return label;
}

// The text of a single-line field as the conversions see it: line breaks at
// its end are dropped, and every other CR LF, CR or LF counts as one space,
// the way a browser's one-line input takes a multi-line paste. The field
// itself keeps what was pasted, so its undo history and cursor stay as they
// were, whichever way the text came in.
QString SingleLine(const QString& text) {
  qsizetype end = text.size();
  while (end > 0 && (text[end - 1] == u'\r' || text[end - 1] == u'\n')) --end;
  QString line;
  line.reserve(end);
  for (qsizetype i = 0; i < end; ++i) {
    const QChar c = text[i];
    if (c == u'\r') {
      if (i + 1 < end && text[i + 1] == u'\n') ++i;
      line += u' ';
    } else if (c == u'\n') {
      line += u' ';
    } else {
      line += c;
    }
  }
  return line;
}

// A field's text as UTF-8, the way the conversions take it.
std::string Read(const QLineEdit* field) {
  return SingleLine(field->text()).toStdString();
}

}  // namespace

Form1::Form1(QWidget* parent) : QWidget(parent) {
  setWindowTitle(QString::fromLatin1(kCaption));
  QFont font = this->font();
  font.setFamilies({QStringLiteral("DejaVu Sans")});
  font.setPixelSize(kFontPixelSize);
  setFont(font);

  // Created in focus order, so that Tab walks the fields and buttons in the
  // order they are made; the labels and the line take no focus.
  Text1 = MakeField("Text1", QRect(240, 40, 257, 25), this);
  Text2 = MakeField("Text2", QRect(240, 120, 257, 25), this);
  Command1 = MakeButton("Command1", QRect(568, 40, 81, 25), this);
  Command2 = MakeButton("Command2", QRect(568, 104, 81, 57), this);
  Text4 = MakeField("Text4", QRect(240, 200, 257, 25), this);
  Text5 = MakeField("Text5", QRect(240, 240, 257, 25), this);
  Command3 = MakeButton("Command3", QRect(568, 192, 81, 89), this);
  Text7 = MakeField("Text7", QRect(176, 304, 473, 25), this);

  Label1 = MakeLabel("Label1", QStringLiteral("0xab,0xcd  ->  0xabcd"),
                     QRect(24, 48, 177, 17), this);
  Label2 = MakeLabel("Label2", QStringLiteral("Data"),
                     QRect(504, 48, 41, 17), this);
  Label11 = MakeLabel("Label11", QStringLiteral("2 Plane:"),
                      QRect(48, 104, 49, 17), this);
  Label5 = MakeLabel("Label5",
                     QStringLiteral("layer1[] = {0xabcd,0xefgh...} + "
                                    "layer2[] = {0x1234,0x5678...} = "
                                    "{0xabcd,0x1234,0xefgh,0x5678...}"),
                     QRect(32, 120, 177, 41), this);
  // Its box holds the first lines; the whole caption is a hover away.
  Label5->setToolTip(Label5->text());
  Label3 = MakeLabel("Label3", QStringLiteral("Layer1 and Layer2"),
                     QRect(504, 112, 49, 41), this);
  Label6 = MakeLabel("Label6", QStringLiteral("2 plane + mask"),
                     QRect(32, 200, 137, 81), this);
  Label10 = MakeLabel("Label10", QStringLiteral("Sprite"),
                      QRect(200, 208, 33, 17), this);
  Label8 = MakeLabel("Label8", QStringLiteral("Layer1 and Layer2"),
                     QRect(504, 192, 49, 41), this);
  Label4 = MakeLabel("Label4", QStringLiteral("Mask"),
                     QRect(200, 248, 33, 17), this);
  Label9 = MakeLabel("Label9", QStringLiteral("Layer1"),
                     QRect(504, 248, 65, 25), this);
  Label7 = MakeLabel("Label7", QStringLiteral("--->"),
                     QRect(152, 312, 25, 17), this);

  // A 1-pixel line from (16, 296) to (664, 296), both ends included.
  Line1 = new QFrame(this);
  Line1->setObjectName("Line1");
  Line1->setFrameShape(QFrame::HLine);
  Line1->setFrameShadow(QFrame::Plain);
  Line1->setLineWidth(1);
  Line1->setGeometry(16, 296, 649, 1);

  setTabOrder(Text1, Text2);
  setTabOrder(Text2, Command1);
  setTabOrder(Command1, Command2);
  setTabOrder(Command2, Text4);
  setTabOrder(Text4, Text5);
  setTabOrder(Text5, Command3);
  setTabOrder(Command3, Text7);
  Text1->setFocus();

  // The client area; the controls keep their places when it is resized.
  resize(687, 349);

  connect(Command1, &QPushButton::clicked, this, &Form1::Command1_Click);
  connect(Command2, &QPushButton::clicked, this, &Form1::Command2_Click);
  connect(Command3, &QPushButton::clicked, this, &Form1::Command3_Click);
  InstallPreview();
}

void Form1::Command1_Click() {
  Text7->setText(QString());
  ShowResult([this] { return conversions::JoinBytePairs(Read(Text1)); });
}

void Form1::Command2_Click() {
  Text7->setText(QString());
  ShowResult([this] { return conversions::InterleavePlanes(Read(Text2)); });
}

void Form1::Command3_Click() {
  Text7->setText(QString());
  ShowResult([this] {
    const std::string layers = Read(Text4);
    const std::string mask = Read(Text5);
    return conversions::InterleavePlanes(layers, mask);
  });
}

void Form1::ShowResult(const std::function<std::string()>& convert) {
  QString sentence;
  try {
    Text7->setText(QString::fromStdString(convert()));
    return;
  } catch (const conversions::ConversionError& error) {
    sentence = QString::fromUtf8(error.what());
  } catch (const std::bad_alloc&) {
    sentence = QStringLiteral("There is not enough memory to convert this text.");
  } catch (const std::exception& error) {
    sentence = QStringLiteral("The text could not be converted: %1")
                   .arg(QString::fromUtf8(error.what()));
  } catch (...) {
    sentence = QStringLiteral("The text could not be converted.");
  }
  Warn(sentence);
}

void Form1::Warn(const QString& sentence) {
  QMessageBox box(QMessageBox::Warning, QString::fromLatin1(kCaption),
                  sentence, QMessageBox::Ok, this);
  // The sentence may quote the input: show it as it is, never as markup.
  box.setTextFormat(Qt::PlainText);
  box.exec();
}

void Form1::InstallPreview() {
  for (QLineEdit* field : {Text1, Text2, Text4, Text5, Text7}) {
    auto* show = new QAction(QStringLiteral("Show as pixels…"), field);
    show->setObjectName("ShowAsPixels");
    show->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));
    show->setShortcutContext(Qt::WidgetShortcut);
    field->addAction(show);
    connect(show, &QAction::triggered, this, &Form1::ShowAsPixels_Triggered);
    // The field's own menu, with the preview at its end.
    field->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(field, &QWidget::customContextMenuRequested, this,
            &Form1::Field_CustomContextMenuRequested);
  }
  // Text7 holds whatever the last go button wrote: a preview that follows it
  // takes the planes of that row.
  const std::pair<QPushButton*, int> rows[] = {
      {Command1, 1}, {Command2, 2}, {Command3, 3}};
  for (const auto& [button, planes] : rows) {
    connect(button, &QPushButton::clicked, this, [this, planes = planes] {
      text7_planes_ = planes;
      if (Preview && Preview->isVisible() && Preview->field() == Text7) {
        Preview->Follow(Text7, QStringLiteral("the result"), planes);
      }
    });
  }
}

void Form1::Field_CustomContextMenuRequested(const QPoint& position) {
  auto* field = qobject_cast<QLineEdit*>(sender());
  QMenu* menu = field->createStandardContextMenu();
  menu->setAttribute(Qt::WA_DeleteOnClose);
  menu->addSeparator();
  menu->addAction(field->findChild<QAction*>("ShowAsPixels"));
  menu->popup(field->mapToGlobal(position));
}

void Form1::ShowAsPixels_Triggered() {
  auto* field = qobject_cast<QLineEdit*>(sender()->parent());
  const QString name = field == Text1   ? QStringLiteral("row 1")
                       : field == Text2 ? QStringLiteral("row 2")
                       : field == Text4 ? QStringLiteral("row 3, sprite")
                       : field == Text5 ? QStringLiteral("row 3, mask")
                                        : QStringLiteral("the result");
  if (!Preview) {
    Preview = new PreviewWindow(this);
    // Typing goes on in the field while the preview follows it.
    Preview->setAttribute(Qt::WA_ShowWithoutActivating);
  }
  Preview->Follow(field, name, field == Text7 ? text7_planes_ : 1);
  Preview->show();
  Preview->raise();
}
