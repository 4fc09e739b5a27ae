// The preview window: what it draws for a field's text, how its options
// change the picture, and how Form1 opens it.

#include <QApplication>
#include <QByteArray>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QLabel>
#include <QLineEdit>
#include <QFile>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QTest>
#include <QTemporaryDir>
#include <QTimer>
#include <memory>

#include "layouts/layouts.h"
#include "window/form1.h"
#include "window/layout_window.h"
#include "window/preview_window.h"
#include "window/tests/test_support.h"

namespace {

// A 2-bit-per-pixel 8 x 8 tile, each row stored low plane first, then high
// plane, and the greys it draws, one digit per pixel (0 white to 3 black).
const QString kTile =
    "const unsigned char tile[] = {0x3C,0x7E,0x42,0x42,0x42,0x42,0x42,0x42,"
    "0x7E,0x5E,0x7E,0x0A,0x7C,0x56,0x38,0x7C};";
const QStringList kTileRows = {"02333320", "03000030", "03000030", "03000030",
                               "03133330", "01113130", "03131320", "02333200"};
// The same tile for the NES: plane 0's eight rows, then plane 1's.
const QString kNesTile =
    "const unsigned char tile[] = {0x3C,0x42,0x42,0x42,0x7E,0x7E,0x7C,0x38,"
    "0x7E,0x42,0x42,0x42,0x5E,0x0A,0x56,0x7C};";

// One digit per palette index of the image's pixels, "." for transparent and
// "?" for any other colour, so that a row of a table shows the picture.
QStringList Rows(const QImage& image, int colours) {
  QStringList rows;
  for (int y = 0; y < image.height(); ++y) {
    QString row;
    for (int x = 0; x < image.width(); ++x) {
      const QRgb pixel = image.pixel(x, y);
      const int grey = qRed(pixel);
      const bool is_grey = qGreen(pixel) == grey && qBlue(pixel) == grey;
      const int step = 255 / (colours - 1);
      if (qAlpha(pixel) == 0) {
        row += '.';
      } else if (qAlpha(pixel) == 255 && is_grey && (255 - grey) % step == 0) {
        row += QChar('0' + (255 - grey) / step);
      } else {
        row += '?';
      }
    }
    rows << row;
  }
  return rows;
}

}  // namespace

class PreviewWindowTest : public QObject {
  Q_OBJECT

 private slots:
  void init();
  void cleanup();

  void drawsTheTile_data();
  void drawsTheTile();
  void options_data();
  void options();
  void transparencyShowsAtEveryZoom_data();
  void transparencyShowsAtEveryZoom();
  void redrawsAfterAPause();
  void hiddenDoesNoWork();
  void takesTheLimitsOfTheLibrary();
  void sentenceInPlaceOfTheImage();
  void form1OpensOnePreview_data();
  void form1OpensOnePreview();
  void resultTakesTheLayoutOfItsConversion();
  void savesThePicture();
  void loadsAPicture_data();
  void loadsAPicture();
  void drawsTheArrayChosen();

 private:
  template <typename T>
  T* Control(const char* name) const {
    auto* control = preview_->findChild<T*>(name);
    if (!control) qFatal("no control %s", name);
    return control;
  }
  // Writes `layout` into the layout box as a person types it, and waits for
  // the drawing that follows the pause.
  void TypeLayout(const QString& layout) {
    QLineEdit* box = Control<QComboBox>("layout")->lineEdit();
    box->selectAll();
    QTest::keyClicks(box, layout);
    QTRY_VERIFY(!preview_->findChild<QTimer*>("redrawTimer")->isActive());
  }

  std::unique_ptr<QLineEdit> field_;
  std::unique_ptr<PreviewWindow> preview_;
};

void PreviewWindowTest::init() {
  field_ = std::make_unique<QLineEdit>();
  field_->setMaxLength(INT_MAX);
  preview_ = std::make_unique<PreviewWindow>();
  preview_->show();
}

void PreviewWindowTest::cleanup() {
  preview_.reset();
  field_.reset();
}

void PreviewWindowTest::drawsTheTile_data() {
  QTest::addColumn<QString>("text");
  QTest::addColumn<QString>("layout");
  QTest::newRow("2 planes, a value of each in turn") << kTile << "0,1";
  QTest::newRow("Game Boy") << kTile << "gb";
  QTest::newRow("NES") << kNesTile << "nes";
  QTest::newRow("NES, as a pattern") << kNesTile << " 0 ; 1 / 8";
}

