// Drives Form1 as a person would: keys, clicks, the clipboard and drops.

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>

#include "conversions/conversions.h"
#include "window/caption_label.h"
#include "window/form1.h"
#include "window/tests/test_support.h"

namespace {

// Label5's caption, too long for its label; captionsFit expects it cut short, with the whole text
// in its tooltip.
const QString kLabel5 =
    "layer1[] = {0xabcd,0xefgh...} + layer2[] = {0x1234,0x5678...} = "
    "{0xabcd,0x1234,0xefgh,0x5678...}";

QString Repeat(const QString& text, int times) { return text.repeated(times); }

// What a click left on the screen: the message box it raised, if any, what
// Text7 held while the box was up and whether the busy cursor showed then.
struct Outcome : ShownBox {
  // Text7's text as read by the callback given to CloseBox.
  QString text7_under_box;
  // Set for any override cursor, whatever its shape, unlike Busy, which wants the wait cursor.
  bool busy_under_box = false;
};

// True only while the application's override cursor is the wait cursor; buttons checks it at each
// change of Text7.
bool Busy() {
  const QCursor* cursor = QGuiApplication::overrideCursor();
  return cursor && cursor->shape() == Qt::WaitCursor;
}

}  // namespace

// Each test slot gets a fresh Form1 from init, shown and active, and cleanup destroys it, so no
// field text carries over from one row to the next.
class Form1Test : public QObject {
  Q_OBJECT

 private slots:
  void init();
  void cleanup();

  void windowCaptionAndSize();
  void controls_data();
  void controls();
  void captionsFit_data();
  void captionsFit();
  void tabWalksTheFocusOrder();
  void accessibleNames_data();
  void accessibleNames();
  void enterAndEscapeRunNothing_data();
  void enterAndEscapeRunNothing();
  void keysPressGo_data();
  void keysPressGo();
  void keysCloseTheWindow_data();
  void keysCloseTheWindow();
  void buttons_data();
  void buttons();
  void pastedLineBreaks_data();
  void pastedLineBreaks();
  void everyWayInKeepsLineBreaks_data();
  void everyWayInKeepsLineBreaks();
  void multiLinePasteUndoes();
  void longInputConvertsInFull_data();
  void longInputConvertsInFull();
  void refusedInput_data();
  void refusedInput();
  void faultInView_data();
  void faultInView();

 private:
  // Looks a control up by object name and stops the whole run with qFatal if it is missing, since
  // every later step would use it.
  QLineEdit* Field(const QString& name) const {
    auto* field = form_->findChild<QLineEdit*>(name);
    if (!field) qFatal("no field %s", qPrintable(name));
    return field;
  }
  QPushButton* Button(const QString& name) const {
    auto* button = form_->findChild<QPushButton*>(name);
    if (!button) qFatal("no button %s", qPrintable(name));
    return button;
  }
  // Pastes through the system clipboard and Ctrl+V in the focused field, so Form1's handling of
  // pasted text runs, not setText.
  void Paste(QLineEdit* field, const QString& text) {
    QGuiApplication::clipboard()->setText(text);
    field->setFocus();
    QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
  }
  // Clicks `button`, and closes the message box that the click may raise.
  Outcome Click(const QString& button);
  // Does `act`, and closes the message box that it may raise.
  Outcome Run(const std::function<void()>& act);
  // Valid input for all three rows; keysPressGo's expected results are derived from these texts.
  void FillRows() {
    Field("Text1")->setText("0xab,0xcd");
    Field("Text2")->setText("{0xab,0xcd};{0x12,0x34};");
    Field("Text4")->setText("{0xab,0xcd};{0x12,0x34};");
    Field("Text5")->setText("{0xf0,0x0f};");
  }

  std::unique_ptr<Form1> form_;
};

void Form1Test::init() {
  form_ = std::make_unique<Form1>();
  form_->show();
  form_->activateWindow();
  // Keys sent before the window is active may reach no widget, so init fails if activation doesn't
  // come.
  QVERIFY(QTest::qWaitForWindowActive(form_.get()));
}

void Form1Test::cleanup() { form_.reset(); }

Outcome Form1Test::Click(const QString& button) {
  return Run([&] { QTest::mouseClick(Button(button), Qt::LeftButton); });
}

// Runs act under CloseBox and copies its ShownBox part into the outcome; the second lambda records
// Text7 and the cursor state, which fill the two fields Outcome adds.
Outcome Form1Test::Run(const std::function<void()>& act) {
  Outcome outcome;
  QLineEdit* text7 = Field("Text7");
  static_cast<ShownBox&>(outcome) = CloseBox(act, [&] {
    outcome.text7_under_box = text7->text();
    outcome.busy_under_box = QGuiApplication::overrideCursor() != nullptr;
  });
  return outcome;
}

// The caption is kCaption from refusal.h, and Form1 must be a plain window, not a dialog.
void Form1Test::windowCaptionAndSize() {
  QCOMPARE(form_->windowTitle(), QString("boo!"));
  QCOMPARE(form_->size(), QSize(687, 349));
  QVERIFY(!form_->inherits("QDialog"));
}

