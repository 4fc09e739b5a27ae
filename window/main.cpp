#include <QApplication>
#include <QIcon>

#include "window/form1.h"

int main(int argc, char* argv[]) {
  QApplication application(argc, argv);
  // Lets the desktop match the window to its menu entry and installed icon.
  application.setDesktopFileName(QStringLiteral("spriteconv"));
  application.setWindowIcon(QIcon::fromTheme(QStringLiteral("spriteconv")));
  Form1 form;
  form.show();
  return application.exec();
}