// The same tile in any layout that holds it draws the same picture.
void PreviewWindowTest::drawsTheTile() {
  QFETCH(QString, text);
  QFETCH(QString, layout);
  field_->setText(text);
  preview_->Follow(field_.get(), "tile", layout);
  QCOMPARE(preview_->sentence(), QString());
  QCOMPARE(preview_->image().size(), QSize(8, 8));
  QCOMPARE(Rows(preview_->image(), 4), kTileRows);
  QCOMPARE(preview_->layoutText(), layout);
}

void PreviewWindowTest::options_data() {
  QTest::addColumn<QString>("text");
  QTest::addColumn<QString>("control");
  QTest::addColumn<QVariant>("value");  // a layout's text, or a number
  QTest::addColumn<QStringList>("rows");
  QTest::addColumn<int>("colours");

  // Row 4 of the tile, which is not symmetric.
  const QString row4 = "0x7E,0x5E";
  QStringList two_tiles;
  for (const QString& row : kTileRows) two_tiles << row + row;
  QTest::newRow("2 planes") << row4 << "layout" << QVariant("0,1")
                            << QStringList{"03133330"} << 4;
  QTest::newRow("1 plane") << row4 << "layout" << QVariant("0")
                           << QStringList{"01111110", "01011110"} << 2;
  QTest::newRow("a layout written by hand: the mask first")
      << "0xf0,0xff,0x0f" << "layout" << QVariant("m,0,1")
      << QStringList{"....3333"} << 4;
  QTest::newRow("Game Boy tiles side by side")
      << kTile + kTile << "layout" << QVariant("gb")
      << two_tiles << 4;
  QTest::newRow("low plane second")
      << row4 << "lowPlane" << QVariant(1) << QStringList{"03233330"} << 4;
  QTest::newRow("least significant bit first")
      << row4 << "bitOrder" << QVariant(1) << QStringList{"03333130"} << 4;
  QTest::newRow("two groups per row") << row4 + ",0x3C,0x7E" << "width" << QVariant(2)
                                      << QStringList{"0313333002333320"} << 4;
  QTest::newRow("4 bits per value")
      << "0x07,0x05" << "bits" << QVariant(4) << QStringList{"0313"} << 4;
  QTest::newRow("mask: set bit transparent")
      << "0xff,0x0f,0xf0" << "layout" << QVariant("0,1,m")
      << QStringList{"....3333"} << 4;
  QTest::newRow("mask: set bit opaque")
      << "0xff,0x0f,0xf0" << "mask" << QVariant(1) << QStringList{"1111...."} << 4;
}

// Each row starts from 2 planes and changes one control; the mask rows start
// from 2 planes and a mask.
void PreviewWindowTest::options() {
  QFETCH(QString, text);
  QFETCH(QString, control);
  QFETCH(QVariant, value);
  QFETCH(QStringList, rows);
  QFETCH(int, colours);

  field_->setText(text);
  preview_->Follow(field_.get(), "field", control == "mask" ? "0,1,m" : "0,1");
  const QByteArray name = control.toLatin1();
  if (control == "layout") {
    TypeLayout(value.toString());
  } else if (auto* choice = preview_->findChild<QComboBox*>(name)) {
    choice->setCurrentIndex(value.toInt());
  } else {
    Control<QSpinBox>(name.constData())->setValue(value.toInt());
  }
  QCOMPARE(preview_->sentence(), QString());
  QCOMPARE(Rows(preview_->image(), colours), rows);
}

void PreviewWindowTest::transparencyShowsAtEveryZoom_data() {
  QTest::addColumn<int>("zoom");
  QTest::addColumn<bool>("dark");
  for (int zoom : {1, 8, 16}) {
    for (bool dark : {false, true}) {
      const QByteArray name =
          QByteArray::number(zoom) + (dark ? " ×, dark" : " ×, light");
      QTest::newRow(name.constData()) << zoom << dark;
    }
  }
}