// Each row is named by the control's objectName and gives the class it must inherit, its exact
// geometry and its caption; controls reads the name back with currentDataTag.
void Form1Test::controls_data() {
  QTest::addColumn<QString>("kind");
  QTest::addColumn<QRect>("box");
  QTest::addColumn<QString>("caption");

  auto row = [](const char* name, const char* kind, QRect box,
                const QString& caption) {
    QTest::newRow(name) << QString(kind) << box << caption;
  };
  row("Label1", "QLabel", {24, 48, 177, 17}, "0xab,0xcd  ->  0xabcd");
  row("Text1", "QLineEdit", {240, 40, 257, 25}, "");
  row("Label2", "QLabel", {504, 48, 41, 17}, "Data");
  row("Command1", "QPushButton", {568, 40, 81, 25}, "go");
  row("Label11", "QLabel", {48, 104, 49, 17}, "2 Plane:");
  row("Label5", "QLabel", {32, 120, 177, 41}, kLabel5);
  row("Text2", "QLineEdit", {240, 120, 257, 25}, "");
  row("Label3", "QLabel", {504, 112, 49, 41}, "Layer1 and Layer2");
  row("Command2", "QPushButton", {568, 104, 81, 57}, "go");
  row("Label6", "QLabel", {32, 200, 137, 81}, "2 plane + mask");
  row("Label10", "QLabel", {200, 208, 33, 17}, "Sprite");
  row("Text4", "QLineEdit", {240, 200, 257, 25}, "");
  row("Label8", "QLabel", {504, 192, 49, 41}, "Layer1 and Layer2");
  row("Label4", "QLabel", {200, 248, 33, 17}, "Mask");
  row("Text5", "QLineEdit", {240, 240, 257, 25}, "");
  row("Label9", "QLabel", {504, 248, 65, 25}, "Layer1");
  row("Command3", "QPushButton", {568, 192, 81, 89}, "go");
  row("Line1", "QFrame", {16, 296, 649, 1}, "");
  row("Label7", "QLabel", {152, 312, 25, 17}, "--->");
  row("Text7", "QLineEdit", {176, 304, 473, 25}, "");
}

void Form1Test::controls() {
  QFETCH(QString, kind);
  QFETCH(QRect, box);
  QFETCH(QString, caption);
  const QString name = QTest::currentDataTag();

  auto* control = form_->findChild<QWidget*>(name);
  QVERIFY(control);
  // inherits takes a class name as char*, hence the Latin-1 conversion of the kind column.
  QVERIFY(control->inherits(kind.toLatin1()));
  QCOMPARE(control->geometry(), box);
  QVERIFY(control->isVisible());
  QVERIFY(control->isEnabled());
  // Labels take no focus, and buttons are neither default nor auto-default, so Return in a field
  // can't press a button; the other kind in the rows, Line1's QFrame, takes no focus either.
  if (auto* label = qobject_cast<QLabel*>(control)) {
    QCOMPARE(label->text(), caption);
    QCOMPARE(label->focusPolicy(), Qt::NoFocus);
  } else if (auto* button = qobject_cast<QPushButton*>(control)) {
    QCOMPARE(button->text(), caption);
    QVERIFY(!button->isDefault());
    QVERIFY(!button->autoDefault());
  } else if (auto* field = qobject_cast<QLineEdit*>(control)) {
    QCOMPARE(field->text(), QString());
    QVERIFY(!field->isReadOnly());
  } else {
    QCOMPARE(control->focusPolicy(), Qt::NoFocus);
  }

  // Nothing moves when the window is resized.
  form_->resize(300, 200);
  QCOMPARE(control->geometry(), box);
  form_->resize(1000, 700);
  QCOMPARE(control->geometry(), box);
}

// Every caption but Label5's must fit its label whole.
void Form1Test::captionsFit_data() {
  QTest::addColumn<bool>("in_full");
  for (const char* name : {"Label1", "Label2", "Label3", "Label4", "Label6",
                           "Label7", "Label8", "Label9", "Label10", "Label11"}) {
    QTest::newRow(name) << true;
  }
  QTest::newRow("Label5") << false;
}

void Form1Test::captionsFit() {
  QFETCH(bool, in_full);
  auto* label = form_->findChild<CaptionLabel*>(QTest::currentDataTag());
  QVERIFY(label);
  // ShowsFullCaption is CaptionLabel's own report; the tooltip is checked only for the cut
  // caption.
  QCOMPARE(label->ShowsFullCaption(), in_full);
  if (!in_full) QCOMPARE(label->toolTip(), label->text());
}

// Text1 holds the focus when the window opens; eight presses of Tab must visit the other seven
// controls in this order and come back to Text1, never stopping on a label or the line.
void Form1Test::tabWalksTheFocusOrder() {
  QCOMPARE(QApplication::focusWidget(), Field("Text1"));
  QStringList walked;
  for (int i = 0; i < 8; ++i) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    walked << QApplication::focusWidget()->objectName();
  }
  QCOMPARE(walked, QStringList({"Text2", "Command1", "Command2", "Text4",
                                "Text5", "Command3", "Text7", "Text1"}));
}

