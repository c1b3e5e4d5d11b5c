/*
 * Looks up, converts and compares the value records declared in the header. Lookups by identifier
 * share one first-match search, which the order-independent comparison of identifier/value lists
 * also uses. Lists where position matters go through one template that takes a per-element test,
 * and the script comparison is built from these smaller ones. Loosely typed values meet in a
 * single equality routine that sorts them into kinds first, so a number and the text spelling it
 * can match. The functions keep no state between calls; only the setter changes a list it is
 * given.
 */
#include "communication/CommunicationRecords.h"

#include "communication/CommunicationVocabulary.h"

namespace {

// Coarse classes of QVariant content, so that values stored with different integer or
// floating-point widths can still be compared.
enum class TValueKind { eEmpty, eText, eNumber, eBoolean, eOther };

// Goes by the stored type alone: a QVariant holding an empty QString is eText, not eEmpty, so it
// differs from an invalid QVariant.
TValueKind KindOf(const QVariant& aValue)
{
  switch (aValue.typeId()) {
  case QMetaType::UnknownType: return TValueKind::eEmpty;
  case QMetaType::QString: return TValueKind::eText;
  case QMetaType::Bool: return TValueKind::eBoolean;
  case QMetaType::Int:
  case QMetaType::UInt:
  case QMetaType::Short:
  case QMetaType::UShort:
  case QMetaType::Long:
  case QMetaType::ULong:
  case QMetaType::LongLong:
  case QMetaType::ULongLong:
  case QMetaType::SChar:
  case QMetaType::UChar:
  case QMetaType::Char:
  case QMetaType::Double:
  case QMetaType::Float: return TValueKind::eNumber;
  default: return TValueKind::eOther;
  }
}

// Expects both sides to be of kind eNumber and picks the comparison domain from their stored
// types: double first, then unsigned 64-bit, then signed 64-bit.
bool NumbersEqual(const QVariant& aLeft, const QVariant& aRight)
{
  const bool leftReal = aLeft.typeId() == QMetaType::Double || aLeft.typeId() == QMetaType::Float;
  const bool rightReal = aRight.typeId() == QMetaType::Double || aRight.typeId() == QMetaType::Float;
  // One real side is enough to compare as double, so 5 equals 5.0 while 5 and 5.5 differ;
  // converting to an integer instead would lose the fraction.
  if (leftReal || rightReal) {
    return aLeft.toDouble() == aRight.toDouble();
  }
  // Only the types that can exceed the qint64 range matter here; a 32-bit UInt fits into qint64
  // and takes the signed path below.
  const bool leftUnsigned = aLeft.typeId() == QMetaType::ULongLong || aLeft.typeId() == QMetaType::ULong;
  const bool rightUnsigned = aRight.typeId() == QMetaType::ULongLong || aRight.typeId() == QMetaType::ULong;
  if (leftUnsigned || rightUnsigned) {
    // A negative number can't equal an unsigned one. Without this check -1 would convert to
    // 18446744073709551615 and match that value.
    if (!leftUnsigned && aLeft.toLongLong() < 0) {
      return false;
    }
    if (!rightUnsigned && aRight.toLongLong() < 0) {
      return false;
    }
    return aLeft.toULongLong() == aRight.toULongLong();
  }
  return aLeft.toLongLong() == aRight.toLongLong();
}

// Values read back from the web API are texts ("8080"), while the wizard sets numbers; a text
// that is exactly that number counts as the same value, so reading a recognition back does not
// look like a change.
bool TextEqualsNumber(const QString& aText, const QVariant& aNumber)
{
  // Whole numbers are tried first to keep all 64 bits exact: "8080" becomes qint64 8080 and is
  // then compared by NumbersEqual.
  bool ok = false;
  const qint64 whole = aText.toLongLong(&ok);
  if (ok) {
    return NumbersEqual(QVariant(whole), aNumber);
  }
  // Reached for texts such as "2.5" or "8080.0", which don't parse as whole numbers. Empty or
  // non-numeric text leaves ok false and so equals no number.
  const double real = aText.toDouble(&ok);
  return ok && real == aNumber.toDouble();
}

// Equal kind-compatible values: numbers by value whatever their width, a text against a number
// by the number it spells, everything else only within its own kind.
bool ValuesEqual(const QVariant& aLeft, const QVariant& aRight)
{
  const TValueKind left = KindOf(aLeft);
  const TValueKind right = KindOf(aRight);
  if (left == TValueKind::eNumber && right == TValueKind::eNumber) {
    return NumbersEqual(aLeft, aRight);
  }
  if (left == TValueKind::eText && right == TValueKind::eNumber) {
    return TextEqualsNumber(aLeft.toString(), aRight);
  }
  if (left == TValueKind::eNumber && right == TValueKind::eText) {
    return TextEqualsNumber(aRight.toString(), aLeft);
  }
  // Booleans get no cross-kind match: true differs from both 1 and "true".
  if (left != right) {
    return false;
  }
  switch (left) {
  case TValueKind::eEmpty: return true;
  case TValueKind::eText: return aLeft.toString() == aRight.toString();
  case TValueKind::eBoolean: return aLeft.toBool() == aRight.toBool();
  default: return aLeft == aRight;
  }
}

// The result points into aList, so it's valid only while that list exists and isn't modified;
// nullptr means no match.
const TCorvanti2014CommunicationIdentifierValueRecord*
FindPair(const TCorvanti2014CommunicationIdentifierValueRecordArray& aList, const QString& aIdentifier)
{
  for (const auto& pair : aList) {
    if (pair.Identifier == aIdentifier) {
      return &pair;
    }
  }
  return nullptr;
}

// Every pair of aFrom must find its identifier (first match) in aIn with an equal value.
bool PairsFoundIn(const TCorvanti2014CommunicationIdentifierValueRecordArray& aFrom,
                  const TCorvanti2014CommunicationIdentifierValueRecordArray& aIn)
{
  for (const auto& pair : aFrom) {
    const auto* other = FindPair(aIn, pair.Identifier);
    if (other == nullptr || !ValuesEqual(other->Value, pair.Value)) {
      return false;
    }
  }
  return true;
}

// aEqual gets the elements at the same index from both lists, so a reordered list counts as
// different. The size check keeps at(i) in range for aRight; two empty lists are equal.
template <typename TList, typename TEqual>
bool ListsEqual(const TList& aLeft, const TList& aRight, TEqual aEqual)
{
  if (aLeft.size() != aRight.size()) {
    return false;
  }
  for (qsizetype i = 0; i < aLeft.size(); ++i) {
    if (!aEqual(aLeft.at(i), aRight.at(i))) {
      return false;
    }
  }
  return true;
}

} // namespace

