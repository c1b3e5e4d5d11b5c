#include "wizard/recognition/VirtualColumnDefinition.h"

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

void ReplaceFunction(QString& aText, const QString& aFunction, const QString& aLabel, const QString& aValue,
                     TSide aSide)
{
  const QString opening = aFunction + aLabel + QLatin1Char(',');
  for (int tries = 0; tries < MaxFunctionReplacements; ++tries) {
    const qsizetype start = aText.indexOf(opening, 0, Qt::CaseSensitive);
    if (start < 0)
      return;
    const qsizetype countStart = start + opening.size();
    const qsizetype close = aText.indexOf(QLatin1Char(')'), countStart);
    if (close < 0)
      continue; // nothing closes it: the text cannot change, the tries run out
    const QString count = aText.mid(countStart, close - countStart);
    aText.replace(opening + count + QLatin1Char(')'), TakePart(aValue, count, aSide), Qt::CaseInsensitive);
  }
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
  QString text = aFields.at(aColumn).FieldDefinition;
  static const QString left = QStringLiteral("$LEFT(");
  static const QString right = QStringLiteral("$RIGHT(");
  for (int i = 0; i < aFields.size(); ++i) {
    const TDatasourceFieldRecord& field = aFields.at(i);
    if (i == aColumn || IsVirtualColumn(field))
      continue;
    const QString value = i < aRow.size() ? aRow.at(i) : QString();
    const QString& label = field.FieldLabel;
    text.replace(QStringLiteral("$(") + label + QLatin1Char(')'), value, Qt::CaseInsensitive);
    ReplaceFunction(text, left, label, value, TSide::eLeft);
    ReplaceFunction(text, right, label, value, TSide::eRight);
  }
  return text;
}

void ComputeVirtualColumn(const TDatasourceFieldRecordArray& aFields, int aColumn, TPreviewRows& aRows)
{
  if (aColumn < 0 || aColumn >= aFields.size())
    return;
  for (QStringList& row : aRows) {
    while (row.size() <= aColumn)
      row.append(QString());
    row[aColumn] = ComputeVirtualColumnValue(aFields, aColumn, row);
  }
}

void ComputeVirtualColumns(const TDatasourceFieldRecordArray& aFields, TPreviewRows& aRows)
{
  for (int i = 0; i < aFields.size(); ++i) {
    if (IsVirtualColumn(aFields.at(i)))
      ComputeVirtualColumn(aFields, i, aRows);
  }
}
