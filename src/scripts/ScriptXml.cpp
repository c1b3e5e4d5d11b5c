/*
 * Turns script XML into values in two stages. Bytes are parsed into a QDomDocument that the caller
 * supplies, and the element named script is picked from its top level; the remaining functions
 * then read parts of a tree that is already parsed. They share no state between calls. Failure
 * shows in the return value: a null element, an empty optional, or a field left as it was.
 */
#include "scripts/ScriptXml.h"

#include <QFile>

QDomElement LoadScriptElement(const QString& aPath, QDomDocument& aDocument)
{
  QFile file(aPath);
  if (!file.open(QIODevice::ReadOnly))
    return QDomElement();
  return ScriptElementOfContent(file.readAll(), aDocument);
}

QDomElement ScriptElementOfContent(const QByteArray& aContent, QDomDocument& aDocument)
{
  // QDomDocument decodes the bytes by the XML declaration (UTF-8 when there is none).
  if (!aDocument.setContent(aContent))
    return QDomElement();
  // The top level can also hold the XML declaration, a doctype and comments, so the first node
  // need not be the root element. A root with another name ends in the null element below.
  for (QDomNode node = aDocument.firstChild(); !node.isNull(); node = node.nextSibling())
    if (node.isElement() && node.nodeName() == QLatin1String("script"))
      return node.toElement();
  return QDomElement();
}

QDomElement FirstScriptChild(const QDomElement& aParent, const QString& aName)
{
  // Looks at direct children only; an element of that name deeper in the tree is not found.
  for (QDomElement child = aParent.firstChildElement(); !child.isNull(); child = child.nextSiblingElement())
    if (child.tagName() == aName)
      return child;
  return QDomElement();
}

QString ScriptElementText(const QDomElement& aElement)
{
  return aElement.text();
}

QString ScriptTranslatedText(const QDomElement& aElement, int aLanguageId)
{
  const QString language = QString::number(aLanguageId);
  QString result;
  // A default is only remembered, since a matching translation may still follow; a match returns
  // at once. For language id 7 the attribute must read 7 exactly, so 07 does not match.
  for (QDomElement child = aElement.firstChildElement(); !child.isNull();
       child = child.nextSiblingElement()) {
    if (child.tagName() == QLatin1String("default"))
      result = child.text();
    else if (child.tagName() == QLatin1String("translation") &&
             child.attribute(QStringLiteral("language")) == language)
      return child.text();
  }
  return result;
}

bool ScriptBooleanText(const QString& aText)
{
  // The text is not trimmed, so a true with a space around it counts as false.
  const QString lower = aText.toLower();
  return lower == QLatin1String("1") || lower == QLatin1String("yes") || lower == QLatin1String("true") ||
         lower == QLatin1String("active");
}

