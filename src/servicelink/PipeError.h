#pragma once

#include <QString>

#include <stdexcept>

// Raised inside the pipe layer (creating a server, starting its thread); TPipeClientServer and
// the other users of the layer catch it at their edge and carry on with its text.
class EPipeError : public std::runtime_error
{
public:
  explicit EPipeError(const QString& aMessage)
      : std::runtime_error(aMessage.toStdString()), mMessage(aMessage)
  {
  }
  const QString& Message() const { return mMessage; }

private:
  QString mMessage;
};
