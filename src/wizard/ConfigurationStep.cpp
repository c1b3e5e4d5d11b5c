/*
 * Translates wizard steps to preset texts and back through one shared name list. Both directions
 * use the position in that list as the enumeration value, so the list and the enumeration must
 * keep the same order.
 */
#include "wizard/ConfigurationStep.h"

namespace {

// The 16 names take positions 0 to 15, which leaves Undefined at 16, just past the end. A new step
// has to be inserted at the same place here and in the enumeration, before Undefined.
const QStringList& StepNames()
{
  // Index = enumeration ordinal; Undefined has no name.
  static const QStringList names = {
      QStringLiteral("application"),
      QStringLiteral("applicationdatasource"),
      QStringLiteral("clientnotification"),
      QStringLiteral("datasourcefields"),
      QStringLiteral("datasourceinformation"),
      QStringLiteral("datasourceoptions"),
      QStringLiteral("datasourcesettings"),
      QStringLiteral("datasourcetype"),
      QStringLiteral("finish"),
      QStringLiteral("scripts"),
      QStringLiteral("scriptcsdparams"),
      QStringLiteral("scriptfindapplication"),
      QStringLiteral("scriptkeystrokes"),
      QStringLiteral("scriptopenapplication"),
      QStringLiteral("scriptopenwebpage"),
      QStringLiteral("scripttype"),
  };
  return names;
}

} // namespace

QString ConfigurationStepName(TCorvanti2014ConfigurationStepEnum aStep)
{
  const int index = static_cast<int>(aStep);
  return index >= 0 && index < StepNames().size() ? StepNames().at(index) : QString();
}

TCorvanti2014ConfigurationStepEnum ConfigurationStepFromName(const QString& aName)
{
  // "finish" is found at 8 and becomes that step; a miss gives -1, which must not reach the cast.
  const qsizetype index = StepNames().indexOf(aName);
  return index < 0 ? eCorvanti2014ConfigurationStepUndefined
                   : static_cast<TCorvanti2014ConfigurationStepEnum>(index);
}