std::optional<TCorvanti2014CommunicationScriptCSDFieldRecord>
ReadScriptCSDParameter(const QDomElement& aElement)
{
  const QDomElement identifier = FirstScriptChild(aElement, QStringLiteral("identifier"));
  const QDomElement type = FirstScriptChild(aElement, QStringLiteral("type"));
  if (identifier.isNull() || type.isNull())
    return std::nullopt;
  const QDomElement presentation = FirstScriptChild(aElement, QStringLiteral("presentation"));
  const QDomElement defaultValue = FirstScriptChild(aElement, QStringLiteral("default"));

  TCorvanti2014CommunicationScriptCSDFieldRecord definition;
  definition.Identifier = ScriptElementText(identifier);

  // Type names are trimmed and compared in lower case; an unknown one is handled as a string
  // rather than rejected.
  const QString typeName = ScriptElementText(type).trimmed().toLower();
  if (typeName == QLatin1String("boolean") || typeName == QLatin1String("bool"))
    definition.ValueType = eCorvanti2014CommunicationCSDParamValueTypeBoolean;
  else if (typeName == QLatin1String("integer") || typeName == QLatin1String("int"))
    definition.ValueType = eCorvanti2014CommunicationCSDParamValueTypeInteger;
  else
    definition.ValueType = eCorvanti2014CommunicationCSDParamValueTypeString;

  const QString defaultText = defaultValue.isNull() ? QString() : ScriptElementText(defaultValue);
  switch (definition.ValueType) {
  case eCorvanti2014CommunicationCSDParamValueTypeBoolean: {
    // Unlike the boolean texts of the script itself, "active" is no true default here.
    const QString lower = defaultText.toLower();
    definition.DefaultValue =
        defaultText == QLatin1String("1") || lower == QLatin1String("true") || lower == QLatin1String("yes");
    break;
  }
  case eCorvanti2014CommunicationCSDParamValueTypeInteger: {
    qint64 value = 0;
    // A missing default gives 0, but one that is present must parse as a decimal 32-bit int: an
    // empty default element drops the whole parameter. The result is still stored as qint64, so
    // the QVariant holds one integer type in both cases.
    if (!defaultValue.isNull()) {
      bool ok = false;
      value = defaultText.toInt(&ok, 10);
      if (!ok)
        return std::nullopt;
    }
    definition.DefaultValue = QVariant::fromValue<qint64>(value);
    break;
  }
  case eCorvanti2014CommunicationCSDParamValueTypeString: definition.DefaultValue = defaultText; break;
  }

  // Only a missing presentation looks at the value type. A boolean without one becomes a checkbox,
  // while a boolean with an unrecognised name gets the plain edit.
  if (presentation.isNull()) {
    definition.PresentationType = definition.ValueType == eCorvanti2014CommunicationCSDParamValueTypeBoolean
                                      ? eCorvanti2014CommunicationCSDParamPresentationTypeCheckbox
                                      : eCorvanti2014CommunicationCSDParamPresentationTypeEdit;
  } else {
    const QString name = ScriptElementText(presentation).trimmed().toLower();
    if (name == QLatin1String("checkbox"))
      definition.PresentationType = eCorvanti2014CommunicationCSDParamPresentationTypeCheckbox;
    else if (name == QLatin1String("listbox"))
      definition.PresentationType = eCorvanti2014CommunicationCSDParamPresentationTypeListbox;
    else if (name == QLatin1String("listboxfixed"))
      definition.PresentationType = eCorvanti2014CommunicationCSDParamPresentationTypeListboxFixed;
    else if (name == QLatin1String("editpassword"))
      definition.PresentationType = eCorvanti2014CommunicationCSDParamPresentationTypeEditPassword;
    else
      definition.PresentationType = eCorvanti2014CommunicationCSDParamPresentationTypeEdit;
  }

  // Options are gathered in document order for the two list presentations; under any other
  // presentation option elements are ignored.
  if (definition.PresentationType == eCorvanti2014CommunicationCSDParamPresentationTypeListbox ||
      definition.PresentationType == eCorvanti2014CommunicationCSDParamPresentationTypeListboxFixed) {
    for (QDomElement child = aElement.firstChildElement(); !child.isNull();
         child = child.nextSiblingElement())
      if (child.tagName() == QLatin1String("option"))
        definition.Options.append(ScriptElementText(child));
  }
  return definition;
}

TCorvanti2014CommunicationReplicatorScriptKeystrokeRecord ReadScriptKeystroke(const QDomElement& aElement)
{
  TCorvanti2014CommunicationReplicatorScriptKeystrokeRecord keystroke;
  for (QDomElement child = aElement.firstChildElement(); !child.isNull();
       child = child.nextSiblingElement()) {
    const QString name = child.tagName();
    if (name == QLatin1String("modifiers") || name == QLatin1String("virtualkey")) {
      bool ok = false;
      const uint value = ScriptElementText(child).toUInt(&ok, 10);
      // The conditional picks the field to write. A text such as -1 or abc fails toUInt and writes
      // nothing; of repeated valid children the last wins.
      if (ok)
        (name == QLatin1String("modifiers") ? keystroke.Modifiers : keystroke.VirtualKey) = value;
    } else if (name == QLatin1String("extravalue")) {
      keystroke.ExtraValue = ScriptElementText(child);
    }
  }
  return keystroke;
}