// aDefault stands in only for a missing identifier: a pair that exists with an empty value returns
// that empty value.
QVariant GetIdentifierValue(const TCorvanti2014CommunicationIdentifierValueRecordArray& aList,
                            const QString& aIdentifier, const QVariant& aDefault)
{
  const auto* pair = FindPair(aList, aIdentifier);
  return pair != nullptr ? pair->Value : aDefault;
}

void SetIdentifierValue(TCorvanti2014CommunicationIdentifierValueRecordArray& aList,
                        const QString& aIdentifier, const QVariant& aValue)
{
  // Stopping at the first match agrees with GetIdentifierValue, which reads that same pair; later
  // duplicates keep their old values.
  for (auto& pair : aList) {
    if (pair.Identifier == aIdentifier) {
      pair.Value = aValue;
      return;
    }
  }
  aList.append({aIdentifier, aValue});
}

TCorvanti2014CommunicationReplicatorScriptTypeEnum ScriptTypeFromText(const QString& aText)
{
  const QStringList& texts = ScriptTypeTexts();
  // The index of the match is cast straight to the enum, so ScriptTypeTexts() must keep the enum's
  // declaration order: a match at index 3 gives OpenWebPage.
  for (int i = 0; i < texts.size(); ++i) {
    if (texts.at(i).compare(aText, Qt::CaseInsensitive) == 0) {
      return static_cast<TCorvanti2014CommunicationReplicatorScriptTypeEnum>(i);
    }
  }
  return eCorvanti2014CommunicationReplicatorScriptTypeNone;
}

TCorvanti2014CommunicationDatasourceFieldTypeEnum FieldTypeFromText(const QString& aText)
{
  const QStringList& names = FieldTypeStoredNames();
  // Same index-to-enum cast as in ScriptTypeFromText: index 0 gives PhoneNumber, so reordering
  // either the names or the enum alone would change the results.
  for (int i = 0; i < names.size(); ++i) {
    if (names.at(i).compare(aText, Qt::CaseInsensitive) == 0) {
      return static_cast<TCorvanti2014CommunicationDatasourceFieldTypeEnum>(i);
    }
  }
  return eCorvanti2014CommunicationDatasourceFieldTypeCustomField;
}

