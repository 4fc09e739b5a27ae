/*
 * Shows refusals in a plain-text warning box, and puts in front of a person's sentence the place
 * it is about.
 */
#include "window/refusal.h"

#include <QMessageBox>

void Warn(QWidget* parent, const QString& sentence) {
  QMessageBox box(QMessageBox::Warning, QString::fromLatin1(kCaption),
                  sentence, QMessageBox::Ok, parent);
  box.setTextFormat(Qt::PlainText);
  box.exec();
}

QString About(const QString& what, QString sentence) {
  // Only a capital followed by a non-capital is lowered: "The mask" becomes "the mask", while "NES
  // has" keeps its capitals.
  if (sentence.size() > 1 && sentence[0].isUpper() && !sentence[1].isUpper()) {
    sentence[0] = sentence[0].toLower();
  }
  return QStringLiteral("In %1, %2").arg(what, sentence);
}

QString About(const QString& thing, const QString& where, const QString& sentence) {
  if (where.isEmpty()) return About(thing, sentence);
  if (sentence.startsWith(thing + QLatin1Char(' '), Qt::CaseInsensitive)) {
    return About(where, sentence);
  }
  return About(QStringLiteral("%1 of %2").arg(thing, where), sentence);
}
