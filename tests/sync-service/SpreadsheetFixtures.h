#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// Workbooks written for the tests with libxlsxwriter, as a spreadsheet program would save them.
namespace SpreadsheetFixtures {

// Sheets "Contacts" and "Notes". "Contacts" has a header and three rows with shared (or, with
// aInlineStrings, inline) strings, a rich text, numbers, a built-in and a custom date format, a
// date-time, booleans and empty cells in the middle of rows. Error text, empty on success.
QString WriteContacts(const QString& aPath, bool aInlineStrings);
QStringList ContactsHeader();
QList<QStringList> ContactsRows();

// The same sheets as an .xls workbook of the older binary kind (BIFF8 in a compound file), written
// by a small writer of our own: no program on this computer writes that format.
QString WriteContactsXls(const QString& aPath);

// One sheet "Large": "Name", "Phone", "City" and aRows rows ("Contact 7", 31200000007, "City 7"),
// strings inline as a program writing row by row saves them.
QString WriteLarge(const QString& aPath, qint64 aRows);

} // namespace SpreadsheetFixtures