// Every transparent pixel shows the checkerboard's tints, which no grey
// matches, both of them from zoom 2 on; every other pixel is its grey, edge
// to edge (nearest-neighbour sampling).
void PreviewWindowTest::transparencyShowsAtEveryZoom() {
  QFETCH(int, zoom);
  QFETCH(bool, dark);
  if (dark) {
    QPalette colours = preview_->palette();
    colours.setColor(QPalette::Window, QColor(0x20, 0x20, 0x20));
    colours.setColor(QPalette::WindowText, QColor(0xee, 0xee, 0xee));
    preview_->setPalette(colours);
  }
  // Two rows of 4 transparent pixels and 4 of each grey.
  field_->setText("0x00,0x00,0xf0, 0xff,0x00,0xf0, 0x00,0xff,0xf0, 0xff,0xff,0xf0");
  preview_->Follow(field_.get(), "field", "0,1,m");
  Control<QSpinBox>("zoom")->setValue(zoom);
  const QImage shown = Control<QLabel>("canvas")->pixmap().toImage();
  QCOMPARE(shown.size(), QSize(8 * zoom, 4 * zoom));

  const preview::Checker checker = preview::CheckerFor(
      zoom, dark ? preview::Scheme::kDark : preview::Scheme::kLight);
  const auto rgb = [](const preview::Rgba& c) { return qRgb(c.red, c.green, c.blue); };
  const QSet<QRgb> tints = {rgb(checker.even), rgb(checker.odd)};
  const QStringList rows = {"....0000", "....1111", "....2222", "....3333"};
  for (int y = 0; y < rows.size(); ++y) {
    for (int x = 0; x < 8; ++x) {
      QSet<QRgb> colours;
      for (int dy = 0; dy < zoom; ++dy) {
        for (int dx = 0; dx < zoom; ++dx) {
          colours << shown.pixel(x * zoom + dx, y * zoom + dy);
        }
      }
      const QChar want = rows[y][x];
      if (want == '.') {
        QVERIFY2(colours.size() == (zoom == 1 ? 1 : 2) && tints.contains(colours),
                 qPrintable(QString("pixel %1,%2").arg(x).arg(y)));
      } else {
        const preview::Rgba grey = preview::ColourOf(
            static_cast<std::uint8_t>(want.digitValue()), 4);
        QCOMPARE(colours, QSet<QRgb>{rgb(grey)});
      }
    }
  }
}

void PreviewWindowTest::redrawsAfterAPause() {
  field_->setText("0x1");
  preview_->Follow(field_.get(), "field", "0");
  QCOMPARE(Rows(preview_->image(), 2), QStringList{"0001"});
  field_->setText("0x3");
  field_->setText("0x7");
  // Not at every keystroke: the picture waits for the pause.
  QCOMPARE(Rows(preview_->image(), 2), QStringList{"0001"});
  QTRY_COMPARE_WITH_TIMEOUT(Rows(preview_->image(), 2), QStringList{"0111"},
                            5 * PreviewWindow::kRedrawPauseMs);
}

// While the window is hidden, a change of the field starts no redraw; shown
// again, the window draws what the field holds at once.
void PreviewWindowTest::hiddenDoesNoWork() {
  field_->setText("0x1");
  preview_->Follow(field_.get(), "field", "0");
  preview_->hide();
  field_->setText("0x3");
  auto* timer = preview_->findChild<QTimer*>("redrawTimer");
  QVERIFY(timer);
  QVERIFY(!timer->isActive());
  field_->setText("0x7");
  QTest::qWait(2 * PreviewWindow::kRedrawPauseMs);
  QCOMPARE(Rows(preview_->image(), 2), QStringList{"0001"});

  preview_->show();
  QCOMPARE(Rows(preview_->image(), 2), QStringList{"0111"});
  QVERIFY(!timer->isActive());

  // Hidden while a redraw waits: it waits for the window to show again.
  field_->setText("0xf");
  QVERIFY(timer->isActive());
  preview_->hide();
  QVERIFY(!timer->isActive());
  preview_->show();
  QCOMPARE(Rows(preview_->image(), 2), QStringList{"1111"});
}

void PreviewWindowTest::takesTheLimitsOfTheLibrary() {
  QCOMPARE(Control<QSpinBox>("width")->maximum(), preview::kMaxGroupsPerRow);
  QCOMPARE(Control<QSpinBox>("bits")->maximum(), preview::kMaxBits);
}