// Each control's expected name and the labels reported as labelling it; buttons are named but
// labelled by none.
void Form1Test::accessibleNames_data() {
  QTest::addColumn<QString>("name");
  QTest::addColumn<QStringList>("labels");  // the labels that stand beside it

  QTest::newRow("Text1") << "Row 1: data to join"
                         << QStringList{"Label1", "Label2"};
  QTest::newRow("Command1") << "Row 1: join byte pairs" << QStringList{};
  QTest::newRow("Text2") << "Row 2: sprite, layer 1 then layer 2"
                         << QStringList{"Label5", "Label3"};
  QTest::newRow("Command2") << "Row 2: interleave two planes" << QStringList{};
  QTest::newRow("Text4") << "Row 3: sprite" << QStringList{"Label10", "Label8"};
  QTest::newRow("Text5") << "Row 3: mask" << QStringList{"Label4", "Label9"};
  QTest::newRow("Command3") << "Row 3: interleave planes and mask"
                            << QStringList{};
  QTest::newRow("Text7") << "Result" << QStringList{"Label7"};
}

// What a screen reader hears: each field and button named by its row and
// role, and each field labelled by the captions beside it.
void Form1Test::accessibleNames() {
  QFETCH(QString, name);
  QFETCH(QStringList, labels);
  auto* control = form_->findChild<QWidget*>(QTest::currentDataTag());
  QVERIFY(control);
  // Reads what assistive technology gets for the control through Qt's accessibility interface.
  QAccessibleInterface* spoken = QAccessible::queryAccessibleInterface(control);
  QVERIFY(spoken);
  QCOMPARE(spoken->text(QAccessible::Name), name);

  QStringList labelled_by;
  // Each relation pairs the related interface with its kind; only the label objects' names are
  // kept.
  for (const auto& [label, relation] :
       spoken->relations(QAccessible::Label)) {
    labelled_by << label->object()->objectName();
  }
  // Both lists are sorted, so the order in which Qt reports the labels doesn't matter.
  labelled_by.sort();
  labels.sort();
  QCOMPARE(labelled_by, labels);
}

// Five fields times three keys make fifteen rows, each tagged like "Text2 Escape".
void Form1Test::enterAndEscapeRunNothing_data() {
  QTest::addColumn<QString>("field");
  QTest::addColumn<int>("key");
  const std::pair<const char*, Qt::Key> keys[] = {
      {"Return", Qt::Key_Return}, {"Enter", Qt::Key_Enter},
      {"Escape", Qt::Key_Escape}};
  for (const char* field : {"Text1", "Text2", "Text4", "Text5", "Text7"}) {
    for (const auto& [key_name, key] : keys) {
      const QByteArray tag = QByteArray(field) + ' ' + key_name;
      QTest::newRow(tag.constData()) << QString(field) << int(key);
    }
  }
}

// Every row holds valid input, so any conversion the key ran would change Text7.
void Form1Test::enterAndEscapeRunNothing() {
  QFETCH(QString, field);
  QFETCH(int, key);
  Field("Text1")->setText("0xab,0xcd");
  Field("Text2")->setText("{0xab,0xcd};{0x12,0x34};");
  Field("Text4")->setText("{0xab,0xcd};{0x12,0x34};");
  Field("Text5")->setText("{0xf0,0x0f};");
  Field("Text7")->setText("as it was");

  QLineEdit* target = Field(field);
  target->setFocus();
  QTest::keyClick(target, Qt::Key(key));
  // A short wait lets queued events run, so a conversion or box started late by the key is still
  // caught.
  QTest::qWait(20);

  QCOMPARE(Field("Text7")->text(), QString("as it was"));
  // No modal box may be up, and the key must not hide the window.
  QVERIFY(!QApplication::activeModalWidget());
  QVERIFY(form_->isVisible());
}

void Form1Test::keysPressGo_data() {
  QTest::addColumn<QString>("focused");
  QTest::addColumn<int>("key");
  QTest::addColumn<int>("modifiers");
  QTest::addColumn<QString>("result");

  // Modifiers travel through the data as int and are cast back to Qt::KeyboardModifiers when the
  // key is sent.
  const int ctrl = Qt::ControlModifier;
  const int keypad = Qt::KeypadModifier;
  // Results for FillRows' input: "0xab,0xcd" joins to "0xabcd", the two planes alternate value by
  // value, and with the mask each pair of plane values is followed by its mask value.
  const QString joined = "0xabcd";
  const QString planes = "0xab,0x12,0xcd,0x34,";
  const QString masked = "0xab,0x12,0xf0,0xcd,0x34,0x0f,";
  auto row = [](const char* tag, const char* focused, Qt::Key key,
                int modifiers, const QString& result) {
    QTest::newRow(tag) << QString(focused) << int(key) << modifiers << result;
  };
  // On a focused button Return, keypad Enter and Space each press it; in an input field Ctrl with
  // Return or keypad Enter runs that row's button.
  row("Return on Command1", "Command1", Qt::Key_Return, 0, joined);
  row("keypad Enter on Command2", "Command2", Qt::Key_Enter, keypad, planes);
  row("Space on Command3", "Command3", Qt::Key_Space, 0, masked);
  row("Ctrl+Return in Text1", "Text1", Qt::Key_Return, ctrl, joined);
  row("Ctrl+Return in Text2", "Text2", Qt::Key_Return, ctrl, planes);
  row("Ctrl+keypad Enter in Text4", "Text4", Qt::Key_Enter, ctrl | keypad,
      masked);
  row("Ctrl+Return in Text5", "Text5", Qt::Key_Return, ctrl, masked);
  // Text7 belongs to no row, so Ctrl+Return there changes nothing, and Shift doesn't stand in for
  // Ctrl.
  row("Ctrl+Return in Text7 runs nothing", "Text7", Qt::Key_Return, ctrl,
      "as it was");
  row("Shift+Return on Command1 runs nothing", "Command1", Qt::Key_Return,
      Qt::ShiftModifier, "as it was");
}

