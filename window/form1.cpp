#include "window/form1.h"

#include <QAction>
#include <QComboBox>
#include <QFont>
#include <QFrame>
#include <QGuiApplication>
#include <QKeySequence>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <algorithm>
#include <climits>
#include <exception>
#include <initializer_list>
#include <new>
#include <optional>
#include <utility>

#include "conversions/conversions.h"
#include "layouts/layouts.h"
#include "window/caption_label.h"
#include "window/field_text.h"
#include "window/layout_window.h"
#include "window/preview_window.h"
#include "window/refusal.h"

namespace {

// The largest font size at which every caption but the long one of Label5
// shows in full in its box.
constexpr int kFontPixelSize = 11;

QLineEdit* MakeField(const char* name, const QString& spoken, const QRect& box,
                     QWidget* parent) {
  auto* field = new QLineEdit(parent);
  field->setObjectName(name);
  field->setAccessibleName(spoken);
  field->setGeometry(box);
  // QLineEdit's default limit of 32767 characters would cut long sprite
  // data without a word, on paste and on setText alike.
  field->setMaxLength(INT_MAX);
  return field;
}

QPushButton* MakeButton(const char* name, const QString& spoken,
                        const QRect& box, QWidget* parent) {
  auto* button = new QPushButton(QStringLiteral("go"), parent);
  button->setObjectName(name);
  button->setAccessibleName(spoken);
  button->setGeometry(box);
  // No button answers Enter or Escape typed into a field.
  button->setAutoDefault(false);
  button->setDefault(false);
  return button;
}

// `field` is the one the label stands beside, if any: a screen reader names
// the field by it.
CaptionLabel* MakeLabel(const char* name, const QString& caption,
                        const QRect& box, QWidget* parent,
                        QLineEdit* field = nullptr) {
  auto* label = new CaptionLabel(caption, parent);
  label->setObjectName(name);
  label->setGeometry(box);
  if (field) label->setBuddy(field);
  return label;
}

// Makes any of `keys`, typed while `widget` has the focus, press `button`.
void PressOnKeys(QWidget* widget, std::initializer_list<QKeyCombination> keys,
                 QPushButton* button) {
  for (const QKeyCombination key : keys) {
    auto* shortcut = new QShortcut(QKeySequence(key), widget);
    shortcut->setContext(Qt::WidgetShortcut);
    // A key held down converts once.
    shortcut->setAutoRepeat(false);
    QObject::connect(shortcut, &QShortcut::activated, button,
                     &QPushButton::click);
  }
}

// Shows the busy cursor for as long as it lives, so that a long conversion
// does not look like a frozen window; leaving the scope by any path, an
// exception included, restores the cursor.
class BusyCursor {
 public:
  BusyCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
  ~BusyCursor() { QGuiApplication::restoreOverrideCursor(); }
  BusyCursor(const BusyCursor&) = delete;
  BusyCursor& operator=(const BusyCursor&) = delete;
};

// A field's text as the conversions take it.
std::string Read(const QLineEdit* field) { return FieldUtf8(field->text()); }

// The layout of a text whose values were each split in two, where `layout`
// was the text's (the same picture); one plane where `layout` is no layout.
QString SplitLayout(const QString& layout) {
  try {
    return QString::fromStdString(
        layouts::SplitLayout(layouts::Parse(FieldUtf8(layout))).pattern());
  } catch (const layouts::LayoutError&) {
    return PreviewWindow::DefaultLayout();
  }
}

// Gives `control` the focus, its text selected where it has any, so that
// typing replaces it.
void FocusControl(QWidget* control) {
  control->activateWindow();
  control->setFocus();
  if (auto* choice = qobject_cast<QComboBox*>(control)) {
    // After what the closed box and the activation have queued: a line
    // edit of a window not yet active loses a selection made at once.
    if (choice->lineEdit()) {
      QMetaObject::invokeMethod(choice->lineEdit(), &QLineEdit::selectAll,
                                Qt::QueuedConnection);
    }
  }
}

// Gives `field` the focus with the fault at `place` selected.
void SelectPlace(QLineEdit* field, const conversions::Place& place) {
  // The place counts bytes of the UTF-8 that Read() gave the conversion; the
  // field has not changed since.
  const TextSpan span = FindBytes(field->text(), place.begin, place.end);
  // The closed box gave the activation back to whichever window the
  // desktop chose, if any; the fault is shown in this one.
  field->activateWindow();
  field->setFocus();
  // A line edit scrolls only as far as it must to show its cursor, and only
  // when it paints. Shown at the text's end first, then selected from its end
  // back to its start, the fault stands at the left edge of the view with
  // the text after it, however the field was scrolled before.
  const auto select = [field, span] {
    field->end(false);
    field->repaint();
    field->setSelection(static_cast<int>(span.end),
                        static_cast<int>(span.begin - span.end));
  };
  select();
  // Once more after what the closed box and the activation have queued: a
  // line edit of a window not yet active (the fault of a picture loaded in
  // the preview's window) may lose a selection made at once.
  QMetaObject::invokeMethod(field, select, Qt::QueuedConnection);
}

}  // namespace

