/*
 * Converts a notification template between its stored lines, where fields stand as "$(label)" or
 * "#(name)", and a text document, where they stand as coloured names. Show splits each line with
 * LineRuns and inserts the runs in the colour of their kind; Read goes back, taking the kind from
 * the colour and rebuilding the placeholders with RunText. The colour is the only mark of a field
 * in the document, so both directions must agree on it. EscapeFieldLabel, FindEscapedClose and
 * UnescapeFieldLabel share one escape rule and have to change together.
 */
#include "wizard/recognition/NotificationTemplateText.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>
#include <numeric>

namespace {

const QString PhoneNumberType = QStringLiteral("Phone number");

// Index of the ")" that closes a recognition-field placeholder whose name starts at aFrom: the
// first one not preceded by the escape character; -1 when there is none.
qsizetype FindEscapedClose(const QString& aLine, qsizetype aFrom)
{
  // Skipping the character after a backslash keeps an escaped ")" inside the name: in "$(Name
  // (a\))" the first ")" is passed over and the second one closes. A backslash that ends the line
  // has nothing to escape.
  for (qsizetype i = aFrom; i < aLine.size(); ++i) {
    if (aLine.at(i) == QLatin1Char('\\') && i + 1 < aLine.size())
      ++i;
    else if (aLine.at(i) == QLatin1Char(')'))
      return i;
  }
  return -1;
}

QString UnescapeFieldLabel(const QString& aText)
{
  QString label;
  label.reserve(aText.size());
  for (qsizetype i = 0; i < aText.size(); ++i) {
    if (aText.at(i) == QLatin1Char('\\') && i + 1 < aText.size())
      ++i;
    label.append(aText.at(i));
  }
  return label;
}

void AppendRun(QList<TNotificationRun>& aRuns, TNotificationRunKind aKind, const QString& aText)
{
  if (aText.isEmpty())
    return;
  // Neighbouring runs of one kind become one, so "$(Name)$(City)" ends up as the single run
  // "NameCity"; RunText finds the two names in it again.
  if (!aRuns.isEmpty() && aRuns.last().Kind == aKind)
    aRuns.last().Text += aText;
  else
    aRuns.append({aKind, aText});
}

// Consumes aText from the left: where one of aNames (longest first) starts, ignoring case, it is
// replaced by what aPlaceholder makes of the name's index; other characters are copied.
QString ReplaceLongestFirst(const QString& aText, const QStringList& aNamesLongestFirst,
                            const std::function<QString(qsizetype aIndex)>& aPlaceholder)
{
  QString result;
  qsizetype position = 0;
  while (position < aText.size()) {
    const QStringView rest = QStringView(aText).mid(position);
    qsizetype match = -1;
    for (qsizetype i = 0; i < aNamesLongestFirst.size(); ++i) {
      const QString& name = aNamesLongestFirst.at(i);
      // Skipping empty names guarantees progress: an empty one would match everywhere and move the
      // position by nothing, and the loop would never end.
      if (!name.isEmpty() && rest.startsWith(name, Qt::CaseInsensitive)) {
        match = i;
        break;
      }
    }
    if (match < 0) {
      result.append(aText.at(position));
      ++position;
    } else {
      result += aPlaceholder(match);
      position += aNamesLongestFirst.at(match).size();
    }
  }
  return result;
}

// With the labels "Name" and "Name 2", the text "Name 2" must be tried against the longer one
// first; otherwise it would become "$(Name) 2".
QStringList SortedByDecreasingLength(QStringList aNames)
{
  std::stable_sort(aNames.begin(), aNames.end(),
                   [](const QString& aLeft, const QString& aRight) { return aLeft.size() > aRight.size(); });
  return aNames;
}

// A fragment's text can hold line separators without a new block, as Shift+Enter makes, so Read
// has to split on characters as well as on blocks.
bool IsLineBreak(QChar aCharacter)
{
  return aCharacter == QLatin1Char('\r') || aCharacter == QLatin1Char('\v') ||
         aCharacter == QLatin1Char('\n') || aCharacter == QChar(QChar::LineSeparator) ||
         aCharacter == QChar(QChar::ParagraphSeparator);
}

} // namespace

// Templates store these English names, and Translate receives them too. After a change of
// spelling, placeholders stored earlier would no longer be recognized and would show as plain
// text.
const QStringList& NotificationCallFieldNames()
{
  static const QStringList names = {QStringLiteral("Caller number"), QStringLiteral("Caller name"),
                                    QStringLiteral("Device number"), QStringLiteral("Device name"),
                                    QStringLiteral("Ddi number"),    QStringLiteral("Ddi name"),
                                    QStringLiteral("Start time"),    QStringLiteral("Application name")};
  return names;
}