void Form1Test::keysPressGo() {
  QFETCH(QString, focused);
  QFETCH(int, key);
  QFETCH(int, modifiers);
  QFETCH(QString, result);
  FillRows();
  Field("Text7")->setText("as it was");
  auto* target = form_->findChild<QWidget*>(focused);
  target->setFocus();
  QCOMPARE(QApplication::focusWidget(), target);

  // Run closes any box the key raises; the empty sentence shows that none came up.
  const Outcome outcome = Run([&] {
    QTest::keyClick(target, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
  });
  QCOMPARE(outcome.sentence, QString());
  QCOMPARE(Field("Text7")->text(), result);
}

// Ctrl+Q and Ctrl+W must close the window from a field, from a button and from the result.
void Form1Test::keysCloseTheWindow_data() {
  QTest::addColumn<QString>("focused");
  QTest::addColumn<int>("key");
  for (const char* focused : {"Text1", "Command2", "Text7"}) {
    for (const auto& [name, key] :
         {std::pair{"Ctrl+Q", Qt::Key_Q}, std::pair{"Ctrl+W", Qt::Key_W}}) {
      const QByteArray tag = QByteArray(name) + " in " + focused;
      QTest::newRow(tag.constData()) << QString(focused) << int(key);
    }
  }
}

void Form1Test::keysCloseTheWindow() {
  QFETCH(QString, focused);
  QFETCH(int, key);
  auto* target = form_->findChild<QWidget*>(focused);
  target->setFocus();
  QTest::keyClick(target, Qt::Key(key), Qt::ControlModifier);
  QVERIFY(!form_->isVisible());
}

// The empty-input rows expect an empty result and no box.
void Form1Test::buttons_data() {
  QTest::addColumn<QString>("button");
  QTest::addColumn<QString>("text1");
  QTest::addColumn<QString>("text2");
  QTest::addColumn<QString>("text4");
  QTest::addColumn<QString>("text5");
  QTest::addColumn<QString>("result");

  // Every field holds something different, so a button that reads the
  // wrong field, or Text4 and Text5 the wrong way round, shows.
  const QString t1 = "layer1[] = {0xab,0xcd,0x12,0x34};";
  const QString t2 = "layer1[] = {0xabcd,0xefgh};layer2[] = {0x1234,0x5678};";
  const QString t4 = "{0xab,0xcd};{0x12,0x34};";
  const QString t5 = "{0xf0,0x0f};";
  // Command1 keeps the text around the array and joins each pair: 0xab,0xcd becomes 0xabcd, and
  // 0x12,0x34 becomes 0x1234.
  QTest::newRow("Command1 joins Text1")
      << "Command1" << t1 << t2 << t4 << t5 << "layer1[] = {0xabcd,0x1234};";
  // Command2 alternates layer1's values with layer2's, each followed by a comma.
  QTest::newRow("Command2 interleaves Text2")
      << "Command2" << t1 << t2 << t4 << t5 << "0xabcd,0x1234,0xefgh,0x5678,";
  QTest::newRow("Command3 interleaves Text4 with mask Text5")
      << "Command3" << t1 << t2 << t4 << t5 << "0xab,0x12,0xf0,0xcd,0x34,0x0f,";
  QTest::newRow("Command1 on empty Text1")
      << "Command1" << "" << t2 << t4 << t5 << "";
  QTest::newRow("Command2 on empty Text2")
      << "Command2" << t1 << "" << t4 << t5 << "";
  QTest::newRow("Command3 on empty Text4")
      << "Command3" << t1 << t2 << "" << t5 << "";
}

void Form1Test::buttons() {
  QFETCH(QString, button);
  QFETCH(QString, text1);
  QFETCH(QString, text2);
  QFETCH(QString, text4);
  QFETCH(QString, text5);
  QFETCH(QString, result);
  Field("Text1")->setText(text1);
  Field("Text2")->setText(text2);
  Field("Text4")->setText(text4);
  Field("Text5")->setText(text5);
  // Text typed into the result field is thrown away, never read.
  QLineEdit* text7 = Field("Text7");
  text7->setFocus();
  // Typed before the click, so the result must replace it rather than add to it.
  QTest::keyClicks(text7, "0xee,0xff,");
  // The busy cursor shows whenever Text7 changes during a click.
  int changes = 0;
  int busy_changes = 0;
  // Counts each change of Text7 during both clicks, and how many of those came while Busy was
  // true.
  const QMetaObject::Connection watch =
      connect(text7, &QLineEdit::textChanged, this, [&] {
        ++changes;
        busy_changes += Busy();
      });

  Outcome first = Click(button);
  QVERIFY(!first.shown);
  QCOMPARE(text7->text(), result);
  // A second click shows the same, not the result twice.
  Outcome second = Click(button);
  QVERIFY(!second.shown);
  QCOMPARE(text7->text(), result);
  disconnect(watch);
  QVERIFY(changes > 0);
  // Equal counts mean every change came under the wait cursor, and no override cursor is left once
  // the clicks are done.
  QCOMPARE(busy_changes, changes);
  QVERIFY(!QGuiApplication::overrideCursor());

  // The result is focused and selected: Ctrl+C copies it.
  QCOMPARE(QApplication::focusWidget(), text7);
  QCOMPARE(text7->selectedText(), result);
  QGuiApplication::clipboard()->setText("before");
  QTest::keyClick(text7, Qt::Key_C, Qt::ControlModifier);
  // The clipboard is checked only for a nonempty result.
  if (!result.isEmpty()) {
    QCOMPARE(QGuiApplication::clipboard()->text(), result);
  }

  // The input fields keep the texts they were given.
  QCOMPARE(Field("Text1")->text(), text1);
  QCOMPARE(Field("Text2")->text(), text2);
  QCOMPARE(Field("Text4")->text(), text4);
  QCOMPARE(Field("Text5")->text(), text5);
}

// Each row pastes the mask into Text5 first when there is one, then the text into its field,
// clicks the button and compares Text7.
void Form1Test::pastedLineBreaks_data() {
  QTest::addColumn<QString>("field");
  QTest::addColumn<QString>("pasted");
  QTest::addColumn<QString>("mask");
  QTest::addColumn<QString>("button");
  QTest::addColumn<QString>("result");

  // A "//" comment ends at its line break: were the lines lost, the first
  // comment would swallow the values and the "};" after it.
  QTest::newRow("comments at line ends survive")
      << "Text1"
      << "const unsigned char hero[] = {\n  0xab, 0xcd, // row 0\n"
         "  0x12, 0x34  // row 1\n};"
      << "" << "Command1"
      << "const unsigned char hero[] = {\n  0xabcd, // row 0\n"
         "  0x1234  // row 1\n};";
  // Breaks before the first value and after the closing "};" come through as well.
  QTest::newRow("CR LF lines kept, trailing ones too")
      << "Text1" << "layer1[] = {\r\n0xab,0xcd,\r\n0x12,0x34\r\n};\r\n" << ""
      << "Command1" << "layer1[] = {\r\n0xabcd,\r\n0x1234\r\n};\r\n";
  QTest::newRow("lone CR lines kept")
      << "Text1" << "{0xab,0xcd,\r0x12,0x34}\r" << "" << "Command1"
      << "{0xabcd,\r0x1234}\r";
  QTest::newRow("arrays on two lines, LF")
      << "Text2" << "{0xab,0xcd};\n{0x12,0x34};\n" << ""
      << "Command2" << "0xab,0x12,0xcd,0x34,";
  // Each value keeps the break that followed it in its own plane: CR LF after 0xab, LF after 0x12,
  // nothing after 0xcd and 0x34.
  QTest::newRow("values wrapped in both planes, CR LF and LF")
      << "Text2" << "a[] = {0xab,\r\n0xcd};\r\nb[] = {0x12,\n0x34};\r\n" << ""
      << "Command2" << "0xab,\r\n0x12,\n0xcd,0x34,";
  // Only the mask's first value has a break after it, so only 0xf0 carries CR LF in the result.
  QTest::newRow("sprite and mask over several lines")
      << "Text4" << "{0xab,0xcd};\r\n{0x12,0x34};\r\n" << "{0xf0,\r\n0x0f};\r\n"
      << "Command3" << "0xab,0x12,0xf0,\r\n0xcd,0x34,0x0f,";
}

void Form1Test::pastedLineBreaks() {
  QFETCH(QString, field);
  QFETCH(QString, pasted);
  QFETCH(QString, mask);
  QFETCH(QString, button);
  QFETCH(QString, result);
  if (!mask.isEmpty()) Paste(Field("Text5"), mask);
  Paste(Field(field), pasted);
  // The field must hold the pasted text, breaks and all, before any conversion runs.
  QCOMPARE(Field(field)->text(), pasted);

  const Outcome outcome = Click(button);
  QCOMPARE(outcome.sentence, QString());
  QCOMPARE(Field("Text7")->text(), result);
  // Copying the result gives its lines back.
  QTest::keyClick(Field("Text7"), Qt::Key_C, Qt::ControlModifier);
  QCOMPARE(QGuiApplication::clipboard()->text(), result);
}

void Form1Test::everyWayInKeepsLineBreaks_data() {
  QTest::addColumn<QString>("way");
  // Four ways text reaches Text1: Ctrl+V, the context menu's Paste, a drag and drop, and setText.
  for (const char* way : {"Ctrl+V", "context menu", "drop", "setText"}) {
    QTest::newRow(way) << QString(way);
  }
}

void Form1Test::everyWayInKeepsLineBreaks() {
  QFETCH(QString, way);
  // A "//" comment before CR LF: if the break were lost, the comment would swallow the second
  // pair.
  const QString text = "{0xab,0xcd, // w\r\n0x12,0x34};\r\n";
  QLineEdit* text1 = Field("Text1");
  text1->setFocus();
  if (way == "Ctrl+V") {
    Paste(text1, text);
  } else if (way == "context menu") {
    QGuiApplication::clipboard()->setText(text);
    // The Paste entry is found by its text once the & marking its shortcut is removed.
    QMenu* menu = OpenContextMenu(text1);
    QVERIFY(menu);
    QAction* paste = nullptr;
    for (QAction* action : menu->actions()) {
      if (action->text().remove('&').startsWith("Paste")) paste = action;
    }
    QVERIFY(paste);
    paste->trigger();
    menu->close();
  } else if (way == "drop") {
    QMimeData data;
    data.setText(text);
    // The drag enter is sent and its acceptance checked before the drop.
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton,
                          Qt::NoModifier);
    QApplication::sendEvent(text1, &enter);
    QVERIFY(enter.isAccepted());
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton,
                    Qt::NoModifier);
    QApplication::sendEvent(text1, &drop);
    QVERIFY(drop.isAccepted());
  } else {
    text1->setText(text);
  }
  QCOMPARE(text1->text(), text);

  QVERIFY(!Click("Command1").shown);
  // The comment and both CR LF pairs survive the join.
  QCOMPARE(Field("Text7")->text(), QString("{0xabcd, // w\r\n0x1234};\r\n"));
}

