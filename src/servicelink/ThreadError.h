#pragma once

#include <QString>

#include <stdexcept>

// Failures of the thread class itself ("Thread creation error: ...", "Thread Error: ... (n)").
class EThreadError : public std::runtime_error
{
public:
  explicit EThreadError(const QString& aMessage) : std::runtime_error(aMessage.toStdString()) {}
};
