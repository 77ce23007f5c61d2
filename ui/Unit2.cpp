/*
 * Builds one combination row of the settings dialog as a fixed-size frame and moves a
 * TCombRowModel into and out of its widgets. Init fills the two lists and then shows a default
 * model. Show and Read cover the same fields in the same order, with Edits[0..2] going to
 * Edit1..Edit3 through Edit.
 */
#include "ui/Unit2.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

#include "conversion/ConvSettings.h"
#include "ui/QtText.h"
#include "ui/UiFonts.h"

namespace {

// A 60-pixel field placed at Left on the row's single line, holding at most 6 characters, with
// input methods turned off.
QLineEdit* NumberField(QWidget* Parent, int Left) {
  auto* Edit = new QLineEdit(Parent);
  Edit->setGeometry(Left, 2, 60, 22);
  Edit->setMaxLength(6);
  Edit->setAttribute(Qt::WA_InputMethodEnabled, false);
  return Edit;
}

}  // namespace

TFram::TFram(QWidget* Parent)
    : QFrame(Parent),
      CheckBox1(new QCheckBox(this)),
      CB1(new QComboBox(this)),
      CB2(new QComboBox(this)),
      Label1(new QLabel(QStringLiteral("→"), this)),
      Edit1(NumberField(this, 386)),
      Edit2(NumberField(this, 450)),
      Edit3(NumberField(this, 514)),
      EditLayers(new QLineEdit(this)) {
  setFont(GothicFont(13));
  resize(672, 25);
  CheckBox1->setGeometry(6, 4, 18, 18);
  CB1->setGeometry(28, 2, 170, 22);
  CB2->setGeometry(206, 2, 150, 22);
  Label1->setGeometry(362, 4, 20, 18);
  EditLayers->setGeometry(580, 2, 90, 22);
  EditLayers->setPlaceholderText(QStringLiteral("全レイヤ"));
  EditLayers->setToolTip(
      QStringLiteral("この行で変換するレイヤ。例：0-8（グループ0のレイヤ8）、2-*、\"寸法*\"（レイヤ名）。"
                     "空欄は全レイヤ"));
  CB1->setMaxVisibleItems(20);
  CB2->setMaxVisibleItems(20);
  // The tab order follows the row from left to right: check box, both lists, the three fields,
  // then layers.
  setTabOrder(CheckBox1, CB1);
  setTabOrder(CB1, CB2);
  setTabOrder(CB2, Edit1);
  setTabOrder(Edit1, Edit2);
  setTabOrder(Edit2, Edit3);
  setTabOrder(Edit3, EditLayers);
}

void TFram::Init() {
  CB1->clear();
  CB2->clear();
  // Names are numbered from 1, so list index 0 holds row 1's name; Show and Read use these list
  // indexes as they are.
  for (int Row = 1; Row <= kColorRows; ++Row) CB1->addItem(Q(ColorRowName(Row)));
  for (int Row = 1; Row <= kLtypeRows; ++Row) CB2->addItem(Q(LtypeRowName(Row)));
  Show(TCombRowModel{});
}

void TFram::Show(const TCombRowModel& Row) {
  CheckBox1->setChecked(Row.Checked);
  CB1->setCurrentIndex(Row.ColorIndex);
  CB2->setCurrentIndex(Row.LtypeIndex);
  for (int Field = 1; Field <= 3; ++Field) Edit(Field)->setText(Q(Row.Edits[Field - 1]));
  EditLayers->setText(Q(Row.Layers));
}

TCombRowModel TFram::Read() const {
  TCombRowModel Row;
  Row.Checked = CheckBox1->isChecked();
  Row.ColorIndex = CB1->currentIndex();
  Row.LtypeIndex = CB2->currentIndex();
  for (int Field = 1; Field <= 3; ++Field) Row.Edits[Field - 1] = U(Edit(Field)->text());
  Row.Layers = U(EditLayers->text());
  return Row;
}

QLineEdit* TFram::Edit(int Field) const {
  switch (Field) {
    case 1: return Edit1;
    case 2: return Edit2;
    // Any value other than 1 or 2 gives Edit3.
    default: return Edit3;
  }
}