void PreviewWindowTest::sentenceInPlaceOfTheImage() {
  field_->setText("0xab,0xefgh");
  preview_->Follow(field_.get(), "field", "0");
  QCOMPARE(preview_->sentence(),
           QString("Value 2 (0xefgh) is not a hexadecimal number."));
  QVERIFY(preview_->image().isNull());
  QVERIFY(Control<QLabel>("sentence")->isVisible());
  QVERIFY(!Control<QScrollArea>("canvasArea")->isVisible());

  // The values one short of a value of each plane: the sentence says so.
  field_->setText("0xab,0xcd,0xef");
  TypeLayout("0,1");
  QVERIFY(preview_->sentence().contains("value 3 is left over"));

  // A layout that is none: the library's sentence.
  TypeLayout("0,,1");
  QCOMPARE(preview_->sentence(), Refusal([] { layouts::Parse("0,,1"); }));
  TypeLayout("NES");
  QCOMPARE(preview_->sentence(), Refusal([] { layouts::Parse("NES"); }));
  QVERIFY(!Control<QScrollArea>("canvasArea")->isVisible());

  // Too big to show, even unzoomed: 300 groups of 64 pixels in a row.
  field_->setText(QString("0x1,").repeated(300));
  TypeLayout("0");
  Control<QSpinBox>("bits")->setValue(64);
  Control<QSpinBox>("width")->setValue(300);
  QCOMPARE(preview_->sentence(),
           QString::fromStdString(preview::FitOnScreen(19200, 1, 16).sentence));
  QVERIFY(preview_->sentence().startsWith("The image is 19200 × 1 pixels, too big"));
  QVERIFY(!Control<QScrollArea>("canvasArea")->isVisible());
  // A big image is shown at a lower zoom, and says so.
  Control<QSpinBox>("width")->setValue(100);
  QCOMPARE(Control<QLabel>("canvas")->pixmap().size(), QSize(6400 * 2, 3 * 2));
  QCOMPARE(Control<QLabel>("size")->text(),
           QString("6400 × 3 pixels, 64 bits per value, zoom 2 ×"));

  field_->setText("0xefgh");
  Control<QSpinBox>("bits")->setValue(0);
  Control<QSpinBox>("width")->setValue(0);
  TypeLayout("0,1");
  QVERIFY(!preview_->sentence().isEmpty());
  field_->setText("0xab,0xcd");
  QTRY_COMPARE(preview_->image().size(), QSize(8, 1));
  QCOMPARE(preview_->sentence(), QString());
  QVERIFY(Control<QScrollArea>("canvasArea")->isVisible());
  QVERIFY(!Control<QLabel>("sentence")->isVisible());
}

void PreviewWindowTest::form1OpensOnePreview_data() {
  QTest::addColumn<QString>("way");
  QTest::newRow("context menu") << "context menu";
  QTest::newRow("Ctrl+P") << "Ctrl+P";
}

// From every field, the context menu and Ctrl+P open the same one window,
// following that field; Form1 keeps its controls.
void PreviewWindowTest::form1OpensOnePreview() {
  QFETCH(QString, way);
  Form1 form;
  form.show();
  form.activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(&form));
  const QWidgetList controls = Controls(form);

  for (const char* name : {"Text1", "Text2", "Text4", "Text5", "Text7"}) {
    auto* field = form.findChild<QLineEdit*>(name);
    QVERIFY(field);
    field->setText(QString("{0x%1};").arg(QString(name).back()));
    field->setFocus();
    if (way == "Ctrl+P") {
      QTest::keyClick(field, Qt::Key_P, Qt::ControlModifier);
    } else {
      QMenu* menu = OpenContextMenu(field);
      QVERIFY(menu);
      // The field's own entries stay.
      QStringList texts;
      for (QAction* action : menu->actions()) texts << action->text().remove('&');
      QVERIFY(texts.filter("Paste").size() == 1);
      QCOMPARE(texts.last(), QString("Show as pixels…"));
      menu->actions().last()->trigger();
      menu->close();
    }
    const QList<PreviewWindow*> previews = form.findChildren<PreviewWindow*>();
    QCOMPARE(previews.size(), 1);
    PreviewWindow* preview = previews.front();
    QVERIFY(preview->isVisible());
    QVERIFY(preview->isWindow());
    QVERIFY(!preview->isModal());
    QCOMPARE(preview->field(), field);
    QCOMPARE(preview->layoutText(), QString("0"));
    QCOMPARE(preview->image().size(), QSize(4, 1));
  }
  // The preview is a window of its own: Form1 keeps exactly its controls.
  QCOMPARE(Controls(form), controls);
}