void Form1Test::multiLinePasteUndoes() {
  QLineEdit* text1 = Field("Text1");
  text1->setFocus();
  // Typed first, so the undo below has text to go back to.
  QTest::keyClicks(text1, "0xab,0xcd");
  Paste(text1, ",\r\n0x12,0x34\r\n");
  QVERIFY(!Click("Command1").shown);
  QCOMPARE(Field("Text7")->text(), QString("0xabcd,\r\n0x1234\r\n"));

  // The paste is one step of the field's own undo history, as always.
  text1->setFocus();
  // One Ctrl+Z must remove the whole multi-line paste and nothing typed before it.
  QTest::keyClick(text1, Qt::Key_Z, Qt::ControlModifier);
  QCOMPARE(text1->text(), QString("0xab,0xcd"));
}

void Form1Test::longInputConvertsInFull_data() {
  QTest::addColumn<QString>("button");
  QTest::addColumn<QString>("sprite");
  QTest::addColumn<QString>("mask");
  QTest::addColumn<QString>("result");

  // 10000 repetitions make each input at least 100000 UTF-16 units: "0xab,0xcd," is 10 units, so
  // Command1's text is exactly 100000.
  const int n = 10000;
  const QString layer1 = "{" + Repeat("0x11,", n - 1) + "0x11};";
  const QString layer2 = "{" + Repeat("0x22,", n - 1) + "0x22};";
  // Mask values are wider than the plane values, and the result must carry each one whole.
  const QString mask = "{" + Repeat("0x3333333333,", n - 1) + "0x3333333333};";
  QTest::newRow("Command1") << "Command1" << Repeat("0xab,0xcd,", n) << ""
                            << Repeat("0xabcd,", n);
  QTest::newRow("Command2") << "Command2" << layer1 + layer2 << ""
                            << Repeat("0x11,0x22,", n);
  QTest::newRow("Command3") << "Command3" << layer1 + layer2 << mask
                            << Repeat("0x11,0x22,0x3333333333,", n);
}

