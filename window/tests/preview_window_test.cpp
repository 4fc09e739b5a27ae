// The preview window: what it draws for a field's text, how its options
// change the picture, and how Form1 opens it.

#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPixmap>
#include <QPushButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <memory>

#include "window/form1.h"
#include "window/preview_window.h"

namespace {

// A 2-bit-per-pixel 8 x 8 tile, each row stored low plane first, then high
// plane, and the greys it draws, one digit per pixel (0 white to 3 black).
const QString kTile =
    "const unsigned char tile[] = {0x3C,0x7E,0x42,0x42,0x42,0x42,0x42,0x42,"
    "0x7E,0x5E,0x7E,0x0A,0x7C,0x56,0x38,0x7C};";
const QStringList kTileRows = {"02333320", "03000030", "03000030", "03000030",
                               "03133330", "01113130", "03131320", "02333200"};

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

// The widgets inside a window, windows of their own left out.
QWidgetList Controls(const QWidget& window) {
  QWidgetList controls;
  for (QWidget* child : window.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    if (!child->isWindow()) controls << child;
  }
  return controls;
}

}  // namespace

class PreviewWindowTest : public QObject {
  Q_OBJECT

 private slots:
  void init();
  void cleanup();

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
  void resultTakesThePlanesOfItsRow();

 private:
  template <typename T>
  T* Control(const char* name) const {
    auto* control = preview_->findChild<T*>(name);
    if (!control) qFatal("no control %s", name);
    return control;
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

void PreviewWindowTest::drawsTheTile() {
  field_->setText(kTile);
  preview_->Follow(field_.get(), "tile", 2);
  QCOMPARE(preview_->sentence(), QString());
  QCOMPARE(preview_->image().size(), QSize(8, 8));
  const QStringList rows = Rows(preview_->image(), 4);
  for (int y = 0; y < 8; ++y) QCOMPARE(rows[y], kTileRows[y]);
  QCOMPARE(Control<QComboBox>("planes")->currentIndex(), 1);
}

void PreviewWindowTest::options_data() {
  QTest::addColumn<QString>("text");
  QTest::addColumn<QString>("control");
  QTest::addColumn<int>("value");
  QTest::addColumn<QStringList>("rows");
  QTest::addColumn<int>("colours");

  // Row 4 of the tile, which is not symmetric.
  const QString row4 = "0x7E,0x5E";
  QTest::newRow("2 planes") << row4 << "planes" << 1 << QStringList{"03133330"} << 4;
  QTest::newRow("1 plane") << row4 << "planes" << 0
                           << QStringList{"01111110", "01011110"} << 2;
  QTest::newRow("low plane second")
      << row4 << "lowPlane" << 1 << QStringList{"03233330"} << 4;
  QTest::newRow("least significant bit first")
      << row4 << "bitOrder" << 1 << QStringList{"03333130"} << 4;
  QTest::newRow("two groups per row") << row4 + ",0x3C,0x7E" << "width" << 2
                                      << QStringList{"0313333002333320"} << 4;
  QTest::newRow("4 bits per value")
      << "0x07,0x05" << "bits" << 4 << QStringList{"0313"} << 4;
  QTest::newRow("mask: set bit transparent")
      << "0xff,0x0f,0xf0" << "planes" << 2 << QStringList{"....3333"} << 4;
  QTest::newRow("mask: set bit opaque")
      << "0xff,0x0f,0xf0" << "mask" << 1 << QStringList{"1111...."} << 4;
}

// Each row starts from 2 planes and changes one control; the mask rows start
// from 3 planes.
void PreviewWindowTest::options() {
  QFETCH(QString, text);
  QFETCH(QString, control);
  QFETCH(int, value);
  QFETCH(QStringList, rows);
  QFETCH(int, colours);

  field_->setText(text);
  preview_->Follow(field_.get(), "field", control == "mask" ? 3 : 2);
  const QByteArray name = control.toLatin1();
  if (auto* choice = preview_->findChild<QComboBox*>(name)) {
    choice->setCurrentIndex(value);
  } else {
    Control<QSpinBox>(name.constData())->setValue(value);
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
  preview_->Follow(field_.get(), "field", 3);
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
  preview_->Follow(field_.get(), "field", 1);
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
  preview_->Follow(field_.get(), "field", 1);
  preview_->hide();
  field_->setText("0x3");
  auto* timer = preview_->findChild<QTimer*>();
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
  preview_->Follow(field_.get(), "field", 1);
  QCOMPARE(preview_->sentence(),
           QString("Value 2 (0xefgh) is not a hexadecimal number."));
  QVERIFY(preview_->image().isNull());
  QVERIFY(Control<QLabel>("sentence")->isVisible());
  QVERIFY(!Control<QScrollArea>("canvasArea")->isVisible());

  // The values one short of a value of each plane: the sentence says so.
  field_->setText("0xab,0xcd,0xef");
  Control<QComboBox>("planes")->setCurrentIndex(1);
  QVERIFY(preview_->sentence().contains("value 3 is left over"));

  // Too big to show, even unzoomed: 300 groups of 64 pixels in a row.
  field_->setText(QString("0x1,").repeated(300));
  Control<QComboBox>("planes")->setCurrentIndex(0);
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
  Control<QSpinBox>("width")->setValue(1);
  Control<QComboBox>("planes")->setCurrentIndex(1);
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
      QContextMenuEvent open(QContextMenuEvent::Mouse, QPoint(5, 5),
                             field->mapToGlobal(QPoint(5, 5)));
      QApplication::sendEvent(field, &open);
      auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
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
    QCOMPARE(preview->layout().plane_count(), std::size_t{1});
    QCOMPARE(preview->image().size(), QSize(4, 1));
  }
  // The preview is a window of its own: Form1 keeps exactly its controls.
  QCOMPARE(Controls(form), controls);
}

// A preview of Text7 takes the planes of the row whose go button wrote it.
void PreviewWindowTest::resultTakesThePlanesOfItsRow() {
  Form1 form;
  form.show();
  form.activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(&form));
  auto* text2 = form.findChild<QLineEdit*>("Text2");
  auto* text4 = form.findChild<QLineEdit*>("Text4");
  auto* text5 = form.findChild<QLineEdit*>("Text5");
  auto* text7 = form.findChild<QLineEdit*>("Text7");
  text2->setText("{0x3C,0x42};{0x7E,0x42};");
  text4->setText("{0xff,0x00};{0x0f,0x00};");
  text5->setText("{0xf0,0x00};");

  QTest::mouseClick(form.findChild<QPushButton*>("Command2"), Qt::LeftButton);
  text7->setFocus();
  QTest::keyClick(text7, Qt::Key_P, Qt::ControlModifier);
  auto* preview = form.findChild<PreviewWindow*>();
  QVERIFY(preview);
  QCOMPARE(preview->layout().plane_count(), std::size_t{2});
  QCOMPARE(preview->sentence(), QString());
  QCOMPARE(Rows(preview->image(), 4), (QStringList{"02333320", "03000030"}));

  // The preview follows Text7 when the next row writes it.
  QTest::mouseClick(form.findChild<QPushButton*>("Command3"), Qt::LeftButton);
  QCOMPARE(preview->layout().plane_count(), std::size_t{3});
  QCOMPARE(Rows(preview->image(), 4), (QStringList{"....3333", "00000000"}));
}

QTEST_MAIN(PreviewWindowTest)
#include "preview_window_test.moc"