// A preview of Text7 takes the layout of what wrote it: the layout that row
// 2 or 3 gives, the To layout of a layout conversion, and after a split the
// layout that draws the same picture as before.
void PreviewWindowTest::resultTakesTheLayoutOfItsConversion() {
  Form1 form;
  form.show();
  form.activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(&form));
  auto field = [&](const char* name) { return form.findChild<QLineEdit*>(name); };
  auto press = [&](const char* button) {
    return CloseBox([&] {
      QTest::mouseClick(form.findChild<QPushButton*>(button), Qt::LeftButton);
    });
  };
  auto choose = [&](const char* name, const char* action) {
    return CloseBox([&] { field(name)->findChild<QAction*>(action)->trigger(); });
  };
  field("Text1")->setText(kNesTile);
  field("Text2")->setText("{0x3C,0x42};{0x7E,0x42};");
  field("Text4")->setText("{0xff,0x00};{0x0f,0x00};");
  field("Text5")->setText("{0xf0,0x00};");

  QVERIFY(!press("Command2").shown);
  choose("Text7", "ShowAsPixels");
  auto* preview = form.findChild<PreviewWindow*>();
  QVERIFY(preview);
  QCOMPARE(preview->layoutText(), QString("interleaved2"));
  QCOMPARE(preview->sentence(), QString());
  QCOMPARE(Rows(preview->image(), 4), (QStringList{"02333320", "03000030"}));

  // The preview follows Text7 when the next row writes it.
  QVERIFY(!press("Command3").shown);
  QCOMPARE(preview->layoutText(), QString("interleaved2m"));
  QCOMPARE(Rows(preview->image(), 4), (QStringList{"....3333", "00000000"}));

  // NES to Game Boy from row 1: the result is drawn as Game Boy tiles.
  choose("Text1", "ConvertLayout");
  auto* layouts = form.findChild<LayoutWindow*>();
  QVERIFY(layouts);
  layouts->findChild<QComboBox*>("from")->setEditText("nes");
  layouts->findChild<QComboBox*>("to")->setEditText(" gb");
  auto* go = layouts->findChild<QPushButton*>("go");
  QVERIFY(!CloseBox([&] { QTest::mouseClick(go, Qt::LeftButton); }).shown);
  QCOMPARE(preview->layoutText(), QString(" gb"));
  QCOMPARE(Rows(preview->image(), 4), kTileRows);

  // A refused conversion of the result leaves it, and its layout, as it was.
  const QString gb_tile = field("Text7")->text();
  choose("Text7", "ConvertLayout");
  layouts->findChild<QComboBox*>("from")->setEditText("gb");
  layouts->findChild<QComboBox*>("to")->setEditText("snes4");
  QVERIFY(CloseBox([&] { QTest::mouseClick(go, Qt::LeftButton); }).shown);
  QCOMPARE(field("Text7")->text(), gb_tile);
  QCOMPARE(preview->layoutText(), QString(" gb"));

  // Each value split in two: blocks of two values draw the same tile.
  QVERIFY(!choose("Text7", "SplitValues").shown);
  QCOMPARE(preview->layoutText(), QString("0,1/8/2"));
  QTRY_COMPARE(Rows(preview->image(), 4), kTileRows);

  // Row 1's joined values are drawn in one plane.
  field("Text1")->setText("0xab,0xcd");
  QVERIFY(!press("Command1").shown);
  QCOMPARE(preview->layoutText(), QString("0"));
  QCOMPARE(Rows(preview->image(), 2), (QStringList{"1010101111001101"}));
}

namespace {

// A NES tile as an exporter writes it, CR LF lines, plane 0 in upper case
// and plane 1 in lower case; it draws kTileRows.
const QString kNesExport =
    "/* hero.chr: 1 tile */\r\n"
    "const unsigned char hero[] = {\r\n"
    "  0x3C,0x42,0x42,0x42,0x7E,0x7E,0x7C,0x38, // plane 0\r\n"
    "  0x7e,0x42,0x42,0x42,0x5e,0x0a,0x56,0x7c  // plane 1\r\n"
    "};\r\n";

// Form1 with the preview open on Text1, drawing its text in `layout`, and
// every file dialog answered with `path`.
struct PreviewOfText1 {
  PreviewOfText1(const QString& text, const QString& layout, const QString& path) {
    form.show();
    form.activateWindow();
    text1 = form.findChild<QLineEdit*>("Text1");
    text7 = form.findChild<QLineEdit*>("Text7");
    text1->setText(text);
    text1->findChild<QAction*>("ShowAsPixels")->trigger();
    preview = form.findChild<PreviewWindow*>();
    preview->Follow(text1, "the data of row 1", layout);
    preview->SetFileAsker([path](PreviewWindow::FileRole) { return path; });
  }
  ShownBox Press(const char* button) {
    return CloseBox([&] {
      QTest::mouseClick(preview->findChild<QPushButton*>(button), Qt::LeftButton);
    });
  }

