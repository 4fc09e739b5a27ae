// The layout window and "Split values in two": how Form1 opens them from
// its fields, what they put into Text7, and how they refuse.

#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <functional>
#include <memory>

#include "conversions/conversions.h"
#include "layouts/layouts.h"
#include "window/form1.h"
#include "window/layout_window.h"
#include "window/tests/test_support.h"

namespace {

// Two NES tiles as a tile editor exports them: CR LF lines, a comment for
// each tile, plane 0's eight rows, then plane 1's.
const QString kNesTiles =
    "/* tiles.chr: 2 tiles, 8x8 */\r\n"
    "const unsigned char tiles_8x8[] = {\r\n"
    "  /* Tile 0x00 */\r\n"
    "  0x3C,0x7E,0x42,0x42,0x42,0x42,0x42,0x42, // plane 0\r\n"
    "  0x7E,0x5E,0x7E,0x0A,0x7C,0x56,0x38,0x7C, // plane 1\r\n"
    "  /* Tile 0x01 */\r\n"
    "  0x00,0x18,0x3C,0x7E,0x7E,0x3C,0x18,0x00,\r\n"
    "  0xFF,0x81,0x81,0x81,0x81,0x81,0x81,0xFF\r\n"
    "};\r\n";
// The same tiles for the Game Boy: the planes of each row side by side. Only
// the values moved; the comments stayed where they were.
const QString kGbTiles =
    "/* tiles.chr: 2 tiles, 8x8 */\r\n"
    "const unsigned char tiles_8x8[] = {\r\n"
    "  /* Tile 0x00 */\r\n"
    "  0x3C,0x7E,0x7E,0x5E,0x42,0x7E,0x42,0x0A, // plane 0\r\n"
    "  0x42,0x7C,0x42,0x56,0x42,0x38,0x42,0x7C, // plane 1\r\n"
    "  /* Tile 0x01 */\r\n"
    "  0x00,0xFF,0x18,0x81,0x3C,0x81,0x7E,0x81,\r\n"
    "  0x7E,0x81,0x3C,0x81,0x18,0x81,0x00,0xFF\r\n"
    "};\r\n";

}  // namespace

class LayoutWindowTest : public QObject {
  Q_OBJECT

 private slots:
  void init();
  void cleanup();

  void opensOneWindow_data();
  void opensOneWindow();
  void converts_data();
  void converts();
  void splits_data();
  void splits();
  void refuses_data();
  void refuses();
  void keys_data();
  void keys();
  void tabOrderAndNames();
  void convertsTheArrayChosen();
  void arraysFollowTheField();

 private:
  QLineEdit* Field(const char* name) const {
    auto* field = form_->findChild<QLineEdit*>(name);
    if (!field) qFatal("no field %s", name);
    return field;
  }
  LayoutWindow* Window() const { return form_->findChild<LayoutWindow*>(); }
  template <typename T>
  T* Control(const char* name) const {
    auto* control = Window()->findChild<T*>(name);
    if (!control) qFatal("no control %s", name);
    return control;
  }
  // Opens the layout window from `field` by Ctrl+L.
  void Open(const char* field) {
    // As a click into the field would.
    form_->activateWindow();
    QTRY_COMPARE(QApplication::activeWindow(), form_.get());
    Field(field)->setFocus();
    QTest::keyClick(Field(field), Qt::Key_L, Qt::ControlModifier);
    QVERIFY(Window());
    QVERIFY(QTest::qWaitForWindowActive(Window()));
  }
  // Chooses the entry of `field`'s context menu whose text starts so.
  void ChooseFromMenu(const char* field, const QString& entry);
  void Choose(const QString& from, const QString& to) {
    Control<QComboBox>("from")->setEditText(from);
    Control<QComboBox>("to")->setEditText(to);
  }

  std::unique_ptr<Form1> form_;
};

void LayoutWindowTest::init() {
  form_ = std::make_unique<Form1>();
  form_->show();
  form_->activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(form_.get()));
}

void LayoutWindowTest::cleanup() { form_.reset(); }

