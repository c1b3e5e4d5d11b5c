/*
 * Holds what connectors have in common: default texts built around the connector's own Header(),
 * and requests built by TVESKApi. Texts pass through the translate event and messages through the
 * send event; both are optional, and a connector without them still works, giving untranslated
 * text and sending nothing.
 */
#include "datasources/CorvantiConfiguration2014Datasource.h"

#include "servicelink/VESKApi.h"

namespace {

// Must match the spelling in the templates below and in their translations; a translation without
// it is shown without the connector's name.
const QString ApplicationPlaceholder = QStringLiteral("$Application");

} // namespace

QString TCorvantiConfiguration2014Datasource::Subheader() const
{
  return TranslateWith(QStringLiteral("Use $Application to gain recognition"), ApplicationPlaceholder,
                       Header());
}

// This default ignores the settings; a connector can override it to describe them.
QString TCorvantiConfiguration2014Datasource::GetSummary(const TSettings&) const
{
  return TranslateWith(QStringLiteral("Recognition from $Application"), ApplicationPlaceholder, Header());
}

void TCorvantiConfiguration2014Datasource::RequestData(const QString& aRequestIdentifier,
                                                       const TSettings& aSettings, int aCount) const
{
  // The result of sending is dropped here, so the caller does not learn of a failure.
  // aRequestIdentifier travels in the message.
  SendToCrmConnector(TVESKApi::GetDataMessage(aRequestIdentifier, Identifier(), aSettings, aCount));
}

void TCorvantiConfiguration2014Datasource::RequestInfo(const QString& aRequestIdentifier,
                                                       const TSettings& aSettings, const QString& aInfo) const
{
  SendToCrmConnector(TVESKApi::GetInfoMessage(aRequestIdentifier, Identifier(), aSettings, aInfo));
}

QString TCorvantiConfiguration2014Datasource::Translate(const QString& aText) const
{
  return mTranslateEvent ? mTranslateEvent(aText) : aText;
}

QString TCorvantiConfiguration2014Datasource::TranslateWith(const QString& aTemplate,
                                                            const QString& aPlaceholder,
                                                            const QString& aValue) const
{
  // Translated first: the translation table knows the template, not the filled-in text.
  return ReplaceFirst(Translate(aTemplate), aPlaceholder, aValue);
}

QString TCorvantiConfiguration2014Datasource::ReplaceFirst(QString aText, const QString& aPlaceholder,
                                                           const QString& aValue)
{
  // Replaces one occurrence at most and does not search the inserted value, so a value that itself
  // contains the placeholder does no harm. Text without the placeholder comes back unchanged.
  const qsizetype at = aText.indexOf(aPlaceholder, 0, Qt::CaseSensitive);
  if (at >= 0)
    aText.replace(at, aPlaceholder.size(), aValue);
  return aText;
}

bool TCorvantiConfiguration2014Datasource::SendToCrmConnector(const QString& aMessage) const
{
  // No handler counts as not sent.
  return mSendToCrmConnectorEvent ? mSendToCrmConnectorEvent(aMessage) : false;
}