Form1::Form1(QWidget* parent) : QWidget(parent) {
  setWindowTitle(QString::fromLatin1(kCaption));
  QFont font = this->font();
  font.setFamilies({QStringLiteral("DejaVu Sans")});
  font.setPixelSize(kFontPixelSize);
  setFont(font);

  // Created in focus order: Tab walks the fields and buttons in the order
  // they are made. The labels and the line take no focus.
  Text1 = MakeField("Text1", QStringLiteral("Row 1: data to join"),
                    QRect(240, 40, 257, 25), this);
  Text2 = MakeField("Text2", QStringLiteral("Row 2: sprite, layer 1 then layer 2"),
                    QRect(240, 120, 257, 25), this);
  Command1 = MakeButton("Command1", QStringLiteral("Row 1: join byte pairs"),
                        QRect(568, 40, 81, 25), this);
  Command2 = MakeButton("Command2", QStringLiteral("Row 2: interleave two planes"),
                        QRect(568, 104, 81, 57), this);
  Text4 = MakeField("Text4", QStringLiteral("Row 3: sprite"),
                    QRect(240, 200, 257, 25), this);
  Text5 = MakeField("Text5", QStringLiteral("Row 3: mask"),
                    QRect(240, 240, 257, 25), this);
  Command3 = MakeButton("Command3",
                        QStringLiteral("Row 3: interleave planes and mask"),
                        QRect(568, 192, 81, 89), this);
  Text7 = MakeField("Text7", QStringLiteral("Result"),
                    QRect(176, 304, 473, 25), this);

  Label1 = MakeLabel("Label1", QStringLiteral("0xab,0xcd  ->  0xabcd"),
                     QRect(24, 48, 177, 17), this, Text1);
  Label2 = MakeLabel("Label2", QStringLiteral("Data"),
                     QRect(504, 48, 41, 17), this, Text1);
  Label11 = MakeLabel("Label11", QStringLiteral("2 Plane:"),
                      QRect(48, 104, 49, 17), this);
  Label5 = MakeLabel("Label5",
                     QStringLiteral("layer1[] = {0xabcd,0xefgh...} + "
                                    "layer2[] = {0x1234,0x5678...} = "
                                    "{0xabcd,0x1234,0xefgh,0x5678...}"),
                     QRect(32, 120, 177, 41), this, Text2);
  // Its box holds the first lines; the whole caption is a hover away.
  Label5->setToolTip(Label5->text());
  Label3 = MakeLabel("Label3", QStringLiteral("Layer1 and Layer2"),
                     QRect(504, 112, 49, 41), this, Text2);
  Label6 = MakeLabel("Label6", QStringLiteral("2 plane + mask"),
                     QRect(32, 200, 137, 81), this);
  Label10 = MakeLabel("Label10", QStringLiteral("Sprite"),
                      QRect(200, 208, 33, 17), this, Text4);
  Label8 = MakeLabel("Label8", QStringLiteral("Layer1 and Layer2"),
                     QRect(504, 192, 49, 41), this, Text4);
  Label4 = MakeLabel("Label4", QStringLiteral("Mask"),
                     QRect(200, 248, 33, 17), this, Text5);
  Label9 = MakeLabel("Label9", QStringLiteral("Layer1"),
                     QRect(504, 248, 65, 25), this, Text5);
  Label7 = MakeLabel("Label7", QStringLiteral("--->"),
                     QRect(152, 312, 25, 17), this, Text7);

  // A 1-pixel line from (16, 296) to (664, 296), both ends included.
  Line1 = new QFrame(this);
  Line1->setObjectName("Line1");
  Line1->setFrameShape(QFrame::HLine);
  Line1->setFrameShadow(QFrame::Plain);
  Line1->setLineWidth(1);
  Line1->setGeometry(16, 296, 649, 1);

  Text1->setFocus();

  // The client area; the controls keep their places when it is resized.
  resize(687, 349);

  connect(Command1, &QPushButton::clicked, this, &Form1::Command1_Click);
  connect(Command2, &QPushButton::clicked, this, &Form1::Command2_Click);
  connect(Command3, &QPushButton::clicked, this, &Form1::Command3_Click);

  // A focused button takes Enter as it takes Space. Enter in a field runs
  // nothing; Ctrl+Enter there presses the row's button.
  for (QPushButton* button : {Command1, Command2, Command3}) {
    PressOnKeys(button, {Qt::Key_Return, Qt::Key_Enter}, button);
  }
  const std::pair<QLineEdit*, QPushButton*> rows[] = {
      {Text1, Command1}, {Text2, Command2}, {Text4, Command3}, {Text5, Command3}};
  for (const auto& [field, button] : rows) {
    PressOnKeys(field, {Qt::CTRL | Qt::Key_Return, Qt::CTRL | Qt::Key_Enter},
                button);
  }
  for (const QKeyCombination key : {Qt::CTRL | Qt::Key_Q, Qt::CTRL | Qt::Key_W}) {
    connect(new QShortcut(QKeySequence(key), this), &QShortcut::activated,
            this, &QWidget::close);
  }

  text7_layout_ = PreviewWindow::DefaultLayout();
  InstallFieldActions();
}

