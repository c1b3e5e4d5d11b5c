/*
 * Masks secrets in texts bound for a log and splits comma texts into items. A text that parses as
 * a JSON object or array is walked recursively and written anew, with a flag that hides all plain
 * values below certain members; other text goes through regular expressions instead. Strings
 * holding a JSON object re-enter the same path from the start. The comma text parser shares
 * nothing with the masking.
 */
#include "core/LogSanitizer.h"

#include "json/JsonParser.h"
#include "json/JsonWriter.h"

#include <QRegularExpression>

namespace {

const QString HiddenValue = QStringLiteral("*");

// The token and cookie names must match exactly, while the password name matches in any letter
// case.
bool IsSecretMember(const QString& aName)
{
  return aName == QLatin1String("SecurityToken") || aName == QLatin1String("SessionCookie") ||
         aName.compare(QLatin1String("Password"), Qt::CaseInsensitive) == 0;
}

// Declared ahead because WriteValue, WriteObject and WriteInfoRequest call each other.
void WriteValue(TJsonWriter& aWriter, const TJsonValue& aValue, bool aHideScalars);

// The info request of the wizard carries the connector's settings beside the resource it asks for:
// only the resource name is kept.
void WriteInfoRequest(TJsonWriter& aWriter, const TJsonValue& aValue)
{
  aWriter.BeginObject();
  for (const TJsonMember& member : aValue.Members()) {
    aWriter.Key(member.Name);
    WriteValue(aWriter, member.Value, member.Name != QLatin1String("Resource"));
  }
  aWriter.EndObject();
}

void WriteObject(TJsonWriter& aWriter, const TJsonValue& aValue, bool aHideScalars)
{
  // What the service answers to an info request can be a credential itself (a user key, a token
  // traded for a password).
  const bool infoAnswer = aValue.StringMember(u"Response") == QLatin1String("WizardGetInfoResponse");
  aWriter.BeginObject();
  for (const TJsonMember& member : aValue.Members()) {
    aWriter.Key(member.Name);
    // The order of these tests matters. A "Request" object gets its own treatment only while
    // nothing is being hidden, since WriteInfoRequest would otherwise show a resource name inside
    // a hidden part. The last branch can switch hiding on but never off, so it holds for all
    // deeper levels: settings {"Port":1} become {"Port":"*"}.
    if (IsSecretMember(member.Name) && !member.Value.IsObject() && !member.Value.IsArray())
      aWriter.String(HiddenValue);
    else if (infoAnswer && member.Name == QLatin1String("Result"))
      WriteValue(aWriter, member.Value, true);
    else if (member.Name == QLatin1String("Request") && member.Value.IsObject() && !aHideScalars)
      WriteInfoRequest(aWriter, member.Value);
    else
      WriteValue(aWriter, member.Value, aHideScalars || member.Name == QLatin1String("DatasourceSettings"));
  }
  aWriter.EndObject();
}

void WriteValue(TJsonWriter& aWriter, const TJsonValue& aValue, bool aHideScalars)
{
  // Objects and arrays are handled before the hiding test, so they keep their shape and pass the
  // flag down to their contents.
  switch (aValue.Kind()) {
  case TJsonKind::eObject: WriteObject(aWriter, aValue, aHideScalars); return;
  case TJsonKind::eArray:
    aWriter.BeginArray();
    for (const TJsonValue& element : aValue.Elements())
      WriteValue(aWriter, element, aHideScalars);
    aWriter.EndArray();
    return;
  default: break;
  }
  // Numbers, booleans and nulls are hidden as the string "*" too, which keeps the output valid
  // JSON and does not reveal their kind.
  if (aHideScalars) {
    aWriter.String(HiddenValue);
    return;
  }
  switch (aValue.Kind()) {
  case TJsonKind::eNull: aWriter.Null(); break;
  case TJsonKind::eFalse: aWriter.Boolean(false); break;
  case TJsonKind::eTrue: aWriter.Boolean(true); break;
  case TJsonKind::eNumber: aWriter.RawNumber(aValue.Text()); break;
  case TJsonKind::eString: {
    // A text that is itself JSON (a message inside a message) is cleaned as well.
    const QString& text = aValue.Text();
    // The cleaned inner text is written as a string again, so the outer message keeps its
    // structure.
    if (text.startsWith(QLatin1Char('{')) && ParseJson(text))
      aWriter.String(SanitizedLogText(text));
    else
      aWriter.String(text);
    break;
  }
  default: break;
  }
}

// Works in three passes: secret strings, settings held as a string, then settings held as an
// object. The string patterns step over escaped quotation marks, so "Password":"a\"b" is replaced
// whole and becomes "Password":"*".
QString SanitizedFreeText(QString aText)
{
  // "Name":"value" pairs inside text that is not JSON as a whole (a request line around a body).
  static const QRegularExpression secretString(
      QStringLiteral("(\"(?:SecurityToken|SessionCookie|[Pp]assword)\"\\s*:\\s*)\"(?:[^\"\\\\]|\\\\.)*\""));
  aText.replace(secretString, QStringLiteral("\\1\"*\""));
  static const QRegularExpression settingsString(
      QStringLiteral("(\"DatasourceSettings\"\\s*:\\s*)\"(?:[^\"\\\\]|\\\\.)*\""));
  aText.replace(settingsString, QStringLiteral("\\1\"*\""));
  // Settings objects are flat: hide every value between their braces.
  static const QRegularExpression settingsObject(
      QStringLiteral("(\"DatasourceSettings\"\\s*:\\s*)\\{((?:[^{}\"]|\"(?:[^\"\\\\]|\\\\.)*\")*)\\}"));
  // A value is either a quoted string or a run up to a comma, brace or space, so "Port":80 becomes
  // "Port":"*".
  static const QRegularExpression memberValue(
      QStringLiteral("(\"(?:[^\"\\\\]|\\\\.)*\"\\s*:\\s*)(\"(?:[^\"\\\\]|\\\\.)*\"|[^,}\\s]+)"));
  QString result;
  // Marks the end of the part already copied. Each match adds the untouched text before it and
  // then its masked form; without a match it stays 0 and the whole text is copied at the end.
  qsizetype last = 0;
  auto match = settingsObject.globalMatch(aText);
  while (match.hasNext()) {
    const QRegularExpressionMatch found = match.next();
    QString inner = found.captured(2);
    inner.replace(memberValue, QStringLiteral("\\1\"*\""));
    result += aText.mid(last, found.capturedStart() - last) + found.captured(1) + QLatin1Char('{') + inner +
              QLatin1Char('}');
    last = found.capturedEnd();
  }
  result += aText.mid(last);
  return result;
}

} // namespace