  Form1 form;
  QLineEdit* text1 = nullptr;
  QLineEdit* text7 = nullptr;
  PreviewWindow* preview = nullptr;
};

}  // namespace

// "Save image…" writes the picture one pixel per pixel, in the preview's
// greys, transparent pixels with alpha 0; where the picture can't be
// written, a box says why and nothing is left in its place.
void PreviewWindowTest::savesThePicture() {
  QTemporaryDir folder;
  QVERIFY(folder.isValid());
  const QString path = folder.filePath("ball.png");
  PreviewOfText1 form("{0xff,0x0f,0xf0, 0x00,0xff,0x0f};", "0,1,m", path);
  QVERIFY(!form.Press("saveImage").shown);
  const QImage saved(path);
  QCOMPARE(saved.size(), QSize(8, 2));
  QVERIFY(saved.hasAlphaChannel());
  QCOMPARE(Rows(saved, 4), (QStringList{"....3333", "2222...."}));

  // No picture to save while a sentence stands in its place.
  form.text1->setText("0xefgh");
  form.preview->Follow(form.text1, "the data of row 1", "0");
  QVERIFY(!form.preview->findChild<QPushButton*>("saveImage")->isEnabled());

  form.text1->setText("0x1");
  form.preview->Follow(form.text1, "the data of row 1", "0");
  form.preview->SetFileAsker(
      [&](PreviewWindow::FileRole) { return folder.filePath("no folder/tile.png"); });
  const ShownBox box = form.Press("saveImage");
  QVERIFY(box.shown);
  QCOMPARE(box.title, QString("boo!"));
  QVERIFY2(box.sentence.startsWith("The picture could not be saved as tile.png: "),
           qPrintable(box.sentence));
  QVERIFY(!QFileInfo::exists(folder.filePath("no folder")));
}

// A chunk of a PNG file: its length, type, data and CRC-32.
QByteArray Chunk(const QByteArray& type, const QByteArray& data) {
  QByteArray chunk;
  const auto be32 = [&chunk](quint32 n) {
    for (int shift = 24; shift >= 0; shift -= 8) chunk.append(static_cast<char>(n >> shift));
  };
  be32(static_cast<quint32>(data.size()));
  const QByteArray checked = type + data;
  quint32 crc = 0xffffffffu;
  for (const char byte : checked) {
    crc ^= static_cast<quint8>(byte);
    for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
  }
  chunk += checked;
  be32(~crc);
  return chunk;
}

// A PNG file that says it is `width` x `height` grey pixels of `depth`
// bits, and holds `rows` (each row's bytes behind a filter byte) and
// `padding` bytes of a comment.
QByteArray HandMadePng(quint32 width, quint32 height, int depth, const QByteArray& rows,
                       int padding = 0) {
  QByteArray header;
  for (const quint32 n : {width, height}) {
    for (int shift = 24; shift >= 0; shift -= 8) header.append(static_cast<char>(n >> shift));
  }
  header.append(static_cast<char>(depth)).append(QByteArray(4, '\0'));
  return QByteArray("\x89PNG\r\n\x1a\n", 8) + Chunk("IHDR", header) +
         (padding > 0 ? Chunk("tEXt", "Comment" + QByteArray(padding, '.')) : QByteArray()) +
         Chunk("IDAT", qCompress(rows).mid(4)) + Chunk("IEND", {});
}

