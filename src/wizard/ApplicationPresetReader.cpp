/*
 * Reads the XML of an application preset into a record, one entry for each "datasource" element.
 * ReadApplicationPresetContent finds the "application" element and passes its datasources to
 * ReadDatasource, which chooses a reader by tag name. Failures travel as EPresetUnreadable: the
 * optional blocks catch it close by and lose only themselves, while anywhere else it reaches
 * ReadApplicationPresetContent and empties the whole record. Tags that are not recognised are
 * skipped without an error.
 */
#include "wizard/ApplicationPresetReader.h"

#include <QDomDocument>
#include <QDomElement>
#include <QFile>

namespace {

// Raised inside this reader only; ReadApplicationPresetContent turns it into the error text.
struct EPresetUnreadable
{
};

// Looks at direct children only and compares the tag name exactly. When nothing matches it returns
// a null element, which callers must test with isNull, since the text of a null element reads as
// empty rather than as an error.
QDomElement FirstChild(const QDomElement& aParent, const QString& aName)
{
  for (QDomElement child = aParent.firstChildElement(); !child.isNull(); child = child.nextSiblingElement())
    if (child.tagName() == aName)
      return child;
  return QDomElement();
}

// Text of an element that must hold text: one holding elements instead makes the reading fail.
QString ElementText(const QDomElement& aElement)
{
  if (!aElement.firstChildElement().isNull())
    throw EPresetUnreadable();
  return aElement.text();
}

// Picks the text for one language, with "default" as the fallback. A matching "translation"
// returns at once, wherever it stands; otherwise the last "default" wins. With aLanguageId 7, a
// default "Name" followed by a translation with language="7" holding "Nom" gives "Nom", and with
// aLanguageId 8 it gives "Name". Text placed directly in aElement is not read, so without either
// child the result is empty.
QString TranslatedText(const QDomElement& aElement, int aLanguageId)
{
  const QString language = QString::number(aLanguageId);
  QString result;
  for (QDomElement child = aElement.firstChildElement(); !child.isNull();
       child = child.nextSiblingElement()) {
    if (child.tagName() == QLatin1String("default"))
      result = ElementText(child);
    else if (child.tagName() == QLatin1String("translation") &&
             child.attribute(QStringLiteral("language")) == language)
      return ElementText(child);
  }
  return result;
}

// The elements below are each guarded on their own: a missing or unreadable child drops only
// that one element.
void ReadBaseSetting(const QDomElement& aElement,
                     TCorvanti2014ConfigurationApplicationDatasourceRecord& aEntry)
{
  const QDomElement identifier = FirstChild(aElement, QStringLiteral("identifier"));
  const QDomElement value = FirstChild(aElement, QStringLiteral("value"));
  if (identifier.isNull() || value.isNull())
    return;
  const QString identifierText = ElementText(identifier);
  const QString valueText = ElementText(value);
  // A setting counts only when both texts are filled; an empty value is dropped, not stored as
  // empty.
  if (!identifierText.isEmpty() && !valueText.isEmpty())
    SetIdentifierValue(aEntry.BaseSettings, identifierText, valueText);
}

// Sorts a script into the enabled or the disabled list by its "initialstate". Both texts are read
// before aEntry is touched, so a failure leaves no half-entered script.
void ReadScript(const QDomElement& aElement, TCorvanti2014ConfigurationApplicationDatasourceRecord& aEntry)
{
  const QDomElement fileName = FirstChild(aElement, QStringLiteral("filename"));
  if (fileName.isNull())
    return;
  const QString name = ElementText(fileName);
  const QDomElement initialState = FirstChild(aElement, QStringLiteral("initialstate"));
  // A missing state means enabled. A state with an unknown text ends up in the enabled list too,
  // because only "disabled" is turned away below.
  const QString state = initialState.isNull() ? QStringLiteral("enabled") : ElementText(initialState);
  if (state == QLatin1String("disabled")) {
    aEntry.DisabledScripts.append(name);
    return;
  }
  aEntry.EnabledScripts.append(name);
  // An opened script is also an enabled one. There is a single OpenScript, so the last opened
  // script wins and sets the keys flag again: "openedkeys" for A followed by "opened" for B leaves
  // B with OpenScriptKeys false.
  if (state == QLatin1String("opened") || state == QLatin1String("openedkeys")) {
    aEntry.OpenScript = name;
    aEntry.OpenScriptKeys = state == QLatin1String("openedkeys");
  }
}

// Serves both headers and subheaders; aTextName names the child that holds the text and aHeaders
// the list to fill. Entries with an unknown step or no text for the language are left out.
void ReadStepHeader(const QDomElement& aElement, const QString& aTextName, int aLanguageId,
                    TStepHeaderRecordArray& aHeaders)
{
  const QDomElement stepType = FirstChild(aElement, QStringLiteral("steptype"));
  const QDomElement header = FirstChild(aElement, aTextName);
  if (stepType.isNull() || header.isNull())
    return;
  const TCorvanti2014ConfigurationStepEnum step = ConfigurationStepFromName(ElementText(stepType));
  const QString text = TranslatedText(header, aLanguageId);
  if (step != eCorvanti2014ConfigurationStepUndefined && !text.isEmpty())
    aHeaders.append({step, text});
}

// A failure part-way ends the block; what was read before it stays.
void ReadClientNotification(const QDomElement& aElement, int aLanguageId,
                            TCorvanti2014ConfigurationApplicationDatasourceRecord& aEntry)
{
  try {
    for (QDomElement child = aElement.firstChildElement(); !child.isNull();
         child = child.nextSiblingElement()) {
      if (child.tagName() == QLatin1String("requiredfield")) {
        aEntry.DefaultClientNotificationRequiredFields.append(ElementText(child));
      } else if (child.tagName() == QLatin1String("line")) {
        // The parts are joined in document order into one template line, fields as placeholders:
        // text "From ", recognitionfield "Name" and callfield "Number" give "From
        // $(Name)#(Number)". The line is appended only when complete, so a failure inside it loses
        // that line but keeps the earlier ones.
        QString line;
        for (QDomElement part = child.firstChildElement(); !part.isNull(); part = part.nextSiblingElement()) {
          if (part.tagName() == QLatin1String("recognitionfield"))
            line += QStringLiteral("$(") + ElementText(part) + QLatin1Char(')');
          else if (part.tagName() == QLatin1String("callfield"))
            line += QStringLiteral("#(") + ElementText(part) + QLatin1Char(')');
          else if (part.tagName() == QLatin1String("text"))
            line += TranslatedText(part, aLanguageId);
        }
        if (!line.isEmpty())
          aEntry.DefaultClientNotification.append(line);
      }
    }
  } catch (const EPresetUnreadable&) {
  }
}

// Runs aReader and swallows EPresetUnreadable, nothing else. It does not undo changes, so a reader
// passed here should finish its reading before it writes to the entry.
template <typename TReader> void Guarded(TReader aReader)
{
  try {
    aReader();
  } catch (const EPresetUnreadable&) {
  }
}

// Builds one entry from the children in document order. A repeated "id", "description" or "type"
// replaces the earlier one, while the list-like elements add up. Elements read without Guarded are
// the strict ones: a failure in them makes the whole preset unreadable.
TCorvanti2014ConfigurationApplicationDatasourceRecord ReadDatasource(const QDomElement& aElement,
                                                                     int aLanguageId)
{
  TCorvanti2014ConfigurationApplicationDatasourceRecord entry;
  for (QDomElement child = aElement.firstChildElement(); !child.isNull();
       child = child.nextSiblingElement()) {
    const QString name = child.tagName();
    if (name == QLatin1String("id")) {
      entry.Id = ElementText(child);
    } else if (name == QLatin1String("description")) {
      entry.Description = TranslatedText(child, aLanguageId);
    } else if (name == QLatin1String("type")) {
      entry.DatasourceType = ElementText(child);
    } else if (name == QLatin1String("basesetting")) {
      Guarded([&] { ReadBaseSetting(child, entry); });
    } else if (name == QLatin1String("fieldtype")) {
      const QDomElement value = FirstChild(child, QStringLiteral("value"));
      // Field names cannot be filed without their type, so this fails the whole preset instead of
      // skipping the block.
      if (value.isNull())
        throw EPresetUnreadable();
      const auto type = FieldTypeFromText(ElementText(value));
      for (QDomElement field = child.firstChildElement(); !field.isNull(); field = field.nextSiblingElement())
        if (field.tagName() == QLatin1String("fieldname"))
          entry.FieldTypes[type].append(ElementText(field));
    } else if (name == QLatin1String("skipstep")) {
      const TCorvanti2014ConfigurationStepEnum step = ConfigurationStepFromName(ElementText(child));
      if (step != eCorvanti2014ConfigurationStepUndefined)
        entry.SkipSteps.append(step);
    } else if (name == QLatin1String("script")) {
      Guarded([&] { ReadScript(child, entry); });
    } else if (name == QLatin1String("stepheader")) {
      Guarded([&] { ReadStepHeader(child, QStringLiteral("header"), aLanguageId, entry.StepHeaders); });
    } else if (name == QLatin1String("stepsubheader")) {
      Guarded([&] { ReadStepHeader(child, QStringLiteral("subheader"), aLanguageId, entry.StepSubHeaders); });
    } else if (name == QLatin1String("clientnotification")) {
      ReadClientNotification(child, aLanguageId, entry);
    }
  }
  return entry;
}

} // namespace

