#pragma once

#include "communication/CommunicationRecords.h"

#include <QList>
#include <QString>
#include <QStringList>

// The small language of virtual columns: a column computed per sample row from the other
// columns. A definition may hold, for each source column with label L:
//   $(L)        the row's value of L (label compared ignoring case);
//   $LEFT(L,n)  the first n characters of the value, or without its first -n characters;
//   $RIGHT(L,n) the last n characters, or without its last -n characters.
// Anything that names no source column, or another virtual column, stays as written.
// Plain logic without widgets, so the fields page and its tests and benchmarks share it.

using TDatasourceFieldRecord = TCorvanti2014CommunicationReplicatorDatasourceFieldRecord;
using TDatasourceFieldRecordArray = TCorvanti2014CommunicationReplicatorDatasourceFieldRecordArray;
// One list of values per sample row; value i of a row belongs to column i.
using TPreviewRows = QList<QStringList>;

// The identifier a computed column carries instead of a source field's identifier.
inline constexpr QStringView VirtualColumnIdentifier = u"-1";

bool IsVirtualColumn(const TDatasourceFieldRecord& aField);

// $LEFT(L,aCount) over aValue; aCount is the text written between the comma and ")".
QString VirtualColumnLeft(const QString& aValue, const QString& aCount);
// $RIGHT(L,aCount) over aValue.
QString VirtualColumnRight(const QString& aValue, const QString& aCount);

// The value of column aColumn over aRow: its definition with the placeholders of every other
// source column replaced by that column's value in aRow (empty where the row is too short).
QString ComputeVirtualColumnValue(const TDatasourceFieldRecordArray& aFields, int aColumn,
                                  const QStringList& aRow);

// Computes column aColumn for every row and stores the result at that index; rows are padded
// with empty values up to the column first.
void ComputeVirtualColumn(const TDatasourceFieldRecordArray& aFields, int aColumn, TPreviewRows& aRows);

// Computes every virtual column over every row.
void ComputeVirtualColumns(const TDatasourceFieldRecordArray& aFields, TPreviewRows& aRows);
