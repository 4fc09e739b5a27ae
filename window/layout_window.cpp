#include "window/layout_window.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "layouts/layouts.h"
#include "window/layout_choice.h"
#include "window/refusal.h"

namespace {

// The layout in `choice`, or a ChoiceError that points at it.
layouts::Layout Chosen(LayoutChoice* choice) {
  try {
    return choice->layout();
  } catch (const layouts::LayoutError& error) {
    throw ChoiceError(error.what(), choice);
  }
}

}  // namespace

LayoutWindow::LayoutWindow(QWidget* parent) : QDialog(parent) {
  setObjectName("LayoutWindow");
  setWindowTitle(tr("Layout"));

  // Made in focus order: From, To, go.
  from_ = new LayoutChoice(QStringLiteral("nes"), this);
  from_->setObjectName("from");
  from_->setAccessibleName(tr("Layout to convert from"));
  to_ = new LayoutChoice(QStringLiteral("gb"), this);
  to_->setObjectName("to");
  to_->setAccessibleName(tr("Layout to convert to"));
  go_ = new QPushButton(tr("&go"), this);
  go_->setObjectName("go");
  go_->setAccessibleName(tr("Convert the layout"));
  // Enter anywhere in the window presses go; Escape closes the window.
  go_->setDefault(true);

  auto* choices = new QFormLayout;
  choices->addRow(tr("&From:"), from_);
  choices->addRow(tr("&To:"), to_);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(go_);
  auto* rows = new QVBoxLayout(this);
  rows->addLayout(choices);
  rows->addLayout(buttons);

  connect(go_, &QPushButton::clicked, this, &LayoutWindow::goPressed);
}

void LayoutWindow::Follow(QLineEdit* field, const QString& name) {
  field_ = field;
  setWindowTitle(tr("Layout of %1").arg(name));
}

QString LayoutWindow::to() const { return to_->currentText(); }

std::string LayoutWindow::Convert(std::string_view text) const {
  const layouts::Layout from = Chosen(from_);
  const layouts::Layout to = Chosen(to_);
  try {
    return layouts::Convert(text, from, to);
  } catch (const layouts::LayoutError& error) {
    throw ChoiceError(error.what(), to_);
  }
}
