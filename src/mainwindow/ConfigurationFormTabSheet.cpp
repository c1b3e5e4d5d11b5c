/*
 * Supplies the fallbacks for unbound page events: text comes back untranslated, and a tab order
 * notice goes nowhere.
 */
#include "mainwindow/ConfigurationFormTabSheet.h"

TConfigurationFormTabSheet::TConfigurationFormTabSheet(QWidget* aParent) : QWidget(aParent) {}

QString TConfigurationFormTabSheet::Translate(const QString& aText) const
{
  return mTranslateEvent ? mTranslateEvent(aText) : aText;
}

void TConfigurationFormTabSheet::TabOrderChanged() const
{
  if (mTabOrderChangedEvent)
    mTabOrderChangedEvent();
}