void LayoutWindowTest::ChooseFromMenu(const char* field, const QString& entry) {
  QLineEdit* target = Field(field);
  target->setFocus();
  QMenu* menu = OpenContextMenu(target);
  QVERIFY(menu);
  QStringList texts;
  for (QAction* action : menu->actions()) texts << action->text().remove('&');
  // The field's own entries first, then the program's.
  QCOMPARE(texts.filter("Paste").size(), 1);
  QCOMPARE(texts.mid(texts.size() - 3),
           (QStringList{"Convert layout…", "Split values in two", "Show as pixels…"}));
  const int chosen = texts.indexOf(entry);
  QVERIFY(chosen >= 0);
  QAction* action = menu->actions()[chosen];
  menu->close();
  action->trigger();
}

void LayoutWindowTest::opensOneWindow_data() {
  QTest::addColumn<QString>("way");
  QTest::newRow("context menu") << "context menu";
  QTest::newRow("Ctrl+L") << "Ctrl+L";
}

// From every field, the context menu and Ctrl+L open the same one window,
// following that field and named after it; Form1 keeps its controls.
void LayoutWindowTest::opensOneWindow() {
  QFETCH(QString, way);
  const QWidgetList controls = Controls(*form_);
  const std::pair<const char*, const char*> fields[] = {
      {"Text1", "Layout of the data of row 1"},
      {"Text2", "Layout of the sprite of row 2"},
      {"Text4", "Layout of the sprite of row 3"},
      {"Text5", "Layout of the mask of row 3"},
      {"Text7", "Layout of the result"}};
  for (const auto& [name, title] : fields) {
    if (way == "Ctrl+L") {
      Open(name);
    } else {
      ChooseFromMenu(name, "Convert layout…");
    }
    QCOMPARE(form_->findChildren<LayoutWindow*>().size(), 1);
    LayoutWindow* window = Window();
    QVERIFY(window->isVisible());
    QVERIFY(window->isWindow());
    QVERIFY(!window->isModal());
    QCOMPARE(window->field(), Field(name));
    QCOMPARE(window->windowTitle(), QString(title));
    QTRY_VERIFY(Control<QComboBox>("from")->hasFocus());
  }
  QCOMPARE(Controls(*form_), controls);
}

void LayoutWindowTest::converts_data() {
  QTest::addColumn<QString>("field");
  QTest::addColumn<QString>("text");
  QTest::addColumn<QString>("from");
  QTest::addColumn<QString>("to");
  QTest::addColumn<QString>("result");

  QTest::newRow("NES tiles to Game Boy tiles")
      << "Text1" << kNesTiles << "nes" << "gb" << kGbTiles;
  // The result field converted in place: the tiles come back byte for byte.
  QTest::newRow("Game Boy tiles in the result back to NES")
      << "Text7" << kGbTiles << "gb" << "nes" << kNesTiles;
  QTest::newRow("patterns written by hand, spaces around them")
      << "Text2" << "icon_10x10[] = {0x11,0x22, 0x33,0x44};" << " 0 ; 1 "
      << "0,1" << "icon_10x10[] = {0x11,0x33, 0x22,0x44};";
  // The inverse of row 3, its mask too.
  QTest::newRow("row 3's result back to its planes and mask")
      << "Text5" << "0xab,0x12,0xf0,0xcd,0x34,0x0f," << "interleaved2m"
      << "planar2m" << "0xab,0xcd,0x12,0x34,0xf0,0x0f,";
  QTest::newRow("no values") << "Text4" << "{};" << "nes" << "gb" << "{};";
}

// Go converts the followed field from From to To into Text7, which is then
// focused and selected, so that one Ctrl+C copies it.
void LayoutWindowTest::converts() {
  QFETCH(QString, field);
  QFETCH(QString, text);
  QFETCH(QString, from);
  QFETCH(QString, to);
  QFETCH(QString, result);
  Field(field.toLatin1())->setText(text);
  Open(field.toLatin1());
  Choose(from, to);

  const ShownBox box = CloseBox(
      [&] { QTest::mouseClick(Control<QPushButton>("go"), Qt::LeftButton); });
  QCOMPARE(box.sentence, QString());
  QLineEdit* text7 = Field("Text7");
  QCOMPARE(text7->text(), result);
  QTRY_COMPARE(QApplication::focusWidget(), text7);
  QCOMPARE(text7->selectedText(), result);
  if (field != "Text7") QCOMPARE(Field(field.toLatin1())->text(), text);
  // The window stays open for the next conversion.
  QVERIFY(Window()->isVisible());
}

