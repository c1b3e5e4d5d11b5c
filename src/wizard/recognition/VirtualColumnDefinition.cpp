#include "wizard/recognition/VirtualColumnDefinition.h"

#include <QStringMatcher>

namespace {

// A definition that keeps producing new placeholders from the values it inserts must still end.
constexpr int MaxFunctionReplacements = 100;

enum class TSide { eLeft, eRight };

QString TakePart(const QString& aValue, const QString& aCount, TSide aSide)
{
  bool ok = false;
  // 64 bits so that the magnitude of the smallest 32-bit number still fits.
  const qint64 count = aCount.toLongLong(&ok);
  if (!ok || count == 0)
    return {};
  const qint64 length = aValue.size();
  if (count > 0) {
    // The whole value is not a part of it: a count of at least the length gives nothing.
    if (count >= length)
      return {};
    return aSide == TSide::eLeft ? aValue.left(count) : aValue.right(count);
  }
  const qint64 cut = -count;
  if (cut >= length)
    return {};
  return aSide == TSide::eLeft ? aValue.mid(cut) : aValue.left(length - cut);
}

void ReplaceFunction(QString& aText, const QString& aOpening, const QString& aValue, TSide aSide)
{
  for (int tries = 0; tries < MaxFunctionReplacements; ++tries) {
    const qsizetype start = aText.indexOf(aOpening, 0, Qt::CaseSensitive);
    if (start < 0)
      return;
    const qsizetype countStart = start + aOpening.size();
    const qsizetype close = aText.indexOf(QLatin1Char(')'), countStart);
    if (close < 0)
      continue; // nothing closes it: the text cannot change, the tries run out
    const QString count = aText.mid(countStart, close - countStart);
    aText.replace(aOpening + count + QLatin1Char(')'), TakePart(aValue, count, aSide), Qt::CaseInsensitive);
  }
}

// The texts a source column can be named by, made once per computed column rather than per row.
struct TSourceColumn
{
  int Index = 0;
  QStringMatcher Label;
  QString Placeholder;
  QString LeftOpening;
  QString RightOpening;
};

QList<TSourceColumn> SourceColumnsFor(const TDatasourceFieldRecordArray& aFields, int aColumn)
{
  QList<TSourceColumn> columns;
  columns.reserve(aFields.size());
  for (int i = 0; i < aFields.size(); ++i) {
    const TDatasourceFieldRecord& field = aFields.at(i);
    if (i == aColumn || IsVirtualColumn(field))
      continue;
    TSourceColumn column;
    column.Index = i;
    column.Label = QStringMatcher(field.FieldLabel, Qt::CaseInsensitive);
    column.Placeholder = QStringLiteral("$(") + field.FieldLabel + QLatin1Char(')');
    column.LeftOpening = QStringLiteral("$LEFT(") + field.FieldLabel + QLatin1Char(',');
    column.RightOpening = QStringLiteral("$RIGHT(") + field.FieldLabel + QLatin1Char(',');
    columns.append(column);
  }
  return columns;
}

QString Evaluate(const QString& aDefinition, const QList<TSourceColumn>& aSources, const QStringList& aRow)
{
  QString text = aDefinition;
  for (const TSourceColumn& source : aSources) {
    // Every use of a column holds its label, so a text without it is left alone; this keeps wide
    // sources cheap, where most columns are not used by a definition.
    if (source.Label.indexIn(text) < 0)
      continue;
    const QString value = source.Index < aRow.size() ? aRow.at(source.Index) : QString();
    text.replace(source.Placeholder, value, Qt::CaseInsensitive);
    ReplaceFunction(text, source.LeftOpening, value, TSide::eLeft);
    ReplaceFunction(text, source.RightOpening, value, TSide::eRight);
  }
  return text;
}

} // namespace

bool IsVirtualColumn(const TDatasourceFieldRecord& aField)
{
  return aField.Identifier == VirtualColumnIdentifier;
}

QString VirtualColumnLeft(const QString& aValue, const QString& aCount)
{
  return TakePart(aValue, aCount, TSide::eLeft);
}

QString VirtualColumnRight(const QString& aValue, const QString& aCount)
{
  return TakePart(aValue, aCount, TSide::eRight);
}

QString ComputeVirtualColumnValue(const TDatasourceFieldRecordArray& aFields, int aColumn,
                                  const QStringList& aRow)
{
  if (aColumn < 0 || aColumn >= aFields.size())
    return {};
  return Evaluate(aFields.at(aColumn).FieldDefinition, SourceColumnsFor(aFields, aColumn), aRow);
}

void ComputeVirtualColumn(const TDatasourceFieldRecordArray& aFields, int aColumn, TPreviewRows& aRows)
{
  if (aColumn < 0 || aColumn >= aFields.size())
    return;
  const QList<TSourceColumn> sources = SourceColumnsFor(aFields, aColumn);
  const QString& definition = aFields.at(aColumn).FieldDefinition;
  for (QStringList& row : aRows) {
    while (row.size() <= aColumn)
      row.append(QString());
    row[aColumn] = Evaluate(definition, sources, row);
  }
}

void ComputeVirtualColumns(const TDatasourceFieldRecordArray& aFields, TPreviewRows& aRows)
{
  for (int i = 0; i < aFields.size(); ++i) {
    if (IsVirtualColumn(aFields.at(i)))
      ComputeVirtualColumn(aFields, i, aRows);
  }
}
