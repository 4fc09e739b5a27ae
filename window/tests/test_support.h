// What the window tests share: the message box that an action raises, as a
// person sees it, the sentence of a refusal, a field's context menu, and a
// window's own controls.

#ifndef SPRITECONV_WINDOW_TESTS_TEST_SUPPORT_H_
#define SPRITECONV_WINDOW_TESTS_TEST_SUPPORT_H_

#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QString>
#include <QTimer>
#include <QWidget>
#include <exception>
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

// The sentence with which `act` refuses, or an empty one.
inline QString Refusal(const std::function<void()>& act) {
  try {
    act();
  } catch (const std::exception& error) {
    return QString::fromUtf8(error.what());
  }
  return QString();
}

// Opens the context menu of `field` as a right click would; the menu shown,
// or null.
inline QMenu* OpenContextMenu(QWidget* field) {
  QContextMenuEvent open(QContextMenuEvent::Mouse, QPoint(5, 5),
                         field->mapToGlobal(QPoint(5, 5)));
  QApplication::sendEvent(field, &open);
  return qobject_cast<QMenu*>(QApplication::activePopupWidget());
}

// The widgets inside a window, windows of their own left out.
inline QWidgetList Controls(const QWidget& window) {
  QWidgetList controls;
  for (QWidget* child : window.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    if (!child->isWindow()) controls << child;
  }
  return controls;
}

#endif  // SPRITECONV_WINDOW_TESTS_TEST_SUPPORT_H_