void LayoutWindowTest::splits_data() {
  QTest::addColumn<QString>("field");
  QTest::addColumn<QString>("text");
  QTest::addColumn<QString>("result");

  QTest::newRow("16-bit words, CR LF and a comment")
      << "Text2"
      << "const unsigned short icon_16x16[] = {\r\n  0xC000, 0x3FFF, /* 0x1 */\r\n"
         "  0xF00F\r\n};\r\n"
      << "const unsigned short icon_16x16[] = {\r\n  0xC0, 0x00, 0x3F, 0xFF, /* 0x1 */\r\n"
         "  0xF0, 0x0F\r\n};\r\n";
  QTest::newRow("the result split in place") << "Text7" << "{0xabcd,0x1234};"
                                             << "{0xab,0xcd,0x12,0x34};";
}

// "Split values in two" puts the field's values, each cut in two, into
// Text7; row 1 joins them back.
void LayoutWindowTest::splits() {
  QFETCH(QString, field);
  QFETCH(QString, text);
  QFETCH(QString, result);
  Field(field.toLatin1())->setText(text);
  const ShownBox box =
      CloseBox([&] { ChooseFromMenu(field.toLatin1(), "Split values in two"); });
  QCOMPARE(box.sentence, QString());
  QLineEdit* text7 = Field("Text7");
  QCOMPARE(text7->text(), result);
  QCOMPARE(QApplication::focusWidget(), text7);
  QCOMPARE(text7->selectedText(), result);
  QCOMPARE(QString::fromStdString(conversions::JoinBytePairs(result.toStdString())),
           text);
}

void LayoutWindowTest::refuses_data() {
  QTest::addColumn<QString>("field");
  QTest::addColumn<QString>("text");
  QTest::addColumn<QString>("from");      // empty: split instead
  QTest::addColumn<QString>("to");
  QTest::addColumn<QString>("sentence");  // all of it, or what follows
                                          // "In <field name>, "
  QTest::addColumn<QString>("fault");     // the control given the focus
  QTest::addColumn<QString>("selected");  // the text selected there
  QTest::addColumn<int>("at");            // where, in UTF-16 units

  auto text_row = [](const char* tag, const char* field, const QString& text,
                     const QString& from, const QString& to,
                     const QString& selected, int at) {
    const std::string input = text.toStdString();
    const QString sentence = Refusal([&] {
      if (from.isEmpty()) {
        layouts::Split(input);
      } else {
        layouts::Convert(input, layouts::Parse(from.toStdString()),
                         layouts::Parse(to.toStdString()));
      }
    });
    QTest::newRow(tag) << QString(field) << text << from << to << sentence
                       << QString(field) << selected << at;
  };
  auto choice_row = [](const char* tag, const QString& from, const QString& to,
                       const char* fault) {
    const QString sentence = Refusal([&] {
      layouts::Convert(kNesTiles.toStdString(), layouts::Parse(from.toStdString()),
                       layouts::Parse(to.toStdString()));
    });
    const QString selected = QByteArray(fault) == "from" ? from : to;
    QTest::newRow(tag) << "Text1" << kNesTiles << from << to << sentence
                       << QString(fault) << selected << 0;
  };

  QString short_tile = kNesTiles;
  short_tile.replace("0x81,0x81,0xFF\r\n", "0x81,0x81,0xFF,\r\n  0xé1,0x00\r\n");
  text_row("two values left over from nes", "Text1", short_tile, "nes", "gb",
           "0xé1", short_tile.indexOf("0xé1"));
  text_row("values that fill from but not to", "Text2", "{0x11,0x22,0x33,0x44};",
           "0;1", "gb", "0x11", 1);
  text_row("assembler: a value no number of its form", "Text4",
           "\t.word $C000,$C000,$E00G,$FFFF\n", "0,1", "0;1", "$E00G", 19);
  text_row("an empty value in the result", "Text7", "a[] = {0x11,0x,0x33,0x44};",
           "planar2", "interleaved2", "0x", 12);
  text_row("split: a value of odd width", "Text5", "{0xabcd, 0xabc};", "", "",
           "0xabc", 9);
  choice_row("From no layout", "0,,1", "gb", "from");
  choice_row("To an unknown name", "nes", "NES", "to");
  choice_row("From only spaces", "  ", "gb", "from");
  choice_row("different planes: To at fault", "nes", "snes4", "to");
}

