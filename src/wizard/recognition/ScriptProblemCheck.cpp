/*
 * Finds placeholders in a script that match no recognition field, by elimination. The placeholders
 * of the known fields are removed from a copy of the script, and whatever "$(...)" is still there
 * must be unknown. Only the place that the script's type uses is then searched, followed by the
 * keystrokes, and the first find is reported.
 */
#include "wizard/recognition/ScriptProblemCheck.h"

#include <QMetaType>

namespace {

QString RemovePlaceholder(QString aText, const QString& aPlaceholder)
{
  return aText.remove(aPlaceholder, Qt::CaseInsensitive);
}

// Parameter values of other types are left alone, since going through toString() would turn them
// into text.
bool IsText(const QVariant& aValue)
{
  return aValue.typeId() == QMetaType::QString;
}

} // namespace

bool FindLeftoverPlaceholder(const QString& aText, QString* aName)
{
  // In "a$(B)c" open is 1 and close is 4, so the name is the one character at position 3. When the
  // result is false, aName is not touched.
  const qsizetype open = aText.indexOf(QStringLiteral("$("));
  if (open < 0)
    return false;
  // The ")" that counts is the first after the "$(": one earlier in the text (an address such as
  // "a=(1)&b=$(Customer)") must not hide the placeholder.
  const qsizetype close = aText.indexOf(QLatin1Char(')'), open + 2);
  if (close < 0)
    return false;
  *aName = aText.mid(open + 2, close - open - 2);
  return true;
}

QString
ScriptProblemText(const TCorvanti2014CommunicationReplicatorScriptRecord& aScript,
                  const TCorvanti2014CommunicationReplicatorDatasourceFieldRecordArray& aDatasourceFields,
                  const std::function<QString(const QString& aText)>& aTranslate)
{
  // Calling an empty std::function throws, hence the test before the call.
  const auto translate = [&](const char* aText) {
    const QString text = QLatin1String(aText);
    return aTranslate ? aTranslate(text) : text;
  };

  // The removals below work on this copy; the caller's script stays as it is.
  TCorvanti2014CommunicationReplicatorScriptRecord script = aScript;
  for (const auto& field : aDatasourceFields) {
    const QString placeholder = QStringLiteral("$(") + field.FieldLabel + QLatin1Char(')');
    for (auto& parameter : script.CSDParams)
      if (IsText(parameter.Value))
        parameter.Value = RemovePlaceholder(parameter.Value.toString(), placeholder);
    script.ApplicationArguments = RemovePlaceholder(script.ApplicationArguments, placeholder);
    script.WebPage = RemovePlaceholder(script.WebPage, placeholder);
    // Here the placeholder must be the whole value: "$(Name)" is emptied, but "x$(Name)" stays and
    // is reported below.
    for (auto& keystroke : script.KeyStrokes)
      if (keystroke.ExtraValue.compare(placeholder, Qt::CaseInsensitive) == 0)
        keystroke.ExtraValue.clear();
  }

  const auto problem = [&](const char* aPlace, const QString& aName) {
    return translate(aPlace) + QStringLiteral(": ") + aName;
  };
  const auto leftover = FindLeftoverPlaceholder;

  QString name;
  // A leftover in a place that belongs to another type, such as a web page in a script that opens
  // an application, is not reported.
  switch (script.ScriptType) {
  case eCorvanti2014CommunicationReplicatorScriptTypeCSD:
    for (const auto& parameter : script.CSDParams)
      if (IsText(parameter.Value) && leftover(parameter.Value.toString(), &name))
        return problem("Unknown recognition field in script parameters", name);
    break;
  case eCorvanti2014CommunicationReplicatorScriptTypeOpenApplication:
    if (leftover(script.ApplicationArguments, &name))
      return problem("Unknown recognition field in application arguments", name);
    break;
  case eCorvanti2014CommunicationReplicatorScriptTypeOpenWebPage:
    if (leftover(script.WebPage, &name))
      return problem("Unknown recognition field in webpage", name);
    break;
  case eCorvanti2014CommunicationReplicatorScriptTypeFindApplication:
  case eCorvanti2014CommunicationReplicatorScriptTypeNone: break;
  }
  // Reached for every script type, because the cases above return only when they have found
  // something.
  for (const auto& keystroke : script.KeyStrokes)
    if (leftover(keystroke.ExtraValue, &name))
      return problem("Unknown recognition field in keys", name);
  return {};
}
