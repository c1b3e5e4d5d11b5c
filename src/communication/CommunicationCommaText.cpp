/*
 * Merges identifier/value pairs in list order into a local list of names and texts, then joins
 * that list into one comma-separated line. Merging comes first so that replaced and removed names
 * leave no trace in the text. The one input besides the list is the system locale's decimal
 * separator.
 */
#include "communication/CommunicationCommaText.h"

#include <QLocale>

#include <optional>
#include <utility>
#include <vector>

namespace {

std::optional<QString> ValueText(const QVariant& aValue)
{
  switch (aValue.typeId()) {
  case QMetaType::QString: return aValue.toString();
  case QMetaType::Bool: return aValue.toBool() ? QStringLiteral("-1") : QStringLiteral("0");
  case QMetaType::Int:
  case QMetaType::Short:
  case QMetaType::Long:
  case QMetaType::LongLong:
  case QMetaType::SChar:
  case QMetaType::Char: return QString::number(aValue.toLongLong());
  case QMetaType::UInt:
  case QMetaType::UShort:
  case QMetaType::ULong:
  case QMetaType::ULongLong:
  case QMetaType::UChar: return QString::number(aValue.toULongLong());
  case QMetaType::Double:
  case QMetaType::Float: {
    // QString::number() writes a point whatever the locale. With a comma as separator, 2.5 under
    // Rate becomes Rate=2,5, which QuotedItem() then puts in quotation marks because of the comma.
    QString text = QString::number(aValue.toDouble(), 'g', 15);
    const QString decimalPoint = QLocale::system().decimalPoint();
    if (decimalPoint != QLatin1String(".")) {
      text.replace(QLatin1Char('.'), decimalPoint);
    }
    return text;
  }
  default: return std::nullopt;
  }
}

QString QuotedItem(const QString& aItem)
{
  if (!aItem.contains(QLatin1Char(' ')) && !aItem.contains(QLatin1Char(',')) &&
      !aItem.contains(QLatin1Char('"'))) {
    return aItem;
  }
  // Inner marks are doubled before the outer ones are added, as those must stay single.
  QString quoted = aItem;
  quoted.replace(QLatin1Char('"'), QLatin1String("\"\""));
  return QLatin1Char('"') + quoted + QLatin1Char('"');
}

} // namespace

QString IdentifierValuesToCommaText(const TCorvanti2014CommunicationIdentifierValueRecordArray& aList)
{
  // name=value assignment semantics: a known name gets its value replaced where it stands, an
  // empty value removes the name.
  std::vector<std::pair<QString, QString>> items;
  for (const auto& pair : aList) {
    if (pair.Identifier.isEmpty()) {
      continue;
    }
    const std::optional<QString> text = ValueText(pair.Value);
    // A value without a text form leaves an earlier entry of the same name as it is, whereas an
    // empty text removes it.
    if (!text) {
      continue;
    }
    auto existing = items.begin();
    while (existing != items.end() && existing->first != pair.Identifier) {
      ++existing;
    }
    if (text->isEmpty()) {
      if (existing != items.end()) {
        items.erase(existing);
      }
    } else if (existing != items.end()) {
      existing->second = *text;
    } else {
      items.emplace_back(pair.Identifier, *text);
    }
  }
  QString result;
  for (const auto& item : items) {
    if (!result.isEmpty()) {
      result += QLatin1Char(',');
    }
    result += QuotedItem(item.first + QLatin1Char('=') + item.second);
  }
  return result;
}