// A refusal shows the box titled "boo!" with the sentence, then gives the
// focus to what is at fault: the value in its field, or the From or To box
// with its text selected. Text7 stays empty, or keeps its own text where it
// was the one converted.
void LayoutWindowTest::refuses() {
  QFETCH(QString, field);
  QFETCH(QString, text);
  QFETCH(QString, from);
  QFETCH(QString, to);
  QFETCH(QString, sentence);
  QFETCH(QString, fault);
  QFETCH(QString, selected);
  QFETCH(int, at);
  QVERIFY(!sentence.isEmpty());
  QLineEdit* source = Field(field.toLatin1());
  if (field != "Text7") Field("Text7")->setText("an earlier result");
  source->setText(text);

  ShownBox box;
  if (from.isEmpty()) {
    box = CloseBox([&] { ChooseFromMenu(field.toLatin1(), "Split values in two"); });
  } else {
    Open(field.toLatin1());
    Choose(from, to);
    box = CloseBox([&] { QTest::keyClick(Control<QPushButton>("go"), Qt::Key_Return); });
  }
  QVERIFY(box.shown);
  QCOMPARE(box.title, QString("boo!"));
  QCOMPARE(box.icon, QMessageBox::Warning);
  if (fault.startsWith("Text")) {
    const QString in = field == "Text1"   ? "In the data of row 1, "
                       : field == "Text2" ? "In the sprite of row 2, "
                       : field == "Text4" ? "In the sprite of row 3, "
                       : field == "Text5" ? "In the mask of row 3, "
                                          : "In the result, ";
    QVERIFY2(box.sentence.startsWith(in), qPrintable(box.sentence));
    QCOMPARE(box.sentence.mid(in.size() + 1), sentence.mid(1));
  } else {
    QCOMPARE(box.sentence, sentence);
  }

  QCOMPARE(source->text(), text);
  QCOMPARE(Field("Text7")->text(), field == "Text7" ? text : QString());
  if (fault.startsWith("Text")) {
    QTRY_COMPARE(QApplication::focusWidget(), source);
    QCOMPARE(source->selectedText(), selected);
    QCOMPARE(source->selectionStart(), at);
  } else {
    auto* box_at_fault = Control<QComboBox>(fault.toLatin1());
    QTRY_VERIFY(box_at_fault->hasFocus());
    QTRY_COMPARE(box_at_fault->lineEdit()->selectedText(), selected);
    // Typing replaces what was refused.
    QTest::keyClicks(box_at_fault->lineEdit(), "gb");
    QCOMPARE(box_at_fault->currentText(), QString("gb"));
  }
}

void LayoutWindowTest::keys_data() {
  QTest::addColumn<QString>("focused");
  QTest::addColumn<int>("key");
  QTest::addColumn<int>("modifiers");
  QTest::addColumn<bool>("converts");
  QTest::addColumn<bool>("stays_open");

  auto row = [](const char* tag, const char* focused, Qt::Key key,
                int modifiers, bool converts, bool stays_open) {
    QTest::newRow(tag) << QString(focused) << int(key) << modifiers << converts
                       << stays_open;
  };
  row("Return on go", "go", Qt::Key_Return, 0, true, true);
  row("keypad Enter on go", "go", Qt::Key_Enter, Qt::KeypadModifier, true, true);
  row("Space on go", "go", Qt::Key_Space, 0, true, true);
  row("Return in To", "to", Qt::Key_Return, 0, true, true);
  row("Alt+G in From", "from", Qt::Key_G, Qt::AltModifier, true, true);
  row("Escape in From", "from", Qt::Key_Escape, 0, false, false);
  row("Escape on go", "go", Qt::Key_Escape, 0, false, false);
}

