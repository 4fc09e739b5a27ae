#include "window/layout_choice.h"

#include <QHeaderView>
#include <QStandardItemModel>
#include <QTreeView>

#include "window/field_text.h"

namespace {

QString FromView(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// Wide enough for a written pattern such as "0,1;2,3;4,5;6,7/8".
constexpr int kPatternCharacters = 18;

}  // namespace

LayoutChoice::LayoutChoice(const QString& name_or_pattern, QWidget* parent)
    : QComboBox(parent) {
  setEditable(true);
  setInsertPolicy(QComboBox::NoInsert);
  // Inline completion would turn a typed "snes" into "snes4" unasked.
  setCompleter(nullptr);
  setMinimumContentsLength(kPatternCharacters);
  setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);

  // Column 0, the name, is what the box shows and what a choice writes
  // into it; the list shows the pattern and the systems beside it.
  auto* presets = new QStandardItemModel(0, 3, this);
  for (const layouts::Preset& preset : layouts::kPresets) {
    QList<QStandardItem*> row = {new QStandardItem(FromView(preset.name)),
                                 new QStandardItem(FromView(preset.pattern)),
                                 new QStandardItem(FromView(preset.systems))};
    for (QStandardItem* item : row) item->setEditable(false);
    presets->appendRow(row);
  }
  auto* list = new QTreeView(this);
  list->setHeaderHidden(true);
  list->setRootIsDecorated(false);
  list->setItemsExpandable(false);
  list->setUniformRowHeights(true);
  list->setAllColumnsShowFocus(true);
  list->setSelectionBehavior(QAbstractItemView::SelectRows);
  setModel(presets);
  setView(list);
  setModelColumn(0);
  setMaxVisibleItems(presets->rowCount());
  list->header()->setStretchLastSection(false);

  setToolTip(tr("A name from the list, or a layout written as "
                "planes/rows/values per block, such as 0;1/8"));
  setEditText(name_or_pattern);
}

void LayoutChoice::AddShorthand(const QString& pattern, const QString& meaning) {
  auto* list = static_cast<QStandardItemModel*>(model());
  // The name is the pattern: the pattern column stays empty.
  QList<QStandardItem*> row = {new QStandardItem(pattern), new QStandardItem(),
                               new QStandardItem(meaning)};
  for (QStandardItem* item : row) item->setEditable(false);
  const QString text = currentText();
  list->insertRow(shorthands_++, row);
  setMaxVisibleItems(list->rowCount());
  setEditText(text);
}

layouts::Layout LayoutChoice::layout() const {
  return layouts::Parse(FieldUtf8(currentText()));
}

void LayoutChoice::showPopup() {
  // The list opens on the preset named in the box, if any.
  const int named = findText(currentText());
  if (named >= 0) setCurrentIndex(named);
  auto* list = static_cast<QTreeView*>(view());
  int width = 2 * list->frameWidth();
  const int gap = 2 * fontMetrics().averageCharWidth();
  for (int column = 0; column < model()->columnCount(); ++column) {
    list->resizeColumnToContents(column);
    list->setColumnWidth(column, list->columnWidth(column) + gap);
    width += list->columnWidth(column);
  }
  list->setMinimumWidth(width);
  QComboBox::showPopup();
}