void PreviewWindowTest::loadsAPicture_data() {
  QTest::addColumn<QString>("text");
  QTest::addColumn<QString>("layout");
  QTest::addColumn<QString>("edit");      // what is done to the saved picture
  QTest::addColumn<QString>("result");    // Text7 afterwards
  QTest::addColumn<QString>("sentence");  // how the box begins, if one shows
  QTest::addColumn<QString>("fault");     // what has the focus after it

  QString changed = kNesExport;
  changed.replace("0x3C,0x42", "0xBC,0x42").replace("0x5e", "0x5f");
  QTest::newRow("unchanged: the text back byte for byte")
      << kNesExport << "nes" << "none" << kNesExport << "" << "";
  QTest::newRow("two pixels changed: only their digits")
      << kNesExport << "nes" << "pixels" << changed << "" << "";
  QTest::newRow("an indexed picture of Game Boy greens, by colour number")
      << kNesExport << "nes" << "greens" << kNesExport << "" << "";
  QTest::newRow("transparent pixels keep the bits under the mask")
      << "ball[] = {0xff,0x0f,0xf0, 0x00,0xff,0x0f};" << "interleaved2m" << "none"
      << "ball[] = {0xff,0x0f,0xf0, 0x00,0xff,0x0f};" << "" << "";
  QTest::newRow("a colour the preview doesn't draw")
      << kNesExport << "nes" << "wrong colour" << ""
      << "In tile.png, at x 3, y 5, #1a1a1a is not one of the colours" << "loadImage";
  QTest::newRow("a transparent pixel where the layout has no mask")
      << kNesExport << "nes" << "transparent" << "" << "In tile.png, at x 2, y 1, the pixel is transparent, but the layout has "
         "no mask" << "loadImage";
  QTest::newRow("another size")
      << kNesExport << "nes" << "wider" << ""
      << "In tile.png, the picture is 9 × 8 pixels, but the preview of the text "
         "is 8 × 8 pixels." << "loadImage";
  QTest::newRow("16 bits a channel")
      << kNesExport << "nes" << "16 bits" << ""
      << "In tile.png, the picture has 16 bits a colour channel, and the preview's "
         "colours have 8" << "loadImage";
  QTest::newRow("a PNG whole but for its IEND chunk")
      << kNesExport << "nes" << "no IEND" << kNesExport << "" << "";
  QTest::newRow("a PNG that claims more pixels than its bytes can hold")
      << kNesExport << "nes" << "claims" << ""
      << "In tile.png, the PNG's header gives it 16384 × 16384 pixels, more than its "
      << "loadImage";
  QTest::newRow("another size, refused before its pixels are decoded")
      << kNesExport << "nes" << "claims a size" << ""
      << "In tile.png, the picture is 16384 × 16384 pixels, but the preview of the text is 8 × 8 "
         "pixels." << "loadImage";
  QTest::newRow("no picture at all")
      << kNesExport << "nes" << "text" << "" << "tile.png can't be read as a picture: "
      << "loadImage";
  QTest::newRow("a value of the text that is no number")
      << kNesExport << "nes" << "value 0xzz" << ""
      << "In the data of row 1, value 8 (0xzz) is not a hexadecimal number."
      << "Text1";
  QTest::newRow("a layout box that holds no layout")
      << kNesExport << "nes" << "layout 0,,1" << ""
      << Refusal([] { layouts::Parse("0,,1"); })
      << "layout";
}