void LayoutWindowTest::keys() {
  QFETCH(QString, focused);
  QFETCH(int, key);
  QFETCH(int, modifiers);
  QFETCH(bool, converts);
  QFETCH(bool, stays_open);
  Field("Text1")->setText(kNesTiles);
  Open("Text1");
  auto* target = Control<QWidget>(focused.toLatin1());
  target->setFocus();
  QTRY_VERIFY(target->hasFocus());

  const ShownBox box = CloseBox([&] {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key(key),
                    Qt::KeyboardModifiers(modifiers));
  });
  QCOMPARE(box.sentence, QString());
  // A mnemonic presses its button a moment later, as a click shows.
  QTRY_COMPARE(Field("Text7")->text(), converts ? kGbTiles : QString());
  QCOMPARE(Window()->isVisible(), stays_open);
}

// Tab walks From, To and go; each has a name for screen readers, and the
// labels' mnemonics reach the boxes.
void LayoutWindowTest::tabOrderAndNames() {
  Open("Text1");
  QComboBox* from = Control<QComboBox>("from");
  QComboBox* to = Control<QComboBox>("to");
  auto* go = Control<QPushButton>("go");
  QTRY_VERIFY(from->hasFocus());
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  QVERIFY(to->hasFocus());
  QComboBox* arrays = Control<QComboBox>("arrays");
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  QVERIFY(arrays->hasFocus());
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  QVERIFY(go->hasFocus());
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  QVERIFY(from->hasFocus());

  QTest::keyClick(QApplication::focusWidget(), Qt::Key_T, Qt::AltModifier);
  QVERIFY(to->hasFocus());
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::AltModifier);
  QVERIFY(arrays->hasFocus());
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_F, Qt::AltModifier);
  QVERIFY(from->hasFocus());

  // A box is named by its label (on Linux, Qt names a box by its text).
  const std::pair<QWidget*, const char*> labels[] = {
      {from, "From:"}, {to, "To:"}, {arrays, "Array:"}};
  for (const auto& [control, label] : labels) {
    QAccessibleInterface* spoken = QAccessible::queryAccessibleInterface(control);
    QVERIFY(spoken);
    const auto labelled_by = spoken->relations(QAccessible::Label);
    QCOMPARE(labelled_by.size(), 1);
    QCOMPARE(labelled_by.front().first->text(QAccessible::Name), QString(label));
  }
  QCOMPARE(QAccessible::queryAccessibleInterface(go)->text(QAccessible::Name),
           QString("Convert the layout"));

  // The list offers every preset by name, with its pattern and its systems.
  QCOMPARE(from->count(), int(std::size(layouts::kPresets)));
  for (int i = 0; i < from->count(); ++i) {
    const layouts::Preset& preset = layouts::kPresets[i];
    QCOMPARE(from->itemText(i), QString::fromUtf8(preset.name.data(), preset.name.size()));
    const QAbstractItemModel* list = from->model();
    QCOMPARE(list->index(i, 1).data().toString(),
             QString::fromUtf8(preset.pattern.data(), preset.pattern.size()));
    QCOMPARE(list->index(i, 2).data().toString(),
             QString::fromUtf8(preset.systems.data(), preset.systems.size()));
  }
}

namespace {

// Tiles beside their palette, and an array of short beside one of char.
const QString kTilesAndPalette =
    "const unsigned char pal[] = {0x0f,0x30,0x10};\n" + kNesTiles;
const QString kCharAndShort =
    "const unsigned char a[] = {0x01,0x02};\nconst unsigned short b[] = {0x0304,0x0506};";

QStringList Items(const QComboBox* box) {
  QStringList items;
  for (int i = 0; i < box->count(); ++i) items << box->itemText(i);
  return items;
}

}  // namespace

