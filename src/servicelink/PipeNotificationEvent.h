#pragma once

#include <QEvent>
#include <QString>
#include <QtGlobal>

// What the listening thread hands to the main thread. The event types carry the numbers the
// service link has always used for these notifications.
class TPipeNotificationEvent : public QEvent
{
public:
  static constexpr QEvent::Type ReceivedMessage = QEvent::Type(0x8000 + 100); // 32868
  static constexpr QEvent::Type ExceptionText = QEvent::Type(0x8000 + 101);   // 32869
  static constexpr QEvent::Type LogText = QEvent::Type(0x8000 + 102);         // 32870

  TPipeNotificationEvent(QEvent::Type aType, QString aText, quint64 aProcessId = 0)
      : QEvent(aType), mText(std::move(aText)), mProcessId(aProcessId)
  {
  }
  const QString& Text() const { return mText; }
  quint64 ProcessId() const { return mProcessId; }

private:
  QString mText;
  quint64 mProcessId = 0;
};