// No clock is read here; the caller supplies aDateTime, which is stored as text. The first four
// parameters are all strings, so the compiler won't catch swapped arguments.
TCorvanti2014CommunicationCommandLogRecord NewCommandLogRecord(const QString& aUserGuid,
                                                               const QString& aTenantGuid,
                                                               const QString& aEmail, const QString& aMessage,
                                                               TCorvanti2014CommunicationLogTypeEnum aLogType,
                                                               TDateTime aDateTime)
{
  TCorvanti2014CommunicationCommandLogRecord record;
  record.UserGuid = aUserGuid;
  record.ClientTime = FormatDateTimeText(aDateTime);
  record.Email = aEmail;
  record.TenantGuid = aTenantGuid;
  record.MessageType = aLogType;
  record.Message = aMessage;
  return record;
}

bool IdentifierValuesEqual(const TCorvanti2014CommunicationIdentifierValueRecordArray& aLeft,
                           const TCorvanti2014CommunicationIdentifierValueRecordArray& aRight)
{
  // Both directions are needed because of duplicates: {a=1, a=1} against {a=1, b=2} has equal
  // counts and passes left to right, and only the reverse pass notices that b is missing.
  return aLeft.size() == aRight.size() && PairsFoundIn(aLeft, aRight) && PairsFoundIn(aRight, aLeft);
}

// FieldType is compared as case-sensitive text, unlike in FieldTypeFromText, so "phone number"
// against "Phone number" counts as a difference.
bool DatasourceFieldsEqual(const TCorvanti2014CommunicationReplicatorDatasourceFieldRecordArray& aLeft,
                           const TCorvanti2014CommunicationReplicatorDatasourceFieldRecordArray& aRight)
{
  return ListsEqual(aLeft, aRight, [](const auto& aA, const auto& aB) {
    return aA.FieldLabel == aB.FieldLabel && aA.Identifier == aB.Identifier && aA.FieldType == aB.FieldType &&
           aA.FieldDefinition == aB.FieldDefinition;
  });
}

bool KeystrokesEqual(const TCorvanti2014CommunicationReplicatorScriptKeystrokeRecordArray& aLeft,
                     const TCorvanti2014CommunicationReplicatorScriptKeystrokeRecordArray& aRight)
{
  return ListsEqual(aLeft, aRight, [](const auto& aA, const auto& aB) {
    return aA.Modifiers == aB.Modifiers && aA.VirtualKey == aB.VirtualKey && aA.ExtraValue == aB.ExtraValue;
  });
}

bool CSDFieldsEqual(const TCorvanti2014CommunicationScriptCSDFieldRecordArray& aLeft,
                    const TCorvanti2014CommunicationScriptCSDFieldRecordArray& aRight)
{
  return ListsEqual(aLeft, aRight, [](const auto& aA, const auto& aB) {
    // DefaultValue goes through ValuesEqual, so a default of "5" matches the number 5. Options
    // must agree in order as well as content.
    return aA.Identifier == aB.Identifier && ValuesEqual(aA.DefaultValue, aB.DefaultValue) &&
           aA.ValueType == aB.ValueType && aA.PresentationType == aB.PresentationType &&
           aA.Options == aB.Options;
  });
}

// CSDParams may be in any order, while the parameter definitions and keystrokes must match by
// position. LastModified takes part, so a differing timestamp alone makes two scripts unequal. A
// field added to the script record has to be added here too, or changes to it go unnoticed.
bool ScriptsEqual(const TCorvanti2014CommunicationReplicatorScriptRecordArray& aLeft,
                  const TCorvanti2014CommunicationReplicatorScriptRecordArray& aRight)
{
  return ListsEqual(aLeft, aRight, [](const auto& aA, const auto& aB) {
    return aA.Name == aB.Name && aA.SubHeader == aB.SubHeader && aA.ScriptType == aB.ScriptType &&
           aA.XmlFile == aB.XmlFile && aA.Enabled == aB.Enabled && aA.CSDFileName == aB.CSDFileName &&
           IdentifierValuesEqual(aA.CSDParams, aB.CSDParams) &&
           CSDFieldsEqual(aA.CSDParamDefinitions, aB.CSDParamDefinitions) &&
           aA.ApplicationCaption == aB.ApplicationCaption && aA.ApplicationExePath == aB.ApplicationExePath &&
           aA.ApplicationStartWhenNotActive == aB.ApplicationStartWhenNotActive &&
           aA.ApplicationArguments == aB.ApplicationArguments && aA.WebPage == aB.WebPage &&
           KeystrokesEqual(aA.KeyStrokes, aB.KeyStrokes) && aA.AutoExecute == aB.AutoExecute &&
           aA.LastModified == aB.LastModified;
  });
}

// Body is compared line by line, so moving a line counts as a difference.
bool NotificationTemplatesEqual(const TCorvanti2014CommunicationNotificationTemplateRecord& aLeft,
                                const TCorvanti2014CommunicationNotificationTemplateRecord& aRight)
{
  return aLeft.Header == aRight.Header && aLeft.Body == aRight.Body;
}