// The Array box lists the field's arrays: all of them as one sprite, as the
// conversions have always taken a text, or one alone, every other byte
// staying as it was. A value that would move into an array declared
// otherwise is refused, pointing to the box.
void LayoutWindowTest::convertsTheArrayChosen() {
  Field("Text1")->setText(kTilesAndPalette);
  Open("Text1");
  auto* arrays = Control<QComboBox>("arrays");
  QCOMPARE(Items(arrays), (QStringList{"All arrays, as one sprite",
                                       "pal: line 1, const unsigned char, 3 values",
                                       "tiles_8x8: line 3, const unsigned char, 32 values"}));
  QCOMPARE(arrays->currentIndex(), 0);
  Choose("nes", "gb");
  // All of them: 35 values fill no whole tiles.
  ShownBox box = CloseBox([&] { QTest::mouseClick(Control<QPushButton>("go"), Qt::LeftButton); });
  QVERIFY(box.sentence.contains("35 values don't fill whole tiles of 16 (nes)"));

  arrays->setCurrentIndex(2);
  emit arrays->activated(2);
  box = CloseBox([&] { QTest::mouseClick(Control<QPushButton>("go"), Qt::LeftButton); });
  QCOMPARE(box.sentence, QString());
  QCOMPARE(Field("Text7")->text(), "const unsigned char pal[] = {0x0f,0x30,0x10};\n" + kGbTiles);

  Field("Text2")->setText(kCharAndShort);
  Open("Text2");
  QCOMPARE(arrays->currentIndex(), 0);
  Choose("interleaved2", "planar2");
  box = CloseBox([&] { QTest::mouseClick(Control<QPushButton>("go"), Qt::LeftButton); });
  QCOMPARE(box.sentence,
           "In the sprite of row 2, value 3 (0x0304) of array \"b\" (line 2, const unsigned "
           "short) would move into array \"a\" (line 1, const unsigned char), whose element "
           "type differs; convert each array on its own, or only arrays of one element type "
           "(choose one in the Array box).");
  QCOMPARE(Field("Text7")->text(), QString());
  QTRY_COMPARE(Field("Text2")->selectedText(), QString("0x0304"));
  arrays->setCurrentIndex(2);
  emit arrays->activated(2);
  box = CloseBox([&] { QTest::mouseClick(Control<QPushButton>("go"), Qt::LeftButton); });
  QCOMPARE(box.sentence, QString());
  QCOMPARE(Field("Text7")->text(), kCharAndShort);
}

// The list follows the field's text a moment after it changes, keeping the
// array chosen where the text still has it.
void LayoutWindowTest::arraysFollowTheField() {
  Field("Text1")->setText(kTilesAndPalette);
  Open("Text1");
  auto* arrays = Control<QComboBox>("arrays");
  arrays->setCurrentIndex(2);
  emit arrays->activated(2);
  Field("Text1")->setText("{0x1};\n" + kTilesAndPalette);
  QTRY_COMPARE(arrays->count(), 4);
  QCOMPARE(arrays->itemText(1), QString("array 1: line 1, 1 value"));
  QCOMPARE(arrays->currentText(), QString("tiles_8x8: line 4, const unsigned char, 32 values"));
  // Gone from the text: all arrays again.
  Field("Text1")->setText("pal[] = {0x1,W};");
  QTRY_COMPARE(arrays->count(), 2);
  QCOMPARE(arrays->itemText(1), QString("pal: line 1, 1 value, refused"));
  QCOMPARE(arrays->currentIndex(), 0);
  // Go lists the text as it is, within a pause in typing.
  Field("Text1")->setText(kTilesAndPalette);
  arrays->setCurrentIndex(0);
  Choose("nes", "gb");
  const ShownBox box =
      CloseBox([&] { QTest::mouseClick(Control<QPushButton>("go"), Qt::LeftButton); });
  QVERIFY(box.shown);
  QCOMPARE(arrays->count(), 3);
  // A text refused as a whole lists no arrays; go says why.
  Field("Text1")->setText("a[] = {0x1}; /* open");
  QTRY_COMPARE(arrays->count(), 1);
}

QTEST_MAIN(LayoutWindowTest)
#include "layout_window_test.moc"
