/*
 * Supplies the fixed word lists and turns enumerators into text by using the enumerator's value as
 * a position in a list. Each list is a function-local static, built on the first call and handed
 * out by const reference, so callers share one instance. The enumeration lookups go through
 * TextAt, which answers a position outside the list with an empty string. The interval lookups go
 * through AutoUpdateFlagIndex, which falls back to a real entry instead. Moving an entry therefore
 * changes what a value means.
 */
#include "communication/CommunicationVocabulary.h"

namespace {

// QStringList::at requires a valid index, so the range is tested first. An ordinal of -1, or one
// equal to the list size, gives a null QString.
QString TextAt(const QStringList& aTexts, int aIndex)
{
  return aIndex >= 0 && aIndex < aTexts.size() ? aTexts.at(aIndex) : QString();
}

} // namespace

const QStringList& CommunicationOperationNames()
{
  static const QStringList names = {"token",
                                    "signin",
                                    "signinrefresh",
                                    "signout",
                                    "usersettings",
                                    "setclientsettings",
                                    "products",
                                    "getclientreplicatorlist",
                                    "clientreplicatorinfo",
                                    "searchnumber",
                                    "integration",
                                    "createreplicator",
                                    "deletereplicator",
                                    "enablereplicator",
                                    "getreplicatorlist",
                                    "getreplicatorlistnolog",
                                    "updatereplicator",
                                    "synchronizereplicator",
                                    "log",
                                    "peek",
                                    ""};
  return names;
}

const QStringList& CallFieldIdentifiers()
{
  static const QStringList names = {"Caller number", "Caller name", "Device number", "Device name",
                                    "Ddi number",    "Ddi name",    "Start time",    "Application name"};
  return names;
}

const QStringList& AutoUpdateFlagValues()
{
  // Entry i belongs to entry i of AutoUpdateFlagTexts. An interval added here needs its text there
  // too, or AutoUpdateFlagText would index past the end of the shorter list.
  static const QStringList values = {"", "hour", "day", "week"};
  return values;
}

const QStringList& AutoUpdateFlagTexts()
{
  static const QStringList texts = {"Only synchronize manually", "Automatic synchronization every hour",
                                    "Automatic synchronization every day",
                                    "Automatic synchronization every week"};
  return texts;
}

int AutoUpdateFlagIndex(const QString& aValue)
{
  // The match is exact and case-sensitive: "week" gives 3, while "HOUR" is not found and so ends
  // up as daily.
  const int index = AutoUpdateFlagValues().indexOf(aValue);
  // The 2 is the position of "day" in AutoUpdateFlagValues and has to follow that entry if the
  // list is reordered.
  return index >= 0 ? index : 2; // unknown intervals are treated as daily
}

QString AutoUpdateFlagText(const QString& aValue)
{
  // Needs no range check, because the index is always 0 to 3 and both lists have four entries.
  return AutoUpdateFlagTexts().at(AutoUpdateFlagIndex(aValue));
}

const QStringList& ScriptTypeTexts()
{
  static const QStringList texts = {"CSD", "FindApplication", "OpenApplication", "OpenWebPage", ""};
  return texts;
}

const QStringList& FieldTypeStoredNames()
{
  // Differs from the display names only at index 7, "Uri" here against "URI" there. The two lists
  // must keep the same length and order, since one enumerator indexes both.
  static const QStringList names = {"Phone number", "Name",        "Email", "Address",      "City",
                                    "Country",      "Destination", "Uri",   "Organization", "Custom field"};
  return names;
}

const QStringList& FieldTypeDisplayNames()
{
  static const QStringList names = {"Phone number", "Name",        "Email", "Address",      "City",
                                    "Country",      "Destination", "URI",   "Organization", "Custom field"};
  return names;
}

const QStringList& ApplicationTexts()
{
  static const QStringList texts = {"Client", "RecognitionConfigurationTool", "CRMConnector", ""};
  return texts;
}

const QStringList& UpdateTypeTexts()
{
  static const QStringList texts = {
      "All",     "ApplicationName",     "ClientNotification", "Enabled",       "NumberSettings",
      "Scripts", "SynchronizationInfo", "Synchronize",        "ReplicatorName"};
  return texts;
}

const QStringList& LogTypeTags()
{
  // The brackets are part of each entry, so LogTypeTag returns the finished tag; ordinal 6, for
  // instance, gives "[PIPE]".
  static const QStringList tags = {"[WE]",   "[OS]", "[PE]",   "[SC]",     "[PL]",   "[MK]",
                                   "[PIPE]", "[DS]", "[VESK]", "[CLIENT]", "[LUMO]", "[OT]"};
  return tags;
}

QString ScriptTypeText(TCorvanti2014CommunicationReplicatorScriptTypeEnum aType)
{
  // The enumerator converts implicitly to the int index, so the list must follow the declaration
  // order of the enumeration. The lookups below rely on the same rule.
  return TextAt(ScriptTypeTexts(), aType);
}

QString FieldTypeStoredName(TCorvanti2014CommunicationDatasourceFieldTypeEnum aType)
{
  return TextAt(FieldTypeStoredNames(), aType);
}

QString FieldTypeDisplayName(TCorvanti2014CommunicationDatasourceFieldTypeEnum aType)
{
  return TextAt(FieldTypeDisplayNames(), aType);
}

QString ApplicationText(TCorvanti2014CommunicationApplicationEnum aApplication)
{
  return TextAt(ApplicationTexts(), aApplication);
}

QString UpdateTypeText(TCorvanti2014CommunicationCommandReplicatorInfoUpdateEnum aUpdateType)
{
  return TextAt(UpdateTypeTexts(), aUpdateType);
}

QString LogTypeTag(TCorvanti2014CommunicationLogTypeEnum aLogType)
{
  return TextAt(LogTypeTags(), aLogType);
}
