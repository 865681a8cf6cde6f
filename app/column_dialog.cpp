/*
 * Asks the user two modal questions while a data file is read and returns the answers in the
 * reader's own types. AskForColumns puts three lists side by side: x, y and the uncertainty of y.
 * Each item keeps its column number in Qt::UserRole, and the items that are current when the
 * dialog is accepted become the strings of a ColumnChoice. AskForDateOrder shows the file's first
 * lines and maps the button that was clicked to a DateOrder. Both run their dialog inside a
 * NestedEventLoopScope and return nullopt when the user cancels.
 */
#include "app/column_dialog.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <algorithm>

#include "platform/qt/event_dispatch.h"

namespace {

// The length is passed explicitly, so a NUL byte inside the string does not end the conversion
// early.
QString FromStd(const std::string& text) {
  return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

}  // namespace

std::optional<ColumnChoice> AskForColumns(QWidget* parent, const DataFileResult& file,
                                          const std::string& fileName) {
  QDialog dialog(parent);
  dialog.setObjectName(QStringLiteral("ColumnDialog"));
  dialog.setWindowTitle(QStringLiteral("Spalten wählen"));
  dialog.setWindowModality(Qt::ApplicationModal);

  auto* layout = new QGridLayout(&dialog);
  auto* text = new QLabel(
      QStringLiteral("Die Datei \"%1\" hat %2 Zahlenspalten. Welche geben x und y, welche die "
                     "Unsicherheit von y?")
          .arg(QFileInfo(FromStd(fileName)).fileName())
          .arg(file.numericColumns.size()),
      &dialog);
  text->setWordWrap(true);
  layout->addWidget(text, 0, 0, 1, 3);

  // x, y, and the uncertainties of y, whose first entry "keine" reads none.
  std::array<QListWidget*, 3> lists{};
  const std::array<std::size_t, 3> preselected = {file.xColumn, file.yColumn, file.dyColumn};
  const std::array<const char*, 3> titles = {"x-Werte:", "y-Werte:", "Unsicherheit dy:"};
  const std::array<const char*, 3> names = {"XColumnList", "YColumnList", "DyColumnList"};
  // Each list shows two rows more than there are numeric columns, up to ten. For example, 3
  // columns give 5 rows and 12 columns give 10, and the rest scroll.
  const int rows = std::min<int>(int(file.numericColumns.size()) + 2, 10);
  // Column 0, the row names, as UserRole: kept apart from "keine" (0) by its own value.
  constexpr qulonglong kRowNames = ~qulonglong(0);
  for (int side = 0; side < 3; ++side) {
    auto* label = new QLabel(QString::fromUtf8(titles[side]), &dialog);
    QListWidget*& list = lists[side];
    list = new QListWidget(&dialog);
    list->setObjectName(QString::fromUtf8(names[side]));
    label->setBuddy(list);
    // Only the dy list gets "keine", and it is current from the start. It stays current unless a
    // later item matches the preselected dy column.
    if (side == 2) {
      auto* none = new QListWidgetItem(QStringLiteral("keine"), list);
      none->setData(Qt::UserRole, qulonglong(0));
      list->setCurrentItem(none);
    }
    // The row-name entry is offered on the x side only, and it is preselected only when the file's
    // x column is 0.
    if (side == 0 && file.rowNameDates) {
      auto* item = new QListWidgetItem(QStringLiteral("Zeilennamen (Daten)"), list);
      item->setData(Qt::UserRole, kRowNames);
      if (file.xColumn == 0) list->setCurrentItem(item);
    }
    for (const std::size_t column : file.numericColumns) {
      // Dates are x, never y or its uncertainty.
      if (side > 0 && std::find(file.dateColumns.begin(), file.dateColumns.end(), column) !=
                          file.dateColumns.end())
        continue;
      auto* item = new QListWidgetItem(FromStd(ColumnLabel(file, column)), list);
      item->setData(Qt::UserRole, qulonglong(column));
      // A matching item replaces whatever was current before, so on the dy side a found dy column
      // takes over from "keine".
      if (column == preselected[side]) list->setCurrentItem(item);
    }
    // Tall enough for the columns, up to ten rows; more scroll.
    list->setFixedHeight(list->sizeHintForRow(0) * rows + 2 * list->frameWidth() + 2);
    layout->addWidget(label, 1, side);
    layout->addWidget(list, 2, side);
  }

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
  buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Abbrechen"));
  buttons->button(QDialogButtonBox::Ok)->setDefault(true);
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  layout->addWidget(buttons, 3, 0, 1, 3);
  lists[0]->setFocus();

  int result = QDialog::Rejected;
  {
    platform_qt::NestedEventLoopScope scope;
    result = dialog.exec();
  }
  if (result != QDialog::Accepted) return std::nullopt;
  ColumnChoice choice;
  choice.numbers = true;
  std::array<std::string*, 3> into = {&choice.x, &choice.y, &choice.dy};
  for (int side = 0; side < 3; ++side) {
    const QListWidgetItem* item = lists[side]->currentItem();
    // A list with no current item also ends as if cancelled. This happens with an empty y list
    // when every numeric column is a date, or with an x list where no item was preselected.
    if (!item) return std::nullopt;
    const qulonglong column = item->data(Qt::UserRole).toULongLong();
    // Row names become "0" and a real column becomes its number as text, so column 3 gives "3".
    // "keine" (0) leaves that field of the ColumnChoice as it was default-constructed.
    if (column == kRowNames)
      *into[std::size_t(side)] = "0";
    else if (column)
      *into[std::size_t(side)] = std::to_string(column);
  }
  return choice;
}

std::optional<DateOrder> AskForDateOrder(QWidget* parent, const std::string& path,
                                         const std::string& message) {
  // The first lines, for the user to recognise the dates by.
  QString head;
  QFile file(FromStd(path));
  // If the file cannot be opened, the sample stays empty and the question is still asked.
  if (file.open(QIODevice::ReadOnly)) {
    // At most six reads of at most 200 bytes each. A longer line is cut, and the next read
    // continues that same line.
    for (int i = 0; i < 6 && !file.atEnd(); ++i)
      head += QString::fromUtf8(file.readLine(200)).trimmed() + QLatin1Char('\n');
  }
  QMessageBox box(parent);
  box.setObjectName(QStringLiteral("DateOrderDialog"));
  box.setWindowTitle(QStringLiteral("Datumsreihenfolge"));
  box.setIcon(QMessageBox::Question);
  box.setText(FromStd(message) + QStringLiteral("\n\nWie sind die Daten zu lesen?"));
  box.setInformativeText(QStringLiteral("Die ersten Zeilen:\n") + head);
  QPushButton* dayFirst =
      box.addButton(QStringLiteral("Tag zuerst (31/01/2020)"), QMessageBox::AcceptRole);
  dayFirst->setObjectName(QStringLiteral("DayFirstButton"));
  QPushButton* monthFirst =
      box.addButton(QStringLiteral("Monat zuerst (01/31/2020)"), QMessageBox::AcceptRole);
  monthFirst->setObjectName(QStringLiteral("MonthFirstButton"));
  QPushButton* cancel = box.addButton(QStringLiteral("Abbrechen"), QMessageBox::RejectRole);
  // Enter picks day first and Escape maps to cancel. Any way of closing other than the two date
  // buttons returns nullopt.
  box.setDefaultButton(dayFirst);
  box.setEscapeButton(cancel);
  {
    platform_qt::NestedEventLoopScope scope;
    box.exec();
  }
  if (box.clickedButton() == dayFirst) return DateOrder::DayMonth;
  if (box.clickedButton() == monthFirst) return DateOrder::MonthDay;
  return std::nullopt;
}
