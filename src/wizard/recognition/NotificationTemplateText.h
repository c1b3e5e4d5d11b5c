#pragma once

#include "communication/CommunicationRecords.h"

#include <QColor>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class QTextDocument;

// The notification template in the form the client notification page edits it: placeholders are
// not shown as code but as coloured text, a recognition field as its bare label in blue and a call
// field as its translated name in green. This class converts between the two forms; it knows
// nothing about widgets, so the conversion can be tested alone.

enum class TNotificationRunKind { Plain, RecognitionField, CallField };

// A piece of a shown line that has one colour.
struct TNotificationRun
{
  TNotificationRunKind Kind = TNotificationRunKind::Plain;
  QString Text;

  bool operator==(const TNotificationRun& aOther) const = default;
};

// The eight call fields by their English names, which placeholders always use.
const QStringList& NotificationCallFieldNames();

// A label as the page writes it inside "$(...)": ")" and "\" are preceded by "\", so that the
// first unescaped ")" always closes the placeholder.
QString EscapeFieldLabel(const QString& aLabel);

// "$(" + escaped label + ")".
QString RecognitionFieldPlaceholder(const QString& aLabel);

// The body a new recognition starts with: up to two fields that are not phone numbers as
// "Label: $(Label)", then the caller's number and the application's name.
QStringList DefaultNotificationBody(
    const TCorvanti2014CommunicationReplicatorDatasourceFieldRecordArray& aDatasourceFields);

class TNotificationTemplateCodec
{
public:
  using TTranslate = std::function<QString(const QString& aText)>;
  using TTemplate = TCorvanti2014CommunicationNotificationTemplateRecord;

  static constexpr int HeaderPointSize = 11;
  static constexpr int BodyPointSize = 8;
  static QColor RecognitionFieldColor() { return QColor(0, 0, 255); }
  static QColor CallFieldColor() { return QColor(0, 128, 0); }
  static QColor PlainColor() { return QColor(0, 0, 0); }

  // aRecognitionFieldNames: the recognition's field labels in field order. aTranslate gives the
  // shown names of the call fields; without it they are shown in English.
  explicit TNotificationTemplateCodec(const QStringList& aRecognitionFieldNames = {},
                                      TTranslate aTranslate = nullptr);

  const QStringList& RecognitionFieldNames() const { return mRecognitionFieldNames; }
  const QStringList& RecognitionFieldNamesSortedByLength() const
  {
    return mRecognitionFieldNamesSortedByLength;
  }

  // One template line as the editor shows it, from left to right.
  QList<TNotificationRun> LineRuns(const QString& aLine) const;
  // A run read from the editor back in template form.
  QString RunText(TNotificationRunKind aKind, const QString& aText) const;

  // Replaces the document's content by the template: the header at 11 points, each body line
  // at 8 points in a paragraph of its own.
  void Show(QTextDocument& aDocument, const TTemplate& aTemplate) const;
  // The template the document shows, read by runs of one colour. The first non-empty line is the
  // header; every line after it, empty ones too, is a body line.
  TTemplate Read(const QTextDocument& aDocument) const;

  // Kind of text shown in aColor.
  static TNotificationRunKind KindOfColor(const QColor& aColor);

private:
  QString Translate(const QString& aText) const { return mTranslate ? mTranslate(aText) : aText; }

  QStringList mRecognitionFieldNames;
  QStringList mRecognitionFieldNamesLowercase;
  QStringList mRecognitionFieldNamesSortedByLength;
  TTranslate mTranslate;
};