// The backslash is escaped too; without that, a label ending in one would escape the closing
// bracket of its placeholder. "Name (a)" becomes "Name (a\)".
QString EscapeFieldLabel(const QString& aLabel)
{
  QString escaped;
  escaped.reserve(aLabel.size() + 2);
  for (const QChar character : aLabel) {
    if (character == QLatin1Char(')') || character == QLatin1Char('\\'))
      escaped.append(QLatin1Char('\\'));
    escaped.append(character);
  }
  return escaped;
}

QString RecognitionFieldPlaceholder(const QString& aLabel)
{
  return QStringLiteral("$(") + EscapeFieldLabel(aLabel) + QLatin1Char(')');
}

// Gives at most two lines for fields that are not phone numbers, in field order, then two for call
// fields. Phone (a phone number), Name, City and Street give "Name: $(Name)", "City: $(City)",
// "Caller number: #(Caller number)" and "Application name: #(Application name)".
QStringList DefaultNotificationBody(
    const TCorvanti2014CommunicationReplicatorDatasourceFieldRecordArray& aDatasourceFields)
{
  QStringList body;
  for (const auto& field : aDatasourceFields) {
    if (body.size() >= 2)
      break;
    if (field.FieldType == PhoneNumberType)
      continue;
    body.append(field.FieldLabel + QStringLiteral(": ") + RecognitionFieldPlaceholder(field.FieldLabel));
  }
  for (const QString& name : {QStringLiteral("Caller number"), QStringLiteral("Application name")})
    body.append(name + QStringLiteral(": #(") + name + QLatin1Char(')'));
  return body;
}

TNotificationTemplateCodec::TNotificationTemplateCodec(const QStringList& aRecognitionFieldNames,
                                                       TTranslate aTranslate)
    : mRecognitionFieldNames(aRecognitionFieldNames), mTranslate(std::move(aTranslate))
{
  for (const QString& name : mRecognitionFieldNames)
    mRecognitionFieldNamesLowercase.append(name.toLower());
  // Labels are unique ignoring case, so two labels of one length never both match a text: their
  // order among themselves does not matter.
  mRecognitionFieldNamesSortedByLength = SortedByDecreasingLength(mRecognitionFieldNames);
}

// Walks the line once, turning complete placeholders into runs and adding everything else
// character by character as plain text. A "$(" or "#(" with no closing bracket is therefore kept
// as typed.
QList<TNotificationRun> TNotificationTemplateCodec::LineRuns(const QString& aLine) const
{
  QList<TNotificationRun> runs;
  const QStringList& callNames = NotificationCallFieldNames();
  qsizetype position = 0;
  while (position < aLine.size()) {
    const QChar character = aLine.at(position);
    const bool opensPlaceholder = (character == QLatin1Char('$') || character == QLatin1Char('#')) &&
                                  position + 1 < aLine.size() && aLine.at(position + 1) == QLatin1Char('(');
    if (opensPlaceholder) {
      const bool recognitionField = character == QLatin1Char('$');
      const qsizetype nameStart = position + 2;
      const qsizetype close =
          recognitionField ? FindEscapedClose(aLine, nameStart) : aLine.indexOf(QLatin1Char(')'), nameStart);
      if (close >= 0) {
        // Only the same sign counts as nested. In "$($(Name)" the close is at 8 and the nested
        // opening at 2, so the "$" at 0 turns into text and the scan goes on at 1.
        const qsizetype nested = aLine.indexOf(QString(character) + QLatin1Char('('), nameStart);
        if (nested >= 0 && nested < close) {
          // "$($(Name)": the outer one is text, the inner one the placeholder.
          AppendRun(runs, TNotificationRunKind::Plain, QString(character));
          ++position;
          continue;
        }
        const QString raw = aLine.mid(nameStart, close - nameStart);
        if (recognitionField) {
          const QString name = UnescapeFieldLabel(raw);
          // An unknown label loses its "$(" and ")" and becomes plain text, so a Read after Show
          // gives the bare name. A known one keeps the template's spelling here; RunText later
          // writes the label's own.
          const bool known = mRecognitionFieldNamesLowercase.contains(name.toLower());
          AppendRun(runs, known ? TNotificationRunKind::RecognitionField : TNotificationRunKind::Plain, name);
        } else {
          const qsizetype callIndex = [&] {
            for (qsizetype i = 0; i < callNames.size(); ++i)
              if (callNames.at(i).compare(raw, Qt::CaseInsensitive) == 0)
                return i;
            return qsizetype(-1);
          }();
          if (callIndex >= 0)
            AppendRun(runs, TNotificationRunKind::CallField, Translate(callNames.at(callIndex)));
          else
            AppendRun(runs, TNotificationRunKind::Plain, raw);
        }
        position = close + 1;
        continue;
      }
    }
    AppendRun(runs, TNotificationRunKind::Plain, QString(character));
    ++position;
  }
  return runs;
}

