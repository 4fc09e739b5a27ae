// The message box that an action raises, as a person sees it, closed with
// its OK button as a person would close it.

#ifndef SPRITECONV_WINDOW_TESTS_SHOWN_BOX_H_
#define SPRITECONV_WINDOW_TESTS_SHOWN_BOX_H_

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QString>
#include <QTimer>
#include <functional>

struct ShownBox {
  bool shown = false;
  QString title;
  QString sentence;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
};

// Does `act`, and closes the message box that it may raise; `under_box`
// runs while the box is up, before it is closed.
inline ShownBox CloseBox(const std::function<void()>& act,
                         const std::function<void()>& under_box = {}) {
  ShownBox box;
  QTimer watch;
  watch.setInterval(10);
  QObject::connect(&watch, &QTimer::timeout, [&] {
    auto* up = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!up) return;
    box.shown = true;
    box.title = up->windowTitle();
    box.sentence = up->text();
    box.icon = up->icon();
    if (under_box) under_box();
    up->button(QMessageBox::Ok)->click();
  });
  watch.start();
  act();
  watch.stop();
  return box;
}

#endif  // SPRITECONV_WINDOW_TESTS_SHOWN_BOX_H_