QString SanitizedLogText(const QString& aText)
{
  const std::optional<TJsonValue> document = ParseJson(aText);
  // A lone number or string also parses as JSON but has no members to walk, so it takes the free
  // text path.
  if (!document || (!document->IsObject() && !document->IsArray()))
    return SanitizedFreeText(aText);
  TJsonWriter writer;
  WriteValue(writer, *document, false);
  return writer.TakeText();
}

// White space separates items just as commas do, and runs of separators count as one: "a,,b c"
// gives a, b and c. A quoted empty item, however, is kept as an empty text.
QStringList ParseCommaText(const QString& aText)
{
  QStringList items;
  qsizetype position = 0;
  const qsizetype length = aText.size();
  while (position < length) {
    while (position < length && (aText.at(position).isSpace() || aText.at(position) == QLatin1Char(',')))
      ++position;
    if (position >= length)
      break;
    QString item;
    if (aText.at(position) == QLatin1Char('"')) {
      ++position;
      while (position < length) {
        const QChar character = aText.at(position);
        if (character == QLatin1Char('"')) {
          // Two quotation marks in a row stand for one in the item; a single one closes the quoted
          // part. If none closes it, the item runs to the end of the text.
          if (position + 1 < length && aText.at(position + 1) == QLatin1Char('"')) {
            item += QLatin1Char('"');
            position += 2;
            continue;
          }
          ++position;
          break;
        }
        item += character;
        ++position;
      }
    }
    // Reads an unquoted item whole. After a quoted part it adds what follows directly, so "x y"z
    // becomes the single item x yz.
    while (position < length && aText.at(position) != QLatin1Char(',') && !aText.at(position).isSpace())
      item += aText.at(position++);
    items += item;
  }
  return items;
}