QString TNotificationTemplateCodec::RunText(TNotificationRunKind aKind, const QString& aText) const
{
  switch (aKind) {
  case TNotificationRunKind::RecognitionField:
    return ReplaceLongestFirst(aText, mRecognitionFieldNamesSortedByLength, [this](qsizetype aIndex) {
      return RecognitionFieldPlaceholder(mRecognitionFieldNamesSortedByLength.at(aIndex));
    });
  case TNotificationRunKind::CallField: {
    // Longest shown name first: a translated name may begin with another one (in Dutch the Ddi
    // name contains the Ddi number's name), and replacing names one after another would break it.
    QStringList shown;
    QStringList english;
    for (const QString& name : NotificationCallFieldNames()) {
      shown.append(Translate(name));
      english.append(name);
    }
    QList<qsizetype> order(shown.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](qsizetype aLeft, qsizetype aRight) {
      return shown.at(aLeft).size() > shown.at(aRight).size();
    });
    QStringList shownLongestFirst;
    for (const qsizetype index : order)
      shownLongestFirst.append(shown.at(index));
    return ReplaceLongestFirst(aText, shownLongestFirst, [&](qsizetype aIndex) {
      // aIndex counts in the sorted list; order leads back to the English name in the unsorted
      // one.
      return QStringLiteral("#(") + english.at(order.at(aIndex)) + QLatin1Char(')');
    });
  }
  case TNotificationRunKind::Plain: break;
  }
  // Plain text goes back unescaped, so a "$(Name)" typed by hand is stored as a placeholder.
  return aText;
}

void TNotificationTemplateCodec::Show(QTextDocument& aDocument, const TTemplate& aTemplate) const
{
  aDocument.clear();
  QTextCursor cursor(&aDocument);
  const auto writeLine = [&](const QString& aLine, int aPointSize) {
    // Set anew for each line, since a block made by insertBlock takes over the formats of the one
    // before, which would carry the header's size into the body.
    QTextCharFormat lineFormat;
    lineFormat.setFontPointSize(aPointSize);
    lineFormat.setForeground(PlainColor());
    // The paragraph keeps the size for what the user types into an empty line.
    cursor.setBlockCharFormat(lineFormat);
    cursor.setCharFormat(lineFormat);
    for (const TNotificationRun& run : LineRuns(aLine)) {
      QTextCharFormat format = lineFormat;
      if (run.Kind == TNotificationRunKind::RecognitionField)
        format.setForeground(RecognitionFieldColor());
      else if (run.Kind == TNotificationRunKind::CallField)
        format.setForeground(CallFieldColor());
      cursor.insertText(run.Text, format);
    }
  };
  writeLine(aTemplate.Header, HeaderPointSize);
  for (const QString& line : aTemplate.Body) {
    cursor.insertBlock();
    writeLine(line, BodyPointSize);
  }
}

// Collects characters into a run until the kind changes or the line ends, so a name spread over
// several fragments of one colour still reaches RunText whole.
TNotificationTemplateCodec::TTemplate TNotificationTemplateCodec::Read(const QTextDocument& aDocument) const
{
  TTemplate result;
  QString line;
  QString run;
  TNotificationRunKind runKind = TNotificationRunKind::Plain;
  const auto endRun = [&] {
    line += RunText(runKind, run);
    run.clear();
  };
  const auto endLine = [&] {
    endRun();
    // Until a non-empty line has been seen, every line is the header: empty leading lines vanish.
    if (result.Header.isEmpty())
      result.Header = line;
    else
      result.Body.append(line);
    line.clear();
  };
  for (QTextBlock block = aDocument.begin(); block.isValid(); block = block.next()) {
    for (auto fragment = block.begin(); !fragment.atEnd(); ++fragment) {
      const QTextFragment piece = fragment.fragment();
      if (!piece.isValid())
        continue;
      const QTextCharFormat format = piece.charFormat();
      // Text without a foreground of its own has no colour to compare and counts as plain.
      const TNotificationRunKind kind = format.foreground().style() == Qt::NoBrush
                                            ? TNotificationRunKind::Plain
                                            : KindOfColor(format.foreground().color());
      for (const QChar character : piece.text()) {
        if (IsLineBreak(character)) {
          endLine();
          continue;
        }
        if (character == QChar(QChar::ObjectReplacementCharacter))
          continue;
        if (kind != runKind && !run.isEmpty())
          endRun();
        runKind = kind;
        run.append(character);
      }
    }
    // A block ends a line even when it is empty, so blank lines after the header survive.
    endLine();
  }
  return result;
}

TNotificationRunKind TNotificationTemplateCodec::KindOfColor(const QColor& aColor)
{
  // rgb() leaves out transparency, so just red, green and blue decide. The two field colours must
  // differ from each other and from the plain one, or Read would mix up the kinds.
  const QRgb rgb = aColor.rgb();
  if (rgb == RecognitionFieldColor().rgb())
    return TNotificationRunKind::RecognitionField;
  if (rgb == CallFieldColor().rgb())
    return TNotificationRunKind::CallField;
  return TNotificationRunKind::Plain;
}