void Form1Test::longInputConvertsInFull() {
  QFETCH(QString, button);
  QFETCH(QString, sprite);
  QFETCH(QString, mask);
  QFETCH(QString, result);
  // Every input here is several times QLineEdit's default maxLength of 32767.
  QVERIFY(sprite.size() >= 100000);
  // Command3 reads its planes from Text4; its mask goes into Text5 below.
  const QString field = button == "Command1" ? "Text1"
                        : button == "Command2" ? "Text2"
                                               : "Text4";
  Paste(Field(field), sprite);
  // Checked right after the paste, so a field that cut the text fails here rather than at the
  // result.
  QCOMPARE(Field(field)->text().size(), sprite.size());
  if (!mask.isEmpty()) {
    Paste(Field("Text5"), mask);
    QCOMPARE(Field("Text5")->text().size(), mask.size());
  }

  QVERIFY(!Click(button).shown);
  // The sizes are compared before the full texts.
  QCOMPARE(Field("Text7")->text().size(), result.size());
  QCOMPARE(Field("Text7")->text(), result);
}

void Form1Test::refusedInput_data() {
  QTest::addColumn<QString>("button");
  QTest::addColumn<QStringList>("fields");  // Text1, Text2, Text4, Text5
  QTest::addColumn<QString>("sentence");    // the conversion's own
  QTest::addColumn<QString>("quoted");      // text the sentence must hold
  QTest::addColumn<QString>("fault");       // the field at fault
  QTest::addColumn<QString>("selected");    // the text selected there
  QTest::addColumn<int>("at");              // where, in UTF-16 units
  QTest::addColumn<QString>("named");       // how the box names the field, if
                                            // not by its name and row

  auto row = [](const char* tag, const char* button, const QStringList& fields,
                const char* fault, const QString& selected, int at,
                const QString& quoted = QString(), const QString& named = QString()) {
    // The expected sentence comes from running the same conversion on the same UTF-8 text through
    // Refusal, so the test checks how Form1 frames and places it, not its wording.
    const std::string t1 = fields[0].toStdString();
    const std::string t2 = fields[1].toStdString();
    const std::string t4 = fields[2].toStdString();
    const std::string t5 = fields[3].toStdString();
    const QString sentence = Refusal([&] {
      if (QByteArray(button) == "Command1") conversions::JoinBytePairs(t1);
      if (QByteArray(button) == "Command2") conversions::InterleavePlanes(t2);
      if (QByteArray(button) == "Command3") conversions::InterleavePlanes(t4, t5);
    });
    QTest::newRow(tag) << QString(button) << fields << sentence << quoted
                       << QString(fault) << selected << at << named;
  };
  // Selection offsets count UTF-16 units: "é" is 1 (2 bytes in UTF-8),
  // "日" 1 (3 bytes), "😀" 2 (4 bytes).
  row("odd count over two lines", "Command1",
      {"0xab,0xcd,\r\n0x12", "", "", ""}, "Text1", "0x12", 12);
  // The sentence must quote "0xé", and the selection starts after "ß = {", five units in.
  row("non-ASCII value without partner", "Command1",
      {"ß = {0xé0xcd};", "", "", ""}, "Text1", "0xé0xcd", 5, "0xé");
  // The emoji takes two units, so the empty 0x starts at unit 9 though it is at byte 11 in UTF-8.
  row("empty value after a surrogate pair", "Command1",
      {"😀 {0xab,0x,0xcd,0x12};", "", "", ""}, "Text1", "0x", 9);
  // 20000 full values of 5 units each follow "é{" before the empty one; the sentence must hold
  // 20001, its place among the values.
  row("empty value 5001 in a long field", "Command1",
      {"é{" + Repeat("0xab,", 20000) + "0x,0xcd};", "", "", ""}, "Text1",
      "0x", 2 + 20000 * 5, "20001");
  // Each array alone has an odd count; 0x3 is at fault, at unit 16 after the two-unit "日本".
  row("an odd array among two, after 日本", "Command1",
      {"日本[] = {0x1,0x2,0x3};b[] = {0x4,0x5,0x6};", "", "", ""}, "Text1",
      "0x3", 16);
  // The fault is the "};" closing the third array, at unit 20; the box names the row alone, the
  // form About gives when the sentence already begins with the thing it is about.
  row("three arrays", "Command2",
      {"", "é{0xab};{0x12};{0x34};", "", ""}, "Text2", "};", 20, "", "In row 2, ");
  // Layer 1 has three values and layer 2 two, so layer 1's third, 0xef, is at fault.
  row("layer 2 short of values", "Command2",
      {"", "{0xab,0xcd,0xef};{0x12,0x34};", "", ""}, "Text2", "0xef", 11);
  row("comment never closed in the sprite", "Command3",
      {"", "", "{0xab,0xcd};{0x12,0x34}; /* ü", "{0xf0,0x0f};"}, "Text4",
      "/*", 25);
  row("empty value in the mask after non-ASCII", "Command3",
      {"", "", "{0xab,0xcd};{0x12,0x34};", "é {0xf0,0x};"}, "Text5", "0x", 8);
  // Short of mask values: the cursor where the missing values would follow.
  // A sentence about the mask names it once.
  row("empty mask", "Command3",
      {"", "", "{0xab,0xcd};{0x12,0x34};", ""}, "Text5", "", 0, "", "In row 3, ");
  // The value inside the comment doesn't count, so the mask has one value; the cursor stands at
  // 11, right after 0xé0.
  row("mask short of a value", "Command3",
      {"", "", "{0xab,0xcd};{0x12,0x34};", "m[] = {0xé0, /* 0x0f */};"}, "Text5",
      "", 11, "", "In row 3, ");
  // The third mask value, 0xé at unit 11, is one more than the two pairs of plane values need.
  row("a mask value too many", "Command3",
      {"", "", "{0xab,0xcd};{0x12,0x34};", "{0xf0,0x0f,0xé};"}, "Text5",
      "0xé", 11, "", "In row 3, ");
}

