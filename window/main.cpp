#include <QApplication>
#include <QIcon>

#include "window/form1.h"

int main(int argc, char* argv[]) {
  QApplication application(argc, argv);
  // Lets the desktop match the window to its menu entry and installed icon;
  // where the theme has no such icon, the program's own copy stands in.
  application.setDesktopFileName(QStringLiteral("spriteconv"));
  application.setWindowIcon(QIcon::fromTheme(
      QStringLiteral("spriteconv"), QIcon(QStringLiteral(":/icons/spriteconv.png"))));
  Form1 form;
  form.show();
  return application.exec();
}