QString ReadApplicationPresetContent(const QByteArray& aContent, int aLanguageId,
                                     TCorvanti2014ConfigurationApplicationRecord& aRecord)
{
  const QString displayName = aRecord.DisplayName;
  aRecord.Datasources.clear();
  try {
    QDomDocument document;
    if (!document.setContent(aContent))
      throw EPresetUnreadable();
    QDomElement application;
    // The document's top level can also hold the XML declaration, comments or a doctype, so the
    // nodes are searched instead of taking the first one.
    for (QDomNode node = document.firstChild(); !node.isNull(); node = node.nextSibling())
      if (node.isElement() && node.nodeName() == QLatin1String("application")) {
        application = node.toElement();
        break;
      }
    if (application.isNull())
      throw EPresetUnreadable();
    for (QDomElement child = application.firstChildElement(); !child.isNull();
         child = child.nextSiblingElement())
      if (child.tagName() == QLatin1String("datasource"))
        aRecord.Datasources.append(ReadDatasource(child, aLanguageId));
  } catch (const EPresetUnreadable&) {
    // Datasources appended before the failure are discarded here too, and so is DisplayName; the
    // caller never gets a partly filled record.
    aRecord = TCorvanti2014ConfigurationApplicationRecord();
    return QString::fromLatin1(kUnableToReadApplicationXml);
  }
  aRecord.DisplayName = displayName;
  return QString();
}

QString ReadApplicationPresetFile(const QString& aXmlFile, int aLanguageId,
                                  TCorvanti2014ConfigurationApplicationRecord& aRecord)
{
  QFile file(aXmlFile);
  if (!file.open(QIODevice::ReadOnly)) {
    // A file that cannot be opened ends like malformed XML, with an empty record and the same
    // text, so callers have one failure to handle.
    aRecord = TCorvanti2014ConfigurationApplicationRecord();
    return QString::fromLatin1(kUnableToReadApplicationXml);
  }
  return ReadApplicationPresetContent(file.readAll(), aLanguageId, aRecord);
}