void Form1Test::refusedInput() {
  QFETCH(QString, button);
  QFETCH(QStringList, fields);
  QFETCH(QString, sentence);
  QFETCH(QString, quoted);
  QFETCH(QString, fault);
  QFETCH(QString, selected);
  QFETCH(int, at);
  QFETCH(QString, named);
  const QStringList names = {"Text1", "Text2", "Text4", "Text5"};
  // The fields column is in the same order as names.
  for (int i = 0; i < names.size(); ++i) Field(names[i])->setText(fields[i]);
  Field("Text7")->setText("an earlier result");

  const Outcome outcome = Click(button);
  // A refusal must raise a warning box with the program's caption, and no busy cursor may show
  // while it is up or after.
  QVERIFY(outcome.shown);
  QCOMPARE(outcome.title, QString("boo!"));
  QCOMPARE(outcome.icon, QMessageBox::Warning);
  QVERIFY(!outcome.busy_under_box);
  QVERIFY(!QGuiApplication::overrideCursor());

  // The conversion's sentence, UTF-8 read as such, after the field's name.
  const QMap<QString, QString> where = {
      {"Text1", "In the data of row 1, "},
      {"Text2", "In the sprite of row 2, "},
      {"Text4", "In the sprite of row 3, "},
      {"Text5", "In the mask of row 3, "}};
  // Rows with no named column use the field's role and row from this map.
  if (named.isEmpty()) named = where[fault];
  QVERIFY(!sentence.isEmpty());
  QVERIFY2(outcome.sentence.startsWith(named), qPrintable(outcome.sentence));
  // The box lowers the sentence's first letter, so one character is skipped on each side: the
  // box's text after the prefix and one more, against the sentence from its second character.
  QCOMPARE(outcome.sentence.mid(named.size() + 1), sentence.mid(1));
  QVERIFY(outcome.sentence.contains(quoted));

  // Text7 is already empty while the box shows and stays empty afterwards.
  QCOMPARE(outcome.text7_under_box, QString());
  QCOMPARE(Field("Text7")->text(), QString());
  for (int i = 0; i < names.size(); ++i) {
    QCOMPARE(Field(names[i])->text(), fields[i]);
  }
  QVERIFY(form_->isVisible());

  // Once the box is closed, the fault is selected in its field, the cursor
  // at its start, and Ctrl+C copies it.
  QLineEdit* field = Field(fault);
  // Waits, since the focus reaches the field only after the box has closed.
  QTRY_COMPARE(QApplication::focusWidget(), field);
  QCOMPARE(field->selectedText(), selected);
  QCOMPARE(field->cursorPosition(), at);
  // Values missing from the mask are a spot, not a text: the cursor stands
  // there with nothing selected.
  if (selected.isEmpty()) {
    QVERIFY(!field->hasSelectedText());
    return;
  }
  // The selection starts at the fault, with the cursor at that start.
  QCOMPARE(field->selectionStart(), at);
  QTest::keyClick(field, Qt::Key_C, Qt::ControlModifier);
  QCOMPARE(QGuiApplication::clipboard()->text(), selected);
}

