/*
 * Builds the conversion dialog and turns the followed field's text from one layout to another.
 * Follow binds one QLineEdit at a time: its edits restart a single-shot timer that relists the
 * Array box 300 ms after typing stops. Convert parses both boxes, stops that timer, relists the
 * arrays from the given text, and converts. Errors are rethrown so they name the box to change.
 * Pressing go only emits goPressed; the conversion runs in whatever code is connected to it.
 */
#include "window/layout_window.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "layouts/layouts.h"
#include "window/array_box.h"
#include "window/field_text.h"
#include "window/layout_choice.h"
#include "window/refusal.h"

namespace {

// The layout in `choice`, or a ChoiceError that points at it.
layouts::Layout Chosen(LayoutChoice* choice) {
  try {
    // A LayoutError carries no widget, so it is rethrown as a ChoiceError that names this box.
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
  arrays_ = new ArrayBox(this);
  arrays_->setObjectName("arrays");
  arrays_->setAccessibleName(tr("Arrays to convert"));
  go_ = new QPushButton(tr("&go"), this);
  go_->setObjectName("go");
  go_->setAccessibleName(tr("Convert the layout"));
  // Enter anywhere in the window presses go; Escape closes the window.
  go_->setDefault(true);

  auto* choices = new QFormLayout;
  choices->addRow(tr("&From:"), from_);
  choices->addRow(tr("&To:"), to_);
  choices->addRow(tr("&Array:"), arrays_);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(go_);
  auto* rows = new QVBoxLayout(this);
  rows->addLayout(choices);
  rows->addLayout(buttons);

  relist_timer_ = new QTimer(this);
  relist_timer_->setSingleShot(true);
  relist_timer_->setInterval(300);
  // field_ is a QPointer, so once the field is deleted this timeout does nothing.
  connect(relist_timer_, &QTimer::timeout, this, [this] {
    if (field_) arrays_->Read(FieldUtf8(field_->text()));
  });
  connect(go_, &QPushButton::clicked, this, &LayoutWindow::goPressed);
}

void LayoutWindow::Follow(QLineEdit* field, const QString& name) {
  if (field_ != field) {
    // Without this, the old field's edits would keep restarting the timer. A repeated Follow of
    // the same field adds no second connection.
    if (field_) disconnect(field_, nullptr, relist_timer_, nullptr);
    field_ = field;
    connect(field_, &QLineEdit::textChanged, relist_timer_, qOverload<>(&QTimer::start));
  }
  setWindowTitle(tr("Layout of %1").arg(name));
  arrays_->Read(FieldUtf8(field_->text()));
}

QString LayoutWindow::to() const { return to_->currentText(); }

std::string LayoutWindow::Convert(std::string_view text) {
  // From is parsed first, so when both boxes are bad, the From error is the one reported.
  const layouts::Layout from = Chosen(from_);
  const layouts::Layout to = Chosen(to_);
  // The arrays of the text as it is now, even within a pause in typing.
  relist_timer_->stop();
  arrays_->Read(text);
  try {
    return layouts::Convert(text, from, to, arrays_->choice());
  } catch (const layouts::LayoutError& error) {
    // A layout error raised inside the conversion itself, such as differing plane counts, is
    // blamed on To.
    throw ChoiceError(error.what(), to_);
  } catch (const layouts::DeclarationError& error) {
    // Other declaration errors pass on unchanged; only one between arrays gets advice about the
    // Array box.
    if (!error.between_arrays()) throw;
    throw conversions::ConversionError(error.reason() + "; " + error.advice() +
                                           " (choose one in the Array box).",
                                       error.place());
  }
}
