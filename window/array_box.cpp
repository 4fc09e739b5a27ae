/*
 * Fills a combo box with one item for all arrays and one per array that conversions::ListArrays
 * finds, and keeps a person's pick across readings. Read builds a label and a key for each array,
 * taking its line from conversions::Positions. It rebuilds the items only when they differ from
 * those shown, then selects the item whose key equals chosen_. The activated handler sets chosen_,
 * and choice turns the current index back into an array number.
 */
#include "window/array_box.h"

#include <QSignalBlocker>
#include <QStringList>
#include <algorithm>
#include <vector>

namespace {

QString FromView(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// The text's words with white space made one space: "const unsigned char".
QString Words(std::string_view text) { return FromView(text).simplified(); }

}  // namespace

ArrayBox::ArrayBox(QWidget* parent) : QComboBox(parent) {
  setSizeAdjustPolicy(QComboBox::AdjustToContents);
  // Item 0, with an empty key, stands for every array; Read keeps its text as the first label.
  addItem(tr("All arrays, as one sprite"), QString());
  // The choice a person makes is kept across readings.
  connect(this, &QComboBox::activated, this,
          [this](int index) { chosen_ = itemData(index).toString(); });
}

void ArrayBox::Read(std::string_view text) {
  std::vector<conversions::ListedArray> listed;
  // When ListArrays throws, `listed` stays empty and only item 0 is listed.
  try {
    listed = conversions::ListArrays(text);
  } catch (const conversions::ConversionError&) {
    // The whole text is refused: the conversion says why.
  }
  QStringList labels{itemText(0)};
  QStringList keys{QString()};
  QStringList names;
  std::vector<std::size_t> begins;
  for (const conversions::ListedArray& l : listed) {
    // All names are gathered first, so a name two arrays share is known before any key is made.
    names << Words(text.substr(l.array.name_begin, l.array.name_end - l.array.name_begin));
    begins.push_back(l.array.begin);
  }
  const std::vector<conversions::Position> lines = conversions::Positions(text, begins);
  for (std::size_t k = 0; k < listed.size(); ++k) {
    const conversions::Array& array = listed[k].array;
    const QString name = Words(text.substr(array.name_begin, array.name_end - array.name_begin));
    const QString type = Words(text.substr(array.type_begin, array.type_end - array.type_begin));
    QStringList facts{tr("line %1").arg(lines[k].line)};
    if (!type.isEmpty()) facts << type;
    facts << (array.count == 1 ? tr("1 value") : tr("%1 values").arg(array.count));
    if (!listed[k].fault.empty()) facts << tr("refused");
    const QString number = QString::number(k + 1);
    labels << (name.isEmpty() ? tr("array %1").arg(number) : name) + ": " + facts.join(", ");
    // A name that two arrays have (in two branches of an #if) is no key.
    keys << (name.isEmpty() || names.count(name) > 1 ? "#" + number : name);
  }
  QStringList shown;
  QStringList shown_keys;
  for (int i = 0; i < count(); ++i) {
    shown << itemText(i);
    shown_keys << itemData(i).toString();
  }
  const QSignalBlocker blocker(this);
  // Items are rebuilt only when a label or key differs; an unchanged list keeps its items as they
  // are.
  if (labels != shown || keys != shown_keys) {
    clear();
    for (qsizetype i = 0; i < labels.size(); ++i) addItem(labels[i], keys[i]);
  }
  // findData gives -1 when no item has chosen_ as its key, and max turns that into item 0.
  // Clearing chosen_ then means that an array coming back later is not picked again. An empty
  // chosen_ matches item 0's empty key.
  const int kept = std::max(0, findData(chosen_));
  if (kept == 0) chosen_.clear();
  setCurrentIndex(kept);
}

conversions::ArrayChoice ArrayBox::choice() const {
  const int index = currentIndex();
  // Index 0, or -1 with no items, means all arrays. Item i is array i-1, so item 2 picks array 1.
  if (index <= 0) return {};
  return conversions::ArrayChoice::Only({static_cast<std::size_t>(index - 1)});
}