void Form1Test::faultInView_data() {
  QTest::addColumn<QString>("field");
  QTest::addColumn<QString>("text");
  QTest::addColumn<bool>("from_start");  // the field shows its start before go
  QTest::addColumn<QString>("selected");

  // Each value of row 1 has a partner but the one of a different width.
  const QString line = "0xab,0xcd, ";
  const QString one_line = "const unsigned char icon_10x10[] = {" +
                           Repeat(line, 200) + "0xab,0xcdef, " +
                           Repeat(line, 10) + "};";
  QString lines = "const unsigned char tiles[] = {\r\n";
  for (int i = 0; i < 30; ++i) {
    // Thirty lines, each with a two-digit hex tile number in a comment; below, the second value of
    // tile 0x18, the 25th line, or of tile 0x01 loses its digits.
    lines += QString("  /* Tile 0x%1 */ 0xab,0xcd,0x12,0x34,\r\n").arg(i, 2, 16, QChar('0'));
  }
  lines += "};\r\n";
  QString far_down = lines;
  far_down.replace("/* Tile 0x18 */ 0xab,0xcd", "/* Tile 0x18 */ 0xab,0x");
  QString near_top = lines;
  near_top.replace("/* Tile 0x01 */ 0xab,0xcd", "/* Tile 0x01 */ 0xab,0x");

  // Each text is tried with the field scrolled to its start by Home, and left where the paste put
  // it.
  for (bool from_start : {true, false}) {
    const char* seen = from_start ? ", seen from its start" : ", seen from its end";
    auto row = [&](const char* tag, const QString& text, const char* selected) {
      QTest::newRow(QByteArray(tag).append(seen).constData())
          << "Text1" << text << from_start << QString(selected);
    };
    row("far right on one long line", one_line, "0xab,0xcdef");
    row("far down in a pasted multi-line text", far_down, "0x");
    row("near the top of a pasted multi-line text", near_top, "0x");
  }
}

// After a refusal, both ends of the value at fault are in the field's view,
// wherever the field was scrolled to before.
void Form1Test::faultInView() {
  QFETCH(QString, field);
  QFETCH(QString, text);
  QFETCH(bool, from_start);
  QFETCH(QString, selected);
  QLineEdit* target = Field(field);
  Paste(target, text);
  if (from_start) QTest::keyClick(target, Qt::Key_Home);
  // A line edit scrolls as it paints.
  target->repaint();

  const Outcome outcome = Click("Command1");
  QVERIFY(outcome.shown);
  QTRY_COMPARE(QApplication::focusWidget(), target);
  QCOMPARE(target->selectedText(), selected);

  target->repaint();
  // The field's rectangle is its view; the cursor and anchor rectangles give the two ends of the
  // selection in the same coordinates.
  const QRect view = target->rect();
  const QRect start = target->inputMethodQuery(Qt::ImCursorRectangle).toRect();
  const QRect end = target->inputMethodQuery(Qt::ImAnchorRectangle).toRect();
  // The cursor marks the fault's start, so it must lie left of the anchor at its end.
  QVERIFY2(start.left() < end.left(), "the cursor stands at the fault's start");
  QVERIFY2(view.contains(start.center()),
           qPrintable(QString("the fault starts at x = %1, the field is %2 wide")
                          .arg(start.center().x()).arg(view.width())));
  QVERIFY2(view.contains(end.center()),
           qPrintable(QString("the fault ends at x = %1, the field is %2 wide")
                          .arg(end.center().x()).arg(view.width())));
}

QTEST_MAIN(Form1Test)
#include "form1_test.moc"
