/*
 * Word-wraps a label's text to its contents width with QTextLayout, stacking the lines from the
 * top. paintEvent draws lines until one would cross the bottom edge. ShowsFullCaption runs the
 * same layout to tell whether any line is too low or too wide. Both rebuild the layout on each
 * call from text, font and contentsRect.
 */
#include "window/caption_label.h"

#include <QPainter>
#include <QTextLayout>
#include <QTextOption>

namespace {

// Lays `caption` out in lines of at most `width` pixels, breaking at word
// boundaries, one line under the other from the top.
void LayOut(QTextLayout& layout, qreal width) {
  QTextOption option(Qt::AlignLeft);
  option.setWrapMode(QTextOption::WordWrap);
  layout.setTextOption(option);
  layout.beginLayout();
  qreal y = 0;
  for (QTextLine line = layout.createLine(); line.isValid();
       line = layout.createLine()) {
    line.setLineWidth(width);
    line.setPosition(QPointF(0, y));
    y += line.height();
  }
  layout.endLayout();
}

bool FitsHeight(const QTextLine& line, qreal height) {
  return line.position().y() + line.height() <= height;
}

}  // namespace

CaptionLabel::CaptionLabel(const QString& caption, QWidget* parent)
    : QLabel(caption, parent) {}

bool CaptionLabel::ShowsFullCaption() const {
  QTextLayout layout(text(), font(), this);
  const QRect box = contentsRect();
  LayOut(layout, box.width());
  for (int i = 0; i < layout.lineCount(); ++i) {
    const QTextLine line = layout.lineAt(i);
    if (!FitsHeight(line, box.height()) ||
        line.naturalTextWidth() > box.width()) {
      return false;
    }
  }
  return true;
}

void CaptionLabel::paintEvent(QPaintEvent* /*event*/) {
  QTextLayout layout(text(), font(), this);
  const QRect box = contentsRect();
  LayOut(layout, box.width());
  QPainter painter(this);
  painter.setPen(palette().color(foregroundRole()));
  painter.setClipRect(box);
  for (int i = 0; i < layout.lineCount(); ++i) {
    const QTextLine line = layout.lineAt(i);
    // Lines only move down, so the first one past the bottom ends the drawing.
    if (!FitsHeight(line, box.height())) break;
    line.draw(&painter, box.topLeft());
  }
}