Form1::Source Form1::SourceOf(QLineEdit* field) const {
  if (field == Text1) return {field, "the data", "row 1"};
  if (field == Text2) return {field, "the sprite", "row 2"};
  if (field == Text4) return {field, "the sprite", "row 3"};
  if (field == Text5) return {field, "the mask", "row 3"};
  return {field, "the result", nullptr};
}

QString Form1::Source::name() const {
  const QString named = QString::fromLatin1(thing);
  return row ? QStringLiteral("%1 of %2").arg(named, QString::fromLatin1(row)) : named;
}

void Form1::Command1_Click() {
  ShowResult([](const std::string& data, const std::string&) {
    return conversions::JoinBytePairs(data);
  }, PreviewWindow::DefaultLayout(), SourceOf(Text1));
}

void Form1::Command2_Click() {
  ShowResult([](const std::string& sprite, const std::string&) {
    return conversions::InterleavePlanes(sprite);
  }, QStringLiteral("interleaved2"), SourceOf(Text2));
}

void Form1::Command3_Click() {
  ShowResult([](const std::string& layers, const std::string& mask) {
    return conversions::InterleavePlanes(layers, mask);
  }, QStringLiteral("interleaved2m"), SourceOf(Text4), SourceOf(Text5));
}

void Form1::ShowResult(
    const std::function<std::string(const std::string& text,
                                    const std::string& mask)>& convert,
    const QString& layout, Source text, Source mask, int bits) {
  QString sentence;
  Source at_fault{};
  std::optional<conversions::Place> place;
  QPointer<QWidget> control;
  // Text7 as the input of a conversion loses its text only to the result.
  const bool reads_text7 = text.field == Text7 || mask.field == Text7;
  const QString text7 = reads_text7 ? Text7->text() : QString();
  {
    const BusyCursor busy;
    try {
      const std::string input = Read(text.field);
      const std::string mask_input = mask.field ? Read(mask.field) : std::string();
      Text7->setText(QString());
      Text7->setText(QString::fromStdString(convert(input, mask_input)));
      // Focused and selected: one Ctrl+C copies the result, also where the
      // conversion was asked for from another window.
      Text7->activateWindow();
      Text7->setFocus();
      Text7->selectAll();
      text7_layout_ = layout;
      // Bits that a split set give way to auto with the next result.
      const int shown_bits = bits >= 0 ? bits : text7_bits_ >= 0 ? 0 : -1;
      text7_bits_ = bits;
      if (Preview && Preview->isVisible() && Preview->field() == Text7) {
        Preview->Follow(Text7, SourceOf(Text7).name(), layout, shown_bits);
      }
      return;
    } catch (const conversions::ConversionError& error) {
      place = error.place();
      at_fault = place->input == conversions::Input::kMask && mask.field
                     ? mask
                     : text;
      sentence = About(QString::fromLatin1(at_fault.thing),
                       QString::fromLatin1(at_fault.row),
                       QString::fromUtf8(error.what()));
    } catch (const ChoiceError& error) {
      control = error.control();
      sentence = QString::fromUtf8(error.what());
    } catch (const std::bad_alloc&) {
      sentence = QStringLiteral("There is not enough memory to convert this text.");
    } catch (const std::exception& error) {
      sentence = QStringLiteral("The text could not be converted: %1")
                     .arg(QString::fromUtf8(error.what()));
    } catch (...) {
      sentence = QStringLiteral("The text could not be converted.");
    }
    Text7->setText(text7);
  }
  Warn(this, sentence);
  if (place) SelectPlace(at_fault.field, *place);
  if (control) FocusControl(control);
}