// "Load image…" repaints the followed field's text from a PNG into Text7,
// focused and selected; a picture that can't be written back exactly is
// refused in a box that says which pixel, and the focus goes to the button.
void PreviewWindowTest::loadsAPicture() {
  QFETCH(QString, text);
  QFETCH(QString, layout);
  QFETCH(QString, edit);
  QFETCH(QString, result);
  QFETCH(QString, sentence);
  QFETCH(QString, fault);
  QTemporaryDir folder;
  QVERIFY(folder.isValid());
  const QString path = folder.filePath("tile.png");
  PreviewOfText1 form(text, layout, path);
  QVERIFY(!form.Press("saveImage").shown);

  QImage picture(path);
  QVERIFY(!picture.isNull());
  const QRgb white = qRgb(255, 255, 255), light = qRgb(170, 170, 170),
             dark = qRgb(85, 85, 85), black = qRgb(0, 0, 0);
  if (edit == "pixels") {
    QCOMPARE(picture.pixel(0, 0), white);
    picture.setPixel(0, 0, light);  // plane 0 of row 0
    QCOMPARE(picture.pixel(7, 4), white);
    picture.setPixel(7, 4, dark);   // plane 1 of row 4
  } else if (edit == "greens") {
    // Palette entry n is colour n: white, light, dark, black.
    const QList<QRgb> greens = {qRgb(0xe0, 0xf8, 0xd0), qRgb(0x88, 0xc0, 0x70),
                                qRgb(0x34, 0x68, 0x56), qRgb(0x08, 0x18, 0x20)};
    QImage indexed(picture.size(), QImage::Format_Indexed8);
    indexed.setColorTable(greens);
    const QList<QRgb> greys = {white, light, dark, black};
    for (int y = 0; y < picture.height(); ++y) {
      for (int x = 0; x < picture.width(); ++x) {
        indexed.setPixel(x, y, greys.indexOf(picture.pixel(x, y) | 0xff000000u));
      }
    }
    picture = indexed;
  } else if (edit == "wrong colour") {
    picture.setPixel(3, 5, qRgb(0x1a, 0x1a, 0x1a));
  } else if (edit == "transparent") {
    picture = picture.convertToFormat(QImage::Format_ARGB32);
    picture.setPixel(2, 1, qRgba(0, 0, 0, 0));
  } else if (edit == "wider") {
    QImage wider(9, 8, picture.format());
    wider.fill(white);
    QPainter(&wider).drawImage(0, 0, picture);
    picture = wider;
  } else if (edit == "16 bits") {
    picture = picture.convertToFormat(QImage::Format_RGBA64);
  }
  // What is written in the picture's place, where not the picture.
  QByteArray bytes;
  if (edit == "text") {
    bytes = text.toUtf8();
  } else if (edit == "no IEND") {
    QFile saved(path);
    QVERIFY(saved.open(QIODevice::ReadOnly));
    bytes = saved.readAll();
    QVERIFY(bytes.endsWith(Chunk("IEND", {})));
    bytes.chop(12);
  } else if (edit == "claims") {
    bytes = HandMadePng(16384, 16384, 8, QByteArray(100, '\0'));
  } else if (edit == "claims a size") {
    // Enough bytes to hold 16384 x 16384 pixels of 1 bit, few rows of them.
    bytes = HandMadePng(16384, 16384, 1, QByteArray(2049 * 10, '\0'), 40'000);
  }
  if (!bytes.isEmpty()) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
  } else if (edit == "value 0xzz") {
    form.text1->setText(QString(text).replace("0x38", "0xzz"));
  } else if (edit == "layout 0,,1") {
    form.preview->findChild<QComboBox*>("layout")->setEditText("0,,1");
  } else if (edit != "none") {
    QVERIFY(picture.save(path, "PNG"));
  }
  form.text7->setText("an earlier result");

  const QString field = form.text1->text();
  const ShownBox box = form.Press("loadImage");
  QCOMPARE(form.text1->text(), field);
  if (sentence.isEmpty()) {
    QCOMPARE(box.sentence, QString());
    QCOMPARE(form.text7->text(), result);
    QTRY_COMPARE(QApplication::focusWidget(), form.text7);
    QCOMPARE(form.text7->selectedText(), result);
  } else {
    QVERIFY(box.shown);
    QCOMPARE(box.title, QString("boo!"));
    QVERIFY2(box.sentence.startsWith(sentence), qPrintable(box.sentence));
    QCOMPARE(form.text7->text(), QString());
    if (fault == "Text1") {
      QTRY_COMPARE(QApplication::focusWidget(), form.text1);
      QTRY_COMPARE(form.text1->selectedText(), QString("0xzz"));
    } else {
      QTRY_VERIFY(form.preview->findChild<QWidget*>(fault)->hasFocus());
    }
  }
}

// The Array box draws all the field's arrays as one sprite, or one alone;
// a picture loaded goes back into that array alone.
void PreviewWindowTest::drawsTheArrayChosen() {
  QTemporaryDir folder;
  QVERIFY(folder.isValid());
  const QString palette = "const unsigned short pal[] = {0x7fff,0x0000,0x4a52};\r\n";
  PreviewOfText1 form(palette + kNesExport, "nes", folder.filePath("tile.png"));
  auto* arrays = form.preview->findChild<QComboBox*>("arrays");
  QCOMPARE(arrays->count(), 3);
  QCOMPARE(arrays->itemText(1), QString("pal: line 1, const unsigned short, 3 values"));
  QVERIFY(form.preview->sentence().contains("19 values don't fill whole tiles of 16 (nes)"));
  arrays->setCurrentIndex(2);
  emit arrays->activated(2);
  QCOMPARE(form.preview->sentence(), QString());
  QCOMPARE(Rows(form.preview->image(), 4), kTileRows);

  // Saved, one pixel changed (plane 0 of row 0), and loaded back.
  QVERIFY(!form.Press("saveImage").shown);
  QImage picture(folder.filePath("tile.png"));
  picture.setPixel(0, 0, qRgb(170, 170, 170));
  QVERIFY(picture.save(folder.filePath("tile.png"), "PNG"));
  QVERIFY(!form.Press("loadImage").shown);
  QCOMPARE(form.text7->text(), palette + QString(kNesExport).replace("0x3C,0x42", "0xBC,0x42"));
}

QTEST_MAIN(PreviewWindowTest)
#include "preview_window_test.moc"
