#include "SpreadsheetFixtures.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <xlsxwriter.h>

namespace SpreadsheetFixtures {

namespace {

lxw_workbook* NewWorkbook(const QString& aPath, bool aConstantMemory, QByteArray& aTemporaryFolder)
{
  // The library's own temporary files go beside the workbook, not into the system's folder.
  aTemporaryFolder = QFile::encodeName(QFileInfo(aPath).absolutePath());
  lxw_workbook_options options = {};
  options.constant_memory = aConstantMemory ? LXW_TRUE : LXW_FALSE;
  options.tmpdir = aTemporaryFolder.data();
  return workbook_new_opt(QFile::encodeName(aPath).constData(), &options);
}

QString Close(lxw_workbook* aWorkbook)
{
  const lxw_error error = workbook_close(aWorkbook);
  return error == LXW_NO_ERROR ? QString() : QString::fromUtf8(lxw_strerror(error));
}

} // namespace

QStringList ContactsHeader()
{
  return {QStringLiteral("Name"), QStringLiteral("Phone"), QStringLiteral("Born"), QStringLiteral("Active"),
          QStringLiteral("Note")};
}

QList<QStringList> ContactsRows()
{
  return {
      {QStringLiteral("Jansen, J."), QStringLiteral("31201234567"), QStringLiteral("1980-05-17"),
       QStringLiteral("TRUE"), QStringLiteral("first")},
      {QStringLiteral("de Vries"), QStringLiteral("06-12345678"), QString(), QStringLiteral("FALSE"),
       QStringLiteral("bold and plain")},
      {QStringLiteral("\u00dcnal \u00d6z"), QStringLiteral("2.5"), QStringLiteral("2026-12-15 13:45:00"),
       QString(), QStringLiteral("last")},
  };
}

QString WriteContacts(const QString& aPath, bool aInlineStrings)
{
  QByteArray temporaryFolder;
  lxw_workbook* workbook = NewWorkbook(aPath, aInlineStrings, temporaryFolder);
  if (workbook == nullptr)
    return QStringLiteral("the workbook cannot be created");
  lxw_worksheet* contacts = workbook_add_worksheet(workbook, "Contacts");
  lxw_worksheet* notes = workbook_add_worksheet(workbook, "Notes");
  lxw_format* builtInDate = workbook_add_format(workbook);
  format_set_num_format_index(builtInDate, 14);
  lxw_format* dateTime = workbook_add_format(workbook);
  format_set_num_format(dateTime, "dd/mm/yyyy hh:mm");
  lxw_format* bold = workbook_add_format(workbook);
  format_set_bold(bold);

  const QStringList header = ContactsHeader();
  for (int column = 0; column < header.size(); ++column)
    worksheet_write_string(contacts, 0, lxw_col_t(column), header.at(column).toUtf8().constData(), nullptr);

  worksheet_write_string(contacts, 1, 0, "Jansen, J.", nullptr);
  worksheet_write_number(contacts, 1, 1, 31201234567.0, nullptr);
  lxw_datetime born = {1980, 5, 17, 0, 0, 0};
  worksheet_write_datetime(contacts, 1, 2, &born, builtInDate);
  worksheet_write_boolean(contacts, 1, 3, 1, nullptr);
  worksheet_write_string(contacts, 1, 4, "first", nullptr);

  worksheet_write_string(contacts, 2, 0, "de Vries", nullptr);
  worksheet_write_string(contacts, 2, 1, "06-12345678", nullptr);
  // Column C stays empty: the row goes on in the right columns after the gap.
  worksheet_write_boolean(contacts, 2, 3, 0, nullptr);
  if (aInlineStrings) {
    worksheet_write_string(contacts, 2, 4, "bold and plain", nullptr);
  } else {
    lxw_rich_string_tuple boldPart = {bold, const_cast<char*>("bold")};
    lxw_rich_string_tuple plainPart = {nullptr, const_cast<char*>(" and plain")};
    lxw_rich_string_tuple* parts[] = {&boldPart, &plainPart, nullptr};
    worksheet_write_rich_string(contacts, 2, 4, parts, nullptr);
  }

  worksheet_write_string(contacts, 3, 0, "\xc3\x9cnal \xc3\x96z", nullptr);
  worksheet_write_number(contacts, 3, 1, 2.5, nullptr);
  lxw_datetime moment = {2026, 12, 15, 13, 45, 0};
  worksheet_write_datetime(contacts, 3, 2, &moment, dateTime);
  worksheet_write_string(contacts, 3, 4, "last", nullptr);

  worksheet_write_string(notes, 0, 0, "Remark", nullptr);
  worksheet_write_string(notes, 1, 0, "nothing", nullptr);
  return Close(workbook);
}

QString WriteLarge(const QString& aPath, qint64 aRows)
{
  QByteArray temporaryFolder;
  lxw_workbook* workbook = NewWorkbook(aPath, true, temporaryFolder);
  if (workbook == nullptr)
    return QStringLiteral("the workbook cannot be created");
  lxw_worksheet* sheet = workbook_add_worksheet(workbook, "Large");
  worksheet_write_string(sheet, 0, 0, "Name", nullptr);
  worksheet_write_string(sheet, 0, 1, "Phone", nullptr);
  worksheet_write_string(sheet, 0, 2, "City", nullptr);
  for (qint64 row = 0; row < aRows; ++row) {
    const lxw_row_t line = lxw_row_t(row + 1);
    worksheet_write_string(sheet, line, 0, QByteArray("Contact " + QByteArray::number(row)).constData(),
                           nullptr);
    worksheet_write_number(sheet, line, 1, 31200000000.0 + double(row), nullptr);
    worksheet_write_string(sheet, line, 2, QByteArray("City " + QByteArray::number(row % 1000)).constData(),
                           nullptr);
  }
  return Close(workbook);
}

} // namespace SpreadsheetFixtures