void Form1::InstallFieldActions() {
  struct Entry {
    const char* name;
    const char* text;
    QKeyCombination key;  // none where it is QKeyCombination()
    void (Form1::*triggered)();
  };
  const Entry entries[] = {
      {"ConvertLayout", "Convert &layout…", Qt::CTRL | Qt::Key_L,
       &Form1::ConvertLayout_Triggered},
      {"SplitValues", "&Split values in two", QKeyCombination(),
       &Form1::SplitValues_Triggered},
      {"ShowAsPixels", "Show as pixels…", Qt::CTRL | Qt::Key_P,
       &Form1::ShowAsPixels_Triggered},
  };
  for (QLineEdit* field : {Text1, Text2, Text4, Text5, Text7}) {
    for (const Entry& entry : entries) {
      auto* action = new QAction(QString::fromUtf8(entry.text), field);
      action->setObjectName(entry.name);
      if (entry.key != QKeyCombination()) {
        action->setShortcut(QKeySequence(entry.key));
        action->setShortcutContext(Qt::WidgetShortcut);
      }
      field->addAction(action);
      connect(action, &QAction::triggered, this, entry.triggered);
    }
    // The field's own menu, with these at its end.
    field->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(field, &QWidget::customContextMenuRequested, this,
            &Form1::Field_CustomContextMenuRequested);
  }
}

QString Form1::LayoutOf(const QLineEdit* field) const {
  if (Preview && Preview->field() == field) return Preview->layoutText();
  return field == Text7 ? text7_layout_ : PreviewWindow::DefaultLayout();
}

void Form1::Field_CustomContextMenuRequested(const QPoint& position) {
  auto* field = qobject_cast<QLineEdit*>(sender());
  QMenu* menu = field->createStandardContextMenu();
  menu->setAttribute(Qt::WA_DeleteOnClose);
  menu->addSeparator();
  menu->addActions(field->actions());
  menu->popup(field->mapToGlobal(position));
}

void Form1::ShowAsPixels_Triggered() {
  auto* field = qobject_cast<QLineEdit*>(sender()->parent());
  if (!Preview) {
    Preview = new PreviewWindow(this);
    connect(Preview, &PreviewWindow::loadRequested, this,
            &Form1::PreviewWindow_LoadRequested);
    // Typing goes on in the field while the preview follows it.
    Preview->setAttribute(Qt::WA_ShowWithoutActivating);
  }
  Preview->Follow(field, SourceOf(field).name(), LayoutOf(field),
                  field == Text7 && Preview->field() != Text7 ? text7_bits_ : -1);
  Preview->show();
  Preview->raise();
}

void Form1::ConvertLayout_Triggered() {
  auto* field = qobject_cast<QLineEdit*>(sender()->parent());
  if (!Layouts) {
    Layouts = new LayoutWindow(this);
    connect(Layouts, &LayoutWindow::goPressed, this,
            &Form1::LayoutWindow_GoPressed);
    // Beside this window where the screen has room, so that the fields and
    // the result stay in sight.
    Layouts->adjustSize();
    const QRect beside(frameGeometry().topRight() + QPoint(8, 0),
                       Layouts->frameGeometry().size());
    if (screen()->availableGeometry().contains(beside)) {
      Layouts->move(beside.topLeft());
    }
  }
  Layouts->Follow(field, SourceOf(field).name());
  Layouts->show();
  Layouts->raise();
  Layouts->activateWindow();
}

void Form1::SplitValues_Triggered() {
  auto* field = qobject_cast<QLineEdit*>(sender()->parent());
  // Half the bits the values were drawn at draw the same picture: a split
  // leaves an array's type, which would say the old width.
  int bits = 0;
  if (Preview && Preview->field() == field) {
    bits = Preview->bitsDrawn();
  } else {
    try {
      const conversions::ValueIndex values = conversions::FindValues(Read(field));
      for (std::size_t i = 0; i < values.size(); ++i) bits = std::max(bits, values.bits(i));
    } catch (const conversions::ConversionError&) {
    }
  }
  ShowResult([](const std::string& text, const std::string&) {
    return layouts::Split(text);
  }, SplitLayout(LayoutOf(field)), SourceOf(field), {}, bits % 2 == 0 ? bits / 2 : -1);
}

void Form1::LayoutWindow_GoPressed() {
  QLineEdit* field = Layouts->field();
  if (!field) return;
  ShowResult([this](const std::string& text, const std::string&) {
    return Layouts->Convert(text);
  }, Layouts->to(), SourceOf(field));
}

void Form1::PreviewWindow_LoadRequested(const QString& path) {
  QLineEdit* field = Preview->field();
  if (!field) return;
  ShowResult([this, &path](const std::string& text, const std::string&) {
    return Preview->Repaint(text, path);
  }, Preview->layoutText(), SourceOf(field));
}
